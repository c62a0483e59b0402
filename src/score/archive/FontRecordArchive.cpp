/*
 * Writes and reads one font record as five 32-bit integers, eight bytes, the face name, the colour
 * dword and the alignment. Read must take these fields in exactly the order Write puts them down.
 * Both sides cut the face name to kMaxFaceChars UTF-8 characters, so a name never grows longer on
 * a round trip.
 */
#include "score/archive/FontRecordArchive.h"

#include "platform/Archive.h"
#include "score/archive/StoredLimits.h"

namespace vantra {

namespace {

// The first n UTF-8 characters of s.
std::string FirstCharacters(const std::string& s, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // A byte starts a character unless it is a continuation byte (bits 10xxxxxx), so the cut
        // never splits a multi-byte character.
        bool startsCharacter = (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
        // The test is true on reaching the start of the character after the first n. For "añb"
        // with n = 2, characters start at bytes 0, 1 and 3; at i = 3 the count is 2, so the result
        // is "añ".
        if (startsCharacter && count++ == n) return s.substr(0, i);
    }
    // Strings of n characters or fewer come back whole.
    return s;
}

}  // namespace

void FontRecordArchive::Write(Archive& ar, const FontSpec& font) {
    const LogFont& f = font.logFont;
    ar.WriteInt32(f.height);
    ar.WriteInt32(f.width);
    ar.WriteInt32(f.escapement);
    ar.WriteInt32(f.orientation);
    ar.WriteInt32(f.weight);
    for (uint8_t b : {f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision, f.quality,
                      f.pitchAndFamily}) {
        ar.WriteByte(b);
    }
    ar.WriteString(FirstCharacters(f.faceName, kMaxFaceChars));
    ar.WriteDword(font.colour);
    ar.WriteInt32(font.alignment);
}

FontSpec FontRecordArchive::Read(Archive& ar) {
    FontSpec font;
    LogFont& f = font.logFont;
    // Each read integer must lie in its StoredLimits range; Write itself checks no range.
    f.height = ar.ReadInt32Within(-StoredLimits::kFontSize, StoredLimits::kFontSize);
    f.width = ar.ReadInt32Within(-StoredLimits::kFontSize, StoredLimits::kFontSize);
    f.escapement = ar.ReadInt32Within(-StoredLimits::kFontAngle, StoredLimits::kFontAngle);
    f.orientation = ar.ReadInt32Within(-StoredLimits::kFontAngle, StoredLimits::kFontAngle);
    f.weight = ar.ReadInt32Within(0, StoredLimits::kFontWeight);
    for (uint8_t* b : {&f.italic, &f.underline, &f.strikeOut, &f.charSet, &f.outPrecision, &f.clipPrecision,
                       &f.quality, &f.pitchAndFamily}) {
        *b = ar.ReadByte();
    }
    f.faceName = FirstCharacters(ar.ReadString(), kMaxFaceChars);
    font.colour = ar.ReadDword();
    font.alignment = ar.ReadInt32();
    return font;
}

}  // namespace vantra
