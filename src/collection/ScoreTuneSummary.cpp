/*
 * Walks the score's staffs in order, opening a tune at each title staff with text and letting the
 * music staffs after it fill in that tune's signature and part count.
 */
#include "collection/ScoreTuneSummary.h"

#include "score/document/CVantraDoc.h"

#include <algorithm>

namespace vantra {

namespace {

int HighestPart(const CStaff& staff) {
    int parts = 0;
    for (const auto& bar : staff.m_bars) parts = std::max(parts, bar->GetPartNumber());
    return parts;
}

}  // namespace

CCollectionData ScoreTuneSummary(const CVantraDoc& score) {
    CCollectionData summary(score.GetPathName(), score.GetTitle());
    CCollectn* tune = nullptr;
    int tuneParts = 0;
    for (const auto& staff : score.m_staffs) {
        if (staff->IsTitleStaff()) {
            // A title staff without text opens no tune, so music after it still belongs to the
            // tune before.
            if (!staff->m_titleText.empty()) {
                tune = &summary.AddTune(staff->m_titleText, staff->m_composerText, staff->m_categoryText);
                tuneParts = 0;
            }
            continue;
        }
        if (tune == nullptr) continue;
        // Each music staff overwrites the signature, so the tune's last staff decides it.
        tune->SetSignature(staff->m_beats, staff->m_beatUnit);
        tuneParts = std::max(tuneParts, HighestPart(*staff));
        // A tune whose bars carry no part numbers keeps the parts it was created with.
        if (tuneParts > 0) tune->SetParts(tuneParts);
    }
    return summary;
}

}  // namespace vantra
