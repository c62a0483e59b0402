// Writes seed inputs for the clipboard and paste fuzz targets from native
// scores: for each score, its staffs, the bars of its first music staff and
// the notes of that staff's first bar with notes, each as the clipboard
// payload the program copies, after a first byte that names the payload
// (0 staffs, 1 bars, 2 notes) as both targets read it.
//
//   vantra-clipboard-seeds OUTDIR SCORE.vt3...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "score/archive/ClipboardPayload.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace {

void WriteSeed(const std::filesystem::path& file, char kind, const std::string& payload) {
    std::ofstream(file, std::ios::binary) << kind << payload;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vantra-clipboard-seeds OUTDIR SCORE.vt3...\n");
        return 2;
    }
    vantra::RegisterScoreClasses();
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    int written = 0;
    for (int i = 2; i < argc; ++i) {
        vantra::CVantraDoc doc;
        if (!doc.OnOpenDocument(argv[i])) continue;
        std::vector<const vantra::CStaff*> staffs;
        const vantra::CStaff* music = nullptr;
        for (const auto& staff : doc.m_staffs) {
            staffs.push_back(staff.get());
            if (music == nullptr && !staff->IsTitleStaff() && staff->GetFirstBar() != nullptr) music = staff.get();
        }
        const std::string stem = out / ("clip-" + std::to_string(i - 1));
        WriteSeed(stem + "-staffs", 0, vantra::ClipboardPayload::WriteStaffs(staffs));
        ++written;
        if (music == nullptr) continue;
        std::vector<const vantra::CBar*> bars;
        const vantra::CBar* withNotes = nullptr;
        for (const auto& bar : music->m_bars) {
            bars.push_back(bar.get());
            if (withNotes == nullptr && !bar->m_notes.IsEmpty()) withNotes = bar.get();
        }
        WriteSeed(stem + "-bars", 1, vantra::ClipboardPayload::WriteBars(bars));
        ++written;
        if (withNotes == nullptr) continue;
        std::vector<const vantra::CNote*> notes;
        for (const auto& note : withNotes->m_notes) notes.push_back(note.get());
        WriteSeed(stem + "-notes", 2, vantra::ClipboardPayload::WriteNotes(notes));
        ++written;
    }
    std::printf("wrote %d seeds\n", written);
    return 0;
}
