/*
 * Builds the text and picture number of each note-shape combo entry, and splits tab-separated
 * symbol names into entries with font codes.
 */
#include "controls/logic/NoteShapeList.h"

namespace vantra {

std::vector<std::string> NoteShapeList::NoteValueNames(bool americanNames) {
    if (americanNames) return {"Whole", "Half", "Quarter", "Eighth", "Sixteenth", "Thirtysecond"};
    return {"Semibreve", "Minim", "Crochet", "Quaver", "Semiquaver", "Demisemiquaver"};
}

std::vector<std::string> NoteShapeList::RudimentNames() {
    return {"Flam", "Drag", "Open Drag", "4 Stroke Ruff", "Swiss Ruff"};
}

std::vector<NoteShapeList::Entry> NoteShapeList::Entries(int staffKind, int pitch, bool americanNames,
                                                         const std::array<int, 10>& gracenoteValues) {
    std::vector<Entry> entries;
    // A rest yields only six entries, with pictures 20 to 25; a drum staff adds pictures 9 to 13,
    // eleven entries in all.
    int picture = pitch == kRestPitch ? kRestPictureBase : 0;
    for (std::string& name : NoteValueNames(americanNames)) entries.push_back({std::move(name), picture++});
    if (pitch == kRestPitch) return entries;
    if (staffKind == kDrumStaff) {
        picture = 9;
        for (std::string& name : RudimentNames()) entries.push_back({std::move(name), picture++});
        return entries;
    }
    for (int i = 0; i < 10; ++i) {
        // Indexes 0 to 3 take picture 6, 4 to 6 take picture 7, and 7 to 9 take picture 8, giving
        // sixteen entries with the six note values.
        const int gracePicture = i < 4 ? 6 : (i < 7 ? 7 : 8);
        entries.push_back(
            {"Gracenote " + std::to_string(i) + " - " + std::to_string(gracenoteValues[i]), gracePicture});
    }
    return entries;
}

std::vector<SymbolListEntry> SymbolListEntries(std::string_view names, int firstCode) {
    std::vector<SymbolListEntry> entries;
    if (names.empty()) return entries;
    size_t start = 0;
    for (int i = 0;; ++i) {
        const size_t tab = names.find('\t', start);
        std::string name(names.substr(start, tab == std::string_view::npos ? tab : tab - start));
        // A "None" entry still uses up its index: "None\tA\tB" with firstCode 105 gives the codes
        // 0, 106 and 107. A trailing tab adds a final empty name.
        const int code = name == "None" ? 0 : firstCode + i;
        entries.push_back({std::move(name), code > 0xFF ? 0 : code});
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return entries;
}

}  // namespace vantra
