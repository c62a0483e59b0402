/*
 * Reads and edits the time-signature list string in place. Parse turns an entry into numerator and
 * denominator, and Split cuts the list at the separator. InsertInOrder walks the entries and
 * inserts a value before the first larger one or before "Add new". Prepare uses that walk while
 * filling a combo, then builds the entries shown and the selection. Add uses it for a new
 * signature and appends at the end when the walk finds no place.
 */
#include "controls/logic/TimeSignatureList.h"

#include <charconv>

namespace vantra {

namespace {

int ReadInt(std::string_view text) {
    // Leading spaces are skipped. from_chars stops at the first non-digit and leaves 0 when there
    // are no digits: " 6" gives 6, and "x" gives 0.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    int value = 0;
    std::from_chars(text.data() + i, text.data() + text.size(), value);
    return value;
}

// Which entry comes first: -1 entry before value, 0 same, 1 after.
int Compare(const TimeSignatureList::Value& entry, const TimeSignatureList::Value& value) {
    // The denominator decides first: 3/4 against 6/8 gives -1, because 4 < 8.
    if (entry.denominator != value.denominator) return entry.denominator < value.denominator ? -1 : 1;
    if (entry.numerator != value.numerator) return entry.numerator < value.numerator ? -1 : 1;
    return 0;
}

}  // namespace

TimeSignatureList::Value TimeSignatureList::Parse(std::string_view text) {
    if (text == kCut) return {2, 2};
    if (text == kCommon) return {4, 4};
    const size_t slash = text.find('/');
    // A text without '/' such as "7" gives 0/0, which IsValid rejects.
    if (slash == std::string_view::npos) return {};
    return {ReadInt(text.substr(0, slash)), ReadInt(text.substr(slash + 1))};
}

std::vector<std::string> TimeSignatureList::Split(std::string_view list) {
    std::vector<std::string> entries;
    if (list.empty()) return entries;
    size_t start = 0;
    for (;;) {
        const size_t sep = list.find(kSeparator, start);
        // A trailing separator leaves an empty last piece, which the pop below removes: "a¸b¸"
        // gives ["a", "b"].
        entries.emplace_back(list.substr(start, sep == std::string_view::npos ? sep : sep - start));
        if (sep == std::string_view::npos) break;
        start = sep + kSeparator.size();
    }
    if (!entries.empty() && entries.back().empty()) entries.pop_back();
    return entries;
}

TimeSignatureList::Walk TimeSignatureList::InsertInOrder(std::string& list, std::string_view value, int limit) {
    const Value v = Parse(value);
    const std::string inserted = std::string(value) + std::string(kSeparator);
    size_t pos = 0;
    // The walk stops after limit entries or at the end of the text, whichever comes first.
    for (int n = 0; n < limit && pos <= list.size(); ++n) {
        size_t end = list.find(kSeparator, pos);
        if (end == std::string::npos) end = list.size();
        const std::string_view entry(list.data() + pos, end - pos);
        // An empty final entry, left by a trailing separator, ends the walk without a match.
        if (entry.empty() && end == list.size()) break;
        if (entry == kAddNew) {
            list.insert(pos, inserted);
            return Walk::Inserted;
        }
        // "C|" and "C " are never compared, so they never move and a value can land after them.
        if (entry != kCut && entry != kCommon) {
            const int order = Compare(Parse(entry), v);
            if (order == 0) return Walk::Present;
            // For the list "2/4¸3/4¸6/8¸Add new" and the value 4/4, 2/4 and 3/4 compare below and
            // 6/8 above. The result is "2/4¸3/4¸4/4¸6/8¸Add new".
            if (order > 0) {
                list.insert(pos, inserted);
                return Walk::Inserted;
            }
        }
        if (end == list.size()) break;
        pos = end + kSeparator.size();
    }
    return Walk::NoPlace;
}

TimeSignatureList::Fill TimeSignatureList::Prepare(std::string& list, std::string_view current, bool showLast,
                                                   int previousCount, bool offerNone) {
    Fill fill;
    // Only a real signature is placed; a blank or broken value never enters the list.
    if (previousCount > 0 && IsValid(Parse(current))) {
        // A first fill, with previousCount -1 or 0, never inserts; only later fills search the
        // first previousCount entries.
        fill.listChanged = InsertInOrder(list, current, previousCount) == Walk::Inserted;
    }
    fill.entries = Split(list);
    // The last entry is dropped, assuming it is "Add new".
    if (!showLast && !fill.entries.empty()) fill.entries.pop_back();
    // pictureCount is taken before "None" goes in, so it counts only the list's own entries.
    fill.pictureCount = static_cast<int>(fill.entries.size());
    if (offerNone) fill.entries.insert(fill.entries.begin(), std::string(kNone));
    // The match is on exact text, after "None" is inserted, so selected counts "None" as entry 0.
    for (size_t i = 0; i < fill.entries.size(); ++i) {
        if (fill.entries[i] == current) {
            fill.selected = static_cast<int>(i);
            break;
        }
    }
    return fill;
}

bool TimeSignatureList::Add(std::string& list, std::string_view value) {
    // "C|" and "C " parse as valid, but are still refused as new entries.
    if (!IsValid(Parse(value)) || value == kCut || value == kCommon) return false;
    const int entries = static_cast<int>(Split(list).size());
    // The limit covers every entry, so the walk reaches the end. NoPlace appends the value, adding
    // a separator first unless the list already ends with one.
    if (InsertInOrder(list, value, entries) == Walk::NoPlace) {
        if (!list.empty() && list.size() >= kSeparator.size() &&
            list.compare(list.size() - kSeparator.size(), kSeparator.size(), kSeparator) != 0) {
            list += kSeparator;
        }
        list += value;
    }
    return true;
}

}  // namespace vantra
