/*
 * Gives ArchiveObject a default Serialize that throws BadClass, naming the class, for any class
 * without its own.
 */
#include "platform/ArchiveObject.h"

#include <string>

#include "platform/ArchiveError.h"

namespace vantra {

void ArchiveObject::Serialize(Archive& /*ar*/) {
    throw ArchiveError(ArchiveError::Cause::BadClass,
                       std::string("class ") + GetArchiveClassName() + " cannot be stored in an archive");
}

}  // namespace vantra
