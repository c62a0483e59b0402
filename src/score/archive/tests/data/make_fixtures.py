#!/usr/bin/env python3
"""Writes the native score fixtures byte by byte, independently of the
program's own writer, so that the tests compare the program against the file
format and not against itself. Run from this folder: python3 make_fixtures.py

Each file holds the document record and its staff list in the layout that a
reader of the file's version expects: a field is present exactly when the
version says so."""

import gzip
import struct

SEP = b"\xb8"  # separates left, centre and right parts of headers and footers


class Writer:
    def __init__(self, version):
        self.v = version
        self.out = bytearray()
        self.next_index = 1
        self.classes = {}

    def byte(self, x): self.out += struct.pack("<B", x & 0xFF)
    def word(self, x): self.out += struct.pack("<H", x & 0xFFFF)
    def dword(self, x): self.out += struct.pack("<I", x & 0xFFFFFFFF)
    def float(self, x): self.out += struct.pack("<f", x)

    def text(self, s):  # bytes already in Windows-1252
        n = len(s)
        if n < 255:
            self.byte(n)
        elif n < 0xFFFE:
            self.byte(0xFF); self.word(n)
        else:
            self.byte(0xFF); self.word(0xFFFF); self.dword(n)
        self.out += s

    def count(self, n):
        if n < 0xFFFF:
            self.word(n)
        else:
            self.word(0xFFFF); self.dword(n)

    def object(self, name, body):
        if name in self.classes:
            self.word(0x8000 | self.classes[name])
        else:
            self.word(0xFFFF); self.word(0); self.word(len(name)); self.out += name
            self.classes[name] = self.next_index
            self.next_index += 1
        self.next_index += 1  # the object's own index
        body(self)

    def object_list(self, name, items):
        self.count(len(items))
        for item in items:
            self.object(name, item)


def font(w, face, height=-35, weight=400, italic=0, colour=0, last=0):
    for x in (height, 0, 0, 0, weight):
        w.dword(x)
    for x in (italic, 0, 0, 0, 3, 2, 1, 34):  # italic .. pitch and family
        w.byte(x)
    w.text(face)
    w.dword(colour)
    w.dword(last)


# ------------------------------------------------------------------ notes

def note(pitch, duration, play=None, shape=0, flags=0, mark=0, tuplet=0, text=b"", user=b"",
         head=0.0, tail=0.0, beat=0, dynamics=0, chip=0, beams=0, flourish=0, colour=-1, points=None):
    if play is None:
        play = duration
    points = points or [(10 * i, -20 * i) for i in range(5)]

    def body(w):
        v = w.v
        for x, y in points:
            w.dword(x); w.dword(y)
        w.byte(pitch); w.word(duration); w.word(play)
        if v >= 2010:
            w.byte(shape); w.dword(flags)
        else:
            w.word(flags)
        if v >= 2011:
            w.dword(mark)
        else:
            w.word(mark)
        if v >= 2014:
            w.word(tuplet)
        if v > 1001:
            w.text(text); w.text(user)
        if v >= 3001:
            w.float(head); w.float(tail)
        if v >= 3003:
            w.word(beat)
        if v >= 3005:
            w.dword((dynamics & 0xFFFFFF) | ((beams & 0xFF) << 24))
        if v >= 3006:
            w.dword((chip & 0xFFFFFF) | (((beams >> 8) & 0xFF) << 24))
        if v >= 3007:
            w.word(flourish)
        if v >= 3008:
            w.dword(colour)
    return body


# ------------------------------------------------------------------ bars

def bar(rect, flags, notes, kind=2, beats=4, unit=4, beat_count=4, ticks=48, total=192, capacity=192,
        fixed=40, key=0x12, spacing=1.5, own=(3, 90, 11, 21, 56)):
    def body(w):
        v = w.v
        for x in rect:
            w.dword(x)
        w.dword(flags)
        w.byte(kind); w.word(beats); w.word(unit); w.word(beat_count); w.word(ticks); w.word(total)
        w.word(capacity)
        if v >= 2012:
            w.dword(fixed)
        if v >= 3002:
            w.byte(key)
        if v >= 3004:
            w.float(spacing)
        if v >= 3011 and flags & 0x10000000:
            instrument, tempo, gracing, pointing, beating = own
            w.byte(instrument); w.word(tempo); w.dword(gracing); w.dword(pointing); w.dword(beating)
        w.object_list(b"CNote", notes)
    return body


