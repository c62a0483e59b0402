/*
 * Switches a page layout into a fixed exchange geometry and back again. Enter records the
 * document's zoom, rectangles and default format, and snapshots each staff's lengths and bar
 * rectangles. It then scales line spacing to the exchange zoom and lays the staffs into the page
 * body. Leave writes the records back and restores or rescales each staff's lengths. It lays the
 * staffs out again in the saved print rectangle, then reapplies the snapshotted bar edges.
 * m_active makes a repeated Enter or Leave do nothing, so a second Enter cannot overwrite the
 * user's saved state.
 */
#include "score/layout/ExchangeGeometry.h"

#include "score/layout/PageLayout.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

void SetLineSpace(CStaff& staff, float lineSpace, float minSpaceAbove) {
    staff.m_lineSpace = lineSpace;
    staff.m_minSpaceAbove = minSpaceAbove;
    // The bottom edge follows from the top minus the line space, truncated toward zero to whole
    // units.
    staff.m_rect.bottom = static_cast<int>(static_cast<float>(staff.m_rect.top) - lineSpace);
}

}  // namespace

bool ExchangeGeometry::Enter(PageLayout& layout) {
    if (m_active) return true;
    // Saving must come before any field is overwritten and before SnapshotAndScaleStaffs, which
    // takes its factor from the saved m_scaleY.
    SaveDocument(layout);
    PageLayoutFields& doc = layout.Fields();
    doc.scaleX = kExchangeZoom;
    doc.scaleY = kExchangeZoom;
    doc.scaleWord = kExchangeScaleWord;
    // savedScaleWord holds the user's zoom word while scaleWord holds the exchange one.
    doc.savedScaleWord = m_scaleWord;
    doc.pageRect = layout.Paper();
    SnapshotAndScaleStaffs(layout);
    const Rect body = layout.Body();
    const int count = static_cast<int>(doc.staffs.GetCount());
    layout.LayoutStaffs(nullptr, body, body, count, false, false, true);
    doc.printRect = body;
    doc.printRectOrigin = layout.MarginRect();
    doc.defaultFormat.kind = 0;
    m_active = true;
    return true;
}

void ExchangeGeometry::Leave(PageLayout& layout) {
    if (!m_active) return;
    PageLayoutFields& doc = layout.Fields();
    doc.printState = 0;
    RestoreDocument(layout);
    // Line spaces go back before re-layout so that LayoutStaffs works from the user's lengths;
    // RestoreBars runs after it so that exact bar edges replace the ones layout computed.
    RestoreStaffLengths(layout);
    const int count = static_cast<int>(doc.staffs.GetCount());
    layout.LayoutStaffs(nullptr, m_printRect, m_printRect, count, false, false, true);
    RestoreBars(layout);
    doc.printRect = m_printRect;
    doc.printRectOrigin = m_printRectOrigin;
    m_staffs.clear();
    m_active = false;
}

void ExchangeGeometry::SaveDocument(PageLayout& layout) {
    const PageLayoutFields& doc = layout.Fields();
    m_printRect = doc.printRect;
    m_printRectOrigin = doc.printRectOrigin;
    m_pageRect = doc.pageRect;
    m_scaleX = doc.scaleX;
    m_scaleY = doc.scaleY;
    m_scaleWord = doc.scaleWord;
    m_savedScaleWord = doc.savedScaleWord;
    m_lastPageIndex = doc.lastPageIndex;
    m_defaultFormat = doc.defaultFormat;
}

// Lengths of the exchange geometry are those of the user's geometry taken
// to the exchange zoom.
void ExchangeGeometry::SnapshotAndScaleStaffs(PageLayout& layout) {
    m_staffs.clear();
    // Example: at user zoom 0.67 the factor is 2, so a line space of 10 becomes 20; a zero zoom
    // leaves lengths unscaled.
    const float factor = m_scaleY != 0.0f ? kExchangeZoom / m_scaleY : 1.0f;
    for (auto& staff : layout.Fields().staffs) {
        StaffSnapshot snap{staff.get(), staff->m_rect, staff->m_lineSpace, staff->m_minSpaceAbove, 0.0f,
                           staff->m_savedLeft, staff->m_savedRight, {}};
        for (const auto& bar : staff->m_bars) snap.bars.push_back(bar->m_rect);
        SetLineSpace(*staff, staff->m_lineSpace * factor, staff->m_minSpaceAbove * factor);
        snap.exchangeLineSpace = staff->m_lineSpace;
        m_staffs.push_back(std::move(snap));
    }
}

void ExchangeGeometry::RestoreDocument(PageLayout& layout) {
    PageLayoutFields& doc = layout.Fields();
    doc.scaleX = m_scaleX;
    doc.scaleY = m_scaleY;
    doc.scaleWord = m_scaleWord;
    doc.savedScaleWord = m_savedScaleWord;
    doc.pageRect = m_pageRect;
    doc.lastPageIndex = m_lastPageIndex;
    doc.defaultFormat = m_defaultFormat;
}

void ExchangeGeometry::RestoreStaffLengths(PageLayout& layout) {
    // Staffs with no matching snapshot are scaled back instead: at user zoom 0.67, a line space of
    // 20 returns to 10.
    const float factor = m_scaleY / kExchangeZoom;
    for (auto& staff : layout.Fields().staffs) {
        if (const StaffSnapshot* snap = SnapshotOf(*staff)) {
            SetLineSpace(*staff, snap->lineSpace, snap->minSpaceAbove);
        } else {
            SetLineSpace(*staff, staff->m_lineSpace * factor, staff->m_minSpaceAbove * factor);
        }
    }
}

// A staff is the one snapshotted when it is still in the list, unchanged in
// its length and bar count since the exchange geometry was entered.
const ExchangeGeometry::StaffSnapshot* ExchangeGeometry::SnapshotOf(const CStaff& staff) const {
    for (const auto& snap : m_staffs) {
        if (snap.staff != &staff) continue;
        // Either line space is accepted, because RestoreStaffLengths has already reset a matched
        // staff to its original value before RestoreBars looks it up again.
        if (snap.exchangeLineSpace != staff.m_lineSpace && snap.lineSpace != staff.m_lineSpace) return nullptr;
        if (snap.bars.size() != staff.m_bars.GetCount()) return nullptr;
        return &snap;
    }
    return nullptr;
}

// Bars of a staff back where it was keep their exact former edges instead
// of edges mapped twice through truncating ratios.
void ExchangeGeometry::RestoreBars(PageLayout& layout) {
    for (auto& staff : layout.Fields().staffs) {
        const StaffSnapshot* snap = SnapshotOf(*staff);
        // A staff gets its bars back only when re-layout placed it at exactly its old rectangle;
        // the equal bar count checked in SnapshotOf keeps i within snap->bars.
        if (snap == nullptr || snap->rect != staff->m_rect) continue;
        size_t i = 0;
        for (auto& bar : staff->m_bars) bar->m_rect = snap->bars[i++];
        staff->SetSavedExtent(snap->savedLeft, snap->savedRight);
    }
}

}  // namespace vantra
