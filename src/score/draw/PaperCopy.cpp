#include "score/draw/PaperCopy.h"

#include <cmath>
#include <cstdlib>

#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"

namespace vantra {

namespace {
// How far a length of the window's zoom taken back to paper may be off.
constexpr int kRounding = 2;
}  // namespace

PaperCopy::PaperCopy(CVantraDoc& doc, const CStaff& staff, Surface& paper, bool withMarks)
    : m_doc(doc), m_copy(staff), m_scaleX(doc.m_scaleX), m_scaleY(doc.m_scaleY) {
    const float zoom = doc.m_scaleY > 0.0f ? doc.m_scaleY : 1.0f;
    const int top = staff.m_rect.top;
    // Its top goes to 0, so that what is measured does not change with the
    // rounding of where the staff stands.
    const auto onPaper = [zoom, top](Rect& r) {
        const auto paper = [zoom](int v) { return static_cast<int>(std::lround(static_cast<float>(v) / zoom)); };
        r = Rect(paper(r.left), paper(r.top - top), paper(r.right), paper(r.bottom - top));
    };
    onPaper(m_copy.m_rect);
    m_copy.m_lineSpace /= zoom;
    // A staff as high as its line space stands that high on paper, where
    // the window's zoom and back would leave it a unit or two off, and its
    // lines and notes with it; its bars are as high as it is.
    const int spaced = static_cast<int>(std::lround(m_copy.m_lineSpace));
    if (!m_copy.IsTitleStaff() && std::abs(m_copy.m_rect.Height() + spaced) <= kRounding)
        m_copy.m_rect.bottom = m_copy.m_rect.top - spaced;
    for (auto& bar : m_copy.m_bars) {
        onPaper(bar->m_rect);
        bar->m_rect.top = m_copy.m_rect.top;
        bar->m_rect.bottom = m_copy.m_rect.bottom;
    }
    doc.m_scaleX = doc.m_scaleY = 1.0f;
    DrawUnseen(doc, m_copy, paper, withMarks);
}

PaperCopy::~PaperCopy() {
    m_doc.m_scaleX = m_scaleX;
    m_doc.m_scaleY = m_scaleY;
}

void PaperCopy::DrawUnseen(CVantraDoc& doc, CStaff& staff, Surface& measuring, bool withMarks) {
    measuring.SaveState();
    staff.InvalidateLayout();
    staff.Draw(&doc, measuring, 0, 0, withMarks);
    measuring.RestoreState();
}

}  // namespace vantra
