/*
 * Turns file bytes into UTF-8 lines. Unlike TextEncoding, only a leading byte-order mark selects
 * UTF-8 here, so unmarked bytes are always converted as Windows-1252.
 */
#include "formats/common/TextLines.h"

#include "platform/Windows1252.h"

namespace vantra {

std::string TextLines::Decode(std::string_view bytes) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        return std::string(bytes.substr(kUtf8Mark.size()));
    }
    return Windows1252::ToUtf8(bytes);
}

std::vector<std::string> TextLines::Split(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        // CR LF is consumed as one ending, while two CRs end two lines: "a\r\rb" gives a, an empty
        // line, and b.
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // When the text ends with an ending, start equals the size here, so no empty last line is
    // added.
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
    return lines;
}

bool TextLines::LooksBinary(std::string_view bytes) {
    return bytes.find('\0') != std::string_view::npos;
}

}  // namespace vantra
