/*
 * Provides a test harness: a score document with a real CVantraView over a RecordingHost that
 * stores every window request instead of drawing. The constructor sets a fixed default format with
 * no header or footer, then the view and its client size. Tests add title and music staffs, call
 * Show once for the first layout, and then drive the view and compare the bytes from Bytes. The
 * Staff, Bar and Note accessors reach items by position.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/edit/NoteEditRules.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/StaffBuildContext.h"
#include "view/CVantraView.h"
#include "view/ViewHost.h"

namespace vantra::testing {

// A host that remembers what the view asked of its window.
class RecordingHost : public ViewHost {
public:
    // A null rectangle means the whole client area and is stored as Rect(-1, -1, -1, -1), the
    // value the tests compare against.
    void Invalidate(const Rect* r) override { invalidated.push_back(r != nullptr ? *r : Rect(-1, -1, -1, -1)); }
    void ScrollWindow(int dx, int dy) override { scrolls.push_back(Point(dx, dy)); }
    void CreateCaret(int w, int h) override { caretSizes.push_back(Size(w, h)); }
    void SetCaretPos(Point p) override { caretPos = p; }
    void ShowCaret() override { ++shows; }
    void HideCaret() override { ++hides; }
    void DestroyCaret() override { ++destroys; }
    // panes keeps the last text of each pane, and paneWrites keeps the order of the writes.
    void SetStatusPane(int pane, const std::string& text) override { panes[pane] = text; paneWrites.push_back(pane); }
    void ZoomChanged(int percent) override { zoomPercent = percent; }
    void EndTracking() override { ++endTracking; }
    void CurrentNoteChanged(const CNote& note) override { reportedNotes.push_back(&note); }
    void RunCommand(int id) override { commands.push_back(id); }

    std::vector<Rect> invalidated;
    std::vector<Point> scrolls;
    std::vector<Size> caretSizes;
    Point caretPos;
    int shows = 0;
    int hides = 0;
    int destroys = 0;
    std::string panes[3];
    std::vector<int> paneWrites;
    // Stays −1 until the view reports a zoom.
    int zoomPercent = -1;
    int endTracking = 0;
    std::vector<const CNote*> reportedNotes;
    std::vector<int> commands;  // program commands the view asked for
};

// A score document with music staffs of a given number of bars, each bar
// holding a few notes, shown in a view of a given client size.
struct ViewTestScore {
    static constexpr float kLineSpace = 250.0f;
    static constexpr int kMeasuredBarWidth = 100;

    // The app's line spacing is set to the format's value, 250, so the zoom tests can compare a
    // staff's spacing with kLineSpace × zoom.
    explicit ViewTestScore(uint16_t scaleWord = 100 | ScaleWord::kPageView, Size client = {1000, 800}) {
        RegisterScoreClasses();
        doc.m_defaultFormat.lineSpace = kLineSpace;
        doc.m_defaultFormat.barsPerStaff = 4;
        doc.m_defaultFormat.beats = 2;
        doc.m_defaultFormat.beatUnit = 4;
        doc.m_headerHeight = 0;
        doc.m_footerHeight = 0;
        doc.m_scaleWord = scaleWord;
        app.m_fLineSpace = kLineSpace;
        view = std::make_unique<CVantraView>(doc, app, host);
        view->Port().SetClientSize(client);
    }

    CStaff* AddMusicStaff(int notesPerBar = 2) {
        StaffBuildContext context = doc.MakeStaffBuildContext();
        context.format = &doc.m_defaultFormat;
        context.pageArea = PageLayout(PageLayoutFields::Of(doc)).PageViewArea();
        // Each music staff starts at the bottom of the current last staff, or at 0 in an empty
        // list. Title staffs are built at 0.
        const int top = doc.m_staffs.IsEmpty() ? 0 : doc.m_staffs.GetTail()->m_rect.bottom;
        auto staff = std::make_unique<CStaff>(context, top, 0);
        CStaff* raw = staff.get();
        doc.m_staffs.AddTail(std::move(staff));
        int pitch = 4;
        for (CBar* bar = raw->GetFirstBar(); bar != nullptr; bar = raw->GetNextBar(bar)) {
            // Pitches follow pitch++ % 9 + 4 from 4: 8, 9, 10, 11, 12, 4, 5 and so on. All notes
            // have duration 8.
            bar->m_fixedWidth = kMeasuredBarWidth;  // as the bar drawing measures it
            for (int i = 0; i < notesPerBar; ++i) AddNote(bar, static_cast<uint8_t>(pitch++ % 9 + 4), 8);
        }
        return raw;
    }

    CStaff* AddTitleStaff(const std::string& title) {
        StaffBuildContext context = doc.MakeStaffBuildContext();
        context.format = &doc.m_defaultFormat;
        auto staff = std::make_unique<CStaff>(CStaff::kFlagTitle, context, 0);
        staff->m_titleText = title;
        CStaff* raw = staff.get();
        doc.m_staffs.AddTail(std::move(staff));
        return raw;
    }

    // Static so tests can fill any bar. CountNote runs before the note is added, keeping the bar's
    // counts in step with its notes.
    static CNote* AddNote(CBar* bar, uint8_t pitch, uint16_t duration) {
        auto note = std::make_unique<CNote>(pitch, duration, bar);
        CNote* raw = note.get();
        NoteEditRules::CountNote(*bar, duration, +1);
        bar->AddNote(std::move(note));
        return raw;
    }

    void AddMusicStaffs(int count) {
        for (int i = 0; i < count; ++i) AddMusicStaff();
    }

    // The first layout, as the first paint does it.
    void Show() {
        // Bars are numbered before the first update. The layout flag is cleared afterwards, as the
        // first paint would clear it.
        doc.NumberBars();
        view->OnInitialUpdate();
        doc.m_needsLayout = false;
    }

    // The native save in the current format is the basis for all before-and-after comparisons.
    std::string Bytes() const { return doc.SaveNativeBytes(SaveType::Current); }

    CStaff* Staff(int index) const { return doc.m_staffs.GetAt(doc.m_staffs.FindIndex(static_cast<size_t>(index))); }
    static CBar* Bar(const CStaff* staff, int index) {
        return staff->m_bars.GetAt(staff->m_bars.FindIndex(static_cast<size_t>(index)));
    }
    static CNote* Note(const CBar* bar, int index) {
        return bar->m_notes.GetAt(bar->m_notes.FindIndex(static_cast<size_t>(index)));
    }

    CVantraDoc doc;
    ViewAppState app;
    RecordingHost host;
    // Declared last so it is destroyed first, before the doc, app and host it was built on.
    std::unique_ptr<CVantraView> view;
};

}  // namespace vantra::testing
