/*
 * Edits one bar through a copy of its staff. The constructor copies the staff, finds the bar's
 * copy in it and reads the page values from it. The bar and symbols handlers then change that
 * working bar as the user clicks, and the Finish calls fold the page state into its flags word.
 * TakeSound puts the Sound page's values into the working bar and keeps the numbers the user left
 * alone. Apply runs last: it copies time, flags, key and sound from the working bar into the live
 * bar and marks the document.
 */
#include "prefs/logic/BarSheet.h"

#include <algorithm>
#include <iterator>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "score/model/TextHelpers.h"
#include "prefs/logic/StaffSheet.h"

namespace vantra {
namespace {

// The flags OK on the bar page clears before it writes the page's own:
// the bar line with bits 0x10 and 0x20, and the layout flags 0x800 to 0x8000.
constexpr uint32_t kBarPageKeeps = 0xFFFF07C0;
// Bits 16 to 23 hold the eight symbol boxes. Shifting right by 16 puts segno at bit 0, which is
// the numbering ClickSymbol and Symbols() use.
constexpr uint32_t kSymbolBits = 0x00FF0000;
constexpr int kSymbolShift = 16;
// Segno, coda, fine and coda section stand alone; the other four combine.
constexpr unsigned kLoneSymbols = 0x0F;

// The sound values of a bar or staff as the Sound page shows them.
SoundPageValues SoundOf(int instrument, int32_t gracing, int32_t pointing, int32_t beating, uint16_t tempo) {
    SoundPageValues sound;
    // An instrument of 0 gives sample -1, shown as none chosen.
    sound.defaultSample = instrument - 1;
    sound.openness = gracing;
    sound.savedOpenness = gracing;
    sound.pointing = pointing;
    // The emphasis word keeps percent plus 50 in its low byte and one bit per beat from 0x100 up.
    // For example, 0x0346 reads as 70 - 50 = 20 percent with beats 0 and 1 on. A word of 0 reads
    // as 0 percent, not -50.
    sound.beatPercent = beating == 0 ? 0 : (beating & 0xFF) - 50;
    for (size_t i = 0; i < sound.beats.size(); ++i) sound.beats[i] = (beating & (0x100 << i)) != 0;
    // The tempo word packs the tempo in its low byte and the doubling tempo in its high byte.
    sound.tempo = tempo & 0xFF;
    sound.doublingTempo = tempo >> 8;
    return sound;
}

// Reverses SoundOf's emphasis: 20 percent with beats 0 and 1 gives 70 | 0x100 | 0x200 = 0x0346. A
// 0 percent page gives 50, never the 0 a bar may hold, which is why TakeSound writes back the
// opened word when the emphasis is unchanged.
int32_t EmphasisOf(const SoundPageValues& sound) {
    int32_t word = sound.beatPercent + 50;
    for (size_t i = 0; i < sound.beats.size(); ++i) {
        if (sound.beats[i]) word |= 0x100 << i;
    }
    return word;
}

}  // namespace

// Built once; index i labels symbol bit i.
const std::vector<std::string>& BarSheet::SymbolLabels() {
    static const std::vector<std::string> labels{
        " &Segno symbol", " &Coda symbol", " &fine (tune finishes here)", " C&oda section (marks the coda)",
        " &D.S. (Dal Segno, from the sign)", " D.C. (Da Capo, &from the beginning)", " &al fine (to the word fine)",
        " a&l coda (to the coda sign)"};
    return labels;
}

// The index is the bar-line type kept in the flags under kMaskBarLine, so the nine names cover
// types 0 to 8.
const std::vector<std::string>& BarSheet::BarLineNames() {
    static const std::vector<std::string> names{"none",   "dotted",       "single",      "thin-thick",       "double",
                                                "thick-thin", "right repeat", "left repeat", "right-left repeat"};
    return names;
}

BarSheet::BarSheet(const CBar& live) {
    const CStaff* owner = live.GetStaff();
    if (owner != nullptr) {
        // The whole owning staff is copied so the pages change the bar inside its staff. The bar's
        // copy is found by the live bar's index in its owner.
        m_staff = std::make_unique<CStaff>(*owner);
        m_bar = m_staff->GetBarAt(owner->GetBarIndex(&live));
    } else {
        m_staff = std::make_unique<CStaff>();
    }
    // Reached with no owner, and also when the copied staff yields no bar at that index. Either
    // way m_bar ends up pointing at a copy of the live bar held by m_staff.
    if (m_bar == nullptr) {
        // A bar outside any staff is edited in a staff of its own.
        m_bar = m_staff->m_bars.GetAt(m_staff->AddBar(std::make_unique<CBar>(live, m_staff.get())));
    }
    const uint32_t flags = m_bar->m_flags;
    m_page.timeText = StaffSheet::TimeText(m_bar->m_timeSigKind, m_bar->m_beats, m_bar->m_beatUnit);
    m_page.keyIndex = m_bar->m_key & CBar::kMaskKey;
    m_page.barLine = static_cast<int>(flags & CBar::kMaskBarLine);
    m_page.autoSize = (flags & CBar::kFlagAutoSize) != 0;
    m_page.keepTogether = (flags & CBar::kFlagKeepTogether) != 0;
    m_page.showClef = (flags & CBar::kFlagShowClef) != 0;
    m_page.showTime = (flags & CBar::kFlagShowTimeSignature) != 0;
    m_page.showKey = (m_bar->m_key & CBar::kKeyShown) != 0;
    // Staff rules come from the live owner when there is one, else from the working staff.
    const CStaff& staff = owner != nullptr ? *owner : *m_staff;
    // On pipe and drum staffs the key list is locked. The show-key box stays usable only on a pipe
    // staff that shows key signatures.
    if (staff.IsPipeStaff() || staff.IsDrumStaff()) {
        m_page.showKeyEnabled = staff.ShowsKeySignature() && !staff.IsDrumStaff();
        m_page.keyListEnabled = false;
    }
    m_page.keepTogetherEnabled = !staff.IsInPartGroup();
    m_symbols = (flags & kSymbolBits) >> kSymbolShift;
    // The raw instrument byte and emphasis word are kept so that TakeSound can write them back
    // untouched when the page leaves them as opened.
    m_openedInstrument = m_bar->m_instrument;
    m_openedBeating = m_bar->m_beating;
    m_openedSound = SoundOf(m_bar->m_instrument, m_bar->m_gracing, m_bar->m_pointing,
                            m_bar->m_beating, m_bar->m_tempo);
}

SoundPageValues BarSheet::StaffSound() const {
    const CStaff& staff = *m_staff;
    return SoundOf(staff.m_instrument, staff.m_gracing, staff.m_pointing, staff.m_beating, staff.m_tempo);
}

bool BarSheet::HadOwnSettings() const { return (m_bar->m_flags & CBar::kFlagOwnSettings) != 0; }

void BarSheet::TakeSound(const SoundPageValues& sound) {
    // Values that play as the staff plays take the staff's exact numbers. The live bar's
    // own-settings bit is later worked out by comparing it with the staff.
    if (SameSound(sound, StaffSound())) {
        // Played as the staff plays: the staff's own numbers, so that the bar
        // no longer counts as having settings of its own.
        const CStaff& staff = *m_staff;
        m_bar->m_gracing = staff.m_gracing;
        m_bar->m_pointing = staff.m_pointing;
        m_bar->m_beating = staff.m_beating;
        m_bar->m_instrument = staff.m_instrument;
        m_bar->m_tempo = staff.m_tempo;
        return;
    }
    m_bar->m_gracing = sound.openness;
    m_bar->m_pointing = sound.pointing;
    const bool sameEmphasis = sound.beatPercent == m_openedSound.beatPercent && sound.beats == m_openedSound.beats;
    m_bar->m_beating = sameEmphasis ? m_openedBeating : EmphasisOf(sound);
    // An unchanged sample keeps the opened byte. Otherwise the byte is the sample plus 1, so none
    // (-1) is stored as 0.
    m_bar->m_instrument = sound.defaultSample == m_openedSound.defaultSample
                              ? m_openedInstrument
                              : static_cast<uint8_t>(std::max(sound.defaultSample + 1, 0));
    m_bar->m_tempo = static_cast<uint16_t>(((sound.doublingTempo & 0xFF) << 8) | (sound.tempo & 0xFF));
}

bool BarSheet::SameSound(const SoundPageValues& a, const SoundPageValues& b) {
    return a.defaultSample == b.defaultSample && a.openness == b.openness && a.pointing == b.pointing &&
           a.beatPercent == b.beatPercent && a.beats == b.beats && a.tempo == b.tempo &&
           a.doublingTempo == b.doublingTempo;
}

BarSheet::~BarSheet() = default;

uint32_t BarSheet::WorkingFlags() const { return m_bar->m_flags; }

// The setters toggle only when the page value changes, so a flag and its page box stay in step as
// long as they matched when the constructor read them.
void BarSheet::ToggleFlag(uint32_t bit) { m_bar->m_flags ^= bit; }

void BarSheet::ForceAutoSize() {
    m_bar->m_flags |= CBar::kFlagAutoSize;
    m_page.autoSize = true;
}

void BarSheet::SetAutoSize(bool on) {
    if (on != m_page.autoSize) ToggleFlag(CBar::kFlagAutoSize);
    m_page.autoSize = on;
}

void BarSheet::SetKeepTogether(bool on) {
    if (on != m_page.keepTogether) ToggleFlag(CBar::kFlagKeepTogether);
    m_page.keepTogether = on;
    // Keep-together, clef, time and key changes all switch auto-size on, in both the flags and the
    // page; SetAutoSize and SetBarLine do not.
    ForceAutoSize();
}

void BarSheet::SetShowClef(bool on) {
    if (on != m_page.showClef) ToggleFlag(CBar::kFlagShowClef);
    m_page.showClef = on;
    ForceAutoSize();
}

void BarSheet::SetShowTime(bool on) {
    if (on != m_page.showTime) ToggleFlag(CBar::kFlagShowTimeSignature);
    m_page.showTime = on;
    ForceAutoSize();
}

void BarSheet::SetShowKey(bool on) {
    m_bar->SetShowKeySignature(on);
    m_page.showKey = on;
    ForceAutoSize();
}

void BarSheet::SetBarLine(int type) {
    m_page.barLine = type;
    m_bar->SetBarLineType(type);
}

void BarSheet::SetTimeText(const std::string& text) {
    m_page.timeText = text;
    TrimAndCheckEmpty(m_page.timeText);
    // The bar's current beats and unit are passed in as the values a "None" choice keeps.
    const TimeSignature time = ChooseTimeSignature(m_page.timeText, m_bar->m_beats, m_bar->m_beatUnit);
    m_bar->m_timeSigKind = static_cast<uint8_t>(time.kind);
    m_bar->SetTimeSignature(time.beats, time.unit);
}

void BarSheet::SetKeyIndex(int index) {
    m_page.keyIndex = index;
    m_bar->SetKeySignature(index);
}

void BarSheet::FinishBarPage() {
    uint32_t& flags = m_bar->m_flags;
    // The auto-spacing bit is saved before the mask can clear it and is ORed back at the end.
    const uint32_t carried = flags & CBar::kFlagAutoSpacing;
    // The mask keeps bits 0x40 to 0x400 and the upper 16 bits, so the symbol bits survive.
    // Everything else is cleared before the page's own layout flags and bar line are set.
    flags &= kBarPageKeeps;
    if (m_page.showTime) flags |= CBar::kFlagShowTimeSignature;
    if (m_page.showClef) flags |= CBar::kFlagShowClef;
    if (m_page.keepTogether) flags |= CBar::kFlagKeepTogether;
    if (m_page.autoSize) flags |= CBar::kFlagAutoSize;
    flags |= carried | (static_cast<uint32_t>(m_page.barLine) & CBar::kMaskBarLine);
    TrimAndCheckEmpty(m_page.timeText);
}

void BarSheet::ClickSymbol(int index, bool ticked) {
    // Indexes outside 0 to 7 are ignored.
    if (index < 0 || index >= kSymbolCount) return;
    const unsigned bit = 1u << index;
    if (!ticked) {
        m_symbols &= ~bit;
        return;
    }
    // Ticking one of bits 0 to 3 clears all eight boxes; ticking one of bits 4 to 7 clears only
    // bits 0 to 3. For example, 0x30 plus a ticked segno gives 0x01, and 0x01 plus a ticked al
    // fine (bit 6) gives 0x40.
    const unsigned excluded = (bit & kLoneSymbols) != 0 ? 0xFFu : kLoneSymbols;
    m_symbols = (m_symbols & ~excluded) | bit;
}

void BarSheet::FinishSymbolsPage() {
    // The low 16 bits are kept. m_symbols only ever holds bits 0 to 7, so bits 24 to 31 end as 0.
    m_bar->m_flags = (m_bar->m_flags & 0xFFFF) | (static_cast<uint32_t>(m_symbols) << kSymbolShift);
}

void BarSheet::Apply(CBar& live, CVantraDoc& doc) const {
    // The working bar holds the beats a chosen "None" kept.
    const TimeSignature time = ChooseTimeSignature(m_page.timeText, m_bar->m_beats, m_bar->m_beatUnit);
    live.m_timeSigKind = static_cast<uint8_t>(time.kind);
    live.SetTimeSignature(time.beats, time.unit);
    // The own-settings bit is worked out again below, so it does not count
    // as a change of the flags by itself.
    const uint32_t working = m_bar->m_flags;
    // Only a real change of the flags resets the note spacing and may ask for a reformat.
    if ((working & ~CBar::kFlagOwnSettings) != (live.m_flags & ~CBar::kFlagOwnSettings)) {
        // A bar with no clef, no auto-spacing, and both auto-size and keep-together set is changed
        // without a reformat request.
        const bool plainAutoBar = (working & (CBar::kFlagShowClef | CBar::kFlagAutoSpacing)) == 0 &&
                                  (working & CBar::kFlagAutoSize) != 0 && (working & CBar::kFlagKeepTogether) != 0;
        if (!plainAutoBar) doc.SetReformatPending();
        live.m_flags = working | CBar::kFlagAutoSpacing;
        live.m_noteSpacing = 0.0f;
    }
    live.m_key = m_bar->m_key;
    live.m_gracing = m_bar->m_gracing;
    live.m_pointing = m_bar->m_pointing;
    live.m_beating = m_bar->m_beating;
    live.m_instrument = m_bar->m_instrument;
    live.m_tempo = m_bar->m_tempo;
    // Own-settings is worked out from the live bar after its sound values are copied. The document
    // is marked modified even when nothing changed.
    live.SetOwnSettings(live.DiffersFromStaff() != 0);
    doc.SetModifiedFlag(true);
}

}  // namespace vantra
