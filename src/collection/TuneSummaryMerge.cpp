/*
 * Merges a score's tune summary into a collection. Each tune is looked up among the existing rows
 * with Matches and either updates that row's part count or adds a new row built by RowForTune.
 * Every tune gets one music file value, computed once from the summary path and the document
 * folder.
 */
#include "collection/TuneSummaryMerge.h"

#include "collection/CCollectionData.h"
#include "collection/CCollectionDoc.h"
#include "collection/MusicFilePath.h"
#include "platform/Text.h"

namespace vantra {

namespace {

bool Matches(const CCollectionRecord& row, const CCollectn& tune, const std::string& musicFile) {
    return text::EqualsNoCase(row.m_category, tune.m_strCategory) &&
           text::EqualsNoCase(row.m_signature, tune.m_strSignature) &&
           text::EqualsNoCase(row.m_title, tune.m_strTitle) &&
           text::EqualsNoCase(row.m_composer, tune.m_strComposer) &&
           MusicFilePath::SameValueNoCase(row.m_musicFile, musicFile);
}

CCollectionRecord* FindRow(const std::vector<CCollectionRecord*>& rows, const CCollectn& tune,
                           const std::string& musicFile) {
    for (CCollectionRecord* row : rows)
        if (Matches(*row, tune, musicFile)) return row;
    return nullptr;
}

CCollectionRecord RowForTune(const CCollectn& tune, const std::string& musicFile) {
    // The check is false and both user fields are empty.
    return CCollectionRecord(text::ToUpper(tune.m_strCategory), tune.m_strSignature, tune.m_strTitle,
                             tune.m_strComposer, text::Atoi(tune.m_strParts), musicFile, false, {}, {});
}

}  // namespace

std::vector<CCollectionRecord*> MergeTuneSummary(CCollectionDoc& document, const CCollectionData& summary) {
    // Nothing changes, not even the selection or the modified flag.
    if (!document.IsCollectionMode()) return {};
    CollectionModel& model = document.Model();
    // With an empty document folder the score path stays absolute.
    const std::string musicFile = MusicFilePath::RelativePath(document.Folder(), summary.m_strPath);
    // Only the rows that were there before are searched, so two equal tunes
    // of one score give two rows.
    std::vector<CCollectionRecord*> rows;
    for (const auto& record : model.Records()) rows.push_back(record.get());
    std::vector<CCollectionRecord*> merged;
    for (const CCollectn& tune : summary.Tunes()) {
        CCollectionRecord* row = FindRow(rows, tune, musicFile);
        if (row)
            row->m_parts = text::Atoi(tune.m_strParts);
        else
            row = model.AddRecord(RowForTune(tune, musicFile));
        merged.push_back(row);
    }
    // Replaces any earlier selection; with no tunes the selection is cleared and the document is
    // still marked modified.
    model.SetSelection(merged);
    document.SetModifiedFlag(true);
    return merged;
}

}  // namespace vantra
