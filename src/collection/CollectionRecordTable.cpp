/*
 * Adapts a CollectionModel to the CollectionRowTable interface and supplies the rules for editing
 * its records. Rows are read from the model by index through a held reference, so the table
 * reflects records added or removed after it is built. Parts and Check compare by value rather
 * than text. Printing shortens music-file paths and shows Check as a mark. CollectionEditing
 * creates rows with defaults drawn from the current selection, checks and cleans typed values
 * before handing them to the record, and lists the drop-down choices for each column.
 */
#include "collection/CollectionRecordTable.h"

#include "collection/CollectionColumn.h"
#include "platform/Text.h"

namespace vantra {

namespace {

constexpr int kMaxPartsChoice = 8;
// The separator of the settings' time-signature list (U+00B8 in UTF-8).
constexpr std::string_view kListSeparator = "\xC2\xB8";

// Clamps a difference to -1, 0 or 1.
int Sign(int v) { return (v > 0) - (v < 0); }

// An empty list gives one empty entry, and adjacent separators give empty entries between them.
std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (true) {
        const size_t at = list.find(kListSeparator, start);
        entries.push_back(list.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + kListSeparator.size();
    }
    return entries;
}

std::vector<std::string> SignatureChoices(const std::string& list) {
    std::vector<std::string> choices;
    for (const std::string& entry : SplitList(list)) {
        // The list ends at the first empty or "Add new" entry, so nothing after it is offered.
        if (entry.empty() || entry == "Add new") break;
        if (entry[0] != 'C') choices.push_back(entry);
    }
    return choices;
}

bool IsPartsChoice(const std::string& value) {
    const std::string trimmed = text::Trim(value);
    // Only a single digit from '0' to '8' passes after trimming, so "10" or "-1" is refused.
    return trimmed.size() == 1 && trimmed[0] >= '0' && trimmed[0] <= '0' + kMaxPartsChoice;
}

}  // namespace

std::string CollectionRecordTable::Text(size_t row, int column) const {
    return Record(row).ValueText(column);
}

int CollectionRecordTable::Compare(size_t a, size_t b, int column) const {
    const CCollectionRecord& x = Record(a);
    const CCollectionRecord& y = Record(b);
    // Parts compare as numbers, so 2 sorts before 10, where text order would put "10" first.
    if (column == kColParts) return Sign(x.m_parts - y.m_parts);
    // Unchecked sorts before checked.
    if (column == kColCheck) return (x.m_check ? 1 : 0) - (y.m_check ? 1 : 0);
    return Sign(text::CompareNoCase(x.ValueText(column), y.ValueText(column)));
}

std::string CollectionRecordTable::GroupCaption(size_t row, int column, std::string_view columnCaption) const {
    // Check groups get fixed captions instead of the column's value text.
    if (column == kColCheck) return Record(row).m_check ? "Check State: Checked" : "Check State: Unchecked";
    return CollectionRowTable::GroupCaption(row, column, columnCaption);
}

// A printed list names each tune's file, not the folders it lies in: a row
// stays a line or two on paper.
std::string CollectionRecordTable::PrintText(size_t row, int column) const {
    // Both slash kinds count as separators, so "a\b/c" prints as "c".
    if (column == kColCheck) return Record(row).m_check ? "\xE2\x9C\x93" : "";
    if (column == kColMusicfile) {
        const std::string path = Text(row, column);
        const size_t slash = path.find_last_of("/\\");
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return Text(row, column);
}

CCollectionRecord* CollectionEditing::InsertRecord(CollectionModel& model) {
    std::string category = "MARCH";
    std::string signature = "2/4";
    // Only the first selected record supplies defaults, and only for its non-empty fields.
    if (!model.Selection().empty()) {
        const CCollectionRecord& first = *model.Selection().front();
        if (!first.m_category.empty()) category = first.m_category;
        if (!first.m_signature.empty()) signature = first.m_signature;
    }
    return model.AddRecord(CCollectionRecord(category, signature, {}, {}, 0, {}, false, {}, {}));
}

bool CollectionEditing::EditCell(CCollectionRecord& record, int column, const std::string& value) {
    // Out-of-range columns are refused before any value is looked at.
    if (column < 0 || column >= kCollectionColumnCount) return false;
    if (column == kColParts && !IsPartsChoice(value)) return false;
    if (column == kColCheck && value != "0" && value != "1") return false;
    // Line breaks and TABs would split the row when it is written.
    std::string clean = value;
    for (char& c : clean)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    // The record is compared with a copy of itself, so a value that leaves its state the same
    // reports false.
    const CCollectionRecord before = record;
    record.SetValueFromText(column, clean);
    return !(record == before);
}

std::vector<std::string> CollectionEditing::Choices(int column, const std::string& timeSignatureList) {
    switch (column) {
        case kColCategory:
            return text::Split("MARCH;STRATHSPEY;REEL;JIG;HORNPIPE;SLOW AIR;WALTZ;SONG;POLKA;SLOW MARCH;RETREAT;"
                               "HYMN;EXERCISE;CAROL;AIR;LAMENT",
                               ';');
        case kColSignature:
            return SignatureChoices(timeSignatureList);
        case kColParts: {
            std::vector<std::string> counts;
            for (int i = 0; i <= kMaxPartsChoice; ++i) counts.push_back(std::to_string(i));
            return counts;
        }
        default:
            return {};
    }
}

bool CollectionEditing::ChoicesOnly(int column) { return column == kColParts; }

}  // namespace vantra
