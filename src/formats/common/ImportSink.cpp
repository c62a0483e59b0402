#include "formats/common/ImportSink.h"

namespace vantra {
namespace {

void ReplayMusicStaff(const ImportedStaff& staff, ImportSink& sink) {
    sink.BeginMusicStaff(staff);
    for (const ImportedBar& bar : staff.bars) {
        sink.BeginBar(bar);
        for (const ImportedNote& note : bar.notes) {
            sink.Note(note);
        }
        sink.EndBar();
    }
    sink.EndMusicStaff();
}

}  // namespace

void ReplayImport(const ImportedScore& score, ImportSink& sink) {
    for (const auto& staff : score.staffs) {
        switch (staff->kind) {
            case ImportedStaffKind::Title:
                sink.TitleStaff(*staff);
                break;
            case ImportedStaffKind::Text:
                sink.TextStaff(*staff);
                break;
            case ImportedStaffKind::Music:
                ReplayMusicStaff(*staff, sink);
                break;
        }
    }
    sink.Defaults(score);
}

}  // namespace vantra
