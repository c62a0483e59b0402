#pragma once

#include <string>

namespace vantra {

// Where a recorded playback goes: every stream (and its drones) is written
// to a file of its own, named "<base>_<part><extension>". The base and the
// extension are kept apart so that nothing in the chosen path (a '%' or a
// dot in a folder name) is ever read as a placeholder.
struct WaveCapturePath {
    std::string base;       // the chosen path without its extension
    std::string extension;  // ".wav", or empty when the name has none

    bool Empty() const { return base.empty(); }
    // The file of one part: "Tune" + "_0" + ".wav".
    std::string For(const std::string& part) const { return base + "_" + part + extension; }
    // Splits a chosen path; the extension is looked for in the file name
    // only (a dot in a folder name is not one), and a leading dot (".wav")
    // is a name, not an extension.
    static WaveCapturePath FromChosen(const std::string& path);
    // The name proposed for recording a score: its path with ".wav" in place
    // of its extension (added when it has none).
    static std::string ProposedName(const std::string& scorePath);
};

}  // namespace vantra
