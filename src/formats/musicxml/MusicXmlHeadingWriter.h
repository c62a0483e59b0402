#pragma once

#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

#include "platform/Rect.h"
#include "score/draw/StaffDrawer.h"
#include "score/model/FontRecord.h"

namespace vantra {

class CStaff;
class Surface;
struct MusicXmlExportOptions;

// Writes heading texts (page header and footer, title, category and
// composer) as "credit" elements of the root or as "direction" elements of
// a measure, one element per line, each led by the banner comment that
// tells the import which heading and which alignment the line belongs to.
// Lines are measured on the surface the layout measures with, so that they
// stand where they are drawn.
class MusicXmlHeadingWriter {
public:
    MusicXmlHeadingWriter(double millimeters, const Rect& paper, Surface& measuring)
        : m_millimeters(millimeters), m_paper(paper), m_measuring(&measuring) {}

    // Tenths of the staff height (40 per staff) for a length in 0.1 mm,
    // to three places, as the file gives them.
    double UnitsToTenths(double units) const;

    // Writes text (pieces separated by the heading separator, lines by
    // "<br>") in font, whose alignment the first piece takes; each further
    // piece takes the next alignment, which places its lines in bounds (y
    // up): column left, centre or right; row top, middle or bottom. banner
    // holds one %d for the alignment plus 1; an empty banner writes none.
    // Directions are placed relative to reference (bounds when not given),
    // less offsetX and plus offsetY.
    void Write(pugi::xml_node parent, std::string_view text, FontSpec font, uint32_t defaultColour,
               std::string_view banner, const Rect& bounds, int offsetX, int offsetY,
               const Rect* reference = nullptr) const;

    // The title, tune type and composer of a title staff, in this order,
    // each in its own font and colour, its lines where the staff draws them.
    void WriteTitleTexts(pugi::xml_node parent, const StaffDrawer::TitlePlaces& places,
                         const MusicXmlExportOptions& options, const Rect* reference, int offsetX,
                         int offsetY) const;

private:
    struct Line {
        int left, top, bottom;
    };
    void WritePiece(pugi::xml_node parent, std::string_view piece, const FontSpec& font, int alignment,
                    uint32_t defaultColour, std::string_view banner, const Rect& bounds, int offsetX, int offsetY,
                    const Rect& reference) const;
    void WriteWordsAttributes(pugi::xml_node words, bool credit, const Line& q, const Rect& reference, int offsetX,
                              int offsetY, const FontSpec& font, uint32_t defaultColour) const;

    double m_millimeters;
    Rect m_paper;
    Surface* m_measuring;
};

}  // namespace vantra
