#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/InflationGuard.h"

namespace vantra {

class MusicXmlSource;

// A compressed MusicXML file (.mxl): a zip container whose
// META-INF/container.xml names the score file inside it. The container is
// read from memory; nothing is unpacked to disk.
class MxlContainer {
public:
    // The largest score the container may hold once inflated.
    static constexpr size_t kMaxScoreBytes = InflationGuard::kMaxBytes;

    // The score's XML text, or false with a message for the user when the
    // bytes are no zip container, name no score, or the score cannot be read.
    // A container without META-INF/container.xml gives its first .xml or
    // .musicxml file outside META-INF.
    static bool ExtractScore(std::string_view zipBytes, std::string& score, std::string& error);
    // The same score as a source that inflates its text a fragment at a time
    // each time it is read, held to the same limits, so that the score's
    // text is never held whole; null with the message where ExtractScore
    // fails before reading the score through. zipBytes must outlive it.
    static std::unique_ptr<MusicXmlSource> OpenScore(std::string_view zipBytes, std::string& error);
};

}  // namespace vantra
