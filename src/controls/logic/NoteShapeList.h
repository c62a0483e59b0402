#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// The entries of the note-shape combo for the note being edited: the six
// note values, then the gracenote entries of pipe and other staffs or the
// drum rudiments of a drum staff; a rest has only the note values. Each
// entry names its picture (MusicPictures::DrawNoteShape).
class NoteShapeList {
public:
    static constexpr int kRestPitch = 21;
    static constexpr int kDrumStaff = 1;
    // The note values of a rest show rests: pictures from this number on.
    static constexpr int kRestPictureBase = 20;

    struct Entry {
        std::string text;
        int picture = 0;
        bool operator==(const Entry&) const = default;
    };

    // Names of the note values: British (0) or American (1) as setting 6 chooses.
    static std::vector<std::string> NoteValueNames(bool americanNames);
    static std::vector<std::string> RudimentNames();

    // The entries for a note of pitch on a staff of staffKind; the
    // gracenote entries read "Gracenote i - v" with the gracenote value of
    // index i.
    static std::vector<Entry> Entries(int staffKind, int pitch, bool americanNames,
                                      const std::array<int, 10>& gracenoteValues);

    // Whether a combo last filled for (shownKind, shownPitch) must refill.
    static bool NeedsRefill(int shownKind, int shownPitch, int staffKind, int pitch) {
        return shownKind != staffKind || shownPitch != pitch;
    }
};

// The entries of a music-symbol combo: names separated by tabs; entry i
// shows the symbol-font character firstCode + i, or nothing when named "None".
struct SymbolListEntry {
    std::string name;
    int code = 0;  // 0: no picture
    bool operator==(const SymbolListEntry&) const = default;
};
std::vector<SymbolListEntry> SymbolListEntries(std::string_view tabSeparatedNames, int firstCode);

}  // namespace vantra
