/*
 * Gives foreign text as UTF-8: bytes that validate as UTF-8 are kept, less a leading byte-order
 * mark, and any others are converted from Windows-1252.
 */
#include "formats/common/TextEncoding.h"

#include "platform/Utf8.h"
#include "platform/Windows1252.h"

namespace vantra {

bool TextEncoding::IsValidUtf8(std::string_view bytes) {
    return Utf8::IsValid(bytes);
}

std::string TextEncoding::DecodeUtf8OrWindows1252(std::string_view bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (IsValidUtf8(bytes)) {
        // The mark is itself valid UTF-8, so it is only looked for on this branch.
        if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
        return std::string(bytes);
    }
    return Windows1252::ToUtf8(bytes);
}

}  // namespace vantra
