#!/usr/bin/python3
"""Builds the music-symbol font "Vantra Symbols" from Emmentaler glyphs.

Run with Debian's python and python3-fonttools; the Emmentaler fonts come with
Debian's lilypond-fonts package (SIL Open Font License):

    /usr/bin/python3 tools/make-symbol-font.py [--output-dir resources/fonts]

Writes VantraSymbols.ttf and symbol-font-map.tsv into the output folder. The
output is deterministic: running the script twice gives identical files.

Metric contract of the face (the drawing relies on it):
  * units per em 1000; ascent 2000 + descent 500 = 2.5 em, no line gap, so
    the text height is 2.5 em and one pitch step g = text height / 20 = 125
    units; the five-line staff (8 g) is one em high, so a staff font of
    20 points (a 7 mm em) draws a 7 mm staff, the size the page layout's
    line spacing is made for;
  * the staff space is 2 g = 250 units, exactly the staff space of
    Emmentaler-20 (1000 units per em), so Emmentaler outlines are copied at
    scale 1 unless a symbol is meant to be smaller or larger;
  * every staff glyph has its baseline on the bottom staff line; staff lines
    lie at 0, 2g, 4g, 6g and 8g;
  * the space advance (the layout unit) is one pitch step, half a staff space.
"""

import argparse
import glob
import math
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

FAMILY = "Vantra Symbols"
PS_NAME = "VantraSymbols"
FILE_NAME = "VantraSymbols.ttf"
ALIASES = ["VantraSymbols", "VantraSymbols2", "VTSymbols"]
VERSION = "1.000"
# Fixed timestamps keep the generated file byte-identical between runs.
TIMESTAMP = 3850000000  # seconds since 1904-01-01 (2025-12)

UPM = 1000
ASCENT = 2000
DESCENT = 500
G = 125                 # one pitch step
SP = 2 * G              # one staff space
SPACE = G               # advance of the blank: the layout unit
LINE = 24               # staff line thickness
STEM = 30               # note stem thickness
GRACE = 0.65            # size of gracenotes relative to notes
GRACE_STEM = 20         # gracenote stem thickness
HEAD_BLACK = 326        # width of a filled note head
GRACE_HEAD = round(HEAD_BLACK * GRACE)
THIN = 40               # thin bar line
THICK = 150             # thick bar line
BAR_GAP = 75            # gap between the lines of a double bar line
BAR_RSB = 8             # right side bearing of every bar line glyph
BAR_LSB = 20
SINGLE_BAR_ADVANCE = 100
BEAM = 87               # |0.7 g|: beam thickness of the drawing
BEAM_STEP = 212         # 1.7 g: beam spacing of the drawing


def find_emmentaler():
    found = sorted(glob.glob("/usr/share/lilypond/*/fonts/otf/emmentaler-20.otf"))
    if not found:
        sys.exit("emmentaler-20.otf not found: apt-get install lilypond-fonts")
    return found[-1]


# --- outline primitives -----------------------------------------------------
# Every contour is emitted counter-clockwise (PostScript orientation, as in
# Emmentaler); the TrueType conversion reverses all of them at the end, so
# overlapping parts always add up under the non-zero fill rule.

def signed_area(points):
    area = 0.0
    for i, (x0, y0) in enumerate(points):
        x1, y1 = points[(i + 1) % len(points)]
        area += x0 * y1 - x1 * y0
    return area / 2


def draw_polygon(pen, points):
    if signed_area(points) < 0:
        points = list(reversed(points))
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()


