#pragma once

#include "score/model/FontRecord.h"

namespace vantra {

class Archive;

// A font record in an archive: the first 28 bytes of the logical font
// (height, width, escapement, orientation, weight as dwords; italic,
// underline, strike-out, character set, output precision, clip precision,
// quality, pitch and family as bytes), the face name as a text, the colour
// dword and the last 32-bit field (alignment or plain-tails flag).
class FontRecordArchive {
public:
    // A face name read into the classic 32-character field keeps at most 31.
    static constexpr size_t kMaxFaceChars = 31;

    static void Write(Archive& ar, const FontSpec& font);
    static FontSpec Read(Archive& ar);
};

}  // namespace vantra
