#include "collection/CCollectionData.h"

namespace vantra {

CCollectn& CCollectionData::AddTune(std::string title, std::string composer, std::string category) {
    CCollectn tune;
    tune.m_strTitle = std::move(title);
    tune.m_strComposer = std::move(composer);
    tune.m_strCategory = std::move(category);
    tune.SetParts(1);
    m_tunes.push_back(std::move(tune));
    return m_tunes.back();
}

}  // namespace vantra
