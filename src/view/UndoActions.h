#pragma once

#include <string>

namespace vantra {

// The undo actions: an edit block's command id names what it undoes, and
// the drop-down lists of the Undo and Redo buttons show these names.
struct UndoActions {
    static constexpr int kFirst = 33151;  // "Insert Staff"
    static constexpr int kCount = 20;
    static constexpr int kInsertStaff = 33151;
    static constexpr int kInsertTitle = 33152;
    static constexpr int kInsertBar = 33153;
    static constexpr int kInsertNote = 33154;
    static constexpr int kPasteStaff = 33155;
    static constexpr int kPasteTitle = 33156;
    static constexpr int kPasteBar = 33157;
    static constexpr int kPasteNote = 33158;
    static constexpr int kDeleteStaff = 33159;
    static constexpr int kDeleteTitle = 33160;
    static constexpr int kDeleteBar = 33161;
    static constexpr int kDeleteNote = 33162;
    static constexpr int kModifyStaff = 33163;
    static constexpr int kModifyTitle = 33164;
    static constexpr int kModifyBar = 33165;
    static constexpr int kModifyNote = 33166;
    static constexpr int kMoveStaff = 33167;
    static constexpr int kMoveTitle = 33168;
    static constexpr int kMoveBar = 33169;
    static constexpr int kMoveNote = 33170;

    // The action's name; empty for an id that is not an undo action.
    static std::string Name(int command);
    // What choosing an entry of a drop-down list does: "Undo 3 Actions" on
    // the Undo list, "Redo 3 Actions" on the Redo list (selected counts the
    // entries from the top down to the one chosen).
    static std::string ListCaption(int selected, bool redo);
};

}  // namespace vantra
