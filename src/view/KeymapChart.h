#pragma once

// The keyboard map laid out as a key chart: sections of title lines and
// staffs of bars, one bar per keyboard-map entry, each bar labelled with
// the entry's key and command name and holding what the entry types. The
// sections take the entries by their category, so a map of any size and
// order gives a chart of its own entries.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantra {

class KeyBindingTable;

struct KeymapChartBar {
    int entry = -1;         // binding index; -1 for a filler bar past the last entry
    std::string keyText;    // the entry's key as shown ("" without a key)
    std::string name;       // the command name with blanks for underscores and
                            // the staff kind it is bound for ("Right (Drums)")
    // What the bar types, in order, as note entry: command texts as a
    // binding holds them ("0x" and an id, or a command string). The
    // entry's own text stands among notes that show what it does (an E
    // before a dot, a second E after a tie, a rest before a bar line).
    std::vector<std::string> typed;
};

struct KeymapChartRow {
    bool title = false;     // a title line (text may be empty: a spacer)
    std::string text;
    uint8_t staffKind = 0;  // the staff the bars are typed on (CStaff kinds)
    std::vector<KeymapChartBar> bars;  // the bars of a music staff
};

class KeymapChart {
public:
    // Bars per staff in the sections of notes, modifiers and bar endings:
    // six, so that the notes stand in rows of six; four in the list of
    // every entry. A row whose names are too long for so many bars holds
    // fewer: each name fits over its own bar, the line holding kLineChars
    // characters of the names' font ("Triplet alternate" stands in a row of
    // four, "Headers and Footers" in one of three).
    static constexpr int kSectionRow = 6;
    static constexpr int kAllRow = 4;
    static constexpr size_t kLineChars = 72;

    // The whole chart: the heading "Keyboard Map", the sections "Notes",
    // "Note Modifiers" and "Bar Endings" (a section whose category the map
    // lacks is left out) and "User Defined Shortcuts" with every entry.
    // In the sections the entries bound for drums stand on drum staffs and
    // those for other instruments on staffs of their own, after the
    // others; the list of every entry keeps the map's order, a row ending
    // early where an entry is bound for another instrument than the row's,
    // so that each bar stands on a staff of its instrument.
    static std::vector<KeymapChartRow> Build(const KeyBindingTable& table);
    // The label of an entry, with nothing typed.
    static KeymapChartBar BarFor(const KeyBindingTable& table, int entry);
};

}  // namespace vantra
