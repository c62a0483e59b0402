/*
 * Draws the small pictures of the combos with the symbol font: time signatures, single font
 * characters, and the note-shape pictures, which are note values, gracenote groups, rudiments and
 * rests. Symbol-font text goes through Glyphs, which sizes the font to an em taken from the cell
 * height and restores the surface afterwards. DrawNoteShape sends each picture number to DrawNote,
 * DrawGraces or a rest glyph. Each of these centres its picture using the glyph widths in ems.
 */
#include "controls/logic/MusicPictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/logic/NoteShapeList.h"
#include "controls/logic/TimeSignatureList.h"
#include "platform/Surface.h"
#include "platform/SymbolText.h"

namespace vantra {

namespace {

// Character codes of the symbol font used here.
constexpr int kCutTime = 0x22;
constexpr int kCommonTime = 0x27;
constexpr int kDigitZero = 0x30;
constexpr int kHeadOpen = 0x41;
constexpr int kHeadBlack = 0x42;
constexpr int kGraceFlam = 0x4D;
constexpr int kGraceOneFlag = 0x4C;
constexpr int kFlagUp8 = 0x66;
constexpr int kRestWhole = 0x5D;
constexpr int kAccent = 0x83;
constexpr int kFirstOrnament = 105;  // the abbreviation marks, 105 to 118
constexpr int kLastOrnament = 118;
constexpr int kFirstHanging = 109;  // abbreviations 109 to 117 hang below the baseline
constexpr int kLastHanging = 117;

// Widths of the glyphs in ems, from the font's map.
constexpr double kHeadWidth = 0.33;
constexpr double kFlagWidth = 0.22;
constexpr double kGraceWidth = 0.40;

// Rounds half away from zero, so 9.5 pixels become 10.
int Round(double v) {
    return static_cast<int>(std::lround(v));
}

// Draws text with the alignment given and puts the surface back as it was.
void Glyphs(Surface& surface, int em, Point at, unsigned align, const std::string& text) {
    // The save and restore pair keeps the caller's font, colour, alignment and background, so
    // calls can follow one another without cleanup.
    surface.SaveState();
    surface.SelectFont(MusicPictures::SymbolFont(em));
    surface.SetBkMode(BackgroundMode::Transparent);
    surface.SetTextColor(0);
    surface.SetTextAlign(align);
    surface.TextOut(at, text);
    surface.RestoreState();
}

std::string Digits(int value) {
    std::string codes;
    // Maps each decimal digit onto the font's digits: 12 gives kDigitZero + 1, then kDigitZero +
    // 2.
    for (char c : std::to_string(value)) codes += static_cast<char>(kDigitZero + (c - '0'));
    return SymbolText::FromBytes(codes);
}

// A note value with its stem up: open or black head, stem, 0 to 3 flags.
void DrawNote(Surface& surface, const Rect& cell, int value) {
    // Value 0 is a head alone, 1 and 2 add a stem, and 3 to 5 add a stem and a flag. For a cell 24
    // high and 30 wide with value 3, em is 20 and the width 0.55 em is 11 pixels, so left is 10
    // pixels in and the baseline is 4 pixels above the bottom.
    const int em = std::max(4, Round(cell.Height() / 1.2));
    const double width = value == 0 ? kHeadWidth : kHeadWidth + (value >= 3 ? kFlagWidth : 0.0);
    const int left = cell.left + Round((cell.Width() - width * em) / 2.0);
    const int base = cell.bottom - Round(em * 0.2);
    // Values 0 and 1 take the open head, the others the black one.
    Glyphs(surface, em, {left, base}, kTextLeft | kTextBaseline, SymbolText::FromCode(value <= 1 ? kHeadOpen : kHeadBlack));
    if (value == 0) return;
    // The stem stands one pixel inside the head's right edge, at left + 6 when em is 20, and rises
    // 0.875 em, which is 18 pixels.
    const int stemX = left + Round(kHeadWidth * em) - 1;
    const int top = base - Round(0.875 * em);
    surface.SaveState();
    surface.SelectPen({PenStyle::Solid, std::max(1, em / 24), 0});
    surface.MoveTo({stemX, base - Round(em * 0.03)});
    surface.LineTo({stemX, top});
    surface.RestoreState();
    if (value >= 3) {
        // Value 3 takes kFlagUp8 and values 4 and 5 the next two codes, with the flag hung from
        // the stem top.
        Glyphs(surface, em, {stemX, top}, kTextLeft | kTextBaseline, SymbolText::FromCode(kFlagUp8 + value - 3));
    }
}

void DrawGraces(Surface& surface, const Rect& cell, int glyph, int count, double gap, bool accent) {
    const int em = std::max(4, Round(cell.Height() / 1.1));
    // Counts heads and the gaps between them; a negative gap overlaps the heads, so three heads
    // with gap -0.05 span 1.1 em and step 0.35 em apart.
    const double width = kGraceWidth * count + gap * (count - 1);
    int x = cell.left + Round((cell.Width() - width * em) / 2.0);
    const int base = cell.bottom - Round(em * 0.1);
    for (int i = 0; i < count; ++i) {
        Glyphs(surface, em, {x, base}, kTextLeft | kTextBaseline, SymbolText::FromCode(glyph));
        x += Round((kGraceWidth + gap) * em);
    }
    // The accent is half size, right-aligned two pixels inside the cell.
    if (accent) Glyphs(surface, em / 2, {cell.right - 2, cell.top + em / 3}, kTextRight | kTextBaseline,
                       SymbolText::FromCode(kAccent));
}

}  // namespace

LogFont MusicPictures::SymbolFont(int em) {
    LogFont font;
    // The negative height asks for the character height rather than the cell height, as the window
    // system's font records do, and it is at least 1.
    font.height = -std::max(1, em);
    font.weight = 400;
    font.faceName = "VantraSymbols";
    return font;
}

void MusicPictures::DrawTimeSignature(Surface& surface, const Rect& cell, std::string_view entry) {
    // For a cell 20 high, em is 18 and the baseline is 19 below the top; a numerator sits half an
    // em above the denominator.
    const int em = std::max(4, cell.Height() - 2);
    const int centreX = (cell.left + cell.right) / 2;
    const int base = cell.top + (cell.Height() + em) / 2;
    const unsigned align = kTextCenter | kTextBaseline;
    if (entry == TimeSignatureList::kAddNew) {
        surface.SaveState();
        LogFont font;
        // Bold, two-thirds of em high, and raised em / 4 above the shared baseline.
        font.height = -(em * 2 / 3);
        font.weight = 700;
        font.faceName = "Arial";
        surface.SelectFont(font);
        surface.SetBkMode(BackgroundMode::Transparent);
        surface.SetTextColor(0);
        surface.SetTextAlign(align);
        surface.TextOut({centreX, base - em / 4}, "?");
        surface.RestoreState();
        return;
    }
    if (entry == TimeSignatureList::kCut || entry == TimeSignatureList::kCommon) {
        Glyphs(surface, em, {centreX, base}, align, SymbolText::FromCode(entry == TimeSignatureList::kCut ? kCutTime : kCommonTime));
        return;
    }
    const TimeSignatureList::Value value = TimeSignatureList::Parse(entry);
    // An entry that does not parse to a valid signature draws nothing.
    if (!TimeSignatureList::IsValid(value)) return;
    Glyphs(surface, em, {centreX, base - em / 2}, align, Digits(value.numerator));
    Glyphs(surface, em, {centreX, base}, align, Digits(value.denominator));
}

void MusicPictures::DrawSymbol(Surface& surface, const Rect& cell, int code) {
    // Codes up to the space, or beyond one byte, draw nothing, so a SymbolListEntry code of 0
    // leaves the cell blank.
    if (code <= 0x20 || code > 0xFF) return;
    // The ornament abbreviations are small marks beside a note head: they
    // are drawn at twice the size to be told apart in a list.
    const bool ornament = code >= kFirstOrnament && code <= kLastOrnament;
    const int em = std::max(4, ornament ? 2 * cell.Height() : cell.Height());
    const bool hanging = code >= kFirstHanging && code <= kLastHanging;
    const int margin = Round(cell.Height() * 0.25);
    // Hanging marks keep their baseline a quarter of the cell height below the top so that their
    // bodies stay inside the cell.
    const int base = hanging ? cell.top + margin : cell.bottom - margin;
    Glyphs(surface, em, {(cell.left + cell.right) / 2, base}, kTextCenter | kTextBaseline, SymbolText::FromCode(code));
}

void MusicPictures::DrawNoteShape(Surface& surface, const Rect& cell, int picture) {
    // Rest pictures map in order onto the six codes from kRestWhole, with the baseline 0.75 em
    // below the cell's middle.
    if (picture >= NoteShapeList::kRestPictureBase && picture < NoteShapeList::kRestPictureBase + 6) {
        const int em = std::max(4, Round(cell.Height() * 1.1));
        const int base = (cell.top + cell.bottom) / 2 + Round(0.75 * em);
        Glyphs(surface, em, {(cell.left + cell.right) / 2, base}, kTextCenter | kTextBaseline,
               SymbolText::FromCode(kRestWhole + picture - NoteShapeList::kRestPictureBase));
        return;
    }
    switch (picture) {
    case 0: case 1: case 2: case 3: case 4: case 5:
        DrawNote(surface, cell, picture);
        return;
    case 6: case 7: case 8:
        // Pictures 6, 7 and 8 take kGraceOneFlag and the two codes below it.
        DrawGraces(surface, cell, kGraceOneFlag - (picture - 6), 1, 0.0, false);
        return;
    // Pictures 9 to 13 follow RudimentNames in order and differ only in count, spacing and the
    // accent of picture 13.
    case 9:
        DrawGraces(surface, cell, kGraceFlam, 1, 0.0, false);
        return;
    case 10:
        DrawGraces(surface, cell, kGraceFlam, 2, -0.05, false);
        return;
    case 11:
        DrawGraces(surface, cell, kGraceFlam, 2, 0.2, false);
        return;
    case 12:
        DrawGraces(surface, cell, kGraceFlam, 3, -0.05, false);
        return;
    case 13:
        DrawGraces(surface, cell, kGraceFlam, 2, -0.05, true);
        return;
    // Any other picture number draws nothing.
    default:
        return;
    }
}

}  // namespace vantra
