/*
 * Turns heading texts into MusicXML. Write splits a text into pieces on the heading separator,
 * each piece taking the next alignment. WritePiece splits a piece on "<br>" into lines, measures
 * each line on the measuring surface, stacks the lines downward inside bounds, and appends one
 * credit (under score-partwise) or direction (elsewhere) for each non-blank line.
 * WriteWordsAttributes then places each words element in tenths through UnitsToTenths and sets its
 * font. WriteTitleTexts runs Write for the title, category and composer of a title staff.
 */
#include "formats/musicxml/MusicXmlHeadingWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formats/musicxml/MusicXmlExportOptions.h"
#include "formats/musicxml/MusicXmlValues.h"
#include "platform/Format.h"
#include "platform/Size.h"
#include "platform/Text.h"
#include "score/document/HeadingText.h"
#include "score/draw/HtmlHeading.h"
#include "score/model/CStaff.h"
#include "score/model/TextHelpers.h"

namespace vantra {

namespace {

constexpr double kTenths = 40.0;
constexpr std::string_view kBreak = "<br>";

// Every separator ends a part, and what follows the last one is a part too: "a<br><br>b" gives
// "a", "" and "b", and text without the separator gives one part.
std::vector<std::string> SplitOn(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

// The height of a line of the font in 0.1 mm (font heights are points,
// negative for character heights): the room of a line the surface gives no
// height for.
// Tenths are written to three places: finer than the document's 0.1 mm,
// so that a length read back is the length written.
constexpr double kPlaces = 1000.0;

// Points to 0.1 mm in integer steps: 12 points give 12 * 254 / 72 = 42; the floor of 1 keeps every
// line some room.
int LineHeight(const FontSpec& font) {
    return std::max(FontPoints(font.logFont.height) * 254 / 72, 1);
}

}  // namespace

double MusicXmlHeadingWriter::UnitsToTenths(double units) const {
    if (m_millimeters <= 0) return 0;
    // Units are 0.1 mm, so units / 10 is millimetres, and dividing by the millimetres per staff
    // height gives staff heights: with 7 mm, 35 units are half a staff, 20 tenths.
    return std::round(units / 10.0 / m_millimeters * kTenths * kPlaces) / kPlaces;
}

void MusicXmlHeadingWriter::Write(pugi::xml_node parent, std::string_view text, FontSpec font, uint32_t defaultColour,
                                  std::string_view banner, const Rect& bounds, int offsetX, int offsetY,
                                  const Rect* reference) const {
    if (text.empty()) return;
    // A negative alignment counts as 0, top left.
    int alignment = std::max(font.alignment, 0);
    for (const std::string& piece : SplitOn(text, HeadingText::kSeparator)) {
        if (!piece.empty()) {
            WritePiece(parent, piece, font, alignment, defaultColour, banner, bounds, offsetX, offsetY,
                       reference != nullptr ? *reference : bounds);
        }
        // Empty pieces write nothing but still advance the alignment, so after an empty second
        // piece the third takes alignment + 2.
        ++alignment;
    }
}

// Each line is measured as the heading drawing measures it; the lines stand
// one under the other, the block of them placed in bounds by the alignment.
void MusicXmlHeadingWriter::WritePiece(pugi::xml_node parent, std::string_view piece, const FontSpec& font,
                                       int alignment, uint32_t defaultColour, std::string_view banner,
                                       const Rect& bounds, int offsetX, int offsetY, const Rect& reference) const {
    // Under the score-partwise root the lines become page credits; under any other node,
    // directions.
    const bool credit = std::strcmp(parent.name(), "score-partwise") == 0;
    FontSpec lineFont = font;
    lineFont.alignment = alignment;
    std::vector<std::string> lines;
    std::vector<Size> sizes;
    int total = 0;
    for (const std::string& raw : SplitOn(piece, kBreak)) {
        // Blanks and tabs inside a heading line are kept: they place the text.
        std::string line = text::Trim(raw, "\r\n");
        // A blank line becomes one space, so it is still measured and keeps its room in the block.
        if (text::Trim(line).empty()) line = " ";
        const Rect r = HtmlHeading::DrawHeading(*m_measuring, false, line, lineFont, 1.0, bounds, false);
        Size size{std::abs(r.Width()), std::abs(r.Height())};
        // A line the surface gives no height falls back to the font's line height, so total is the
        // room of every line.
        if (size.cy == 0) size.cy = LineHeight(font);
        total += size.cy;
        lines.push_back(line);
        sizes.push_back(size);
    }
    const int column = alignment % 3;
    // Alignments past 8 stay in the bottom row: alignment 4 is middle centre, 10 is bottom centre.
    const int row = std::min(alignment / 3, 2);
    // Y runs up: with top 1000, bottom 0 and total 200, the middle block runs from 600 down to
    // 400, and a bottom block starts at 200 so its last line ends on bounds.bottom.
    int top = row == 0 ? bounds.top : row == 1 ? (bounds.top + bounds.bottom + total) / 2 : bounds.bottom + total;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int w = sizes[i].cx;
        Line q{};
        q.left = column == 0 ? bounds.left : column == 1 ? (bounds.left + bounds.right - w) / 2 : bounds.right - w;
        q.top = top;
        q.bottom = top - sizes[i].cy;
        // The next line starts where this one ends before the blank check below, so a line that
        // writes nothing still leaves its gap.
        top = q.bottom;
        const std::string shown = HeadingText::SubstitutePageFields(lines[i], 3);
        if (text::Trim(shown).empty()) continue;
        pugi::xml_node element = parent.append_child(credit ? "credit" : "direction");
        if (!banner.empty()) {
            // The banner's %d gets alignment + 1; a banner that fails to format still writes a
            // comment, an empty one.
            std::string comment = SafeFormat(banner, {static_cast<int64_t>(alignment + 1)}, "d").value_or("");
            element.append_child(pugi::node_comment).set_value(comment.c_str());
        }
        pugi::xml_node holder = element;
        if (credit) {
            element.append_attribute("page").set_value("1");
        } else {
            element.append_attribute("placement").set_value("above");
            holder = element.append_child("direction-type");
        }
        pugi::xml_node words = holder.append_child(credit ? "credit-words" : "words");
        words.text().set(shown.c_str());
        WriteWordsAttributes(words, credit, q, reference, offsetX, offsetY, font, defaultColour);
    }
}

void MusicXmlHeadingWriter::WriteWordsAttributes(pugi::xml_node words, bool credit, const Line& q,
                                                 const Rect& reference, int offsetX, int offsetY, const FontSpec& font,
                                                 uint32_t defaultColour) const {
    if (credit) {
        words.append_attribute("default-x").set_value(FormatTenths(UnitsToTenths(q.left - m_paper.left)).c_str());
        words.append_attribute("default-y").set_value(
            FormatTenths(UnitsToTenths(q.bottom - m_paper.bottom)).c_str());
    } else {
        // offsetX is taken off only when reference holds a rectangle; offsetY is added in every
        // case.
        const int x = reference.IsRectNull() ? q.left - reference.left : q.left - reference.left - offsetX;
        words.append_attribute("relative-x").set_value(FormatTenths(UnitsToTenths(x)).c_str());
        words.append_attribute("relative-y").set_value(
            FormatTenths(UnitsToTenths(q.bottom - reference.bottom + offsetY)).c_str());
    }
    words.append_attribute("justify").set_value("left");
    words.append_attribute("valign").set_value("baseline");
    if (!font.logFont.faceName.empty()) words.append_attribute("font-family").set_value(font.logFont.faceName.c_str());
    if (FontPoints(font.logFont.height) != 0) words.append_attribute("font-size").set_value(FontPoints(font.logFont.height));
    words.append_attribute("font-weight").set_value(font.logFont.weight >= 601 ? "bold" : "normal");
    words.append_attribute("font-style").set_value(font.logFont.italic ? "italic" : "normal");
    // Only the low 24 bits are compared; a colour equal to the default there writes no color.
    if ((font.colour & 0xFFFFFF) != (defaultColour & 0xFFFFFF)) {
        words.append_attribute("color").set_value(FormatMusicXmlColour(font.colour).c_str());
    }
}

void MusicXmlHeadingWriter::WriteTitleTexts(pugi::xml_node parent, const StaffDrawer::TitlePlaces& places,
                                            const MusicXmlExportOptions& options, const Rect* reference,
                                            int offsetX, int offsetY) const {
    struct Slot {
        uint32_t colour;
        const char* banner;
    };
    // The slots follow the order of places.texts, fonts and places: title, category, composer.
    const std::array<Slot, 3> slots{{
        {options.titleColour, "===================== Vantra Tune Title Align=%d ======================"},
        {options.categoryColour, "==================== Vantra Tune Category Align=%d ===================="},
        {options.composerColour, "==================== Vantra Tune Composer Align=%d ===================="},
    }};
    for (size_t i = 0; i < slots.size(); ++i) {
        if (places.texts[i].empty()) continue;
        Write(parent, places.texts[i], places.fonts[i], slots[i].colour, slots[i].banner, places.places[i], offsetX,
              offsetY, reference);
    }
}

}  // namespace vantra
