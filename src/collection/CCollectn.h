#pragma once

#include <string>

namespace vantra {

// One tune of a score as the collection sees it. The signature and the part
// count are texts ("2/4", "3"), as the score writes them.
struct CCollectn {
    std::string m_strTitle;
    std::string m_strComposer;
    std::string m_strCategory;
    std::string m_strSignature;
    std::string m_strParts;

    // "beats/beatType", as a score's time signature writes it.
    void SetSignature(int beats, int beatType);
    void SetParts(int parts);
};

}  // namespace vantra
