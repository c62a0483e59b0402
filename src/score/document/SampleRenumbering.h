#pragma once

#include <vector>

namespace vantra {

class CVantraDoc;
struct EditHistory;

// The sample library was saved with its samples in another order: each
// staff and bar of the score that plays sample n (1-based) plays sample
// numbers[n] now, the sound it played; one whose sample was deleted (0
// there) plays fallback. The score's default for new staffs follows too.
// Marks the score modified and returns true when a number changed.
bool RenumberSamples(CVantraDoc& doc, const std::vector<int>& numbers, int fallback);

// The same for what the score's undo and redo histories keep to put back:
// the staffs and bars they saved and the format for new staffs.
void RenumberSamples(EditHistory& history, const std::vector<int>& numbers, int fallback);

// The number sample (1-based) has under the same renumbering; 0 (no
// sample) and a number the renumbering does not cover stay as they are.
int RenumberedSample(int sample, const std::vector<int>& numbers, int fallback);

}  // namespace vantra
