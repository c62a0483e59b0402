#pragma once

#include <memory>

#include "platform/Point.h"
#include "platform/Rect.h"
#include "score/model/ObjectList.h"

namespace vantra {

class CBar;
class CStaff;
class CVantraDoc;
class PropertySheets;
struct NewStaffPart;
class ScoreEditView;

// Puts a new music staff, a new title staff or a given staff into a score
// at the place the user points at, builds new staffs from the document's
// default format, lays the staffs out again from the new one and makes it
// the view's current staff.
class StaffInsertion {
public:
    static constexpr int kInsertStaff = 32849;        // default Staff Properties first
    static constexpr int kInsertStaffDirect = 32856;  // with the last settings
    static constexpr int kInsertTitle = 32851;
    static constexpr int kInsertGiven = 32861;        // paste, drop, duplicate, undo

    StaffInsertion(CVantraDoc& doc, ScoreEditView& view, PropertySheets& sheets)
        : m_doc(doc), m_view(view), m_sheets(sheets) {}

    // point is in device units, (0, 0) for the end of the score; for a given
    // staff it returns the new cursor point. False when a sheet was cancelled
    // (or no staff was given for kInsertGiven).
    bool InsertStaff(int command, Point& point, std::unique_ptr<CStaff> staff = nullptr);
    // Whether the last insertion was pointed inside a band line and went in
    // above it instead.
    bool WentAboveBandLine() const { return m_aboveBandLine; }

private:
    struct Place {
        ObjectList<CStaff>::Position hit;
        ObjectList<CStaff>::Position after;
        CStaff* reference = nullptr;
        int newTop = 0;
        bool aboveBandLine = false;
    };

    Place FindPlace(Point point) const;
    Place WalkTo(Point point) const;
    const CStaff* BandLineHead(const CStaff& staff) const;
    CStaff* Insert(const Place& place, ObjectList<CStaff>::Position afterNew, std::unique_ptr<CStaff> staff);
    const CStaff* StaffAbove(const Place& place) const;
    CStaff* InsertMusicStaffs(const Place& place, NewStaffPart part);
    void FollowStaffAbove(CStaff& staff, bool asPart);
    CBar* FirstBarToWrite(const CStaff& staff) const;
    void TakeReferenceSettings(CStaff& staff, const CStaff* reference) const;
    CStaff* InsertTitle(const Place& place);
    CStaff* InsertGiven(const Place& place, Point& point, std::unique_ptr<CStaff> staff);
    void LayOutFrom(CStaff& staff, bool applyFormat);
    Rect BelowPredecessor(const CStaff& staff, Rect area) const;

    CVantraDoc& m_doc;
    ScoreEditView& m_view;
    PropertySheets& m_sheets;
    bool m_aboveBandLine = false;
};

}  // namespace vantra
