// The bar record of the native archive (CBar::Serialize).

#include <algorithm>
#include <vector>

#include "platform/Archive.h"
#include "platform/Text.h"
#include "score/archive/ScoreArchiveContext.h"
#include "score/document/CheckedMath.h"
#include "score/model/CBar.h"
#include "score/archive/StoredLimits.h"

namespace vantra {

namespace {

constexpr std::string_view kTempoCode = "&[Tempo]";

void WriteRect(Archive& ar, const Rect& r, Point origin) {
    ar.WriteInt32(CheckedMath::WrapAdd(r.left, origin.x));
    ar.WriteInt32(CheckedMath::WrapAdd(r.top, origin.y));
    ar.WriteInt32(CheckedMath::WrapAdd(r.right, origin.x));
    ar.WriteInt32(CheckedMath::WrapAdd(r.bottom, origin.y));
}

// Bit 10 of the stored flag word, which no other bar setting uses: the
// bar is an empty bar an edit put into its line, which keeps the room of a
// bar for the notes to be typed in (CBar::m_waitsForNotes). Readers that
// do not know it pass it over.
constexpr uint32_t kStoredWaitsForNotes = 0x400;

// At level 3 the first bar of a staff line does not keep its auto-size bit.
uint32_t FlagsToWrite(const CBar& bar, int level) {
    uint32_t flags = bar.m_flags & ~kStoredWaitsForNotes;
    if (level == 3 && (flags & CBar::kFlagLineStart)) flags &= ~CBar::kFlagAutoSize;
    if (bar.m_waitsForNotes && level <= 2) flags |= kStoredWaitsForNotes;
    return flags;
}

void WriteTimeFields(Archive& ar, const CBar& bar) {
    ar.WriteByte(bar.m_timeSigKind);
    ar.WriteWord(bar.m_beats);
    ar.WriteWord(bar.m_beatUnit);
    ar.WriteWord(bar.m_beatCount);
    ar.WriteWord(bar.m_ticksPerBeat);
    ar.WriteWord(bar.m_totalTicks);
    ar.WriteWord(bar.m_capacity);
    ar.WriteInt32(bar.m_fixedWidth);
}

void WriteOwnSettings(Archive& ar, const CBar& bar) {
    ar.WriteByte(bar.m_instrument);
    ar.WriteWord(bar.m_tempo);
    ar.WriteInt32(bar.m_gracing);
    ar.WriteInt32(bar.m_pointing);
    ar.WriteInt32(bar.m_beating);
}

void WriteBar(Archive& ar, const CBar& bar) {
    int level = ar.Context().writeLevel;
    WriteRect(ar, bar.m_rect, ScoreArchiveContext::Current().origin);
    ar.WriteDword(FlagsToWrite(bar, level));
    WriteTimeFields(ar, bar);
    if (level <= 2) {
        ar.WriteByte(bar.m_key);
        ar.WriteFloat(bar.m_noteSpacing);
    }
    if (level == 1 && bar.HasOwnSettings()) WriteOwnSettings(ar, bar);
    std::vector<const CNote*> notes;
    for (const auto& note : bar.m_notes) notes.push_back(note.get());
    ar.WriteObjectList(notes);
}

// Bars in sixteenths, 32nds, 64ths or whole notes were once stored counted
// in quarters (a 6/16 bar holding six crotchets): their beats and length
// are counted from the time signature again. Other bars keep what they
// were stored with.
void RecountTime(CBar& bar) {
    const int unit = bar.m_beatUnit;
    const bool recounted = unit == 1 || unit == 16 || unit == 32 || unit == 64;
    if (recounted && bar.m_beats >= 1 && bar.m_beats <= 255) bar.SetTimeSignature(bar.m_beats, unit);
}

void ReadFixedFields(Archive& ar, CBar& bar) {
    bar.m_rect.left = ar.ReadInt32Within(-StoredLimits::kCoordinate, StoredLimits::kCoordinate);
    bar.m_rect.top = ar.ReadInt32Within(-StoredLimits::kCoordinate, StoredLimits::kCoordinate);
    bar.m_rect.right = ar.ReadInt32Within(-StoredLimits::kCoordinate, StoredLimits::kCoordinate);
    bar.m_rect.bottom = ar.ReadInt32Within(-StoredLimits::kCoordinate, StoredLimits::kCoordinate);
    bar.m_flags = ar.ReadDword();
    bar.m_waitsForNotes = (bar.m_flags & kStoredWaitsForNotes) != 0;
    bar.m_flags &= ~kStoredWaitsForNotes;
    bar.m_timeSigKind = ar.ReadByte();
    bar.m_beats = ar.ReadWord();
    bar.m_beatUnit = ar.ReadWord();
    bar.m_beatCount = ar.ReadWord();
    bar.m_ticksPerBeat = ar.ReadWord();
    bar.m_totalTicks = ar.ReadWord();
    bar.m_capacity = ar.ReadWord();
    bar.m_filledTicks = 0;
    RecountTime(bar);
}

void ReadVersionedFields(Archive& ar, CBar& bar, uint16_t v) {
    if (v >= 2012) bar.m_fixedWidth = ar.ReadInt32Within(-StoredLimits::kCoordinate, StoredLimits::kCoordinate);
    if (v >= 3002) bar.m_key = ar.ReadByte();
    if (v >= 3004) {
        bar.m_noteSpacing = ar.ReadFloatWithin(0.0f, StoredLimits::kTickSpacing, 0.0f);
    } else {
        bar.m_flags |= CBar::kFlagAutoSpacing;
    }
    // The header and end of a bar are measured when it is drawn; until then
    // its stored width stands for its natural width, so that sharing a line
    // out before the first drawing keeps the widths the score was saved with
    // (the stored note widths alone leave out a line's clef and signatures).
    bar.m_firstNoteX = 0;
    bar.m_endMargin = std::max(0, bar.m_rect.Width() - bar.m_fixedWidth);
    if (v >= 3011 && bar.HasOwnSettings()) {
        bar.m_instrument = ar.ReadByte();
        bar.m_tempo = ar.ReadWord();
        bar.m_gracing = ar.ReadInt32();
        bar.m_pointing = ar.ReadInt32();
        bar.m_beating = ar.ReadInt32();
    } else {
        bar.SetOwnSettings(false);
    }
}

// The notes, linked to the bar, and the totals the bar keeps of them.
void ReadNotes(Archive& ar, CBar& bar, uint16_t v) {
    bar.m_notes.RemoveAll();
    bar.m_markedNotes = 0;
    for (std::unique_ptr<CNote>& note : ar.ReadObjectList<CNote>()) {
        note->SetBar(&bar);
        if (note->m_duration >= 2 && note->m_duration <= 254) bar.m_filledTicks += note->m_duration;
        if (note->m_markWord & 0xFFFF) ++bar.m_markedNotes;
        if (v <= 3010) note->m_text = text::Replace(note->m_text, kTempoCode, "");
        bar.m_notes.AddTail(std::move(note));
    }
}

}  // namespace

void CBar::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        WriteBar(ar, *this);
        return;
    }
    uint16_t v = ar.Context().fileVersion;
    ReadFixedFields(ar, *this);
    ReadVersionedFields(ar, *this, v);
    ReadNotes(ar, *this, v);
}

}  // namespace vantra
