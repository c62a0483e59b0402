/*
 * Carries a staff's settings between the document and the Staff Properties sheet. ForStaff,
 * ForOneStaff and ForDefaults fill a StaffSheetValues from a staff or the document's default staff
 * format, turning lengths into millimetres and splitting the packed key, emphasis and tempo words;
 * SoundValues, FormatValues and the two Take methods pass shared fields to the Sound and Format
 * Options pages and back. On OK, Apply or ApplyDefaults writes the default staff format, fonts,
 * format flags and notations into the document and builds the apply mask from what differs from
 * the opened values or the staff.
 */
#include "prefs/logic/StaffSheet.h"

#include <cmath>
#include <cstdio>

#include "score/document/CVantraDoc.h"
#include "score/layout/PageLayout.h"
#include "score/model/CStaff.h"
#include "score/model/PartGroups.h"
#include "score/model/KeySignatureNames.h"
#include "score/model/TextHelpers.h"

namespace vantra {
namespace {

constexpr int kPipe = CStaff::kKindPipe;
constexpr int kDrum = CStaff::kKindDrum;
constexpr uint32_t kBeatBits = 0xF00;

bool Has(uint32_t word, uint32_t bit) { return (word & bit) != 0; }

// A copy put through TrimAndCheckEmpty, whose result is dropped, so that two time texts are
// compared as that function leaves them.
std::string Trimmed(std::string text) {
    TrimAndCheckEmpty(text);
    return text;
}

// The sound values as the sheet shows them.
void FillSound(StaffSheetValues& v, int32_t openness, int32_t pointing, int32_t emphasis, uint16_t tempo) {
    v.openness = openness;
    v.pointing = pointing;
    // An emphasis word keeps percent plus 50 in its low byte and the beats in 0xF00: 0x546 shows
    // as 20 percent with beat bits 0x500.
    v.emphasisPercent = (emphasis & 0xFF) - 50;
    v.beatBits = static_cast<uint32_t>(emphasis) & kBeatBits;
    // The tempo word holds the tempo in its low byte and the doubling tempo in its high byte:
    // 0x7860 gives 96 and 120.
    v.tempo = tempo & 0xFF;
    v.doublingTempo = tempo >> 8;
}

int32_t EmphasisWord(const StaffSheetValues& v) {
    // Packs the emphasis back: 20 percent with beat bits 0x500 gives 70 | 0x500 = 0x546.
    return static_cast<int32_t>(static_cast<uint32_t>(v.emphasisPercent + 50) | (v.beatBits & kBeatBits));
}

uint16_t TempoWord(const StaffSheetValues& v) {
    return static_cast<uint16_t>(((v.doublingTempo & 0xFF) << 8) | (v.tempo & 0xFF));
}

// The key rules of a score type that changed in the sheet; they override
// what the pages hold.
void ApplyKindRules(StaffSheetValues& v, int staffNumber, uint16_t& flags) {
    // Pipes take key index 2 and no bar alignment; drums hide the key signature and C/F sharps,
    // take key 0 and align bars unless on staff number 1; any other type shows the key signature
    // and clears the manual-format bit in the flags being built.
    if (v.scoreType == kPipe) {
        v.alignBars = false;
        v.keyIndex = 2;
    } else if (v.scoreType == kDrum) {
        v.showKeySignature = false;
        v.showSharpsCF = false;
        v.alignBars = staffNumber != 1;
        v.keyIndex = 0;
    } else {
        v.showKeySignature = true;
        v.showSharpsCF = false;
        v.alignBars = false;
        flags = static_cast<uint16_t>(flags & ~CStaff::kFlagManualFormat);
    }
}

uint8_t KeyByte(const StaffSheetValues& v) {
    // The low nibble is the key index, 0x10 shows the key signature and 0x20 the C and F sharps:
    // key 2 shown without sharps gives 0x12.
    return static_cast<uint8_t>((v.keyIndex & 0xF) | (v.showKeySignature ? 0x10 : 0) | (v.showSharpsCF ? 0x20 : 0));
}

}  // namespace

std::vector<std::string> StaffSheet::KeyItems(int scoreType) { return KeySignatureNames(scoreType == kDrum); }

float StaffSheet::ToMillimetres(float stored, float zoom) {
    if (zoom <= 0.0f) zoom = 1.0f;
    // The stored length divided by 10 and the zoom gives millimetres; 0.01 is added before
    // truncating to whole tenths so a quotient held just under a tenth is not lost. 84.6 at zoom
    // 1: 8.46 + 0.01 = 8.47, times 10 truncates to 84, giving 8.4. A zoom of zero or less counts
    // as 1.
    const float tenths = std::trunc((stored / 10.0f / zoom + 0.01f) * 10.0f);
    return tenths / 10.0f;
}

std::string StaffSheet::TimeText(int kind, int beats, int unit) {
    if (kind == kTimeSigCommon) return "C ";
    if (kind == kTimeSigCut) return "C|";
    if (kind == kTimeSigNone) return std::string(kTimeSigNoneText);
    char text[16];
    std::snprintf(text, sizeof text, "%d/%d", beats, unit);
    return text;
}

StaffSheetValues StaffSheet::ForStaff(const CStaff& staff, float zoom, bool severalSelected) {
    StaffSheetValues v;
    // A kind above kKindOther is shown as pipes.
    v.scoreType = staff.m_kind <= CStaff::kKindOther ? staff.m_kind : kPipe;
    // m_instrument counts samples from 1; a 0 also maps to the first sample.
    v.sampleIndex = staff.m_instrument > 0 ? staff.m_instrument - 1 : 0;
    v.timeText = TimeText(staff.m_timeSigKind, staff.m_beats, staff.m_beatUnit);
    v.lineSpace = ToMillimetres(staff.m_lineSpace, zoom);
    v.minSpaceAbove = staff.m_minSpaceAbove == 0.0f ? 0.0f : ToMillimetres(staff.m_minSpaceAbove, zoom);
    v.keyIndex = staff.m_key & 0xF;
    const uint16_t flags = staff.m_flags;
    v.autoFormat = !Has(flags, CStaff::kFlagManualFormat);
    v.alignBars = Has(flags, CStaff::kFlagAlignBars);
    v.pageBreak = Has(flags, CStaff::kFlagPageBreak);
    v.multipleParts = Has(flags, CStaff::kMaskPartGroup);
    v.multiplePartsEnabled = severalSelected;
    v.equalWidthBars = Has(flags, CStaff::kFlagEqualWidthBars);
    v.showInvisible = Has(flags, CStaff::kFlagShowInvisible);
    v.legendOnly = Has(flags, CStaff::kFlagLegendOnly);
    // Apply compares scoreType with this to see whether the type changed and the kind rules must
    // run.
    v.openedKind = v.scoreType;
    // A drum staff counts as not yet shown, so that the drum key list is
    // put in place when the page first shows.
    v.lastShownKind = v.scoreType == kDrum ? kPipe : v.scoreType;
    v.showKeySignature = Has(staff.m_key, 0x10);
    v.showSharpsCF = Has(staff.m_key, 0x20);
    v.formatFlags = staff.m_options;
    v.notations = staff.m_titleText;
    v.fonts = {staff.m_fonts[CStaff::kFontAnnotation], staff.m_fonts[CStaff::kFontChord],
               staff.m_fonts[CStaff::kFontStaff]};
    FillSound(v, staff.m_gracing, staff.m_pointing, staff.m_beating, staff.m_tempo);
    return v;
}

// savedOpenness starts equal to openness so FollowSampleKind can restore it after a drum sample;
// the other Sound fields keep their defaults.
SoundPageValues StaffSheet::SoundValues(const StaffSheetValues& values) {
    SoundPageValues sound;
    sound.defaultSample = values.sampleIndex;
    sound.openness = values.openness;
    sound.savedOpenness = values.openness;
    sound.pointing = values.pointing;
    sound.beatPercent = values.emphasisPercent;
    for (size_t i = 0; i < sound.beats.size(); ++i) sound.beats[i] = (values.beatBits & (0x100u << i)) != 0;
    sound.tempo = values.tempo;
    sound.doublingTempo = values.doublingTempo;
    return sound;
}

void StaffSheet::TakeSound(const SoundPageValues& sound, StaffSheetValues& values) {
    values.sampleIndex = sound.defaultSample;
    values.openness = sound.openness;
    values.pointing = sound.pointing;
    values.emphasisPercent = sound.beatPercent;
    values.beatBits = 0;
    for (size_t i = 0; i < sound.beats.size(); ++i) {
        if (sound.beats[i]) values.beatBits |= 0x100u << i;
    }
    values.tempo = sound.tempo;
    values.doublingTempo = sound.doublingTempo;
}

FormatOptionsValues StaffSheet::FormatValues(const StaffSheetValues& values) {
    FormatOptionsValues format;
    format.flags = FormatOptionsValues::Unpack(values.formatFlags);
    format.showKeySignature = values.showKeySignature;
    format.showCAndFSharp = values.showSharpsCF;
    format.notations = values.notations;
    // Before the sheet runs this is the type the sheet opened with (pipes for
    // a drum staff, so that the drum rules run when the page first shows).
    format.lastScoreType = values.lastShownKind;
    return format;
}

void StaffSheet::TakeFormat(const FormatOptionsValues& format, StaffSheetValues& values) {
    values.formatFlags = FormatOptionsValues::Pack(format.flags);
    values.showKeySignature = format.showKeySignature;
    values.showSharpsCF = format.showCAndFSharp;
    values.notations = format.notations;
}

StaffSheetValues StaffSheet::ForDefaults(const CVantraDoc& doc, int scoreType, int sampleIndex) {
    const DefaultStaffFormat& d = doc.m_defaultFormat;
    const float zoom = doc.m_scaleY;
    StaffSheetValues v;
    v.scoreType = scoreType;
    v.sampleIndex = sampleIndex;
    v.timeText = TimeText(d.timeSigKind, d.beats, d.beatUnit);
    v.lineSpace = ToMillimetres(d.lineSpace, zoom);
    // The staff-page flags and Multiple parts keep their defaults here, and the opened and
    // last-shown kinds both equal the given type, so a drum type gets no first-show key change.
    v.minSpaceAbove = ToMillimetres(d.minSpaceAbove, zoom);
    v.keyIndex = d.key & 0xF;
    v.openedKind = scoreType;
    v.lastShownKind = scoreType;
    v.showKeySignature = Has(d.key, 0x10);
    v.showSharpsCF = Has(d.key, 0x20);
    v.formatFlags = doc.m_formatFlags;
    v.notations = doc.m_notationsText;
    v.fonts = doc.m_staffFonts;
    FillSound(v, d.gracing, d.pointing, d.beating, d.tempo);
    return v;
}

void StaffSheet::ShowScoreType(StaffSheetValues& v) {
    // A pipe staff switched to other and shown gets key 0, switched back to pipes gets key 2;
    // showing again with the type unchanged keeps the user's key.
    if (v.multiplePartsFollowsKind) v.multipleParts = v.scoreType == kDrum;
    if (v.scoreType == v.lastShownKind) return;
    v.lastShownKind = v.scoreType;
    v.keyIndex = v.scoreType == kPipe ? 2 : 0;
}

void StaffSheet::OfferPartAbove(StaffSheetValues& v, bool offered) {
    // Not offered disables and clears the box and stops it following the type; offered, it starts
    // ticked only for drums.
    v.multiplePartsEnabled = offered;
    v.multiplePartsFollowsKind = offered;
    v.multipleParts = offered && v.scoreType == kDrum;
}

bool StaffSheet::IsPartAbove(StaffSheetValues v) {
    if (!v.multiplePartsEnabled) return false;
    if (v.multiplePartsFollowsKind) v.multipleParts = v.scoreType == kDrum;
    return v.multipleParts;
}

void StaffSheet::WriteSpacingAndTime(const StaffSheetValues& page, const StaffSheetValues& opened, CVantraDoc& doc,
                                     uint32_t& mask) {
    DefaultStaffFormat& d = doc.m_defaultFormat;
    const float zoom = doc.m_scaleY;
    // The mask bit is set only when a length differs from the opened value, but both lengths are
    // always written, converted back as millimetres times zoom times 10: 8.4 at zoom 1 gives 84.
    if (page.lineSpace != opened.lineSpace || page.minSpaceAbove != opened.minSpaceAbove) {
        mask |= PageLayout::kApplyLineSpace;
    }
    d.lineSpace = page.lineSpace * zoom * 10.0f;
    d.minSpaceAbove = page.minSpaceAbove * zoom * 10.0f;
    // The texts are compared after Trimmed; ChooseTimeSignature gets the current beats and unit as
    // well as the text.
    if (Trimmed(page.timeText) != Trimmed(opened.timeText)) mask |= PageLayout::kApplyTimeSignature;
    const TimeSignature time = ChooseTimeSignature(page.timeText, d.beats, d.beatUnit);
    d.timeSigKind = time.kind;
    d.beats = time.beats;
    d.beatUnit = time.unit;
}

void StaffSheet::WriteSound(const StaffSheetValues& page, CVantraDoc& doc) {
    DefaultStaffFormat& d = doc.m_defaultFormat;
    d.gracing = page.openness;
    d.pointing = page.pointing;
    d.beating = EmphasisWord(page);
    d.instrument = static_cast<uint8_t>(page.sampleIndex + 1);
    d.tempo = TempoWord(page);
    doc.m_staffFonts = page.fonts;
    doc.m_formatFlags = page.formatFlags;
    doc.m_notationsText = page.notations;
}

StaffSheetValues StaffSheet::ForOneStaff(const CStaff& staff, float zoom, const CVantraDoc& doc) {
    StaffSheetValues v = ForStaff(staff, zoom, false);
    v.multiplePartsEnabled = staff.IsInPartGroup() || PartGroups::CanJoinAbove(doc.m_staffs, staff);
    return v;
}

uint32_t StaffSheet::Apply(const StaffSheetValues& pageIn, const StaffSheetValues& opened, CStaff& staff,
                           bool severalSelected, CVantraDoc& doc) {
    // A copy, because ApplyKindRules changes the page before its key fields are written.
    StaffSheetValues page = pageIn;
    DefaultStaffFormat& d = doc.m_defaultFormat;
    uint32_t mask = 0;
    WriteSpacingAndTime(page, opened, doc, mask);
    // Of the default staff flags only the title bit carries over; every other bit is rebuilt from
    // the page below.
    uint16_t flags = static_cast<uint16_t>(d.staffFlags & CStaff::kFlagTitle);
    // With several staffs chained as parts the continued-by-next bit is set and the auto-format
    // box is not read.
    if (page.multipleParts && severalSelected) {
        flags |= CStaff::kFlagContinuedByNext;
    } else {
        if (page.autoFormat != (staff.IsAutoFormat() != 0)) mask |= PageLayout::kApplyStaffFlags;
        if (!page.autoFormat) flags |= CStaff::kFlagManualFormat;
    }
    if (!severalSelected) {
        // One staff plays with the staff above it, or leaves its group; the
        // flags the layout gives it keep the group it is then in.
        if (page.multipleParts != opened.multipleParts) {
            if (page.multipleParts) {
                PartGroups::JoinAbove(doc.m_staffs, staff);
            } else {
                PartGroups::Leave(doc.m_staffs, staff);
            }
        }
        flags |= static_cast<uint16_t>(staff.m_flags & CStaff::kMaskPartGroup);
    } else if (page.multipleParts != opened.multipleParts) {
        // With several staffs the grouping is left to the layout; leaving a group also needs the
        // layout-flags bit.
        mask |= page.multipleParts ? PageLayout::kApplyStaffFlags
                                   : PageLayout::kApplyStaffFlags | PageLayout::kApplyLayoutFlags;
    }
    if (page.scoreType != page.openedKind) {
        mask |= PageLayout::kApplyKeyAndKind;
        // The kind rules run only when the type changed, and override the key, alignment and
        // key-signature boxes the pages hold.
        ApplyKindRules(page, staff.GetStaffNumber(), flags);
    }
    d.kind = static_cast<uint8_t>(page.scoreType);
    if (page.keyIndex != (staff.m_key & 0xF) || page.showKeySignature != Has(staff.m_key, 0x10) ||
        page.showSharpsCF != Has(staff.m_key, 0x20)) {
        mask |= PageLayout::kApplyKeyAndKind;
    }
    d.key = KeyByte(page);
    const struct {
        bool value;
        uint16_t flag;
        uint32_t bit;
    } options[] = {
        {page.alignBars, CStaff::kFlagAlignBars, PageLayout::kApplyLayoutFlags},
        {page.pageBreak, CStaff::kFlagPageBreak, PageLayout::kApplyStaffFlags},
        {page.equalWidthBars, CStaff::kFlagEqualWidthBars, PageLayout::kApplyLayoutFlags},
        {page.showInvisible, CStaff::kFlagShowInvisible, PageLayout::kApplyStaffFlags},
        {page.legendOnly, CStaff::kFlagLegendOnly, PageLayout::kApplyStaffFlags},
    };
    for (const auto& option : options) {
        // Each option sets its apply bit when it differs from the staff's flag, and sets its flag
        // when ticked.
        if (option.value != Has(staff.m_flags, option.flag)) mask |= option.bit;
        if (option.value) flags |= option.flag;
    }
    for (bool changed : page.fontChanged) {
        if (changed) mask |= PageLayout::kApplyFonts;
    }
    if (page.formatFlags != staff.m_options) mask |= PageLayout::kApplyOptions;
    if (page.openness != staff.m_gracing || page.pointing != staff.m_pointing ||
        EmphasisWord(page) != staff.m_beating || TempoWord(page) != staff.m_tempo) {
        mask |= PageLayout::kApplyKeyAndKind;
    }
    // The sample is compared with the opened values, not the staff.
    if (page.sampleIndex != opened.sampleIndex) mask |= PageLayout::kApplyInstrument;
    if (page.notations != staff.m_titleText) mask |= PageLayout::kApplyNotationsText;
    WriteSound(page, doc);
    // A drum staff always ends up with the manual-format bit.
    if (page.scoreType == kDrum) flags |= CStaff::kFlagManualFormat;
    d.staffFlags = flags;
    // A drum type, manual formatting or a changed font asks the document for a reformat.
    if (page.scoreType == kDrum || Has(flags, CStaff::kFlagManualFormat) || Has(mask, PageLayout::kApplyFonts)) {
        doc.SetReformatPending();
    }
    doc.m_formatApplyMask = mask;
    doc.SetModifiedFlag(true);
    return mask;
}

uint32_t StaffSheet::ApplyDefaults(const StaffSheetValues& pageIn, const StaffSheetValues& opened, CVantraDoc& doc) {
    StaffSheetValues page = pageIn;
    DefaultStaffFormat& d = doc.m_defaultFormat;
    uint32_t mask = 0;
    WriteSpacingAndTime(page, opened, doc, mask);
    d.kind = static_cast<uint8_t>(page.scoreType);
    // The same kind rules as Apply, but run for every type without touching bar alignment, and a
    // drum type asks for a reformat at once.
    if (page.scoreType == kPipe) {
        page.keyIndex = 2;
    } else if (page.scoreType == kDrum) {
        page.showKeySignature = false;
        page.showSharpsCF = false;
        page.keyIndex = 0;
        doc.SetReformatPending();
    } else {
        page.showKeySignature = true;
        page.showSharpsCF = false;
    }
    d.key = KeyByte(page);
    // Flags are built from the page alone, with no title or part-group bit.
    uint16_t flags = page.autoFormat ? 0 : CStaff::kFlagManualFormat;
    if (page.alignBars) flags |= CStaff::kFlagAlignBars;
    if (page.pageBreak) flags |= CStaff::kFlagPageBreak;
    if (page.equalWidthBars) flags |= CStaff::kFlagEqualWidthBars;
    if (page.showInvisible) flags |= CStaff::kFlagShowInvisible;
    if (page.legendOnly) flags |= CStaff::kFlagLegendOnly;
    d.staffFlags = flags;
    WriteSound(page, doc);
    bool fontChanged = false;
    for (bool changed : page.fontChanged) fontChanged = fontChanged || changed;
    if (Has(flags, CStaff::kFlagManualFormat) || fontChanged) doc.SetReformatPending();
    doc.m_formatApplyMask = mask;
    doc.SetModifiedFlag(true);
    return mask;
}

}  // namespace vantra
