#!/usr/bin/python3
"""Renders the music-symbol font for a visual check.

    /usr/bin/python3 tools/render-symbol-sheet.py [--font F] [--map M] [--out-dir D]

Writes two PNG files into the output folder (default: the working folder):
  symbol-sheet.png    every code of the map at a large size, each over a faint
                      reference staff (lines at 0, 2g .. 8g), with its baseline
                      (red), origin (green) and advance (orange);
  symbol-staff.png    glyphs placed with the drawing's own arithmetic (pitch p at
                      baseY + (p - 2) g, g = text height / 20, baseline alignment):
                      heads on every pitch with stems down and up, gracenotes,
                      bar lines, clefs, time and key signatures, rests, marks,
                      a drum staff and dynamics, to check that heads sit on the
                      lines and spaces and that composite symbols join up.
"""

import argparse
import os
import sys

from fontTools.ttLib import TTFont

sys.dont_write_bytecode = True  # keep tools/ free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from symbolraster import Canvas, FontPainter  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FONTS = os.path.normpath(os.path.join(HERE, "..", "resources", "fonts"))
LABEL_FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"

BLACK = (0, 0, 0)
GREY = (150, 150, 150)
STAFF_REF = (170, 200, 240)
RED = (220, 40, 40)
GREEN = (0, 160, 0)
ORANGE = (240, 140, 0)
BLUE = (30, 60, 200)


