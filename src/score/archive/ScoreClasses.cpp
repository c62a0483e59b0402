/*
 * Registers a creator for each stored class name, so reading an archive can build CStaff, CBar and
 * CNote objects by name. The parameterless overload uses the global factory.
 */
#include "score/archive/ScoreClasses.h"

#include "platform/ClassFactory.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

void RegisterScoreClasses(ClassFactory& factory) {
    factory.Register("CStaff", [] { return std::make_unique<CStaff>(); });
    factory.Register("CBar", [] { return std::make_unique<CBar>(); });
    factory.Register("CNote", [] { return std::make_unique<CNote>(); });
}

void RegisterScoreClasses() { RegisterScoreClasses(ClassFactory::Global()); }

}  // namespace vantra
