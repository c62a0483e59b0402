/*
 * Builds the key-signature name list, putting "None" ahead of the keys for a drum staff.
 */
#include "score/model/KeySignatureNames.h"

namespace vantra {

std::vector<std::string> KeySignatureNames(bool drums) {
    std::vector<std::string> names = {"C", "G", "D", "A", "E", "B", "F#", "C#"};
    if (drums) names.insert(names.begin(), "None");
    return names;
}

}  // namespace vantra
