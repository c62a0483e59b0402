#pragma once

#include "collection/CCollectn.h"

#include <string>
#include <vector>

namespace vantra {

// The tune summary of one score that Update Collection puts into every open
// collection: the score's file path (empty for a score without a file), its
// title, and its tunes in staff order. The score fills it: one tune for each
// title staff with a title text (title, composer, category, parts "1"), whose
// signature and part count the following music staffs set.
class CCollectionData {
public:
    CCollectionData() = default;
    explicit CCollectionData(std::string path, std::string title = {})
        : m_strPath(std::move(path)), m_strTitle(std::move(title)) {}

    // Starts a tune with parts "1" and returns it for the music staffs to
    // complete.
    CCollectn& AddTune(std::string title, std::string composer, std::string category);

    const std::vector<CCollectn>& Tunes() const { return m_tunes; }
    bool Empty() const { return m_tunes.empty(); }

    std::string m_strPath;
    std::string m_strTitle;

private:
    std::vector<CCollectn> m_tunes;
};

}  // namespace vantra
