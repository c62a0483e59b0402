// The keyboard map drawn as a score: the chart of KeymapChart appended to
// the view's document as title lines and staffs of one-note bars, each note
// labelled with its entry's key (chord text) and command name (user text).
#include <memory>

#include "score/document/CVantraDoc.h"
#include "score/edit/NoteEditRules.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/ScoreEnvironment.h"
#include "score/model/StaffBuildContext.h"
#include "view/CVantraView.h"
#include "view/KeymapChart.h"

namespace vantra {
namespace {

constexpr uint8_t kChartPitch = 5;       // low A: the label above the staff stays clear of the head
constexpr uint16_t kChartDuration = 16;  // a crotchet
constexpr uint8_t kChartKey = 0x12;      // D, the pipes' key, shown

}  // namespace

CStaff* CVantraView::OnKeymapScore(const KeyBindingTable& table) {
    EndTracking(false);
    const std::vector<KeymapChartRow> rows = KeymapChart::Build(table);
    m_doc->SetReformatPending();
    const DefaultStaffFormat kept = m_doc->m_defaultFormat;
    DefaultStaffFormat& format = m_doc->m_defaultFormat;
    format.timeSigKind = 0;
    format.beats = 4;
    format.beatUnit = 4;
    // The chart is written on pipe staffs whatever the score holds: on a
    // drum staff its notes would be taps and its labels would lie on them.
    format.kind = CStaff::kKindPipe;
    format.key = kept.kind == CStaff::kKindPipe ? kept.key : kChartKey;
    const int32_t autoAdvance = ScoreEnvironment::Current().AutoAdvanceValue();
    int top = m_doc->m_staffs.IsEmpty() ? 0 : m_doc->m_staffs.GetTail()->m_rect.bottom;
    CStaff* heading = nullptr;
    int added = 0;
    for (const KeymapChartRow& row : rows) {
        std::unique_ptr<CStaff> staff;
        if (row.title) {
            StaffBuildContext context = m_doc->MakeStaffBuildContext();
            staff = std::make_unique<CStaff>(CStaff::kFlagTitle, context, top);
            staff->m_titleText = row.text;
        } else {
            format.barsPerStaff = static_cast<uint8_t>(row.bars.size());
            StaffBuildContext context = m_doc->MakeStaffBuildContext();
            staff = std::make_unique<CStaff>(context, top, autoAdvance);
            staff->m_flags |= CStaff::kFlagManualFormat | CStaff::kFlagEqualWidthBars;
            size_t index = 0;
            for (auto pos = staff->m_bars.GetHeadPosition(); pos && index < row.bars.size(); ++index) {
                CBar* bar = staff->m_bars.GetNext(pos);
                const KeymapChartBar& entry = row.bars[index];
                if (entry.entry < 0) continue;  // a filler bar past the last entry stays empty
                auto note = std::make_unique<CNote>(kChartPitch, kChartDuration, bar);
                note->m_text = "_" + entry.keyText;
                note->SetUserText(entry.name);
                NoteEditRules::CountNote(*bar, kChartDuration, +1);
                bar->AddNote(std::move(note));
            }
        }
        top = staff->m_rect.bottom;
        CStaff* raw = staff.get();
        m_doc->m_staffs.AddTail(std::move(staff));
        if (heading == nullptr) heading = raw;
        ++added;
    }
    m_doc->m_defaultFormat = kept;
    if (heading != nullptr) {
        PageLayout layout(PageLayoutFields::Of(*m_doc));
        const Rect area = heading->m_rect;
        layout.LayoutStaffs(heading, area, area, added, false, true, false);
    }
    m_doc->NumberBars();
    // The chart is not a step of the tune's editing: it cannot be undone.
    m_undoStack.Clear();
    m_redoStack.Clear();
    m_pCurStaff = heading;
    m_pCurBar = nullptr;
    m_pCurNote = nullptr;
    m_bWholeScoreChanged = true;
    MarkModified(true);
    OnUpdate(kHintRelayoutAll);
    ScrollCurrentIntoView();
    return heading;
}

}  // namespace vantra
