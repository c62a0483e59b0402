#pragma once

#include <vector>

#include <functional>

namespace vantra {

class CStaff;
class CVantraDoc;
class Surface;

// Draws a document's pages: on the screen all of them, on a printer one.
// The drawing code of the score provides it.
class DocumentPainter {
public:
    virtual ~DocumentPainter() = default;
    virtual void DrawPages(CVantraDoc& doc, Surface& surface) = 0;
    // The staffs only accepts, as DrawPages draws them, without the pages'
    // headers, footers and the view's staff frames: a picture of them.
    virtual void DrawStaffs(CVantraDoc& doc, Surface& surface, const std::function<bool(const CStaff&)>& only) {
        (void)only;
        DrawPages(doc, surface);
    }
    // Page numbers count from 1.
    virtual void PrintPage(CVantraDoc& doc, Surface& surface, int page) = 0;
    // A score just opened is set on paper once, with the painter's fonts,
    // before the view first lays it out: a foreign format's bars measured
    // and shared over their lines (ImportedBars), lines a stored layout left
    // too full shared out; false when nothing changed. A painter without
    // fonts does nothing.
    virtual bool SetOpenedOnPaper(CVantraDoc& doc) {
        (void)doc;
        return false;
    }
    // Measures every bar (header, notes, end margin and how wide it can be
    // set) at the paper's scale, turned into the units of the document's
    // zoom, so that the view spreads bars alike at every zoom. A painter
    // without fonts keeps what the last drawing measured.
    virtual void MeasureBarsAtZoom(CVantraDoc& doc) { (void)doc; }
    // Measures the page header and footer into the document's header and
    // footer heights, the bands the page keeps free for them (as printing
    // measures them). A painter without fonts keeps the heights there are.
    virtual void MeasureHeaderFooter(CVantraDoc& doc) { (void)doc; }
    // Grows each title or text staff right over a music staff to hold
    // what the music reaches above its staff (ending brackets with their
    // numbers, gracenotes) under its texts, as the print does; true when
    // one grew or changed the room it keeps for the music. A painter
    // without fonts does nothing. With edited given, only what stands over
    // or is one of those staffs is measured again (an edit's staffs).
    virtual bool FitTitles(CVantraDoc& doc, const std::vector<const CStaff*>* edited = nullptr) {
        (void)doc;
        (void)edited;
        return false;
    }
    // Sets the room each music staff keeps under the music staff above it
    // for its ending brackets (StaffRoom), measured as printed; true when
    // one changed. A painter without fonts does nothing. With edited given,
    // only the rooms those staffs decide are measured again.
    virtual bool FitRoomAbove(CVantraDoc& doc, const std::vector<const CStaff*>* edited = nullptr) {
        (void)doc;
        (void)edited;
        return false;
    }
    // How far what a music staff carries above it (ending brackets with
    // their numbers, gracenotes, texts over them) reaches above the staff,
    // on the paper's scale (0.1 mm). A painter without fonts knows of none.
    virtual int ReachAbove(CVantraDoc& doc, const CStaff& staff) {
        (void)doc;
        (void)staff;
        return 0;
    }
    // Measures one music staff's bars the same way, before the view spreads
    // them after an edit: a bar just inserted or just filled has its width
    // from its notes at once, not from the drawing before the edit.
    virtual void MeasureStaff(CVantraDoc& doc, CStaff& staff) {
        (void)doc;
        (void)staff;
    }
};

}  // namespace vantra
