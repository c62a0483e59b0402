#pragma once

#include <vector>

namespace vantra {

class CCollectionDoc;
class CCollectionData;
class CCollectionRecord;

// Update Collection for one collection: every tune of the summary either
// updates the part count of the first row that lists it (category,
// signature, title, composer and music file equal without regard to case;
// the music file compared without regard to separator style) or becomes a new
// row with an upper-case category. Every tune of a score gets the score's
// path relative to the collection folder. Afterwards exactly the merged rows
// are selected, in tune order, and the collection is marked modified. A
// document showing the keyboard map is left alone. Returns the merged rows.
std::vector<CCollectionRecord*> MergeTuneSummary(CCollectionDoc& document, const CCollectionData& summary);

}  // namespace vantra
