// The keyboard map drawn as a score: the chart of KeymapChart appended to
// the view's document as title lines and staffs of bars, each bar typed
// with what its entry types, as the keys would type it, and its first note
// labelled with the entry's key (chord text) and command name (user text).
#include <functional>
#include <memory>

#include "input/CommandStringExecutor.h"
#include "input/CommandStringSink.h"
#include "score/document/CVantraDoc.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/StaffBuildContext.h"
#include "view/CVantraView.h"
#include "view/KeymapChart.h"

namespace vantra {
namespace {

constexpr uint8_t kChartKey = 0x12;  // D, the pipes' key, shown

// A chart bar's command texts carried out as note entry: the commands that
// enter notes, shapes, modifiers, bar lines and endings reach the view;
// whatever else a command string names (windows, files, the caret, typed
// numbers, showing invisible notes) is left out.
class ChartEntrySink : public CommandStringSink {
public:
    explicit ChartEntrySink(std::function<void(uint32_t)> enter) : m_enter(std::move(enter)) {}

    bool HasView() const override { return true; }
    // The chart is not undoable: no block of its own.
    bool HasOpenUndoBlock() const override { return true; }
    void BeginUndoBlock() override {}
    void CloseUndoBlock() override {}
    int TypedNumberPosition() const override { return m_typedDigits; }
    void SendTypedNumber(uint32_t wParam) override { m_typedDigits = (wParam & 0xFF) == 4 ? 0 : m_typedDigits + 1; }
    bool HasCurrentStaff() const override { return false; }
    bool ShowsInvisibleNotes() const override { return false; }
    void SetShowInvisibleNotes(bool) override {}
    void SendViewCommand(uint32_t id) override { m_enter(id); }
    void SendSysChar(uint32_t) override {}
    void SendSysCommand(uint32_t) override {}
    void PostActiveFrameSysCommand(uint32_t) override {}
    void SendFrameCommand(uint32_t id) override { m_enter(id); }

private:
    std::function<void(uint32_t)> m_enter;
    int m_typedDigits = 0;
};

}  // namespace

CStaff* CVantraView::OnKeymapScore(const KeyBindingTable& table) {
    EndTracking(false);
    m_doc->SetReformatPending();
    const DefaultStaffFormat kept = m_doc->m_defaultFormat;
    // The entry values and what waits for the next note are the user's:
    // the chart's typing leaves them as they were.
    const EntryState entry = KeepEntryState();
    // Pipe staffs show the score's key when it is written for the pipes.
    const uint8_t pipeKey = kept.kind == CStaff::kKindPipe ? kept.key : kChartKey;
    int added = 0;
    CStaff* heading = AppendChart(table, pipeKey, added);
    m_doc->m_defaultFormat = kept;
    RestoreEntryState(entry);
    if (heading != nullptr) {
        PageLayout layout(PageLayoutFields::Of(*m_doc));
        const Rect area = heading->m_rect;
        layout.LayoutStaffs(heading, area, area, added, false, true, false);
    }
    m_doc->NumberBars();
    // Staffs were added past every edit's reach: the whole score counts as
    // changed, for the layout and for what the next action compares.
    m_doc->m_layoutReach.ReportWhole(m_doc->ChangeCount());
    // The chart is not a step of the tune's editing: it cannot be undone.
    m_undoStack.Clear();
    m_redoStack.Clear();
    m_action.redo.clear();
    m_pCurStaff = heading;
    m_pCurBar = nullptr;
    m_pCurNote = nullptr;
    m_bWholeScoreChanged = true;
    MarkModified(true);
    OnUpdate(kHintRelayoutAll);
    ScrollCurrentIntoView();
    return heading;
}

// The chart's staffs after the score's last, typed: the heading, and how
// many staffs were added.
CStaff* CVantraView::AppendChart(const KeyBindingTable& table, uint8_t pipeKey, int& added) {
    const CommandStringExecutor executor(table);
    int top = m_doc->m_staffs.IsEmpty() ? 0 : m_doc->m_staffs.GetTail()->m_rect.bottom;
    CStaff* heading = nullptr;
    for (const KeymapChartRow& row : KeymapChart::Build(table)) {
        std::unique_ptr<CStaff> staff = MakeChartStaff(row, top, pipeKey);
        top = staff->m_rect.bottom;
        CStaff* raw = staff.get();
        m_doc->m_staffs.AddTail(std::move(staff));
        if (!row.title) TypeChartBars(*raw, row, executor);
        if (heading == nullptr) heading = raw;
        ++added;
    }
    return heading;
}

CVantraView::EntryState CVantraView::KeepEntryState() const {
    return {m_aEntryDurations, m_nForceMode, m_nEmbellishment, m_waitingModifiers, m_bValueEntered,
            m_pKeyedEndingBar};
}

void CVantraView::RestoreEntryState(const EntryState& state) {
    ResetEntryState();
    m_aEntryDurations = state.durations;
    m_nForceMode = state.forced;
    m_nEmbellishment = state.embellishment;
    m_waitingModifiers = state.waiting;
    m_bValueEntered = state.valueEntered;
    m_pKeyedEndingBar = state.keyedEnding;
}

// Title lines and the staffs of a row, in 4/4; a staff's bars do not move
// on to the next when full, so that each bar holds its own entry's notes.
std::unique_ptr<CStaff> CVantraView::MakeChartStaff(const KeymapChartRow& row, int top, uint8_t pipeKey) {
    if (row.title) {
        StaffBuildContext context = m_doc->MakeStaffBuildContext();
        auto staff = std::make_unique<CStaff>(CStaff::kFlagTitle, context, top);
        staff->m_titleText = row.text;
        return staff;
    }
    DefaultStaffFormat& format = m_doc->m_defaultFormat;
    format.timeSigKind = 0;
    format.beats = 4;
    format.beatUnit = 4;
    format.barsPerStaff = static_cast<uint8_t>(row.bars.size());
    format.kind = row.staffKind;
    format.key = row.staffKind == CStaff::kKindPipe ? pipeKey : 0;
    StaffBuildContext context = m_doc->MakeStaffBuildContext();
    auto staff = std::make_unique<CStaff>(context, top, 0);
    staff->m_flags |= CStaff::kFlagManualFormat | CStaff::kFlagEqualWidthBars;
    // The first bar shows the clef, which a drum staff's opening bar needs
    // to take notes.
    if (CBar* first = staff->GetFirstBar()) first->SetShowClef(true);
    return staff;
}

void CVantraView::TypeChartBars(CStaff& staff, const KeymapChartRow& row, const CommandStringExecutor& executor) {
    size_t index = 0;
    for (auto pos = staff.m_bars.GetHeadPosition(); pos && index < row.bars.size(); ++index) {
        CBar* bar = staff.m_bars.GetNext(pos);
        const KeymapChartBar& entry = row.bars[index];
        if (entry.entry < 0) continue;  // a filler bar past the last entry stays empty
        TypeChartBar(*bar, entry, executor);
    }
}

// Every bar starts from no entry value and nothing pending, as a bar
// typed afresh would.
void CVantraView::TypeChartBar(CBar& bar, const KeymapChartBar& chartBar, const CommandStringExecutor& executor) {
    m_pCurStaff = bar.GetStaff();
    m_pCurBar = &bar;
    m_pCurNote = nullptr;
    ResetEntryState();
    m_nForceMode = 0;
    ChartEntrySink sink([this, &bar](uint32_t id) {
        if (m_pCurBar != &bar || !IsNoteEntryCommand(static_cast<int>(id))) return;
        // What does not fit stays in the bar, overfilling it: an edit arms
        // the staff's bars to pass notes on.
        for (auto& each : bar.GetStaff()->m_bars) each->ClearAutoAdvance();
        OnCommand(static_cast<int>(id));
    });
    for (const std::string& text : chartBar.typed) executor.RunText(text, sink);
    if (bar.m_notes.IsEmpty()) {
        m_pCurBar = &bar;
        m_pCurNote = nullptr;
        InsertSpace();
    }
    if (CNote* first = bar.m_notes.IsEmpty() ? nullptr : bar.m_notes.GetHead()) {
        first->m_text = "_" + chartBar.keyText;
        first->SetUserText(chartBar.name);
    }
}

}  // namespace vantra
