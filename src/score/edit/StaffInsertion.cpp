#include "score/edit/StaffInsertion.h"

#include <algorithm>

#include "score/document/CVantraDoc.h"
#include "score/edit/PropertySheets.h"
#include "score/edit/ScoreEditView.h"
#include "score/layout/PageLayout.h"
#include "score/model/CBar.h"
#include "score/model/PartGroups.h"
#include "score/model/ScoreEnvironment.h"
#include "score/model/StaffBuildContext.h"

namespace vantra {

namespace {

constexpr uint16_t kReferenceFlags = 0x80 | 0x1000 | 0x2000;

}  // namespace

bool StaffInsertion::InsertStaff(int command, Point& point, std::unique_ptr<CStaff> staff) {
    m_view.HideEditCaret(true);
    const Place place = FindPlace(point);
    m_aboveBandLine = place.aboveBandLine;
    CStaff* inserted = nullptr;
    NewStaffPart part;
    const CStaff* above = StaffAbove(place);
    part.offered = above != nullptr && !above->IsTitleStaff();
    switch (command) {
    case kInsertStaff:
        if (!m_sheets.EditNewStaffProperties(part)) return false;
        inserted = InsertMusicStaffs(place, part);
        break;
    case kInsertStaffDirect:
        inserted = InsertMusicStaffs(place, part);
        break;
    case kInsertTitle:
        inserted = InsertTitle(place);
        if (inserted == nullptr) return false;
        break;
    case kInsertGiven:
        if (staff == nullptr) return false;
        inserted = InsertGiven(place, point, std::move(staff));
        break;
    default:
        return false;
    }
    // A new staff or title put in between two parts of a group cuts it:
    // they no longer stand one under the other. (A staff given back by a
    // paste keeps its links, for its partners follow it in.)
    if (command != kInsertGiven) PartGroups::Relink(m_doc.m_staffs);
    m_view.SetCurrentStaff(inserted);
    m_view.SetCurrentBar(inserted != nullptr ? FirstBarToWrite(*inserted) : nullptr);
    m_view.SetCurrentNote(nullptr);
    return true;
}

// The staff under the point (the new staff goes before it), else the last
// staff above the point (the new staff goes after it, at its bottom). A
// point inside a band line (on the drums under the pipes, or between them)
// places the new staff above the band line: a staff in between would part
// the drums from the pipes they are played with.
StaffInsertion::Place StaffInsertion::FindPlace(Point point) const {
    Place place = WalkTo(point);
    const auto& staffs = m_doc.m_staffs;
    // The staffs above and below the place: a band line when both are
    // marked as played together (a staff just pasted in keeps its marks
    // before its partner follows it in, and parts nothing).
    auto below = place.hit ? place.hit : place.after;
    if (!below) return place;
    auto above = below;
    if (place.hit) {
        staffs.GetPrev(above);
    } else {
        staffs.GetNext(below);
    }
    const CStaff* upper = staffs.GetAt(above);
    const CStaff* lower = staffs.GetAt(below);
    if (upper == nullptr || lower == nullptr || !upper->IsContinuedByNext() || !lower->ContinuesPartGroup()) {
        return place;
    }
    const CStaff* inside = upper;
    const CStaff* head = BandLineHead(*inside);
    const Rect device = m_view.LogicalToDevice(head->m_rect).Normalized();
    place = WalkTo(Point((device.left + device.right) / 2, (device.top + device.bottom) / 2));
    place.aboveBandLine = place.hit && staffs.GetAt(place.hit) == head;
    return place;
}

// The first staff of the group the staff plays in.
const CStaff* StaffInsertion::BandLineHead(const CStaff& staff) const {
    const auto& staffs = m_doc.m_staffs;
    auto pos = staffs.Find(&staff);
    const CStaff* head = &staff;
    while (pos && head->ContinuesPartGroup()) {
        staffs.GetPrev(pos);
        const CStaff* above = staffs.GetAt(pos);
        if (above == nullptr || !above->IsContinuedByNext()) break;
        head = above;
    }
    return head;
}

StaffInsertion::Place StaffInsertion::WalkTo(Point point) const {
    Place place;
    const auto& staffs = m_doc.m_staffs;
    if (point == Point(0, 0)) {
        if (!staffs.IsEmpty()) {
            place.after = staffs.GetTailPosition();
            place.reference = staffs.GetTail();
            place.newTop = place.reference->m_rect.bottom;
        }
        return place;
    }
    for (auto pos = staffs.GetHeadPosition(); pos;) {
        const auto here = pos;
        CStaff* staff = staffs.GetNext(pos);
        const Rect device = m_view.LogicalToDevice(staff->m_rect).Normalized();
        if (device.PtInRect(point)) {
            place.hit = here;
            break;
        }
        place.reference = staff;
        if (point.y < device.top) break;
        place.after = here;
        place.newTop = staff->m_rect.bottom;
    }
    return place;
}

// The staff the new staff goes under, if any.
const CStaff* StaffInsertion::StaffAbove(const Place& place) const {
    const auto& staffs = m_doc.m_staffs;
    if (place.hit) {
        auto pos = place.hit;
        staffs.GetPrev(pos);
        return staffs.GetAt(pos);
    }
    return staffs.GetAt(place.after);
}

CStaff* StaffInsertion::Insert(const Place& place, ObjectList<CStaff>::Position afterNew, std::unique_ptr<CStaff> staff) {
    CStaff* raw = staff.get();
    auto& staffs = m_doc.m_staffs;
    if (afterNew) {
        staffs.InsertAfter(afterNew, std::move(staff));
    } else if (place.hit) {
        staffs.InsertBefore(place.hit, std::move(staff));
    } else if (place.after) {
        staffs.InsertAfter(place.after, std::move(staff));
    } else {
        staffs.AddHead(std::move(staff));
    }
    return raw;
}

CStaff* StaffInsertion::InsertMusicStaffs(const Place& place, NewStaffPart part) {
    const CStaff* reference = place.reference;
    const bool titledReference = reference != nullptr && reference->IsTitleStaff() && !reference->m_titleText.empty();
    int top = titledReference ? 0 : place.newTop;
    const int count = std::max<int>(m_doc.m_defaultFormat.staffsPerInsert, 1);
    const int32_t autoAdvance = ScoreEnvironment::Current().AutoAdvanceValue();
    CStaff* first = nullptr;
    ObjectList<CStaff>::Position afterNew;
    for (int i = 0; i < count; ++i) {
        StaffBuildContext context = m_doc.MakeStaffBuildContext();
        auto staff = std::make_unique<CStaff>(context, top, autoAdvance);
        TakeReferenceSettings(*staff, reference);
        top = staff->m_rect.bottom;
        CStaff* raw = Insert(place, afterNew, std::move(staff));
        afterNew = m_doc.m_staffs.Find(raw);
        if (first == nullptr) first = raw;
    }
    if (!part.answered) part.chosen = part.offered && first->IsDrumStaff();
    int left = count;
    for (auto pos = m_doc.m_staffs.Find(first); pos && left-- > 0;) {
        CStaff* staff = m_doc.m_staffs.GetNext(pos);
        FollowStaffAbove(*staff, part.chosen);
    }
    LayOutFrom(*first, false);
    return first;
}

// A drum part written under the pipes (or under another music staff) takes
// that staff's bars one for one, so that bar n of the drums is bar n of the
// tune; as a part of the staff's group it plays with it and is numbered
// with it.
void StaffInsertion::FollowStaffAbove(CStaff& staff, bool asPart) {
    auto pos = m_doc.m_staffs.Find(&staff);
    m_doc.m_staffs.GetPrev(pos);
    const CStaff* above = m_doc.m_staffs.GetAt(pos);
    if (above == nullptr || above->IsTitleStaff()) return;
    if (staff.IsDrumStaff() && !above->m_bars.IsEmpty()) {
        staff.MatchBarsOf(*above, ScoreEnvironment::Current().AutoAdvanceValue());
        staff.SetAlignBars(true);
    }
    if (asPart) PartGroups::JoinAbove(m_doc.m_staffs, staff);
}

void StaffInsertion::TakeReferenceSettings(CStaff& staff, const CStaff* reference) const {
    if (reference == nullptr || reference->IsTitleStaff()) return;
    staff.m_flags = static_cast<uint16_t>((staff.m_flags & ~kReferenceFlags) | (reference->m_flags & kReferenceFlags));
    staff.m_timeSigKind = reference->m_timeSigKind;
    staff.m_gracing = reference->m_gracing;
    staff.m_pointing = reference->m_pointing;
    staff.m_beating = reference->m_beating;
    staff.m_defaultWord = reference->m_defaultWord;
}

// A staff that follows the bars of the staff above starts where that staff's
// music starts: after an opening bar that holds only clef, key and time.
CBar* StaffInsertion::FirstBarToWrite(const CStaff& staff) const {
    auto pos = m_doc.m_staffs.Find(&staff);
    m_doc.m_staffs.GetPrev(pos);
    const CStaff* above = m_doc.m_staffs.GetAt(pos);
    if (above == nullptr || above->IsTitleStaff() || !staff.IsDrumStaff() ||
        above->m_bars.GetCount() != staff.m_bars.GetCount()) {
        return staff.GetFirstBar();
    }
    auto mine = staff.m_bars.GetHeadPosition();
    for (const auto& bar : above->m_bars) {
        CBar* own = staff.m_bars.GetNext(mine);
        if (!bar->HasNoNotes()) return own;
    }
    return staff.GetFirstBar();
}

CStaff* StaffInsertion::InsertTitle(const Place& place) {
    StaffBuildContext context = m_doc.MakeStaffBuildContext();
    auto staff = std::make_unique<CStaff>(CStaff::kFlagTitle, context, place.newTop);
    if (!m_sheets.EditTitleProperties(*staff)) return nullptr;
    CStaff* raw = Insert(place, {}, std::move(staff));
    m_doc.m_titleFonts = {raw->m_fonts[CStaff::kFontTitle], raw->m_fonts[CStaff::kFontCategory],
                          raw->m_fonts[CStaff::kFontComposer]};
    LayOutFrom(*raw, true);
    return raw;
}

CStaff* StaffInsertion::InsertGiven(const Place& place, Point& point, std::unique_ptr<CStaff> staff) {
    PageLayout layout(PageLayoutFields::Of(m_doc));
    staff->ScaleByZoom(layout.Context());
    const Rect before = staff->m_rect;
    const Rect& print = m_doc.m_printRect;
    staff->m_rect.left = print.left;
    staff->m_rect.right = print.right;
    staff->m_rect.top = std::min(place.newTop, print.top - static_cast<int>(static_cast<float>(m_doc.m_headerHeight) * m_doc.m_scaleY));
    staff->m_rect.bottom = static_cast<int>(static_cast<float>(staff->m_rect.top) - staff->m_lineSpace);
    CStaff* raw = Insert(place, {}, std::move(staff));
    m_doc.m_formatApplyMask = 0;
    const Rect area = BelowPredecessor(*raw, before);
    layout.LayoutStaffs(raw, area, area, 1, true, false, false);
    point = m_view.LogicalToDevice(Point(raw->m_rect.left, raw->m_rect.bottom + raw->m_rect.Height() / 5));
    return raw;
}

void StaffInsertion::LayOutFrom(CStaff& staff, bool applyFormat) {
    PageLayout layout(PageLayoutFields::Of(m_doc));
    const Rect area = BelowPredecessor(staff, staff.m_rect);
    layout.LayoutStaffs(&staff, area, area, 1, false, applyFormat, false);
}

// The area a new staff is laid out into starts at the bottom of the staff
// before it, so that a staff built at the top of the page (the first staff
// of a tune, after a title) never overlaps the staffs above it.
Rect StaffInsertion::BelowPredecessor(const CStaff& staff, Rect area) const {
    auto pos = m_doc.m_staffs.Find(&staff);
    m_doc.m_staffs.GetPrev(pos);
    if (const CStaff* before = m_doc.m_staffs.GetAt(pos)) area.OffsetRect(0, before->m_rect.bottom - area.top);
    return area;
}

}  // namespace vantra
