/*
 * Maps a description to its sample kind by its first character alone, so any text starting with
 * 'P' is pipes.
 */
#include "settings/SampleKind.h"

namespace vantra {

SampleKind SampleKindOf(std::string_view description) {
    if (description.empty()) {
        return SampleKind::Other;
    }
    switch (description.front()) {
        case 'P': return SampleKind::Pipes;
        case 'D': return SampleKind::Drums;
        default: return SampleKind::Other;
    }
}

}  // namespace vantra
