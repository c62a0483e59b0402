#include "collection/CCollectn.h"

#include "platform/Text.h"

namespace vantra {

void CCollectn::SetSignature(int beats, int beatType) {
    m_strSignature = text::FormatInt(beats) + "/" + text::FormatInt(beatType);
}

void CCollectn::SetParts(int parts) {
    m_strParts = text::FormatInt(parts);
}

}  // namespace vantra
