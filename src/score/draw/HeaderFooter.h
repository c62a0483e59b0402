#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Rect.h"
#include "score/model/FontRecord.h"

namespace vantra {

class CVantraDoc;
class Surface;

// The page header and footer of a score: drawn on each page, and measured
// for the room they take above and below the staffs.
class HeaderFooter {
public:
    // Logical units the frame loses at its top and bottom edges.
    static constexpr int kTopInset = 3;
    static constexpr int kBottomInset = 5;
    // The clear room between the header and the music under it (the title
    // block, say), and between the music and the footer.
    static constexpr int kBandGap = 25;
    // A staff's gracenotes and ending brackets reach above the top of its
    // rectangle, into the staff before it or the top margin. The header's
    // band keeps that room too, so that the music that starts a page (every
    // page after the first) stands clear of the header.
    static constexpr int kRoomAboveMusic = 70;

    // Draws the header (header set) or footer text of page (1-based) into
    // frame. The frame is narrowed by the insets; on an even page with
    // mirrored margins it moves left by (left - right margin) x the
    // horizontal zoom and the left and right parts change places. The parts
    // are drawn placed at the top (header) or bottom (footer) left, centre
    // and right of the frame, after the page codes are expanded. The font
    // record is the caller's and is not changed. Zoom: the document's
    // vertical zoom on screen, 1.0 when printing.
    static void Draw(const CVantraDoc& doc, Surface& surface, std::string_view text, Rect frame,
                     const FontSpec& font, int page, bool header);

    // Measures the document's header and footer (as page 1 shows them) into
    // m_headerHeight and m_footerHeight: each the band its parts take,
    // wrapped at the width of the printable rectangle, and the clear gap
    // that keeps the music off it.
    static void MeasureHeights(CVantraDoc& doc, Surface& surface);

    // The band of the header (header set) or footer text, already expanded,
    // wrapped at the width of frame, with the clear gap (and for the header
    // the room above the music); 0 for an empty text.
    static int MeasureHeight(Surface& surface, std::string_view text, const FontSpec& font, const Rect& frame,
                             bool header);

    // One part of a header or footer as Draw places it: its text, the font
    // record it is drawn in (the alignment of its column and row) and the
    // rectangle it is drawn into, as wide as the frame and as high as the
    // part's own lines.
    struct PlacedPart {
        std::string text;
        FontSpec font;
        Rect place;
    };
    // The parts of text (already expanded for the page) as Draw places them
    // in frame on page at scale; empty parts are left out.
    static std::vector<PlacedPart> Place(const CVantraDoc& doc, Surface& surface, std::string_view text, Rect frame,
                                         const FontSpec& font, int page, bool header, double scale);
    // The same in frame as it stands, without a document: a preview of a
    // heading shows its parts where the page puts them.
    static std::vector<PlacedPart> PlaceInFrame(Surface& surface, std::string_view text, const Rect& frame,
                                                const FontSpec& font, bool header, double scale);

private:
    static Rect NarrowedFrame(const CVantraDoc& doc, const Surface& surface, Rect frame, int page);
};

}  // namespace vantra
