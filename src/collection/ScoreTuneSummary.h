#pragma once

#include "collection/CCollectionData.h"

namespace vantra {

class CVantraDoc;

// The tune summary of a score for Update Collection: one tune for each title
// staff with a title text (its title, composer and category, parts "1");
// every music staff after it sets the tune's signature from its time
// signature and, when its bars are numbered in parts, the part count (the
// highest part number of the tune). Music before the first title belongs to
// no tune.
CCollectionData ScoreTuneSummary(const CVantraDoc& score);

}  // namespace vantra