# ------------------------------------------------------------------ staffs

def staff_fields(w, flags, options, rect, instrument, kind, key, min_space, time=(2, 80, 4, 4)):
    v = w.v
    w.word(flags)
    if v >= 3010:
        w.dword(options)
    for x in rect:
        w.dword(x)
    kind_word, tempo, beats, unit = time
    w.word(kind_word); w.word(tempo); w.byte(beats); w.byte(unit)
    w.dword(7); w.word(3); w.float(550.0)
    if v >= 3009:
        w.float(min_space)
    w.byte(instrument)
    w.dword(10); w.dword(20); w.dword(55)
    if v >= 3001:
        w.byte(kind); w.byte(key)


def title_staff(rect, title, composer, category, aligns=(1, 8, 6)):
    def body(w):
        staff_fields(w, 0x1, 0, rect, 0, 0, 2, 0.0, time=(0, 0, 0, 0))
        for text, align in zip((title, composer, category), aligns):
            w.text(text)
            font(w, b"Liberation Serif", height=-60, weight=700, last=align)
        w.object_list(b"CBar", [])
    return body


def music_staff(flags, options, rect, instrument, kind, key, bars, notations=b"", staff_face=b"VantraSymbols"):
    def body(w):
        v = w.v
        staff_fields(w, flags, options, rect, instrument, kind, key, 120.5)
        if v > 1001:
            font(w, b"Liberation Sans", height=-30)
            font(w, b"Liberation Sans", height=-28, italic=1)
            font(w, staff_face, height=-70, last=1)
        if v >= 3011:
            w.text(notations)
        w.object_list(b"CBar", bars)
    return body


# ------------------------------------------------------------------ document

def document(version, staffs, header, footer, header_align=0, footer_align=0, notations=b"&[Tempo]"):
    w = Writer(version)
    v = version
    w.word(version)
    w.word(9); w.word(1); w.dword(0x4280A | 0x10000000)
    if v >= 3010:
        w.dword(0x110)
    for x in (150, 120, 200, 180):  # margins top, bottom, left, right
        w.dword(x)
    w.dword(2970); w.dword(2100)
    for x in (0, -2700, 0, 1720):  # printable area top, bottom, left, right
        w.dword(x)
    w.byte(6); w.byte(8); w.word(4); w.word(0x5A50); w.dword(7); w.word(3); w.float(550.0)
    if v >= 3009:
        w.float(105.0)
    w.byte(2); w.dword(10); w.dword(20); w.dword(55)
    if v >= 3001:
        w.byte(0); w.byte(0x12)
    w.word(0x4086); w.float(1.34)
    w.text(header); font(w, b"Liberation Sans", colour=0x80, last=header_align)
    w.text(footer); font(w, b"Liberation Sans", last=footer_align)
    if v >= 3011:
        w.text(notations)
    w.object_list(b"CStaff", staffs)
    return bytes(w.out)


def pipe_bars(level=1):
    # Level 3 writes the old note form: pitches four steps down, flags
    # without bits 5 and 14-23, rests as non-notes of duration 1; and the
    # first bar of a line without its auto-size bit.
    old = level == 3
    first = note(8 - 4 * old, 48, flags=0x0001 if old else 0x4001, mark=0x0401, tuplet=0x1323, text=b"a",
                 user=b"Am", head=1.5, tail=-2.0, beat=0x9001, dynamics=0x000123, chip=0x200000, beams=0x0105,
                 flourish=0x0204, colour=0x00FF0000)
    grace = note(10 - 4 * old, 1, shape=0, flags=0 if old else 0x4000)
    rest = note(255, 1, play=0, flags=0) if old else note(21, 96, flags=0x2)
    return [bar((0, -350, 860, -700), 0x10000202 if old else 0x10001202, [first, grace]),
            bar((860, -350, 1720, -700), 0x00000106, [rest])]


