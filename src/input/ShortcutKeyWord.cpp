#include "input/ShortcutKeyWord.h"

namespace vantra {

uint16_t BuildKeyWord(const KeyStroke& stroke, const KeyTarget& target)
{
    uint16_t word = stroke.virtualKey;
    word |= stroke.modifiers & kKeyModifierMask;
    if (stroke.extended)
        word |= kKeyExtended;
    if (target.collectionTable)
        return word | kKeyCollection;
    if (target.activeViewStaffKind)
        word |= ContextBitsForStaffKind(*target.activeViewStaffKind);
    return word;
}

}  // namespace vantra
