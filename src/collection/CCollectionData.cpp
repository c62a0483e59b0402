#include "collection/CCollectionData.h"

#include "platform/Text.h"

namespace vantra {

// Scores often carry blanks around their texts (BWW files pad them): a tune
// is summed up without them, so that " MARCH" and "MARCH " are one category.
CCollectn& CCollectionData::AddTune(std::string title, std::string composer, std::string category) {
    CCollectn tune;
    tune.m_strTitle = text::Trim(title);
    tune.m_strComposer = text::Trim(composer);
    tune.m_strCategory = text::Trim(category);
    tune.SetParts(1);
    m_tunes.push_back(std::move(tune));
    return m_tunes.back();
}

}  // namespace vantra
