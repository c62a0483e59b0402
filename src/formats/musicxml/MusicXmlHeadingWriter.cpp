#include "formats/musicxml/MusicXmlHeadingWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formats/musicxml/MusicXmlValues.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "score/document/HeadingText.h"
#include "score/model/TextHelpers.h"

namespace vantra {

namespace {

constexpr double kTenths = 40.0;
constexpr std::string_view kBreak = "<br>";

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
// negative for character heights).
int LineHeight(const FontSpec& font) {
    return std::max(FontPoints(font.logFont.height) * 254 / 72, 1);
}

}  // namespace

double MusicXmlHeadingWriter::UnitsToTenths(double units) const {
    if (m_millimeters <= 0) return 0;
    return RoundToNearest(static_cast<float>(units / 10.0 / m_millimeters * kTenths));
}

// The line's rectangle placed in bounds by the alignment: column left,
// centre or right, row top, middle or bottom. Widths are estimated from the
// character count, which is all the import needs of them.
MusicXmlHeadingWriter::Line MusicXmlHeadingWriter::Place(std::string_view line, const FontSpec& font, int alignment,
                                                         const Rect& bounds) const {
    const int h = LineHeight(font);
    const int w = static_cast<int>(line.size()) * h / 2;
    const int column = alignment % 3;
    const int row = std::min(alignment / 3, 2);
    Line q{};
    q.left = column == 0 ? bounds.left : (column == 1 ? (bounds.left + bounds.right - w) / 2 : bounds.right - w);
    q.top = row == 0 ? bounds.top : (row == 1 ? (bounds.top + bounds.bottom + h) / 2 : bounds.bottom + h);
    q.bottom = q.top - h;
    return q;
}

void MusicXmlHeadingWriter::Write(pugi::xml_node parent, std::string_view text, FontSpec font, uint32_t defaultColour,
                                  std::string_view banner, const Rect& bounds, int offsetX, int offsetY) const {
    if (text.empty()) return;
    int alignment = std::max(font.alignment, 0);
    for (const std::string& piece : SplitOn(text, HeadingText::kSeparator)) {
        if (!piece.empty()) WritePiece(parent, piece, font, alignment, defaultColour, banner, bounds, offsetX, offsetY);
        ++alignment;
    }
}

void MusicXmlHeadingWriter::WritePiece(pugi::xml_node parent, std::string_view piece, const FontSpec& font,
                                       int alignment, uint32_t defaultColour, std::string_view banner,
                                       const Rect& bounds, int offsetX, int offsetY) const {
    const bool credit = std::strcmp(parent.name(), "score-partwise") == 0;
    std::vector<std::string> lines = SplitOn(piece, kBreak);
    int shift = 0;
    int below = alignment > 5 ? static_cast<int>(lines.size()) - 1 : 0;  // lines under this one (bottom row)
    for (size_t i = 0; i < lines.size(); ++i, --below) {
        // Blanks and tabs inside a heading line are kept: they place the text.
        std::string line = text::Trim(lines[i], "\r\n");
        if (text::Trim(line).empty()) line = " ";
        const Line q = Place(line, font, alignment, bounds);
        if (alignment > 5) shift = -(q.top - q.bottom) * below;
        const std::string shown = HeadingText::SubstitutePageFields(line, 3);
        if (!text::Trim(shown).empty()) {
            pugi::xml_node element = parent.append_child(credit ? "credit" : "direction");
            if (!banner.empty()) {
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
            WriteWordsAttributes(words, credit, q, shift, bounds, offsetX, offsetY, font, defaultColour);
        }
        if (alignment <= 5) shift += q.top - q.bottom;
    }
}

void MusicXmlHeadingWriter::WriteWordsAttributes(pugi::xml_node words, bool credit, const Line& q, int shift,
                                                 const Rect& bounds, int offsetX, int offsetY, const FontSpec& font,
                                                 uint32_t defaultColour) const {
    if (credit) {
        words.append_attribute("default-x").set_value(FormatTenths(UnitsToTenths(q.left - m_paper.left)).c_str());
        words.append_attribute("default-y").set_value(
            FormatTenths(UnitsToTenths(q.bottom - m_paper.bottom - shift)).c_str());
    } else {
        const bool zero = bounds.left == 0 && bounds.top == 0 && bounds.right == 0 && bounds.bottom == 0;
        const int x = zero ? q.left - bounds.left : q.left - bounds.left - offsetX;
        words.append_attribute("relative-x").set_value(FormatTenths(UnitsToTenths(x)).c_str());
        words.append_attribute("relative-y").set_value(
            FormatTenths(UnitsToTenths(q.bottom - bounds.bottom + offsetY - shift)).c_str());
    }
    words.append_attribute("justify").set_value("left");
    words.append_attribute("valign").set_value("baseline");
    if (!font.logFont.faceName.empty()) words.append_attribute("font-family").set_value(font.logFont.faceName.c_str());
    if (FontPoints(font.logFont.height) != 0) words.append_attribute("font-size").set_value(FontPoints(font.logFont.height));
    words.append_attribute("font-weight").set_value(font.logFont.weight >= 601 ? "bold" : "normal");
    words.append_attribute("font-style").set_value(font.logFont.italic ? "italic" : "normal");
    if ((font.colour & 0xFFFFFF) != (defaultColour & 0xFFFFFF)) {
        words.append_attribute("color").set_value(FormatMusicXmlColour(font.colour).c_str());
    }
}

}  // namespace vantra
