/*
 * Maps an edit block's command id to its undo action's name by its offset from kFirst in a fixed
 * table, and words the caption of the Undo and Redo drop-down lists.
 */
#include "view/UndoActions.h"

#include <array>

namespace vantra {
namespace {

constexpr std::array<const char*, UndoActions::kCount> kNames = {
    "Insert Staff", "Insert Title", "Insert Bar",  "Insert Note",  "Paste Staff",  "Paste Title",  "Paste Bar",
    "Paste Note",   "Delete Staff", "Delete Title", "Delete Bar",  "Delete Note",  "Modify Staff", "Modify Title",
    "Modify Bar",   "Modify Note",  "Move Staff",   "Move Title",  "Move Bar",     "Move Note",
};

}  // namespace

std::string UndoActions::Name(int command) {
    // kMoveBar, 33169, is offset 18, which is "Move Bar"; an id outside the 20 offsets gives an
    // empty name.
    const int index = command - kFirst;
    if (index < 0 || index >= kCount) return {};
    return kNames[static_cast<size_t>(index)];
}

std::string UndoActions::ListCaption(int selected, bool redo) {
    // One entry gives the singular "Action", and any other count gives the plural.
    return std::string(redo ? "Redo " : "Undo ") + std::to_string(selected) + (selected == 1 ? " Action" : " Actions");
}

}  // namespace vantra
