#include "playback/WaveCapturePath.h"

namespace vantra {
namespace {

// The position of the extension's dot in path, or npos: only a dot after
// the last folder separator and not the name's first character counts.
std::size_t ExtensionDot(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) return std::string::npos;
    return dot;
}

}  // namespace

WaveCapturePath WaveCapturePath::FromChosen(const std::string& path) {
    const std::size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) return {path, {}};
    return {path.substr(0, dot), path.substr(dot)};
}

std::string WaveCapturePath::ProposedName(const std::string& scorePath) {
    if (scorePath.empty()) return {};
    const std::size_t dot = ExtensionDot(scorePath);
    return (dot == std::string::npos ? scorePath : scorePath.substr(0, dot)) + ".wav";
}

}  // namespace vantra