def rect(x0, y0, x1, y1):
    return ("poly", [(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


def poly(points):
    return ("poly", list(points))


def segment(p, q, width):
    """A straight stroke of the given width from p to q (square ends)."""
    dx, dy = q[0] - p[0], q[1] - p[1]
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return poly([(p[0] + nx, p[1] + ny), (q[0] + nx, q[1] + ny),
                 (q[0] - nx, q[1] - ny), (p[0] - nx, p[1] - ny)])


def disc(cx, cy, r, steps=24):
    return poly([(cx + r * math.cos(2 * math.pi * i / steps),
                  cy + r * math.sin(2 * math.pi * i / steps)) for i in range(steps)])


def arc(cx, cy, rx, ry, a0, a1, width, steps=32):
    """A stroked elliptic arc from angle a0 to a1 (degrees, counter-clockwise)."""
    outer, inner = [], []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        outer.append((cx + (rx + width / 2) * math.cos(a), cy + (ry + width / 2) * math.sin(a)))
        inner.append((cx + (rx - width / 2) * math.cos(a), cy + (ry - width / 2) * math.sin(a)))
    return poly(outer + list(reversed(inner)))


def ring(cx, cy, rx, ry, width, steps=40):
    """A closed stroked ellipse: outer contour and a counter-clockwise hole."""
    outer = [(cx + (rx + width / 2) * math.cos(2 * math.pi * i / steps),
              cy + (ry + width / 2) * math.sin(2 * math.pi * i / steps)) for i in range(steps)]
    inner = [(cx + (rx - width / 2) * math.cos(2 * math.pi * i / steps),
              cy + (ry - width / 2) * math.sin(2 * math.pi * i / steps)) for i in range(steps)]
    return ("ring", (outer, inner))


def src(name, dx=0, dy=0, scale=1.0):
    """An Emmentaler glyph, scaled about its origin and then moved."""
    return ("src", (name, dx, dy, scale))


class Symbol:
    def __init__(self, code, name, advance, parts, purpose):
        self.code = code
        self.name = name
        self.advance = advance
        self.parts = parts
        self.purpose = purpose


# --- glyph design ------------------------------------------------------------

def staff_lines(count_lines, width):
    ys = [0, 2 * G, 4 * G, 6 * G, 8 * G] if count_lines == 5 else [4 * G]
    return [rect(0, y - LINE / 2, width, y + LINE / 2) for y in ys]


BAR_BOTTOM = -LINE / 2
BAR_TOP = 8 * G + LINE / 2


def bar_parts(pieces):
    """Lays out bar-line pieces ('thin', 'thick', 'dots') from the left side
    bearing and returns (parts, advance); the ink ends BAR_RSB before the
    advance so that the last bar line of a line ends where its staff lines end."""
    parts, x = [], BAR_LSB
    for i, piece in enumerate(pieces):
        if i:
            x += BAR_GAP
        if piece == "dots":
            parts += [src("dots.dot", x, 3 * G), src("dots.dot", x, 5 * G)]
            x += 112
        else:
            w = THIN if piece == "thin" else THICK
            parts.append(rect(x, BAR_BOTTOM, x + w, BAR_TOP))
            x += w
    return parts, x + BAR_RSB


def single_bar():
    right = SINGLE_BAR_ADVANCE - BAR_RSB
    return [rect(right - THIN, BAR_BOTTOM, right, BAR_TOP)]


def dotted_bar():
    cx = SINGLE_BAR_ADVANCE - BAR_RSB - THIN / 2
    return [disc(cx, y, 26) for y in (G, 3 * G, 5 * G, 7 * G)]


def straight_flags(count, up, scale=1.0, x0=0):
    """Plain (straight) tails: parallelograms leaving the stem at the origin
    height, one beam step apart like the beams of the drawing; x0 is the
    stem's left edge."""
    parts = []
    sign = -1 if up else 1
    length, drop, thick, step = 230 * scale, 290 * scale, BEAM * scale, BEAM_STEP * scale
    for i in range(count):
        y = sign * i * step
        parts.append(poly([(x0, y), (x0 + length, y + sign * drop),
                           (x0 + length, y + sign * (drop + thick)), (x0, y + sign * thick)]))
    return parts


def grace_note(flags, plain, stem_top):
    """A single gracenote: small head, stem up on its right and its flags."""
    stem_right = GRACE_HEAD
    stem_left = stem_right - GRACE_STEM
    parts = [src("noteheads.s2", 0, 0, GRACE), rect(stem_left, 0, stem_right, stem_top)]
    centre = (stem_left + stem_right) / 2
    if plain:
        parts += [("move", (0, stem_top, straight_flags(flags, True, GRACE, stem_left)))]
    else:
        parts.append(src("flags.u%d" % (flags + 2), centre, stem_top, GRACE))
    return parts


def below_mark(kind):
    """Abbreviation marks 5-13, hanging below their origin, centred on the head."""
    cx, w, h, t = HEAD_BLACK / 2, 220, 220, 36
    left, right, top, bottom = cx - w / 2, cx + w / 2, -t / 2, -h
    mid_y = (top + bottom) / 2
    if kind == "cee":
        return [arc(cx, mid_y, w / 2 - t / 2, h / 2 - t / 2, 45, 315, t)]
    if kind == "fallen cee":
        return [arc(cx, mid_y, w / 2 - t / 2, h / 2 - t / 2, 135, 405, t)]
    if kind == "inverted cee":
        return [arc(cx, mid_y, w / 2 - t / 2, h / 2 - t / 2, -135, 135, t)]
    if kind == "el":
        return [rect(left, bottom, left + t, top), rect(left, bottom, right, bottom + t)]
    if kind == "tee":
        return [rect(left, top - t, right, top), rect(cx - t / 2, bottom, cx + t / 2, top)]
    if kind == "half tee":
        return [rect(cx - t / 2, top - t, right, top), rect(cx - t / 2, bottom, cx + t / 2, top)]
    if kind == "fallen tee":
        return [rect(left, bottom, left + t, top), rect(left, mid_y - t / 2, right, mid_y + t / 2)]
    if kind == "inverted tee":
        return [rect(left, bottom, right, bottom + t), rect(cx - t / 2, bottom, cx + t / 2, top)]
    if kind == "tripling":
        r = 34
        return [disc(cx - 70, bottom + r, r), disc(cx + 70, bottom + r, r), disc(cx, top - r, r)]
    raise ValueError(kind)


def hairpin(opening):
    """Small crescendo (opening) or diminuendo mark, centred at y = g so that
    it sits on the middle of a hairpin drawn at the dynamics level."""
    x0, x1, half, t = 40, 360, 110, 30
    if opening:
        return [segment((x0, G), (x1, G + half), t), segment((x0, G), (x1, G - half), t)]
    return [segment((x0, G + half), (x1, G), t), segment((x0, G - half), (x1, G), t)]


SEGMENTS = {  # seven-segment digits for the play clock
    0: "abcdef", 1: "bc", 2: "abdeg", 3: "abcdg", 4: "bcfg",
    5: "acdfg", 6: "acdefg", 7: "abc", 8: "abcdefg", 9: "abcdfg",
}


def clock_digit(d):
    w, h, t, x0 = 800, 1700, 150, 150
    mid = h / 2
    seg = {
        "a": rect(x0 + t / 2, h - t, x0 + w - t / 2, h),
        "g": rect(x0 + t / 2, mid - t / 2, x0 + w - t / 2, mid + t / 2),
        "d": rect(x0 + t / 2, 0, x0 + w - t / 2, t),
        "f": rect(x0, mid + t / 2 + 20, x0 + t, h - t - 20),
        "b": rect(x0 + w - t, mid + t / 2 + 20, x0 + w, h - t - 20),
        "e": rect(x0, t + 20, x0 + t, mid - t / 2 - 20),
        "c": rect(x0 + w - t, t + 20, x0 + w, mid - t / 2 - 20),
    }
    return [seg[s] for s in SEGMENTS[d]]


def flourish(kind):
    """Flourishing symbols of the tenor drums, centred over the head, sitting
    on their origin within the 6.5 g band the drawing gives them."""
    cx, t = HEAD_BLACK / 2, 40
    if kind == 1:
        return [ring(cx, 300, 220, 220, t)]
    if kind == 2:
        return [ring(cx - 170, 250, 150, 150, t), ring(cx + 170, 250, 150, 150, t)]
    if kind == 3:
        return [ring(cx, 170, 150, 150, t), ring(cx, 470, 150, 150, t)]
    if kind == 4:
        return [arc(cx, 100, 240, 360, 0, 180, t)]
    if kind == 5:
        return [ring(cx, 300, 240, 240, t), ring(cx, 300, 120, 120, t)]
    if kind == 6:
        return [arc(cx - 120, 300, 120, 160, 0, 180, t), arc(cx + 120, 300, 120, 160, 180, 360, t)]
    raise ValueError(kind)


def flicks():
    cx = HEAD_BLACK / 2
    return [segment((cx - 330, 500), (cx - 260, 650), 36), segment((cx + 330, 500), (cx + 260, 650), 36)]


def dynamics_word(letters, kerning):
    """Dynamics letters to be set side by side with their advances and the
    given extra kerning (Builder.expand_words places them)."""
    return [("letter", (letter, kerning[i - 1] if i else 0)) for i, letter in enumerate(letters)]


def define_symbols():
    s = []

    def add(code, name, advance, parts, purpose):
        s.append(Symbol(code, name, advance, parts, purpose))

    add(0x20, "space", SPACE, [], "blank; its advance is the layout unit")
    add(0x22, "timeSigCut", None, [src("timesig.C22", 0, 4 * G)], "cut time, centred on the middle line")
    add(0x24, "staffFive", 1000, staff_lines(5, 1000), "five-line staff segment, baseline on the bottom line")
    add(0x25, "graceStemOffset", GRACE_HEAD - GRACE_STEM, [], "not drawn: advance = x of a gracenote stem from its head origin")
    add(0x26, "clefG", None, [src("clefs.G", 0, 2 * G)], "treble clef, curl on the second line")
    add(0x27, "timeSigCommon", None, [src("timesig.C44", 0, 4 * G)], "common time, centred on the middle line")
    add(0x28, "barDotted", SINGLE_BAR_ADVANCE, dotted_bar(), "dotted bar line (its extent also stands for no bar line)")
    add(0x29, "barSingle", SINGLE_BAR_ADVANCE, single_bar(), "single bar line")
    for code, name, pieces, purpose in [
            (0x2A, "barFinal", ["thin", "thick"], "thin-thick bar line"),
            (0x2B, "barDouble", ["thin", "thin"], "double thin bar line"),
            (0x2C, "barHeavyLight", ["thick", "thin"], "thick-thin bar line"),
            (0x2D, "barRepeatEnd", ["dots", "thin", "thick"], "right (end) repeat"),
            (0x2E, "barRepeatStart", ["thick", "thin", "dots"], "left (start) repeat"),
            (0x2F, "barRepeatBoth", ["dots", "thin", "thick", "thin", "dots"], "right-left (double) repeat")]:
        parts, advance = bar_parts(pieces)
        add(code, name, advance, parts, purpose)
    digit_names = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
    for d, dn in enumerate(digit_names):
        add(0x30 + d, "timeSig" + dn.capitalize(), "src", [src(dn, 0, -16)],
            "time-signature digit %d, two staff spaces tall on its baseline" % d)
    add(0x3A, "clefPercussion", None, [src("clefs.percussion", -167, 4 * G)], "percussion clef, centred on the middle line")
    add(0x3E, "accentSample", None, [src("scripts.sforzato", 188, 105)], "accent sign (font sample only)")
    add(0x3F, "ledger", 446, [rect(-60, -20, HEAD_BLACK + 60, 20)], "ledger line centred on the baseline; advance = ledgered head width")
    gl = round(60 * GRACE)
    add(0x40, "graceLedger", GRACE_HEAD + 2 * gl, [rect(-gl, -14, GRACE_HEAD + gl, 14)], "gracenote ledger line")
    add(0x41, "noteheadOpen", "src", [src("noteheads.s1")], "open note head (half and whole notes)")
    add(0x42, "noteheadBlack", "src", [src("noteheads.s2")], "filled note head")
    add(0x43, "dotRaised", 90 + 112, [src("dots.dot", 90, G)], "augmentation dot raised into the space above")
    add(0x44, "dot", 90 + 112, [src("dots.dot", 90, 0)], "augmentation dot at the note's height")
    add(0x45, "staffOne", 1000, staff_lines(1, 1000), "one-line drum staff segment, the line at 4 g")
    for i, (code, up) in enumerate([(0x46, False), (0x47, False), (0x48, False)]):
        add(code, "flag%dDown" % (8 << i), None, [src("flags.d%d" % (i + 3), STEM / 2, 0)],
            "%s flag, stem down, origin at the stem tip" % ["eighth", "sixteenth", "thirty-second"][i])
    add(0x49, "graceHead", 320, [src("noteheads.s2", 0, 0, GRACE)], "small filled head of joined gracenotes")
    add(0x4A, "grace32", 400, grace_note(3, False, 7 * G), "single gracenote with three flags")
    add(0x4B, "grace16", 400, grace_note(2, False, 6.5 * G), "single gracenote with two flags")
    add(0x4C, "grace8", 400, grace_note(1, False, 6 * G), "single gracenote with one flag")
    add(0x4D, "graceFlam", 400, grace_note(1, False, 6 * G), "single gracenote of a drum flam")
    add(0x4E, "sharp", 275 + 40, [src("accidentals.sharp")], "sharp, centred on the baseline")
    add(0x4F, "natural", 181 + 40, [src("accidentals.natural", 7, 0)], "natural, centred on the baseline")
    add(0x50, "flat", 227 + 40, [src("accidentals.flat", 27, 0)], "flat, the baseline through its loop")
    for d in range(10):
        add(0x51 + d, "clock%d" % d, 1100, clock_digit(d), "play-clock digit %d" % d)
    add(0x5B, "clockColon", 500, [rect(175, 400, 325, 550), rect(175, 1150, 325, 1300)], "play-clock separator")
    add(0x5C, "highlightMarker", 240, [poly([(20, 220), (220, 220), (120, 20)])], "marker above a highlighted note")
    add(0x5D, "restWhole", "src", [src("rests.0", 0, 8 * G)], "whole rest hanging from the fourth line (origin 2 g below the staff)")
    add(0x5E, "restHalf", "src", [src("rests.1", 0, 6 * G)], "half rest on the middle line")
    add(0x5F, "restQuarter", None, [src("rests.2", 23, 6 * G)], "quarter rest centred on the middle line")
    add(0x60, "rest8", None, [src("rests.3", 3, 6 * G)], "eighth rest")
    add(0x61, "rest16", None, [src("rests.4", 26, 6 * G)], "sixteenth rest")
    add(0x62, "rest32", None, [src("rests.5", 55, 6 * G)], "thirty-second rest")
    # The tempo notes stand in heading text at the annotation size: the head
    # about half the x-height of the text, the stem up to the cap height
    # (0.75 em).
    tempo = 0.8
    head_w, head_h = HEAD_BLACK * tempo, 136 * tempo
    tempo_note = [src("noteheads.s2", 0, head_h, tempo),
                  rect(head_w - STEM * tempo, head_h, head_w, round(0.75 * UPM))]
    add(0x63, "tempoNote", round(head_w + 32), tempo_note, "tempo note: crotchet on the text baseline")
    add(0x64, "tempoNoteDotted", round(head_w + 36 + 112 * tempo + 32),
        tempo_note + [src("dots.dot", head_w + 36, head_h, tempo)], "tempo note: dotted crotchet")
    add(0x65, "coda", None, [src("scripts.coda", 269, 353)], "coda sign sitting on its baseline")
    for i, code in enumerate([0x66, 0x67, 0x68]):
        add(code, "flag%dUp" % (8 << i), None, [src("flags.u%d" % (i + 3), STEM / 2, 0)],
            "%s flag, stem up, origin at the stem tip" % ["eighth", "sixteenth", "thirty-second"][i])
    cx = HEAD_BLACK / 2
    add(0x69, "abbrUpperDot", None, [src("scripts.staccato", cx, 50)], "abbreviation 1: upper dot (above, on the baseline)")
    add(0x6A, "abbrUpperMordent", None, [src("scripts.prall", cx, 125)], "abbreviation 2: upper mordent")
    add(0x6B, "abbrTrill", None, [src("scripts.trill", cx, 11)], "abbreviation 3: trill")
    add(0x6C, "abbrTurn", None, [src("scripts.turn", cx, 132)], "abbreviation 4: turn")
    for i, kind in enumerate(["cee", "fallen cee", "inverted cee", "el", "tee", "half tee",
                              "fallen tee", "inverted tee", "tripling"]):
        add(0x6D + i, "abbr" + "".join(w.capitalize() for w in kind.split()), HEAD_BLACK,
            below_mark(kind), "abbreviation %d: %s (below, hanging from the baseline)" % (5 + i, kind))
    add(0x76, "abbrNone", HEAD_BLACK, [], "abbreviation 14: no symbol (blank)")
    add(0x77, "segno", None, [src("scripts.segno", 250, 375)], "segno sitting on its baseline")
    add(0x78, "stem", STEM, [rect(0, 0, STEM, 8 * G)], "note stem piece from the baseline up")
    add(0x79, "graceStem", GRACE_STEM, [rect(0, 0, GRACE_STEM, 16 * G)], "gracenote stem piece from the baseline up")
    add(0x7A, "fermata", None, [src("scripts.ufermata", cx, 19)], "fermata sitting on its baseline, centred on the head")
    add(0x7B, "bracketBottom", 100, [src("brackettips.down", 0, BAR_BOTTOM)], "part-group bracket, bottom end")
    add(0x7C, "bracketPiece", 100, [rect(0, BAR_BOTTOM, 100, BAR_TOP)], "part-group bracket, vertical piece")
    add(0x7D, "bracketTop", 100, [src("brackettips.up", 0, BAR_TOP)], "part-group bracket, top end")
    add(0x7E, "graceFermata", None, [src("scripts.ufermata", GRACE_HEAD / 2, 12, GRACE)], "gracenote fermata")
    accent_y = 2 * G
    add(0x82, "accentStrong", None, [src("scripts.umarcato", cx, accent_y)], "drum accent 2 (strong): marcato")
    add(0x83, "accentMedium", None, [src("scripts.sforzato", cx, accent_y + 105)], "drum accent 1 (medium): accent")
    add(0x84, "rollShort", None, roll_marks([780, 920]), "drum roll on a note of duration up to 15 (two strokes, clear of flag and beams)")
    add(0x85, "rollLong", None, roll_marks([250, 400, 550]), "drum roll on a longer note (three strokes near the stem end)")
    for i, code in enumerate([0x86, 0x87, 0x88]):
        add(code, "flag%dDownPlain" % (8 << i), None, straight_flags(i + 1, False),
            "plain %s flag, stem down" % ["eighth", "sixteenth", "thirty-second"][i])
    add(0x8A, "grace32Plain", 400, grace_note(3, True, 7 * G), "single gracenote, three plain flags")
    add(0x8B, "grace16Plain", 400, grace_note(2, True, 6.5 * G), "single gracenote, two plain flags")
    add(0x8C, "grace8Plain", 400, grace_note(1, True, 6 * G), "single gracenote, one plain flag")
    add(0x8E, "accentStrongAlt", None, [src("scripts.umarcato", cx, accent_y, 1.0), ("fill-marcato", (cx, accent_y))],
        "drum accent 2 with alternate accents: filled marcato")
    add(0x91, "dynCrescendo", 400, hairpin(True), "dynamics symbol 1: crescendo mark")
    for code, name, letters, kern, title in [
            (0x92, "dynFF", "ff", [-60], "2: fortissimo"),
            (0x93, "dynF", "f", [], "3: forte"),
            (0x94, "dynMF", "mf", [-30], "4: mezzo-forte"),
            (0x95, "dynMP", "mp", [-20], "5: mezzo-piano"),
            (0x96, "dynP", "p", [], "6: piano"),
            (0x97, "dynPP", "pp", [-40], "7: pianissimo")]:
        add(code, name, "word", dynamics_word(letters, kern), "dynamics symbol " + title)
    add(0x98, "dynDiminuendo", 400, hairpin(False), "dynamics symbol 8: diminuendo mark")
    for i, code in enumerate([0xA6, 0xA7, 0xA8]):
        add(code, "flag%dUpPlain" % (8 << i), None, straight_flags(i + 1, True),
            "plain %s flag, stem up" % ["eighth", "sixteenth", "thirty-second"][i])
    for code, name, glyph, dx in [(0xAA, "graceSharp", "accidentals.sharp", 0),
                                  (0xAB, "graceNatural", "accidentals.natural", 7),
                                  (0xAC, "graceFlat", "accidentals.flat", 27)]:
        add(code, name, "grace-acc", [src(glyph, dx * GRACE, 0, GRACE)], "gracenote " + name[5:].lower())
    add(0xB0, "flourishFlicks", HEAD_BLACK, flicks(), "flourishing flicks")
    add(0xB1, "flourishMark1", HEAD_BLACK, [rect(cx - 120, 80, cx + 120, 140)], "flourishing mark 1 (bottom or top)")
    add(0xB2, "flourishMark2", HEAD_BLACK, [segment((cx - 110, 40), (cx, 190), 36), segment((cx + 110, 40), (cx, 190), 36)],
        "flourishing mark 2 (bottom or top)")
    for k in range(1, 7):
        add(0xB2 + k, "flourishSymbol%d" % k, HEAD_BLACK, flourish(k), "flourishing symbol %d" % k)
    return s


def roll_marks(centres):
    parts = []
    for y in centres:
        parts.append(segment((STEM / 2 - 120, y - 40), (STEM / 2 + 120, y + 40), 55))
    return parts


# --- assembling --------------------------------------------------------------

class Builder:
    def __init__(self, source_path):
        self.source = TTFont(source_path)
        self.glyphs = self.source.getGlyphSet()

    def source_bounds(self, name, scale=1.0):
        bp = BoundsPen(self.glyphs)
        self.glyphs[name].draw(bp)
        b = bp.bounds
        return tuple(v * scale for v in b) if b else None

    def draw_part(self, pen, part):
        kind, data = part
        if kind == "poly":
            draw_polygon(pen, data)
        elif kind == "ring":
            outer, inner = data
            draw_polygon(pen, outer)
            inner = list(reversed(inner)) if signed_area(inner) > 0 else inner
            pen.moveTo(inner[0])
            for p in inner[1:]:
                pen.lineTo(p)
            pen.closePath()
        elif kind == "src":
            name, dx, dy, scale = data
            self.glyphs[name].draw(TransformPen(pen, (scale, 0, 0, scale, dx, dy)))
        elif kind == "move":
            dx, dy, parts = data
            moved = TransformPen(pen, (1, 0, 0, 1, dx, dy))
            for p in parts:
                self.draw_part(moved, p)
        elif kind == "fill-marcato":
            x, y = data
            draw_polygon(pen, [(x - 125, y), (x + 125, y), (x, y + 275)])
        else:
            raise ValueError(kind)

    def expand_words(self, symbol):
        """Turns dynamics letters into positioned Emmentaler glyphs."""
        if symbol.advance != "word":
            return symbol
        parts, x = [], 40
        for i, (_, (letter, kern)) in enumerate(symbol.parts):
            b = self.source_bounds(letter)
            if i == 0:
                x -= b[0]
            else:
                x += kern
            parts.append(src(letter, x, 0))
            last_right = x + b[2]
            x += self.glyphs[letter].width
        symbol.parts = parts
        symbol.advance = round(last_right + 40)
        return symbol

    def outline(self, symbol):
        rec = RecordingPen()
        for part in symbol.parts:
            self.draw_part(rec, part)
        return rec

    def advance_of(self, symbol, rec):
        if isinstance(symbol.advance, (int, float)):
            return round(symbol.advance)
        bp = BoundsPen(None)
        rec.replay(bp)
        right = bp.bounds[2] if bp.bounds else 0
        if symbol.advance == "src":
            kind, (name, dx, dy, scale) = symbol.parts[0]
            return round(self.glyphs[name].width * scale + dx)
        if symbol.advance == "grace-acc":
            return round(right + 25)
        return round(right)

    def tt_glyph(self, rec):
        pen = TTGlyphPen(None)
        rec.replay(Cu2QuPen(pen, max_err=1.0, reverse_direction=True))
        return pen.glyph()


def describe(symbol):
    """Source glyph(s), offset and scale for the map file."""
    sources, offset, scale = [], "-", "-"
    for kind, data in symbol.parts:
        if kind == "src":
            name, dx, dy, sc = data
            if offset == "-":
                offset, scale = "%g,%g" % (round(dx, 1), round(dy, 1)), "%g" % sc
            sources.append(name if sc == 1 else "%s*%g" % (name, sc))
        elif kind == "move":
            sources.append("plain-flags")
        elif kind == "fill-marcato":
            sources.append("filled-triangle")
        else:
            sources.append("outline")
    if not sources:
        return "none", offset, scale
    merged = []  # runs of drawn outlines are counted: "outline(3)"
    for name in sources:
        if name == "outline" and merged and merged[-1][0] == "outline":
            merged[-1][1] += 1
        else:
            merged.append([name, 1])
    text = [n if n != "outline" or k == 1 else "outline(%d)" % k for n, k in merged]
    return " + ".join(text), offset, scale


def unicode_points(code):
    """Each code answers at its Latin-1 point, at the Windows-1252 point of the
    same byte, and at U+F000 + code (the symbol-font convention)."""
    points = {code, 0xF000 + code}
    try:
        points.add(ord(bytes([code]).decode("cp1252")))
    except UnicodeDecodeError:
        pass
    return sorted(points)


def build(output_dir):
    builder = Builder(find_emmentaler())
    symbols = [builder.expand_words(sym) for sym in define_symbols()]
    glyph_order = [".notdef"]
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    advances = {".notdef": SPACE}
    cmap = {}
    rows = []
    for sym in sorted(symbols, key=lambda x: x.code):
        rec = builder.outline(sym)
        glyph_order.append(sym.name)
        glyphs[sym.name] = builder.tt_glyph(rec)
        advances[sym.name] = builder.advance_of(sym, rec)
        for u in unicode_points(sym.code):
            cmap[u] = sym.name
        rows.append((sym, advances[sym.name]))
    font = assemble(glyph_order, glyphs, advances, cmap)
    os.makedirs(output_dir, exist_ok=True)
    font.save(os.path.join(output_dir, FILE_NAME))
    write_map(os.path.join(output_dir, "symbol-font-map.tsv"), rows)


def assemble(glyph_order, glyphs, advances, cmap):
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    metrics = {}
    for name in glyph_order:
        g = glyf[name]
        g.recalcBounds(glyf)
        metrics[name] = (advances[name], getattr(g, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    fb.setupNameTable({
        "copyright": "Copyright (c) 1996-2017 The LilyPond authors (lilypond.org), "
                     "for the Emmentaler outlines this font is derived from.",
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": "%s-%s" % (PS_NAME, VERSION),
        "fullName": FAMILY,
        "version": "Version " + VERSION,
        "psName": PS_NAME,
        "description": "Music symbols of Vantra 3, derived from Emmentaler.",
        "licenseDescription": "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
        "licenseInfoURL": "https://openfontlicense.org",
    })
    fb.setupOS2(version=4, sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
                usWinAscent=ASCENT, usWinDescent=DESCENT, fsSelection=0x40 | 0x80,
                achVendID="VNTR", ulUnicodeRange1=0b11, ulUnicodeRange2=1 << 28,
                ulCodePageRange1=1, sxHeight=500, sCapHeight=1000)
    fb.setupPost()
    fb.setupHead(unitsPerEm=UPM, created=TIMESTAMP, modified=TIMESTAMP, flags=0b11,
                 fontRevision=float(VERSION))
    fb.font.recalcTimestamp = False
    fb.font["head"].created = TIMESTAMP
    fb.font["head"].modified = TIMESTAMP
    fb.setupMaxp()
    return fb.font


def write_map(path, rows):
    lines = [
        "# Vantra Symbols: the music-symbol font of the program and the map of its codes.",
        "# Made by tools/make-symbol-font.py from Emmentaler (SIL Open Font License); do not edit by hand.",
        "# Records, tab-separated:",
        "#   font <file> <family> <PostScript name> <units per em> <ascent> <descent> <space advance>",
        "#   alias <face name that files and templates use for this font>",
        "#   code <decimal> <hex> <glyph> <advance> <source glyph(s)> <offset x,y> <scale> <purpose>",
        "# Each code answers at U+00XX, at the Windows-1252 point of the byte and at U+F0XX.",
        "# Units are font units (g = (ascent + descent) / 20 = 125 is one pitch step); y grows upward from the baseline.",
        "\t".join(["font", FILE_NAME, FAMILY, PS_NAME, str(UPM), str(ASCENT), str(DESCENT), str(SPACE)]),
    ]
    lines += ["alias\t" + a for a in ALIASES]
    for sym, advance in rows:
        sources, offset, scale = describe(sym)
        lines.append("\t".join(["code", str(sym.code), "0x%02X" % sym.code, sym.name, str(advance),
                                sources, offset, scale, sym.purpose]))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--output-dir", default=os.path.join(here, "..", "resources", "fonts"))
    args = parser.parse_args()
    build(os.path.normpath(args.output_dir))


if __name__ == "__main__":
    main()
