// libFuzzer target for a paste into a score view: the first byte chooses
// the format and what is selected (nothing, a staff, a bar, a note), the
// rest is the payload. Whatever is read goes in through the view's own
// paste, is undone and redone; a payload that cannot be read must leave the
// score as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/edit/NoteEditRules.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/StaffBuildContext.h"
#include "view/CVantraView.h"
#include "view/ViewAppState.h"
#include "view/ViewHost.h"

namespace {

class MeasuringHost : public vantra::ViewHost {
public:
    int TextHeight(const vantra::LogFont&) override { return 200; }
};

constexpr std::string_view kFormats[] = {vantra::TransferData::kStaff, vantra::TransferData::kBar,
                                         vantra::TransferData::kNote, vantra::TransferData::kCollection};

// A pipe staff of the default bars, two notes in each.
void AddStaff(vantra::CVantraDoc& doc) {
    vantra::StaffBuildContext context = doc.MakeStaffBuildContext();
    context.format = &doc.m_defaultFormat;
    context.pageArea = vantra::PageLayout(vantra::PageLayoutFields::Of(doc)).PageViewArea();
    auto staff = std::make_unique<vantra::CStaff>(context, 0, 0);
    for (vantra::CBar* bar = staff->GetFirstBar(); bar != nullptr; bar = staff->GetNextBar(bar)) {
        for (uint8_t pitch : {5, 8}) {
            vantra::NoteEditRules::CountNote(*bar, 8, +1);
            bar->AddNote(std::make_unique<vantra::CNote>(pitch, 8, bar));
        }
    }
    doc.m_staffs.AddTail(std::move(staff));
}

void Select(vantra::CVantraView& view, vantra::CVantraDoc& doc, int what) {
    vantra::CStaff* staff = doc.m_staffs.GetHead();
    if (staff == nullptr) return;
    vantra::CBar* bar = staff->GetFirstBar();
    view.m_pCurStaff = staff;
    view.m_pCurBar = bar;
    if (what == 1) view.SelectStaffRun(false);
    if (what == 2 && bar != nullptr) view.SelectBand(view.LogicalToDevice(bar->m_rect).Normalized());
    if (what == 3 && bar != nullptr && !bar->m_notes.IsEmpty()) view.SelectNoteRun(bar->m_notes.GetHead(), 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vantra::RegisterScoreClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    vantra::CVantraDoc doc;
    doc.OnNewDocument();
    AddStaff(doc);
    doc.NumberBars();
    vantra::ViewAppState app;
    MeasuringHost host;
    vantra::CVantraView view(doc, app, host);
    view.Port().SetClientSize({1000, 800});
    view.OnInitialUpdate();
    Select(view, doc, (data[0] >> 2) & 3);
    vantra::TransferData offered;
    offered.formats.emplace(kFormats[data[0] & 3], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const std::string before = doc.SaveNativeBytes(vantra::SaveType::Current);
    const vantra::PasteOutcome outcome = view.OnPaste(offered);
    if (!outcome.error.empty() && doc.SaveNativeBytes(vantra::SaveType::Current) != before) __builtin_trap();
    view.OnEditUndo();
    view.OnEditRedo();
    return 0;
}
