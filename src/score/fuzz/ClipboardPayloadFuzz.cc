// libFuzzer target for the clipboard payloads (staffs, bars, notes): the
// first byte chooses the payload, the rest is read as it; what is read is
// put into a new score as a paste would, and the score is laid out and
// drawn.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "score/archive/ClipboardPayload.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/fuzz/LayOutAndDraw.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace {

vantra::CStaff* FirstMusicStaff(vantra::CVantraDoc& doc) {
    for (auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) return staff.get();
    }
    return nullptr;
}

void Paste(vantra::CVantraDoc& doc, uint8_t kind, std::string bytes) {
    vantra::CStaff* staff = FirstMusicStaff(doc);
    switch (kind % 3) {
        case 0:
            for (auto& pasted : vantra::ClipboardPayload::ReadStaffs(std::move(bytes))) doc.m_staffs.AddTail(std::move(pasted));
            break;
        case 1:
            if (!staff) return;
            for (auto& pasted : vantra::ClipboardPayload::ReadBars(std::move(bytes))) staff->AddBar(std::move(pasted));
            break;
        default:
            if (!staff || !staff->GetFirstBar()) return;
            for (auto& pasted : vantra::ClipboardPayload::ReadNotes(std::move(bytes))) {
                staff->GetFirstBar()->AddNote(std::move(pasted));
            }
            break;
    }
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
    try {
        Paste(doc, data[0], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (const std::exception&) {
        return 0;
    }
    vantra::fuzz::LayOutAndDraw(doc);
    return 0;
}
