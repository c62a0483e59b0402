#include "score/draw/HeaderFooter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/document/HeadingText.h"
#include "score/draw/HeadingImages.h"
#include "score/draw/HtmlHeading.h"
#include "score/draw/TitleBlock.h"

namespace vantra {

Rect HeaderFooter::NarrowedFrame(const CVantraDoc& doc, const Surface& surface, Rect frame, int page) {
    // Inwards in either mapping: down the page at the top, up at the bottom.
    const int down = surface.Mapping().DownSign();
    frame.top += down * kTopInset;
    frame.bottom -= down * kBottomInset;
    if (page % 2 == 0 && doc.HasMirrorMargins()) {
        const Rect& m = doc.m_pageSettings.margins;
        frame.OffsetRect(-static_cast<int>((m.left - m.right) * doc.m_scaleX), 0);
    }
    return frame;
}

namespace {

// The parts of a header or footer placed clear of each other: side by side
// when a line's height at least stands between them, so that they never
// read as one text, else the left and right parts stacked on lines of their
// own (above the centre part in a footer, below it in a header). Offsets
// are measured from the top left corner of a box as high as Height().
struct PlacedParts {
    std::vector<std::string> parts;
    std::array<Rect, 3> boxes{};
    int height = 0;
};

PlacedParts PlaceParts(Surface& surface, std::vector<std::string> parts, const FontSpec& font, double scale,
                       const Rect& frame, bool header) {
    PlacedParts placed;
    parts.resize(3);
    placed.parts = parts;
    // The centre part keeps its place; the sides move when they meet it.
    constexpr std::array<size_t, 3> kSlotOfPart{TitleBlock::kCategory, TitleBlock::kTitle, TitleBlock::kComposer};
    std::array<TitleBlock::Text, 3> texts{};
    int tallest = 0;
    FontSpec partFont = font;
    for (size_t i = 0; i < 3; ++i) {
        partFont.alignment = static_cast<int>(i) + (header ? 0 : 6);
        if (parts[i].empty()) continue;
        const Rect r = HtmlHeading::DrawHeading(surface, false, parts[i], partFont, scale, frame, false);
        texts[kSlotOfPart[i]] = {std::abs(r.Width()), std::abs(r.Height()), partFont.alignment};
        if (texts[kSlotOfPart[i]].height == 0) texts[kSlotOfPart[i]].width = 0;
        tallest = std::max(tallest, texts[kSlotOfPart[i]].height);
    }
    const TitleBlock block(texts, std::abs(frame.Width()), tallest, tallest / 5, tallest);
    for (size_t i = 0; i < 3; ++i) {
        const TitleBlock::Placed& p = block.Places()[kSlotOfPart[i]];
        const TitleBlock::Text& t = texts[kSlotOfPart[i]];
        // A header reads downwards: the parts that moved go below the centre.
        const int y = header ? block.Height() - p.y - t.height : p.y;
        placed.boxes[i] = Rect(p.x, y, p.x + t.width, y + t.height);
    }
    placed.height = block.Height();
    return placed;
}

}  // namespace

std::vector<HeaderFooter::PlacedPart> HeaderFooter::Place(const CVantraDoc& doc, Surface& surface,
                                                          std::string_view text, Rect frame, const FontSpec& font,
                                                          int page, bool header, double scale) {
    const HeadingImages::Scope pictures(HeadingImages::FolderOf(doc.GetPathName()));
    return PlaceInFrame(surface, text, NarrowedFrame(doc, surface, frame, page), font, header, scale);
}

std::vector<HeaderFooter::PlacedPart> HeaderFooter::PlaceInFrame(Surface& surface, std::string_view text,
                                                                 const Rect& frame, const FontSpec& font,
                                                                 bool header, double scale) {
    std::vector<PlacedPart> result;
    if (text.empty()) return result;
    const PlacedParts placed = PlaceParts(surface, HeadingText::SplitParts(text), font, scale, frame, header);
    const int down = surface.Mapping().DownSign();
    // The block hangs from the frame's top (header) or stands on its bottom (footer).
    const int top = header ? frame.top : frame.bottom - down * placed.height;
    for (size_t i = 0; i < 3; ++i) {
        const Rect& box = placed.boxes[i];
        if (placed.parts[i].empty() || box.Width() <= 0) continue;
        FontSpec partFont = font;
        partFont.alignment = static_cast<int>(i) + (header ? 0 : 6);
        // Across, the part keeps its alignment in the whole frame; down, its line.
        const int boxTop = top + down * box.top;
        result.push_back({placed.parts[i], partFont, Rect(frame.left, boxTop, frame.right, boxTop + down * box.Height())});
    }
    return result;
}

void HeaderFooter::Draw(const CVantraDoc& doc, Surface& surface, std::string_view text, Rect frame,
                        const FontSpec& font, int page, bool header) {
    const double scale = surface.IsPrinting() ? 1.0 : doc.m_scaleY;
    const HeadingImages::Scope pictures(HeadingImages::FolderOf(doc.GetPathName()));
    const std::string expanded = text.empty() ? std::string() : doc.HeadingForPage(text, page);
    for (const PlacedPart& part : Place(doc, surface, expanded, frame, font, page, header, scale)) {
        HtmlHeading::DrawHeading(surface, true, part.text, part.font, scale, part.place, true);
    }
}

int HeaderFooter::MeasureHeight(Surface& surface, std::string_view text, const FontSpec& font, const Rect& frame,
                                bool header) {
    const int height = text.empty() ? 0 : PlaceParts(surface, HeadingText::SplitParts(text), font, 1.0, frame, header).height;
    if (height <= 0) return 0;
    return height + kBandGap + (header ? kRoomAboveMusic : 0);
}

void HeaderFooter::MeasureHeights(CVantraDoc& doc, Surface& surface) {
    const HeadingImages::Scope pictures(HeadingImages::FolderOf(doc.GetPathName()));
    // Measured on the paper, whatever zoom the score is shown at.
    const Rect print = doc.m_pageSettings.PrintRect();
    doc.m_headerHeight = MeasureHeight(surface, doc.ExpandFieldCodes(doc.m_headerText, 1), doc.m_headerFont, print, true);
    doc.m_footerHeight = MeasureHeight(surface, doc.ExpandFieldCodes(doc.m_footerText, 1), doc.m_footerFont, print, false);
}

}  // namespace vantra
