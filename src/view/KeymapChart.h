#pragma once

// The keyboard map laid out as a key chart: sections of title lines and
// staffs of bars, one bar per keyboard-map entry, each bar labelled with
// the entry's key and command name. The sections take the entries by their
// category, so a map of any size and order gives a chart of its own entries.

#include <string>
#include <vector>

namespace vantra {

class KeyBindingTable;

struct KeymapChartBar {
    int entry = -1;         // binding index; -1 for a filler bar past the last entry
    std::string keyText;    // the entry's key as shown ("" without a key)
    std::string name;       // the command name with blanks for underscores and
                            // the staff kind it is bound for ("Right (Drums)")
};

struct KeymapChartRow {
    bool title = false;     // a title line (text may be empty: a spacer)
    std::string text;
    std::vector<KeymapChartBar> bars;  // the bars of a music staff
};

class KeymapChart {
public:
    // Bars per staff in the category sections: four, as in the list of every
    // entry, so that a label with its staff kind ("Medium tap (Drums)")
    // stays over its own bar.
    static constexpr int kSectionRow = 4;
    static constexpr int kAllRow = 4;      // bars per staff in the list of every entry

    // The whole chart: the heading "Keyboard Map", the sections "Notes",
    // "Note Modifiers" and "Bar Endings" (a section whose category the map
    // lacks is left out) and "User Defined Shortcuts" with every entry.
    static std::vector<KeymapChartRow> Build(const KeyBindingTable& table);
    static KeymapChartBar BarFor(const KeyBindingTable& table, int entry);
};

}  // namespace vantra
