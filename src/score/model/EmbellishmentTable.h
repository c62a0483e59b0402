#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vantra {

// The known pipe embellishments, each row the same embellishment on
// neighbouring melody notes. Moving a group of notes one step up or down the
// pipe scale replaces it by its neighbour in the row. A group is written as
// its pitches minus 3 (1 low G .. 9 high A), first note first; 0 in a
// replacement means "no note here".
class EmbellishmentTable {
public:
    // The pitches the group takes when moved by step (+1 up, -1 down): the
    // group itself when its row has no neighbour that way; nullopt when the
    // group is not in the table. The first row holding the group is used;
    // with secondMatch a later row holding it too is used instead. The
    // result may hold one note more or (in one row) fewer than the group,
    // and digits 0 for notes to delete.
    static std::optional<std::vector<int>> Shift(const std::vector<int>& pitches, int step, bool secondMatch);

    // The table code of a group of pipe pitches (4..12); nullopt for a
    // group with another pitch or more than 10 notes.
    static std::optional<int64_t> CodeOf(const std::vector<int>& pitches);
    static std::vector<int> PitchesOf(int64_t code);
};

}  // namespace vantra