def read_codes(map_path):
    codes = []
    with open(map_path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "code":
                codes.append((int(fields[1]), fields[3]))
    return codes


# --- the sheet ----------------------------------------------------------------

def render_sheet(symbols, labels, codes, path):
    em = 200.0
    g = em / 20
    cell_w, cell_h = 250, 300
    columns = min(10, len(codes))
    rows = (len(codes) + columns - 1) // columns
    canvas = Canvas(cell_w * columns, cell_h * rows)
    for i, (code, name) in enumerate(codes):
        left, top = (i % columns) * cell_w, (i // columns) * cell_h
        ox, base = left + 70, top + 205
        for k in range(5):
            canvas.rect(left + 4, base - 2 * k * g - 0.5, left + cell_w - 4, base - 2 * k * g + 0.5, STAFF_REF)
        canvas.rect(left + 4, base - 0.6, left + cell_w - 4, base + 0.6, RED)
        canvas.rect(ox - 0.6, base - 12, ox + 0.6, base + 12, GREEN)
        adv = symbols.advance(code, em)
        canvas.rect(ox + adv - 0.6, base - 8, ox + adv + 0.6, base + 8, ORANGE)
        symbols.draw(canvas, [code], ox, base, em)
        labels.draw(canvas, "0x%02X %d %s" % (code, code, name), left + 6, top + cell_h - 10, 15, BLUE)
        canvas.rect(left, top, left + cell_w, top + 1, GREY)
        canvas.rect(left, top, left + 1, top + cell_h, GREY)
    canvas.save_png(path)


# --- the staff context -----------------------------------------------------------

class Staff:
    """One staff drawn with the arithmetic of the drawing: g = em / 20,
    pitch p at baseY + (p - 2) g, y upward (converted to image rows here)."""

    def __init__(self, canvas, symbols, em, base_row, left, right, lines="$"):
        self.c, self.f, self.em = canvas, symbols, em
        self.g = em / 20
        self.base = base_row
        self.left, self.right = left, right
        self.lines = lines
        self.s = symbols.advance(32, em)

    def y(self, up):                    # an offset above the bottom line -> image row
        return self.base - up

    def pitch_y(self, p):
        return self.y((p - 2) * self.g)

    def w(self, text):
        return self.f.text_width(text, self.em)

    def text(self, text, x, up, colour=BLACK, clip=None):
        return self.f.draw(self.c, text, x, self.y(up), self.em, colour, clip)

    def staff_lines(self, x0, x1=None):
        """Lines from x0; without x1 they run to the end of the line, which
        stops half the width of ")" before the right edge of the last bar."""
        if x1 is None:
            x1 = self.right - self.w(")") / 2
        glyph = self.lines
        step = max(1, int(self.w(glyph) * 7 / 8) / 2)
        x = x0
        while x < x1:
            self.text(glyph, x, 0, clip=(x0, 0, x1, self.c.height))
            x += step

    def bar_line(self, glyph, right):
        """A bar line at a bar's right edge: xB = right - width - s / 3."""
        x = right - self.w(glyph) - int(self.s / 3)
        self.text(glyph, x, 0)
        return x

    def stem_down(self, x, head_up, length):
        """'x' pieces stacked from the stem end up to the head, clipped."""
        g = self.g
        bottom, top = head_up - length, head_up
        step = abs(int(6 * g) * 3 / 4)
        clip = (x, self.y(top), x + 3 * abs(g), self.y(bottom))
        k = int(length // step) if length > abs(int(6 * g)) else 0
        for i in range(k, 0, -1):
            self.text("x", x, bottom + i * step, clip=clip)
        self.text("x", x, bottom, clip=clip)
        return bottom

    def stem_up(self, x, head_up, length):
        g = self.g
        bottom, top = head_up, head_up + length
        step = abs(int(6 * g) * 3 / 4)
        clip = (x - 3 * g, self.y(top), x + 3 * g, self.y(bottom))
        k = int(length // step) if length > abs(int(6 * g)) else 0
        for i in range(k, 0, -1):
            self.text("x", x, bottom + i * step, clip=clip)
        self.text("x", x, bottom, clip=clip)
        return top

    def ledgers(self, x, p, glyph="?"):
        if p == 0:
            self.text(glyph, x, (0 - 2) * self.g)
        for k in range(p - p % 2, 11, -2):
            self.text(glyph, x, (k - 2) * self.g)

    def note(self, x, p, head="B", flag=None, dots="", up=False):
        g = self.g
        head_up = (p - 2) * g
        self.ledgers(x, p)
        if up:
            stem_x = x + self.w(head) - self.w("x")
            top = self.stem_up(stem_x, head_up, int(6.9 * g))
            if flag:
                self.text(flag.lower(), stem_x, top)
            self.text(head + ("  " if flag else "") + dots, x, head_up)
        else:
            end = self.stem_down(x, head_up, int(6.9 * g))
            if flag:
                self.text(flag, x, end)
            self.text(head + dots, x, head_up)

    def grace_group(self, x, pitches, beams=3):
        """Joined gracenotes: 'I' heads, 'y' stems at x + w('%'), beams."""
        g = self.g
        step = int(0.8 * self.w("I"))
        top = max((p - 2) * g for p in pitches) + 6 * g
        x0 = self.w("%")
        thick = max(1, abs(int(0.4 * g)))
        xs = []
        for i, p in enumerate(pitches):
            hx = x + i * step
            head_up = (p - 2) * g
            self.ledgers(hx, p, "@")
            self.text("I", hx, head_up)
            clip = (0, self.y(top), self.c.width, self.y(head_up))
            length, piece = top - head_up, 15 * g
            k = int(length // piece) if length > piece else 0
            for j in range(k, 0, -1):
                self.text("y", hx + x0, head_up + j * piece, clip=clip)
            self.text("y", hx + x0, head_up, clip=clip)
            xs.append(hx + x0)
        for b in range(beams):
            yb = top - b * 1.3 * g
            self.c.rect(xs[0], self.y(yb), xs[-1] + self.w("y"), self.y(yb - thick), BLACK)
        return x + len(pitches) * step


def label(labels, canvas, text, x, row):
    labels.draw(canvas, text, x, row, 16, BLUE)


def draw_pipe_staff(st, labels):
    """Header, notes 0..13 stems down, gracenotes, dots and accidentals."""
    g, s = st.g, st.s
    st.staff_lines(st.left)
    x = st.left + s
    st.text("&", x, 0)
    x += st.w("&") + 2 * s
    for i, p in enumerate([8, 5, 9]):
        st.text("N", x + i * st.w("N"), int(p * g))
    x += 3 * st.w("N") + 2 * s
    h = st.em
    st.text("2", x, int(h / 4.7))
    st.text("4", x, 0)
    x += st.w("2") + 4 * s
    for p in range(0, 14):
        st.note(x, p, "B", "F" if p % 3 == 0 else ("G" if p % 3 == 1 else "H"), "C" if p % 2 == 0 else "D")
        x += st.w("BC") + 2 * s
    st.bar_line(")", x + s)
    x += 3 * s
    for glyph, p in [("J", 11), ("K", 9), ("L", 7), ("\x8a", 11), ("\x8b", 9), ("\x8c", 7), ("M", 6)]:
        st.ledgers(x, p, "@")
        st.text(glyph, x, (p - 2) * g)
        x += st.w("J")
    x += s
    x = st.grace_group(x, [11, 8, 9]) + s
    st.note(x, 5, "B", "F")
    x += st.w("B") + 2 * s
    x = st.grace_group(x, [12, 4, 8, 4]) + s
    st.note(x, 4, "A")
    x += st.w("A") + 3 * s
    for acc, p in [("N", 7), ("O", 5), ("P", 9)]:
        st.text(acc, x, (p - 2) * g)
        x += st.w(acc)
        st.note(x, p, "B")
        x += st.w("B") + 2 * s
    for acc, p in [("\xaa", 10), ("\xab", 7), ("\xac", 8)]:
        st.text(acc, x, (p - 2) * g)
        x += st.w(acc)
        st.text("L", x, (p - 2) * g)
        x += st.w("L") + s
    for p, flag in [(8, "\x86"), (7, "\x87"), (9, "\x88")]:
        st.note(x, p, "B", flag)
        x += st.w("B") + 2 * s
    for p, flag in [(3, "\xa6"), (4, "\xa7"), (5, "\xa8")]:
        st.note(x, p, "B", flag, up=True)
        x += st.w("B  ") + 2 * s
    st.bar_line("*", st.right)


def draw_other_staff(st, labels):
    """Stems up with up flags and dots, rests, bar lines, marks above and below."""
    g, s = st.g, st.s
    st.staff_lines(st.left)
    x = st.left + s
    st.text("&", x, 0)
    x += st.w("&") + 2 * s
    st.text("'", x, -1)
    x += st.w("'") + 4 * s
    for p, flag in [(0, "F"), (2, "G"), (3, "H"), (4, "F"), (5, None)]:
        st.note(x, p, "B", flag, "D" if p % 2 else "C", up=True)
        x += st.w("B  C") + 2 * s
    st.note(x, 3, "A", None, "", up=True)
    x += st.w("A") + 2 * s
    x = st.bar_line("+", x + 2 * s) + st.w("+") + 2 * s
    for r in "]^_`ab":
        st.text(r, x, -2 * g)
        x += st.w("b ") + s
    st.text("_", x, -2 * g)
    st.text("D", x + 1.5 * st.w("_"), -2 * g + 7 * g)
    x += st.w("b ") + 2 * s
    for glyph in "(),-./":
        x += 4 * s
        xb = st.bar_line(glyph, x + st.w(glyph))
        x = xb + st.w(glyph)
    x += 3 * s
    for abbr in range(1, 14):
        p = 6
        st.note(x, p, "B")
        head_up = (p - 2) * g
        if abbr <= 4:
            st.text(chr(0x68 + abbr), x, max(head_up + 2 * g, 9 * g))
        else:
            st.text(chr(0x68 + abbr), x, min(-4 * g, head_up - int(6.9 * g) - 4 * g))
        x += st.w("B") + 3 * s
    st.note(x, 8, "B")
    st.text("z", x, max((8 - 2) * g + 2 * g, 9 * g))
    x += st.w("B") + 3 * s
    st.text("e", st.right - st.w("e") - 4 * s - st.w("w"), int(9 * g))
    st.text("w", st.right - st.w("w"), int(9 * g))
    st.bar_line("*", st.right)


def draw_drum_staff(st, labels):
    """One-line staff, percussion clef, accents, rolls and flourishing."""
    g, s = st.g, st.s
    st.staff_lines(st.left)
    x = st.left + s
    st.text(":", x, 0)
    x += st.w(":") + 2 * s
    st.text("\"", x, -1)
    x += st.w("\"") + 4 * s
    for i, (high, accent, roll, dur) in enumerate([(True, "\x83", "\x84", 8), (False, "\x82", "\x85", 16),
                                                    (True, "\x8e", None, 16), (False, None, "\x84", 4)]):
        head_up = 6 * g if high else 2 * g
        end = -7.5 * g
        st.stem_down(x, head_up, head_up - end)
        st.text("B", x, head_up)
        if dur == 8:
            st.text("F", x, end)
        if dur == 4:
            st.text("G", x, end)
        if accent:
            st.text(accent, x, 7 * g)
        if roll:
            st.text(roll, x, end)
        x += st.w("B") + 4 * s
    st.ledgers(x, 6)
    for k in range(1, 7):
        st.note(x, 6, "B")
        y = 14 * g
        st.text("\xb1", x, y)
        y += 2.5 * g
        st.text(chr(0xb2 + k), x, y)
        if k % 2:
            st.text("\xb0", x, y)
        y += 6.5 * g
        st.text("\xb2", x, y)
        x += st.w("B") + 5 * s
    st.text("M", x, 6 * g)
    x += st.w("J") + 2 * s
    st.bar_line("-", st.right)


def draw_marks(canvas, symbols, labels, em, left, base):
    """Dynamics on a hairpin level, the tempo heading and the play clock."""
    st = Staff(canvas, symbols, em, base, left, left + 1500)
    g, s = st.g, st.s
    st.staff_lines(st.left)
    level = -3 * g  # a hairpin level under the staff
    x = left + 4 * s
    for b in range(1, 9):
        code = chr(b + 144)
        w = st.w(code)
        x1 = x + 3 * w / 4
        st.text(code, x1 - 3 * w / 4, int(level - 6 * g))
        y0 = level - 5 * g
        if b in (1, 8):
            x2 = x1 + 12 * g
            if b == 1:
                canvas.line((x1 + w / 4, st.y(y0 + 0.1 * g)), (x2, st.y(y0 + 2 * g)), 2, BLACK)
                canvas.line((x1 + w / 4, st.y(y0 + 0.1 * g)), (x2, st.y(y0 - 2 * g)), 2, BLACK)
            else:
                canvas.line((x1 + w / 4, st.y(y0 + 2 * g)), (x2, st.y(y0 + 0.1 * g)), 2, BLACK)
                canvas.line((x1 + w / 4, st.y(y0 - 2 * g)), (x2, st.y(y0 + 0.1 * g)), 2, BLACK)
            x = x2 + 2 * s
        else:
            x += w + 2 * s
    # part-group bracket and highlight marker
    st.text("|", left - 2 * st.w("|"), 0)
    st.text("}", left - 2 * st.w("|"), 0)
    st.text(")", left, 0)
    st.text("\\", x + 2 * s, 10 * g)
    st.text("B", x + 2 * s, 6 * g)
    # tempo heading: the note at the text size, then "= 80" in Liberation Sans
    text_em = 48
    tx, ty = left + 1600, base - 40
    tx = symbols.draw(canvas, "c", tx, ty, text_em)
    tx = labels.draw(canvas, " = 80   ", tx, ty, text_em)
    tx = symbols.draw(canvas, "d", tx, ty, text_em)
    tx = labels.draw(canvas, " = 60", tx, ty, text_em)
    canvas.rect(left + 1600, ty - 0.5, tx, ty + 0.5, RED)
    # play clock at 48 px
    symbols.draw(canvas, "QRS[ZY", left + 1600, base + 60, 60, (0, 140, 140))


def render_staff_context(symbols, labels, path):
    em = 240.0
    width, height = 3000, 1700
    canvas = Canvas(width, height)
    left, right = 80, width - 60
    draw_pipe_staff(Staff(canvas, symbols, em, 300, left, right), labels)
    label(labels, canvas, "pipe staff: notes on pitches 0..13 stems down with flags F/G/H and dots C (lines) / D (spaces);"
          " gracenotes J K L, plain 0x8A-0x8C, M; joined gracenotes; accidentals", left, 40)
    draw_other_staff(Staff(canvas, symbols, em, 700, left, right), labels)
    label(labels, canvas, "other staff: stems up, flags f/g/h after two blanks; rests at pitch 0; bar lines ( ) , - . / ;"
          " abbreviations 1-13; fermata; coda, segno", left, 460)
    draw_drum_staff(Staff(canvas, symbols, em, 1150, left, right, lines="E"), labels)
    label(labels, canvas, "drum staff: one line E, clef ':', accents 0x83 0x82 0x8E, rolls 0x84 0x85; flourishing marks and symbols",
          left, 880)
    draw_marks(canvas, symbols, labels, em, left + 60, 1480)
    label(labels, canvas, "dynamics 145-152 at level - 6g with hairpins; part bracket; highlight marker; tempo notes; clock digits",
          left, 1260)
    canvas.save_png(path)


def main():
    parser = argparse.ArgumentParser(description="Render the symbol font for a visual check.")
    parser.add_argument("--font", default=os.path.join(FONTS, "VantraSymbols.ttf"))
    parser.add_argument("--map", default=os.path.join(FONTS, "symbol-font-map.tsv"))
    parser.add_argument("--out-dir", default=".")
    parser.add_argument("--only", choices=["sheet", "staff"])
    parser.add_argument("--codes", help="comma-separated codes (decimal or 0x..) to put on the sheet")
    args = parser.parse_args()
    symbols = FontPainter(TTFont(args.font))
    # The sizes here are text heights, as the drawing measures them: the
    # symbol face's text height (ascent + descent) is 2.5 ems, so its glyphs
    # are scaled by the text height rather than by the em.
    hhea = symbols.font["hhea"]
    symbols.upm = hhea.ascent - hhea.descent
    labels = FontPainter(TTFont(LABEL_FONT))
    os.makedirs(args.out_dir, exist_ok=True)
    if args.only != "staff":
        codes = read_codes(args.map)
        if args.codes:
            wanted = {int(c, 0) for c in args.codes.split(",")}
            codes = [c for c in codes if c[0] in wanted]
        render_sheet(symbols, labels, codes, os.path.join(args.out_dir, "symbol-sheet.png"))
    if args.only != "sheet":
        render_staff_context(symbols, labels, os.path.join(args.out_dir, "symbol-staff.png"))


if __name__ == "__main__":
    main()
