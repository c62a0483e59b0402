// The note record of the native archive (CNote::Serialize).

#include "platform/Archive.h"
#include "score/document/HeadingText.h"
#include "score/model/CNote.h"
#include "score/archive/StoredLimits.h"

namespace vantra {

namespace {

constexpr uint8_t kPitchNonNote = 255;
constexpr uint8_t kPitchRest = 21;
constexpr uint32_t kFlagSharp = 0x4000;
constexpr uint32_t kFlagHighlight = 0x800000;
// Level 3 clears bit 5 and bits 14 to 23, which the old format did not know.
constexpr uint32_t kLevel3FlagMask = 0xFF003FDF;
// The pipe scale moved up by four steps in version 2100.
constexpr int kOldPitchShift = 4;

// Five points, each stored as x then y; ReadPoints reads them back in the same order.
void WritePoints(Archive& ar, const std::array<Point, 5>& points) {
    for (const Point& p : points) {
        ar.WriteInt32(p.x);
        ar.WriteInt32(p.y);
    }
}

void ReadPoints(Archive& ar, std::array<Point, 5>& points) {
    for (Point& p : points) {
        p.x = ar.ReadInt32Within(-StoredLimits::kCoordinate, StoredLimits::kCoordinate);
        p.y = ar.ReadInt32Within(-StoredLimits::kCoordinate, StoredLimits::kCoordinate);
    }
}

void WriteRecord(Archive& ar, const CNote& n) {
    WritePoints(ar, n.m_layoutPoints);
    ar.WriteByte(n.m_pitch);
    ar.WriteWord(n.m_duration);
    ar.WriteWord(n.m_playLength);
    ar.WriteByte(n.m_shape);
    ar.WriteDword(n.m_flags);
    ar.WriteDword(n.m_markWord);
    ar.WriteWord(n.m_tupletWord);
    ar.WriteString(HeadingText::SubstitutePageFields(n.m_text, ar.Context().writeLevel));
    ar.WriteString(HeadingText::SubstitutePageFields(n.m_userText, ar.Context().writeLevel));
    ar.WriteFloat(n.m_headOffset);
    ar.WriteFloat(n.m_tailOffset);
    ar.WriteWord(n.m_beatWord);
    // The 16-bit beam states ride in the top bytes of two dwords. For 0x1234, the low byte 0x34
    // goes above the 24-bit dynamics word and the high byte 0x12 above the chip word.
    ar.WriteDword((n.m_dynamicsWord & 0xFFFFFF) | (static_cast<uint32_t>(n.m_beamStates & 0xFF) << 24));
    ar.WriteDword((n.m_chipWord & 0xFFFFFF) | (static_cast<uint32_t>(n.m_beamStates >> 8) << 24));
    ar.WriteWord(n.m_flourishWord);
    ar.WriteInt32(n.m_colourWord);
}

// The old layout: rests become non-notes of duration 1, the pitch moves down
// the old scale and the flags lose what the old format did not have. A
// highlight is never written, and the note itself stays as it is.
void WriteLevel3Record(Archive& ar, const CNote& n) {
    WritePoints(ar, n.m_layoutPoints);
    // A non-note keeps its fields and loses only the highlight bit.
    if (n.m_pitch == kPitchNonNote) {
        ar.WriteByte(n.m_pitch);
        ar.WriteWord(n.m_duration);
        ar.WriteWord(n.m_playLength);
        ar.WriteByte(n.m_shape);
        ar.WriteDword(n.m_flags & ~kFlagHighlight);
    } else if (n.m_pitch == kPitchRest) {
        // A rest goes out as a non-note of duration 1, with play length, shape and flags zero.
        ar.WriteByte(kPitchNonNote);
        ar.WriteWord(1);
        ar.WriteWord(0);
        ar.WriteByte(0);
        ar.WriteDword(0);
    } else {
        // This undoes the four-step shift the reader adds for files before 2100; for example,
        // pitch 30 is stored as 26.
        ar.WriteByte(static_cast<uint8_t>(n.m_pitch - kOldPitchShift));
        ar.WriteWord(n.m_duration);
        ar.WriteWord(n.m_playLength);
        ar.WriteByte(n.m_shape);
        ar.WriteDword(n.m_flags & kLevel3FlagMask);
    }
    ar.WriteDword(n.m_markWord);
    // The level-3 record ends after the texts, with no tuplet word, offsets or later words.
    ar.WriteString(HeadingText::SubstitutePageFields(n.m_text, 3));
    ar.WriteString(HeadingText::SubstitutePageFields(n.m_userText, 3));
}

void ReadTupletAndTexts(Archive& ar, CNote& n, uint16_t v) {
    // Files before 2014 have no tuplet word; a tuplet flag there stands for the 3, 2, 3, 1 tuplet.
    if (v >= 2014) {
        n.m_tupletWord = ar.ReadWord();
    } else if (n.m_flags & CNote::kFlagTuplet) {
        n.SetTuplet(3, 2, 3, 1);
    } else {
        n.SetTuplet(0, 0, 0, 0);
    }
    // Files up to 1001 hold no texts, and the note's texts are left as they were.
    if (v > 1001) {
        n.m_text = ar.ReadString();
        n.m_userText = ar.ReadString();
    }
}

// Words added from version 3001 on; older files leave their defaults.
void ReadLaterWords(Archive& ar, CNote& n, uint16_t v) {
    n.m_headOffset = v >= 3001 ? ar.ReadFloatWithin(-StoredLimits::kHeadOffset, StoredLimits::kHeadOffset, 0.0f) : 0.0f;
    n.m_tailOffset = v >= 3001 ? ar.ReadFloatWithin(-StoredLimits::kTailOffset, StoredLimits::kTailOffset, 0.0f) : 0.0f;
    n.m_beatWord = v >= 3003 ? ar.ReadWord() : 0;
    // These three are zeroed first so that a file with only one of the two packed dwords leaves
    // the other parts at zero.
    n.m_beamStates = 0;
    n.m_dynamicsWord = 0;
    n.m_chipWord = 0;
    if (v >= 3005) {
        uint32_t word = ar.ReadDword();
        n.m_beamStates = static_cast<uint16_t>(word >> 24);
        n.m_dynamicsWord = word & 0xFFFFFF;
    }
    if (v >= 3006) {
        uint32_t word = ar.ReadDword();
        // The second dword supplies the high byte of the beam states, reversing WriteRecord.
        n.m_beamStates = static_cast<uint16_t>(n.m_beamStates | ((word >> 24) << 8));
        n.m_chipWord = word & 0xFFFFFF;
    }
    n.m_flourishWord = v >= 3007 ? ar.ReadWord() : 0;
    // Files before 3008 get the default colour, not zero.
    n.m_colourWord = v >= 3008 ? ar.ReadInt32() : CNote::kDefaultColour;
}

void ReadRecord(Archive& ar, CNote& n) {
    // Every later branch keys on this file version, and each must read exactly what a writer of
    // that version stored.
    uint16_t v = ar.Context().fileVersion;
    ReadPoints(ar, n.m_layoutPoints);
    n.m_pitch = ar.ReadByte();
    n.m_duration = ar.ReadWord();
    n.m_playLength = ar.ReadWord();
    // Before 2010 there is no shape byte, and the flags take only a word.
    if (v >= 2010) {
        n.m_shape = ar.ReadByte();
        n.m_flags = ar.ReadDword();
    } else {
        n.m_shape = 0;
        n.m_flags = ar.ReadWord();
    }
    // Highlights are never taken from the file, so every loaded note starts unhighlighted.
    n.SetHighlight(false, 0);
    // Old files store pitches four steps lower; non-notes keep 255. The sharp flag is then
    // recomputed, set only for shifted pitches 7 and 10 (stored as 3 and 6).
    if (v < 2100 && n.m_pitch != kPitchNonNote) {
        n.m_pitch = static_cast<uint8_t>(n.m_pitch + kOldPitchShift);
        n.m_flags &= ~kFlagSharp;
        if (n.m_pitch == 7 || n.m_pitch == 10) n.m_flags |= kFlagSharp;  // C and F of the pipe scale
    }
    // The mark word is a dword from 2011 on and a word before.
    n.m_markWord = v >= 2011 ? ar.ReadDword() : ar.ReadWord();
    ReadTupletAndTexts(ar, n, v);
    ReadLaterWords(ar, n, v);
}

}  // namespace

// Loading dispatches on the file version inside ReadRecord. Storing uses the old layout only at
// write level 3, and the full record otherwise.
void CNote::Serialize(Archive& ar) {
    if (ar.IsLoading()) {
        ReadRecord(ar, *this);
    } else if (ar.Context().writeLevel == 3) {
        WriteLevel3Record(ar, *this);
    } else {
        WriteRecord(ar, *this);
    }
}

}  // namespace vantra
