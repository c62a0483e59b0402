/*
 * Defaults the constructor and destructor here, where CStaff is complete for staffCopy.
 */
#include "score/edit/NoteSheetData.h"

#include "score/model/CStaff.h"

namespace vantra {

NoteSheetData::NoteSheetData() = default;
NoteSheetData::~NoteSheetData() = default;

}  // namespace vantra