def drum_bars():
    return [bar((0, -800, 1720, -1100), 0x3002, [note(5, 48, shape=2, flags=0x10000)], key=0)]


def minimal(version, level=1):
    """The minimal score; with level 2 or 3, the bytes the program must
    write when it saves the minimal score at that level."""
    title_aligns = (1, 2, 0) if level == 3 else (1, 8, 6)
    title = b"Mrs Macdonald\\nof Lochgarry" if level == 3 else b"Mrs Macdonald<br>of Lochgarry"
    # Level 2 keeps options 0x1/0x20 in flag 0x80; level 3 keeps the key
    # display there and loses the group the drum staff belonged to.
    pipe_flags = {1: 0x0120, 2: 0x01A0, 3: 0x0180}[level]
    staffs = [title_staff((0, 0, 1720, -300), title, b"Trad.", b"Reel", aligns=title_aligns),
              music_staff(pipe_flags, 0x31, (0, -350, 1720, -700), 1, 0, 0x12, pipe_bars(level),
                          notations=b"&[Tempo] &[Barno]")]
    if level != 3:
        staffs.append(music_staff(0x0010, 0x4, (0, -800, 1720, -1100), 4, 1, 0, drum_bars()))
    if level == 3:
        header = b"Reel\\t\\tPage <<page>>"
        footer = b"\\tCaf\xe9 \\t"
    else:
        header = b"Reel" + SEP + b"&[Title]" + SEP + b"Page &[Page]"
        footer = SEP + b"Caf\xe9 &[Pages]" + SEP
    return document(version, staffs, header, footer)


def version_3008():
    # Flags 0x80 and 0x1000 stand for the options the file cannot hold; the
    # pipe bar's own settings (bit 28) are not in the file.
    staffs = [title_staff((0, 0, 1720, -300), b"Jig", b"Trad.", b"Jig"),
              music_staff(0x1080, 0, (0, -350, 1720, -700), 1, 0, 0x12,
                          [bar((0, -350, 1720, -700), 0x10000202,
                               [note(8, 48, text=b"x&[Tempo]y", colour=0x00123456)])])]
    return document(3008, staffs, b"H", b"F")


def version_2013():
    # The .vtm layout: old pitches, tuplets in flag bit 1, headings with
    # backslash-t and <<page>>, old header alignment 2.
    staffs = [title_staff((0, 0, 1720, -300), b"March", b"Trad.", b"2/4 March", aligns=(1, 2, 0)),
              music_staff(0x0080, 0, (0, -350, 1720, -700), 0, 0, 0x12,
                          [bar((0, -350, 860, -700), 0x0202, [note(3, 48, flags=0x4002), note(6, 48, flags=0x4000),
                                                              note(255, 1, flags=0)]),
                           bar((860, -350, 1720, -700), 0x0102, [note(4, 96)])])]
    return document(2013, staffs, b"Page <<page>>\\tmiddle", b"F", header_align=2)


def version_1001():
    # The oldest layout: no staff fonts, no note texts, word flags and marks.
    staffs = [music_staff(0x0000, 0, (0, 0, 1720, -350), 2, 0, 0x12,
                          [bar((0, 0, 1720, -350), 0x0202, [note(6, 48, flags=0x0003, mark=0x0401)])])]
    return document(1001, staffs, b"Old", b"", header_align=1)


def with_version(data, version):
    return struct.pack("<H", version) + data[2:]


def main():
    files = {
        "minimal-3011.vt3": minimal(3011),
        "minimal-saved-level2.vt3": minimal(3008, level=2),
        "minimal-saved-level3.vtm": minimal(2013, level=3),
        "version-3008.vt3": version_3008(),
        "version-2013.vtm": version_2013(),
        "version-1001.vtm": version_1001(),
        "bad-version-1000.vt3": with_version(minimal(3011), 1000),
        "bad-version-3012.vt3": with_version(minimal(3011), 3012),
    }
    for name, data in files.items():
        with open(name, "wb") as f:
            f.write(data)
    with open("minimal-3011-gz.vt3", "wb") as f:
        f.write(gzip.compress(files["minimal-3011.vt3"], mtime=0))


if __name__ == "__main__":
    main()
