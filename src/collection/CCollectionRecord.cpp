#include "collection/CCollectionRecord.h"

#include "collection/CollectionColumn.h"
#include "platform/Text.h"

#include <utility>

namespace vantra {

CCollectionRecord::CCollectionRecord(std::string category, std::string signature, std::string title,
                                     std::string composer, int parts, std::string musicFile, bool check,
                                     std::string user1, std::string user2)
    : m_category(std::move(category)),
      m_signature(std::move(signature)),
      m_title(std::move(title)),
      m_composer(std::move(composer)),
      m_parts(parts),
      m_musicFile(std::move(musicFile)),
      m_check(check),
      m_user1(std::move(user1)),
      m_user2(std::move(user2)) {}

std::string CCollectionRecord::ValueText(int column) const {
    switch (column) {
        case kColCategory:
            return m_category;
        case kColSignature:
            return m_signature;
        case kColTitle:
            return m_title;
        case kColComposer:
            return m_composer;
        case kColParts:
            return text::FormatInt(m_parts);
        case kColMusicfile:
            return m_musicFile;
        case kColCheck:
            return m_check ? "1" : "0";
        case kColUser1:
            return m_user1;
        case kColUser2:
            return m_user2;
        default:
            return {};
    }
}

void CCollectionRecord::SetValueFromText(int column, const std::string& value) {
    switch (column) {
        case kColCategory:
            m_category = text::ToUpper(value);
            break;
        case kColSignature:
            m_signature = value;
            break;
        case kColTitle:
            m_title = value;
            break;
        case kColComposer:
            m_composer = value;
            break;
        case kColParts:
            m_parts = text::Atoi(value);
            break;
        case kColMusicfile:
            m_musicFile = value;
            break;
        case kColCheck:
            m_check = text::Atoi(value) != 0;
            break;
        case kColUser1:
            m_user1 = value;
            break;
        case kColUser2:
            m_user2 = value;
            break;
        default:
            break;
    }
}

}  // namespace vantra
