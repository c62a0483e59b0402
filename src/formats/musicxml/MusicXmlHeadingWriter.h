#pragma once

#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

#include "platform/Rect.h"
#include "score/model/FontRecord.h"

namespace vantra {

// Writes heading texts (page header and footer, title, category and
// composer) as "credit" elements of the root or as "direction" elements of
// a measure, one element per line, each led by the banner comment that
// tells the import which heading and which alignment the line belongs to.
class MusicXmlHeadingWriter {
public:
    MusicXmlHeadingWriter(double millimeters, const Rect& paper) : m_millimeters(millimeters), m_paper(paper) {}

    // Tenths of the staff height (40 per staff) for a length in 0.1 mm,
    // brought to the nearer whole number.
    double UnitsToTenths(double units) const;

    // Writes text (pieces separated by the heading separator, lines by
    // "<br>") in font, whose alignment the first piece takes; each further
    // piece takes the next alignment. banner holds one %d for the alignment
    // plus 1; an empty banner writes none.
    void Write(pugi::xml_node parent, std::string_view text, FontSpec font, uint32_t defaultColour,
               std::string_view banner, const Rect& bounds, int offsetX, int offsetY) const;

private:
    struct Line {
        int left, top, bottom;
    };
    Line Place(std::string_view line, const FontSpec& font, int alignment, const Rect& bounds) const;
    void WritePiece(pugi::xml_node parent, std::string_view piece, const FontSpec& font, int alignment,
                    uint32_t defaultColour, std::string_view banner, const Rect& bounds, int offsetX,
                    int offsetY) const;
    void WriteWordsAttributes(pugi::xml_node words, bool credit, const Line& q, int shift, const Rect& bounds,
                              int offsetX, int offsetY, const FontSpec& font, uint32_t defaultColour) const;

    double m_millimeters;
    Rect m_paper;
};

}  // namespace vantra
