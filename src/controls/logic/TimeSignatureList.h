#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "score/model/TextHelpers.h"

namespace vantra {

// The user's list of time signatures (setting 104) that the time-signature
// combos show: entries "C|" (cut time), "C " (common time), numerator/
// denominator ("6/8") and a final "Add new", separated by U+00B8. The list
// is kept in denominator-then-numerator order; "C|" and "C " stay where
// they are.
class TimeSignatureList {
public:
    static constexpr std::string_view kSeparator = "\xC2\xB8";
    static constexpr std::string_view kAddNew = "Add new";
    static constexpr std::string_view kCut = "C|";
    static constexpr std::string_view kCommon = "C ";
    // Offered first by the combos of a staff or bar: no time signature shown.
    // It is never stored in the list.
    static constexpr std::string_view kNone = kTimeSigNoneText;

    struct Value {
        int numerator = 0;
        int denominator = 0;
        bool operator==(const Value&) const = default;
    };

    // A time signature typed or stored: "C|" counts as 2/2 and "C " as 4/4;
    // anything else without '/' as 0/0.
    static Value Parse(std::string_view text);
    static bool IsValid(const Value& v) { return v.numerator > 0 && v.denominator > 0; }
    static std::vector<std::string> Split(std::string_view list);

    // What a combo shows after a fill.
    struct Fill {
        std::vector<std::string> entries;  // the entries listed, in order
        int selected = -1;                 // the entry equal to the current value; -1 none
        int pictureCount = 0;              // entries listed (the next fill's search limit)
        bool listChanged = false;          // the current value went into the list
    };

    // Fills a combo for the current value. The first previousCount entries
    // are searched for the current value's place (none on a combo's first
    // fill, previousCount -1): a value not there is inserted in order, before
    // "Add new" at the latest. Without showLast the last entry ("Add new") is
    // left out. With offerNone "None" is listed first (it does not count in
    // pictureCount, which counts the list's own entries).
    static Fill Prepare(std::string& list, std::string_view current, bool showLast, int previousCount,
                        bool offerNone = false);

    // Puts a new signature into the list in order. An equal entry means it is
    // there already: nothing is inserted. False for a value that is not a
    // time signature.
    static bool Add(std::string& list, std::string_view value);

private:
    enum class Walk { Inserted, Present, NoPlace };
    static Walk InsertInOrder(std::string& list, std::string_view value, int limit);
};

}  // namespace vantra
