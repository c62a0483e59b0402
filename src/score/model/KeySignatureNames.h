#pragma once

#include <string>
#include <vector>

namespace vantra {

// The key-signature list of the staff and bar pages and panels, by the key
// byte's low four bits: C, G, D, A, E, B, F# and C#. A drum staff's list
// has "None" first, so there key 0 reads "None" and the keys follow it.
std::vector<std::string> KeySignatureNames(bool drums);

}  // namespace vantra
