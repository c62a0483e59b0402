/*
 * Sets up a headless score document for layout tests, where staffs can be added and the whole
 * score laid out in the page view. The constructor scales the default format's line space by the
 * zoom and zeroes the header and footer heights. Staffs added later take that format and the page
 * view area of a freshly built PageLayout, and LayOut then lays out all of them at once.
 */
#pragma once

#include <memory>

#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/layout/PageLayout.h"
#include "score/model/CStaff.h"
#include "score/model/StaffBuildContext.h"

namespace vantra::testing {

// A headless score document with music staffs built from its default
// format, the way staff insertion builds them.
struct LayoutTestScore {
    static constexpr float kLineSpace = 250.0f;

    explicit LayoutTestScore(float zoom = 1.0f, int barsPerStaff = 4) {
        // The line space follows the zoom: zoom 2 gives 500.
        doc.m_defaultFormat.lineSpace = kLineSpace * zoom;
        doc.m_defaultFormat.barsPerStaff = static_cast<uint8_t>(barsPerStaff);
        doc.m_defaultFormat.beats = 2;
        doc.m_defaultFormat.beatUnit = 4;
        SetZoom(zoom);
        doc.m_headerHeight = 0;
        doc.m_footerHeight = 0;
    }

    void SetZoom(float zoom) {
        doc.m_scaleX = zoom;
        doc.m_scaleY = zoom;
        // The percentage is rounded to nearest: zoom 0.5 gives 50.5, cut to 50, then ORed with the
        // page-view flag.
        doc.m_scaleWord = static_cast<uint16_t>(static_cast<int>(zoom * 100.0f + 0.5f) | ScaleWord::kPageView);
    }

    CStaff* AddMusicStaff() {
        StaffBuildContext context = doc.MakeStaffBuildContext();
        context.format = &doc.m_defaultFormat;
        context.pageArea = Layout().PageViewArea();
        // The first staff starts at 0, and each later one starts at the previous last staff's
        // bottom.
        const int top = doc.m_staffs.IsEmpty() ? 0 : doc.m_staffs.GetTail()->m_rect.bottom;
        auto staff = std::make_unique<CStaff>(context, top, 0);
        CStaff* raw = staff.get();
        doc.m_staffs.AddTail(std::move(staff));
        return raw;
    }

    CStaff* AddTitleStaff() {
        StaffBuildContext context = doc.MakeStaffBuildContext();
        context.format = &doc.m_defaultFormat;
        context.pageArea = Layout().PageViewArea();
        auto staff = std::make_unique<CStaff>(CStaff::kFlagTitle, context, 0);
        CStaff* raw = staff.get();
        doc.m_staffs.AddTail(std::move(staff));
        return raw;
    }

    void AddMusicStaffs(int count) {
        for (int i = 0; i < count; ++i) AddMusicStaff();
    }

    // A new PageLayout is built from the document's current fields on each call, so a changed zoom
    // or staff list shows up in the next call.
    PageLayout Layout() { return PageLayout(PageLayoutFields::Of(doc)); }

    // A first whole-score layout in the page view at the zoom in force.
    int LayOut() {
        PageLayout layout = Layout();
        doc.m_printRect = layout.PageViewArea();
        return layout.RelayoutScore(doc.m_scaleY);
    }

    CStaff* Staff(int index) { return doc.m_staffs.GetAt(doc.m_staffs.FindIndex(static_cast<size_t>(index))); }
    int StaffCount() const { return static_cast<int>(doc.m_staffs.GetCount()); }

    CVantraDoc doc;
};

}  // namespace vantra::testing
