// The staff record of the native archive (CStaff::Serialize).

#include <vector>

#include "platform/Archive.h"
#include "score/archive/FontRecordArchive.h"
#include "score/archive/ScoreArchiveContext.h"
#include "score/document/CheckedMath.h"
#include "score/document/HeadingText.h"
#include "score/model/CStaff.h"
#include "score/archive/StoredLimits.h"

namespace vantra {

namespace {

constexpr uint16_t kFlagShowKey = 0x80;     // files before 3010: key shown, or options 0x1 and 0x20
constexpr uint16_t kFlagBeamRests = 0x1000;  // files before 3010: option 0x8
constexpr std::string_view kOldSymbolFace = "VTSymbols";
constexpr std::string_view kLevel3SymbolFace = "VantraSymbols";
constexpr std::string_view kLevel3PlainSymbolFace = "VantraSymbols2";
constexpr int kTitleBlockFonts[3] = {CStaff::kFontTitle, CStaff::kFontComposer, CStaff::kFontCategory};

// The flag word as the level stores it; the staff itself is not changed.
// Level 3 keeps the key-signature display in 0x80; level 2 keeps the
// options the old formats knew in 0x80 and 0x1000. The older levels store
// no options: a line that writes its time signature again (option 0x4000)
// keeps it in the first-line mark 0x8 it draws by, which the reader takes
// back as the option where the rules alone would not mark the line.
uint16_t FlagsToWrite(const CStaff& s, int level) {
    uint16_t flags = s.m_flags;
    if (level != 1 && !s.IsTitleStaff() && s.IsAutoFormat() && (s.m_options & CStaff::kOptionRestatesTime) != 0) {
        flags |= CStaff::kFlagFirstTimeSignature;
    }
    if (level == 3 && !s.IsTitleStaff()) {
        flags = s.ShowsKeySignature() ? (flags | kFlagShowKey) : (flags & ~kFlagShowKey);
    } else if (level == 2) {
        if (s.m_options & (CStaff::kOptionAlternateBeams | CStaff::kOptionProportionalSpacing)) flags |= kFlagShowKey;
        if (s.m_options & CStaff::kOptionBeamRests) flags |= kFlagBeamRests;
    }
    const auto* cleared = ScoreArchiveContext::Current().groupBitsCleared;
    if (cleared && cleared->count(&s)) flags &= ~CStaff::kMaskPartGroup;
    return flags;
}

void WriteFormatFields(Archive& ar, const CStaff& s, int level) {
    Point origin = ScoreArchiveContext::Current().origin;
    ar.WriteInt32(CheckedMath::WrapAdd(s.m_rect.left, origin.x));
    ar.WriteInt32(CheckedMath::WrapAdd(s.m_rect.top, origin.y));
    ar.WriteInt32(CheckedMath::WrapAdd(s.m_rect.right, origin.x));
    ar.WriteInt32(CheckedMath::WrapAdd(s.m_rect.bottom, origin.y));
    ar.WriteWord(s.m_timeSigKind);
    ar.WriteWord(s.m_tempo);
    ar.WriteByte(s.m_beats);
    ar.WriteByte(s.m_beatUnit);
    ar.WriteInt32(s.m_defaultWord);
    ar.WriteWord(s.m_formatWord);
    ar.WriteFloat(s.m_lineSpace);
    if (level == 1) ar.WriteFloat(s.m_minSpaceAbove);
    ar.WriteByte(s.IsTitleStaff() ? 0 : s.m_instrument);
    ar.WriteInt32(s.m_gracing);
    ar.WriteInt32(s.m_pointing);
    ar.WriteInt32(s.m_beating);
    if (level <= 2) {
        ar.WriteByte(s.m_kind);
        ar.WriteByte(s.m_key);
    }
}

void WriteTitleBlocks(Archive& ar, const CStaff& s, int level) {
    const std::string* texts[3] = {&s.m_titleText, &s.m_composerText, &s.m_categoryText};
    for (int i = 0; i < 3; ++i) {
        ar.WriteString(HeadingText::SubstitutePageFields(*texts[i], level));
        FontSpec font = s.m_fonts[kTitleBlockFonts[i]];
        if (level == 3) font.alignment %= 3;  // the old format knows left, centre and right only
        FontRecordArchive::Write(ar, font);
    }
}

void WriteMusicFonts(Archive& ar, const CStaff& s, int level) {
    for (int i : {CStaff::kFontAnnotation, CStaff::kFontChord}) {
        FontSpec font = s.m_fonts[i];
        font.alignment = 0;
        FontRecordArchive::Write(ar, font);
    }
    FontSpec staffFont = s.m_fonts[CStaff::kFontStaff];
    if (level == 3) {
        staffFont.logFont.faceName = staffFont.alignment != 0 ? kLevel3SymbolFace : kLevel3PlainSymbolFace;
    }
    FontRecordArchive::Write(ar, staffFont);
    if (level == 1) ar.WriteString(s.m_titleText);
}

void WriteStaff(Archive& ar, const CStaff& s) {
    int level = ar.Context().writeLevel;
    ar.WriteWord(FlagsToWrite(s, level));
    if (level == 1) ar.WriteDword(s.m_options);
    WriteFormatFields(ar, s, level);
    if (s.IsTitleStaff()) {
        WriteTitleBlocks(ar, s, level);
    } else {
        WriteMusicFonts(ar, s, level);
    }
    std::vector<const CBar*> bars;
    for (const auto& bar : s.m_bars) bars.push_back(bar.get());
    ar.WriteObjectList(bars);
}

// Options that files from 3001 to 3009 kept in flag bits.
uint32_t OptionsFromOldFlags(uint16_t flags) {
    uint32_t options = 0;
    if (flags & kFlagShowKey) options |= CStaff::kOptionAlternateBeams | CStaff::kOptionProportionalSpacing;
    if (flags & kFlagBeamRests) options |= CStaff::kOptionBeamRests;
    return options;
}

void ReadFormatFields(Archive& ar, CStaff& s, uint16_t v) {
    s.m_rect.left = ar.ReadInt32Within(-StoredLimits::kCoordinate, StoredLimits::kCoordinate);
    s.m_rect.top = ar.ReadInt32Within(-StoredLimits::kCoordinate, StoredLimits::kCoordinate);
    s.m_rect.right = ar.ReadInt32Within(-StoredLimits::kCoordinate, StoredLimits::kCoordinate);
    s.m_rect.bottom = ar.ReadInt32Within(-StoredLimits::kCoordinate, StoredLimits::kCoordinate);
    s.m_timeSigKind = ar.ReadWord();
    s.m_tempo = ar.ReadWord();
    s.m_beats = ar.ReadByte();
    s.m_beatUnit = ar.ReadByte();
    s.m_defaultWord = ar.ReadInt32();
    s.m_formatWord = ar.ReadWord();
    s.m_lineSpace = ar.ReadFloatWithin(0.0f, StoredLimits::kStaffSpace, 0.0f);
    if (v >= 3009) s.m_minSpaceAbove = ar.ReadFloatWithin(0.0f, StoredLimits::kStaffSpace, 0.0f);
    s.m_noteHitWidth = 0;
    s.m_instrument = ar.ReadByte();
    if (v >= 3001 && s.m_instrument == 0) s.m_instrument = ScoreArchiveContext::Current().defaultInstrument;
    s.m_gracing = ar.ReadInt32();
    s.m_pointing = ar.ReadInt32();
    s.m_beating = ar.ReadInt32();
    if (v >= 3001) {
        s.m_kind = ar.ReadByte();
        s.m_key = ar.ReadByte();
    } else {
        s.SetShowKeySignature((s.m_flags & kFlagShowKey) != 0);
    }
}

void ReadTitleBlocks(Archive& ar, CStaff& s, uint16_t v) {
    s.m_instrument = 0;
    std::string* texts[3] = {&s.m_titleText, &s.m_composerText, &s.m_categoryText};
    for (int i = 0; i < 3; ++i) {
        *texts[i] = ar.ReadString();
        s.m_fonts[kTitleBlockFonts[i]] = FontRecordArchive::Read(ar);
    }
    if (v < 3001) {  // composer and category moved to the bottom row of the grid
        for (int i : {CStaff::kFontComposer, CStaff::kFontCategory}) {
            s.m_fonts[i].alignment = CheckedMath::WrapAdd(s.m_fonts[i].alignment, 6);
        }
    }
}

void ReadMusicFonts(Archive& ar, CStaff& s, uint16_t v) {
    if (v > 1001) {
        for (int i : {CStaff::kFontAnnotation, CStaff::kFontChord, CStaff::kFontStaff}) {
            s.m_fonts[i] = FontRecordArchive::Read(ar);
        }
        if (v < 3001) s.m_fonts[CStaff::kFontStaff].logFont.faceName = kOldSymbolFace;
    } else {
        const auto& fonts = ScoreArchiveContext::Current().staffFonts;
        for (int i = 0; i < 3; ++i) s.m_fonts[i] = fonts[i];
    }
    if (v >= 3011) s.m_titleText = ar.ReadString();
}

// After the bars: a music staff without bars is a title staff; bars are
// linked to the staff; old files give every bar the staff's key.
void FinishRead(CStaff& s, uint16_t v) {
    if (!s.IsTitleStaff() && s.m_bars.IsEmpty()) s.m_flags = CStaff::kFlagTitle;
    bool first = true;
    s.m_markedNotes = 0;
    for (auto& bar : s.m_bars) {
        bar->SetStaff(&s);
        // A bar without settings of its own plays with its staff's sound
        // (sample, tempo, expression), read and played before any drawing
        // as well as drawn.
        bar->CopyStaffSoundSettings();
        if (v < 3002) {
            bar->m_key = s.m_key;
            if (!first) bar->m_key &= ~CBar::kKeyShown;
        }
        s.m_markedNotes += bar->m_markedNotes;
        first = false;
    }
    s.m_savedLeft = s.m_rect.left;
    s.m_savedRight = s.m_rect.right;
}

void ReadStaff(Archive& ar, CStaff& s) {
    uint16_t v = ar.Context().fileVersion;
    s.m_flags = ar.ReadWord();
    // Files before 3001 used 0x80 only for the key-signature display.
    if (v >= 3010) {
        s.m_options = ar.ReadDword();
    } else {
        s.m_options = v >= 3001 ? OptionsFromOldFlags(s.m_flags) : 0;
    }
    ReadFormatFields(ar, s, v);
    if (s.IsTitleStaff()) {
        ReadTitleBlocks(ar, s, v);
    } else {
        ReadMusicFonts(ar, s, v);
    }
    s.m_bars.RemoveAll();
    for (std::unique_ptr<CBar>& bar : ar.ReadObjectList<CBar>()) s.m_bars.AddTail(std::move(bar));
    FinishRead(s, v);
}

}  // namespace

void CStaff::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        WriteStaff(ar, *this);
    } else {
        ReadStaff(ar, *this);
    }
}

}  // namespace vantra
