#pragma once

#include <string>

namespace vantra {

// One tune of a collection: the nine values of a row. Records are owned by
// the collection model and are told apart by identity (their address), never
// by a position that shifts when rows are added or removed.
class CCollectionRecord {
public:
    CCollectionRecord() = default;
    CCollectionRecord(std::string category, std::string signature, std::string title, std::string composer,
                      int parts, std::string musicFile, bool check, std::string user1, std::string user2);

    // The value of a column as a line holds it: Parts in decimal, Check "1"
    // or "0", the others as stored.
    std::string ValueText(int column) const;

    // Sets a column from the text of a line field: Category upper-cased,
    // Parts and Check read as C atoi does (any Check other than 0 checks).
    void SetValueFromText(int column, const std::string& text);

    bool operator==(const CCollectionRecord&) const = default;

    std::string m_category;
    std::string m_signature;
    std::string m_title;
    std::string m_composer;
    int m_parts = 0;
    std::string m_musicFile;
    bool m_check = false;
    std::string m_user1;
    std::string m_user2;
};

}  // namespace vantra
