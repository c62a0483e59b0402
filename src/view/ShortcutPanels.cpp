/*
 * Backs the staff, bar and note panels. Each Load reads the selected object into a Values record,
 * together with an enable mask of the controls that apply. Each setter changes the object, keeps
 * Values in step and returns a copy taken before the change, or null when it changes nothing;
 * staff setters also report change flags through an out parameter. Load must run first, because
 * the setters work on the object it stored.
 */
#include "view/ShortcutPanels.h"

#include <algorithm>
#include <charconv>

#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/KeySignatureNames.h"
#include "score/model/TextHelpers.h"

namespace vantra {
namespace {

constexpr int kStaffTimeFlag = 0x1;
constexpr int kStaffPageFlags = 0x4;
constexpr int kStaffKeyFlags = 0x8;
constexpr int kStaffLayoutFlags = 0x10;
// Turning part grouping on reports the page flags; turning it off reports the layout flags as
// well.
constexpr int kStaffPartsOn = kStaffPageFlags;
constexpr int kStaffPartsOff = kStaffPageFlags | kStaffLayoutFlags;
constexpr int kStaffSampleFlag = 0x40;
constexpr uint32_t kOptionProportional = 0x20;
// A showBlankAnswer of exactly this value makes the staff panel load blank.
constexpr int kShowBlank = 2;

// The text of a list entry without its leading blanks.
std::string EntryValue(const std::string& entry) {
    const size_t start = entry.find_first_not_of(' ');
    // Only leading blanks go, so the entry "  C " yields "C ".
    return start == std::string::npos ? std::string() : entry.substr(start);
}

// The key list's item is the key byte's low four bits, as in the staff's
// sheet: on a drum staff, whose list has "None" first, key 0 is "None".
bool IsKeyOfList(int index, int staffKind) {
    // Only indices inside the list for the staff's kind count as keys; SetKey and Apply leave the
    // key alone for any other index.
    return index >= 0 && index < static_cast<int>(KeyListItems(staffKind).size());
}

}  // namespace

std::string TimeSignatureEntryText(int kind, int beats, int unit) {
    if (kind == kTimeSigCommon) return "  C ";
    if (kind == kTimeSigCut) return "  C|";
    if (kind == kTimeSigNone) return "  " + std::string(kTimeSigNoneText);
    return "  " + std::to_string(beats) + "/" + std::to_string(unit);
}

std::vector<std::string> KeyListItems(int staffKind) { return KeySignatureNames(staffKind == CStaff::kKindDrum); }

// ---------------------------------------------------------------- staff

void StaffPanel::Load(CStaff* staff, int showBlankAnswer) {
    m_staff = staff;
    m_values = Values();
    // Values is reset first, so a null staff or a blank answer leaves every control at its
    // default.
    if (staff == nullptr || showBlankAnswer == kShowBlank) return;
    m_values.pageBreak = staff->HasPageBreak() != 0;
    m_values.proportional = (staff->m_options & kOptionProportional) != 0;
    if (staff->IsTitleStaff()) {
        m_values.enableMask = kPageBreak;
        return;
    }
    int mask = kTime | kKey | kAlign | kShowKey | kPageBreak | kTempo | kAutoFormat | kProportional;
    m_values.staffKind = staff->GetKind();
    m_values.timeText = TimeSignatureEntryText(staff->m_timeSigKind, staff->m_beats, staff->m_beatUnit);
    m_values.autoFormat = staff->IsAutoFormat() != 0;
    m_values.alignBars = staff->IsAlignBars() != 0;
    m_values.multipleParts = staff->IsInPartGroup() != 0;
    // The low 16 bits of the answer can enable the parts box, and any bit set in the high 16 bits
    // disables the key list.
    if ((showBlankAnswer & 0xFFFF) == kPartsAllowed) mask |= kParts;
    m_values.keyIndex = staff->GetKeySignature();
    m_values.showKey = (staff->m_key & CBar::kKeyShown) != 0;
    // Pipe staffs keep their key; drum staffs show none.
    if (m_values.staffKind == CStaff::kKindPipe) mask &= ~kKey;
    if (m_values.staffKind == CStaff::kKindDrum) {
        mask &= ~(kKey | kShowKey);
        m_values.showKey = false;
    }
    // The mask narrows by kind: pipe staffs lose the key list, drum staffs lose the key list and
    // the show box, and other staffs lose only the show box.
    if (m_values.staffKind == CStaff::kKindOther) mask &= ~kShowKey;
    if ((showBlankAnswer >> 16) != 0) mask &= ~kKey;
    // Only the low byte of the tempo is shown; SetTempo writes that byte and keeps the high one.
    m_values.tempoText = std::to_string(staff->m_tempo & 0xFF);
    // Instruments are stored one-based, and 0 also reads as the first sample; an instrument past
    // the sample list selects nothing (-1).
    const int sample = staff->GetInstrument() == 0 ? 0 : staff->GetInstrument() - 1;
    m_values.sampleIndex = sample < static_cast<int>(m_samples.size()) ? sample : -1;
    if (!m_samples.empty()) mask |= kSample;
    m_values.enableMask = mask;
}

std::string StaffPanel::SampleName(const std::string& description) {
    const size_t tab = description.find('\t');
    return tab == std::string::npos ? description : description.substr(tab + 1);
}

int StaffPanel::SampleKind(const std::string& description) {
    // The kind comes from the description's first letter: 'P' gives pipe, 'D' gives drum, and
    // anything else, or an empty description, gives other.
    if (!description.empty() && description[0] == 'P') return CStaff::kKindPipe;
    if (!description.empty() && description[0] == 'D') return CStaff::kKindDrum;
    return CStaff::kKindOther;
}

std::unique_ptr<CStaff> StaffPanel::SetSample(int index, int& changeFlags) {
    if (m_staff == nullptr || index < 0 || index >= static_cast<int>(m_samples.size())) return nullptr;
    auto snapshot = Snapshot();
    m_staff->m_instrument = static_cast<uint8_t>(index + 1);
    changeFlags = kStaffSampleFlag;
    const int kind = SampleKind(m_samples[static_cast<size_t>(index)]);
    // Only a change of kind resets alignment and key and adds the key flags. Pipe gets key 2 and
    // no alignment. Drum aligns bars except on staff number 1 and gets key 0. Other shows its key,
    // turns SetShowSharpsCF off and stops aligning.
    if (kind != m_staff->GetKind()) {
        m_staff->SetStaffType(kind);
        changeFlags |= kStaffKeyFlags;
        if (kind == CStaff::kKindPipe) {
            m_staff->SetAlignBars(false);
            m_staff->SetKeySignature(2);
        } else if (kind == CStaff::kKindDrum) {
            m_staff->SetAlignBars(m_staff->GetStaffNumber() != 1);
            m_staff->SetKeySignature(0);
        } else {
            m_staff->SetShowKeySignature(true);
            m_staff->SetShowSharpsCF(false);
            m_staff->SetAlignBars(false);
        }
    }
    m_values.sampleIndex = index;
    return snapshot;
}

std::unique_ptr<CStaff> StaffPanel::Snapshot() const { return std::make_unique<CStaff>(*m_staff); }

std::unique_ptr<CStaff> StaffPanel::ChooseTimeSignature(const std::string& entry, int& changeFlags) {
    // An entry of blanks only changes nothing and returns null.
    if (m_staff == nullptr || EntryValue(entry).empty()) return nullptr;
    auto snapshot = Snapshot();
    // The staff's current beats and unit are passed along with the text. The shown text is then
    // rebuilt from what was stored, so the box shows the stored form and not the typed one.
    const TimeSignature time = vantra::ChooseTimeSignature(EntryValue(entry), m_staff->m_beats, m_staff->m_beatUnit);
    m_staff->m_timeSigKind = time.kind;
    m_staff->m_beats = time.beats;
    m_staff->m_beatUnit = time.unit;
    m_values.timeText = TimeSignatureEntryText(m_staff->m_timeSigKind, m_staff->m_beats, m_staff->m_beatUnit);
    changeFlags = kStaffTimeFlag;
    return snapshot;
}

std::unique_ptr<CStaff> StaffPanel::SetKey(int keyIndex, bool showKey, int& changeFlags) {
    if (m_staff == nullptr) return nullptr;
    auto snapshot = Snapshot();
    // For an index outside the list the staff's key stays as it is, but the show flag is still
    // applied and the index recorded.
    if (IsKeyOfList(keyIndex, m_staff->GetKind())) m_staff->SetKeySignature(keyIndex);
    m_staff->SetShowKeySignature(showKey);
    m_values.keyIndex = keyIndex;
    m_values.showKey = showKey;
    changeFlags = kStaffKeyFlags;
    return snapshot;
}

std::unique_ptr<CStaff> StaffPanel::SetAutoFormat(bool on, int& changeFlags) {
    if (m_staff == nullptr) return nullptr;
    auto snapshot = Snapshot();
    m_staff->SetAutoFormat(on);
    m_values.autoFormat = on;
    changeFlags = kStaffLayoutFlags;
    return snapshot;
}

std::unique_ptr<CStaff> StaffPanel::SetAlignBars(bool on, int& changeFlags) {
    if (m_staff == nullptr) return nullptr;
    auto snapshot = Snapshot();
    m_staff->SetAlignBars(on);
    m_values.alignBars = on;
    changeFlags = kStaffLayoutFlags;
    return snapshot;
}

std::unique_ptr<CStaff> StaffPanel::SetMultipleParts(bool on, int& changeFlags) {
    // Asking for the state the staff already has returns null before any snapshot is taken.
    if (m_staff == nullptr || on == (m_staff->IsInPartGroup() != 0)) return nullptr;
    auto snapshot = Snapshot();
    if (on) {
        // Turning grouping on sets only the continues-group flag; turning it off clears the whole
        // part-group mask.
        m_staff->m_flags |= CStaff::kFlagContinuesGroup;
    } else {
        m_staff->m_flags &= static_cast<uint16_t>(~CStaff::kMaskPartGroup);
    }
    m_values.multipleParts = on;
    changeFlags = on ? kStaffPartsOn : kStaffPartsOff;
    return snapshot;
}

std::unique_ptr<CStaff> StaffPanel::SetPageBreak(bool on, int& changeFlags) {
    if (m_staff == nullptr) return nullptr;
    auto snapshot = Snapshot();
    m_staff->SetPageBreak(on);
    m_values.pageBreak = on;
    changeFlags = kStaffPageFlags;
    return snapshot;
}

std::unique_ptr<CStaff> StaffPanel::SetProportional(bool on, int& changeFlags) {
    if (m_staff == nullptr) return nullptr;
    auto snapshot = Snapshot();
    m_staff->SetProportionalSpacing(on);
    m_values.proportional = on;
    changeFlags = kStaffPageFlags;
    return snapshot;
}

std::unique_ptr<CStaff> StaffPanel::SetTempo(const std::string& text, int& changeFlags) {
    if (m_staff == nullptr) return nullptr;
    int typed = 0;
    const char* end = text.data() + text.size();
    // from_chars must consume the whole text, so "12a", "+5" and text starting with a blank are
    // rejected, and so is empty text.
    const auto [ptr, ec] = std::from_chars(text.data(), end, typed);
    if (ptr != end || text.empty()) return nullptr;
    if (ec == std::errc::result_out_of_range) {
        // A number too long to fit still counts as typed: a negative one becomes kMinTypedTempo
        // and any other becomes kMaxTypedTempo.
        typed = text[0] == '-' ? kMinTypedTempo : kMaxTypedTempo;
    } else if (ec != std::errc()) {
        return nullptr;
    }
    typed = std::clamp(typed, kMinTypedTempo, kMaxTypedTempo);
    auto snapshot = Snapshot();
    // The typed tempo replaces the low byte and the high byte is kept.
    m_staff->m_tempo = static_cast<uint16_t>((m_staff->m_tempo & 0xFF00) | typed);
    m_values.tempoText = std::to_string(typed);
    changeFlags = kStaffKeyFlags;
    return snapshot;
}

// ---------------------------------------------------------------- bar

const std::vector<std::string>& BarPanel::EndingNames() {
    // An entry's position in this list is the bar-line type that Load reads and Apply sets.
    static const std::vector<std::string> names = {"none",         "dotted",       "single",
                                                   "thin-thick",   "double",       "thick-thin",
                                                   "right repeat", "left repeat",  "right-left repeat"};
    return names;
}

void BarPanel::Load(CBar* bar, int showBlankAnswer) {
    m_bar = bar;
    m_values = Values();
    CStaff* staff = bar != nullptr ? bar->GetStaff() : nullptr;
    // Unlike the staff panel, the bar panel loads blank for any non-zero answer.
    if (staff == nullptr || showBlankAnswer != 0 || staff->IsTitleStaff()) return;
    int mask = kTime | kKey | kAutoSize | kClef | kShowTime | kShowKey | kEnding;
    m_values.staffKind = staff->GetKind();
    m_values.timeText = TimeSignatureEntryText(bar->m_timeSigKind, bar->m_beats, bar->m_beatUnit);
    m_values.keyIndex = bar->m_key & CBar::kMaskKey;
    // The bar's show-key box is offered only when the staff shows its key.
    if ((staff->m_key & CBar::kKeyShown) == 0) mask &= ~kShowKey;
    if (m_values.staffKind == CStaff::kKindPipe || m_values.staffKind == CStaff::kKindDrum) mask &= ~kKey;
    m_values.autoSize = (bar->m_flags & 0x1000) != 0;
    m_values.showClef = bar->ShowsClef() != 0;
    m_values.showTime = bar->ShowsTimeSignature() != 0;
    m_values.showKey = (bar->m_key & CBar::kKeyShown) != 0;
    const int type = bar->GetBarLineType();
    // A bar-line type at or beyond kEndingCount selects no entry.
    m_values.ending = type < kEndingCount ? type : -1;
    m_values.enableMask = mask;
}

std::unique_ptr<CBar> BarPanel::Snapshot() const {
    auto snapshot = std::make_unique<CBar>();
    snapshot->AssignFrom(m_bar);
    snapshot->SetStaff(m_bar->GetStaff());
    return snapshot;
}

// The bar's beats, beat count, ticks and capacity follow from the time
// signature by the bar's own rule (compound eighths go in threes).
std::unique_ptr<CBar> BarPanel::ChooseTimeSignature(const std::string& entry) {
    if (m_bar == nullptr || EntryValue(entry).empty()) return nullptr;
    const std::string shown = TimeSignatureEntryText(m_bar->m_timeSigKind, m_bar->m_beats, m_bar->m_beatUnit);
    // Choosing the signature already shown changes nothing and returns null; EntryValue on both
    // sides ignores the leading blanks.
    if (EntryValue(shown) == EntryValue(entry)) return nullptr;
    auto snapshot = Snapshot();
    const TimeSignature time = vantra::ChooseTimeSignature(EntryValue(entry), m_bar->m_beats, m_bar->m_beatUnit);
    m_bar->SetTimeSignature(time.beats, time.unit);
    // The kind is stored after SetTimeSignature, so the chosen kind is what remains.
    m_bar->m_timeSigKind = time.kind;
    m_values.timeText = TimeSignatureEntryText(time.kind, time.beats, time.unit);
    return snapshot;
}

std::unique_ptr<CBar> BarPanel::Apply(const Values& controls) {
    if (m_bar == nullptr) return nullptr;
    auto snapshot = Snapshot();
    const int staffKind = m_bar->GetStaff() != nullptr ? m_bar->GetStaff()->GetKind() : CStaff::kKindPipe;
    if (IsKeyOfList(controls.keyIndex, staffKind)) m_bar->SetKeySignature(controls.keyIndex);
    m_bar->SetShowKeySignature(controls.showKey);
    m_bar->m_flags = controls.autoSize ? (m_bar->m_flags | 0x1000u) : (m_bar->m_flags & ~0x1000u);
    m_bar->SetShowClef(controls.showClef);
    m_bar->SetShowTimeSignature(controls.showTime);
    if (controls.ending >= 0 && controls.ending < kEndingCount) m_bar->SetBarLineType(controls.ending);
    // The old time text is kept because Apply leaves the time signature alone; only
    // ChooseTimeSignature changes it.
    const std::string timeText = m_values.timeText;
    m_values = controls;
    m_values.timeText = timeText;
    return snapshot;
}

// ---------------------------------------------------------------- note

std::vector<std::string> NotePanel::ValueItems(int staffKind) {
    // The items run Rest, then the kind's names, then Space: 5 on a drum staff, 23 on other staffs
    // and 11 on pipe staffs.
    std::vector<std::string> items = {"Rest"};
    std::vector<std::string> names;
    if (staffKind == CStaff::kKindDrum) {
        names = {"Right", "Left", "Both"};
    } else if (staffKind == CStaff::kKindOther) {
        names = {"B''", "A''", "G''", "F''", "E''", "D''", "C''", "B'", "A'", "G'", "F'",
                 "E'",  "D'",  "C'",  "B",   "A",   "G",   "F",   "E",   "D",   "C"};
    } else {
        names = {"Hi A", "Hi G", "F", "E", "D", "C", "B", "Lo A", "Lo G"};
    }
    items.insert(items.end(), names.begin(), names.end());
    items.push_back("Space");
    return items;
}

void NotePanel::Load(CNote* note, int showBlankAnswer) {
    m_note = note;
    m_values = Values();
    CBar* bar = note != nullptr ? note->GetBar() : nullptr;
    CStaff* staff = bar != nullptr ? bar->GetStaff() : nullptr;
    m_staffKind = staff != nullptr ? staff->GetKind() : -1;
    if (staff == nullptr || showBlankAnswer != 0 || staff->IsTitleStaff()) return;
    if (note->IsNonNote()) {
        // A non-note selects Space, the last item, and Load returns before any mask is set.
        m_values.valueIndex = static_cast<int>(ValueItems(m_staffKind).size()) - 1;
        return;
    }
    int mask = kShape | kManualDuration | kManualBeam | kValue | kBeat | kVariation;
    if (note->IsRest()) {
        m_values.valueIndex = 0;
        mask &= ~kManualBeam;
    } else if (m_staffKind == CStaff::kKindDrum) {
        // Drum pitches 7, 5 and 6 are Right, Left and Both; any other pitch selects nothing.
        m_values.valueIndex = note->m_pitch == 7 ? 1 : note->m_pitch == 5 ? 2 : note->m_pitch == 6 ? 3 : -1;
    } else if (m_staffKind == CStaff::kKindOther) {
        // The items run from high to low: here pitch 20 is item 1, B'', and pitch 0 is item 21, C.
        m_values.valueIndex = 21 - note->m_pitch;
    } else {
        // On pipe staffs pitch 12 is item 1, Hi A, and pitch 4 is item 9, Lo G.
        m_values.valueIndex = 13 - note->m_pitch;
    }
    if (note->IsGraceNote()) {
        // Grace shapes follow the six plain ones: shape s is item s + 6, or item s - 4 on drum
        // staffs, and ChooseShape inverts this.
        m_values.shapeIndex = m_staffKind == CStaff::kKindDrum ? note->m_shape - 4 : note->m_shape + 6;
    } else {
        int halvings = 0;
        // Counts halvings from 64, so durations 64, 32 down to 2 give items 0 to 5 and duration 1
        // gives item 6. A duration between two powers counts as the lower one, so 48 gives item 1.
        for (int d = 64; d > note->m_duration && d > 1; d /= 2) ++halvings;
        m_values.shapeIndex = halvings;
    }
    m_values.manualDuration = (note->m_flags & 0x10) != 0;
    m_values.manualBeam = note->HasManualBeam() != 0;
    // Item 1 means forced on, item 2 forced off and item 0 neither; SetBeat uses the same order.
    m_values.beatIndex = note->IsBeatForcedOn() ? 1 : note->IsBeatForcedOff() ? 2 : 0;
    // The boxes can only take a hand-made offset away; the chip box of a
    // drum staff sets and clears the chip.
    if (m_staffKind == CStaff::kKindDrum) {
        m_values.manualTail = note->HasChip() != 0;
        mask |= kManualTail;
    } else if (note->HasManualOffsetY() && !note->IsRest()) {
        m_values.manualTail = true;
        mask |= kManualTail;
    }
    if (note->HasManualOffsetX()) {
        m_values.manualHead = true;
        mask |= kManualHead;
    }
    mask |= kBeatDuration;
    m_values.beatText = std::to_string(note->m_playLength);
    m_values.autoLengthText = AutoLengthText(*note, *bar);
    // Marks belong to the first note of a group (on drum staffs to any note).
    int count = 0;
    const bool marks = bar->GetGroupStart(note, count) == note || m_staffKind == CStaff::kKindDrum;
    if (!marks) mask &= ~kVariation;
    m_values.enableMask = mask;
    if (marks) {
        // Each half of the mark word is one variation, the low half variation 0 and the high half
        // variation 1. The first non-empty half is shown, or none (-1).
        m_lowHalf = static_cast<uint16_t>(note->m_markWord & 0xFFFF);
        m_highHalf = static_cast<uint16_t>(note->m_markWord >> 16);
        m_values.variation = m_lowHalf != 0 ? 0 : m_highHalf != 0 ? 1 : -1;
        ChooseVariation(m_values.variation);
    }
}

// The part boxes say which parts an ending is played in: they are offered
// while the variation shown has an ending (repeat 1 or 2), and a part
// ticked without one would be lost.
void NotePanel::OfferParts() {
    // The part boxes need the variation box enabled as well as an ending ticked.
    const bool ending = (m_values.enableMask & kVariation) != 0 && (m_values.marks.repeat1 || m_values.marks.repeat2);
    m_values.enableMask = ending ? (m_values.enableMask | kParts) : (m_values.enableMask & ~kParts);
}

// The play length the note's value gives: its share of the bar's beats in
// thousandths, longer by 7/4 under a fermata.
std::string NotePanel::AutoLengthText(const CNote& note, const CBar& bar) {
    // Without the manual flag, the stored length is already the automatic one and is returned
    // unchanged. A zero capacity also returns it, so the division below never sees zero.
    if ((note.m_flags & CNote::kFlagManualPlayLength) == 0) return std::to_string(note.m_playLength);
    if (bar.m_capacity == 0) return std::to_string(note.m_playLength);
    int64_t length = 0;
    // A double-dotted note of duration 3 is measured as 3.5.
    if (note.IsDoubleDotted() && note.m_duration == 3) {
        length = static_cast<int64_t>(bar.m_beatCount * 3.5 * 1000.0 / bar.m_capacity);
    } else {
        // Duration 16 in a bar of 4 beats and capacity 64 gives 16 * 4 * 1000 / 64 = 1000, or 1750
        // under a fermata; the product is taken in 64 bits.
        length = static_cast<int64_t>(note.m_duration) * bar.m_beatCount * 1000 / bar.m_capacity;
    }
    if (note.HasFermata()) length = length * 7 / 4;
    return std::to_string(length);
}

std::unique_ptr<CNote> NotePanel::SetManualHead(bool on) {
    // The head box can only be cleared: turning it on, or clearing it while it is off, returns
    // null. Clearing resets the offset and withdraws the box.
    if (m_note == nullptr || on || !m_values.manualHead) return nullptr;
    auto snapshot = Snapshot();
    m_note->SetHeadOffset(0.0f);
    m_values.manualHead = false;
    m_values.enableMask &= ~kManualHead;
    return snapshot;
}

std::unique_ptr<CNote> NotePanel::SetManualTail(bool on, const std::string& chipText) {
    if (m_note == nullptr || on == m_values.manualTail) return nullptr;
    // Off drum staffs the box can only clear, which resets the tail offset and withdraws the box.
    // On drum staffs it sets or clears the chip, with chipText as the chip's text.
    if (m_staffKind != CStaff::kKindDrum && on) return nullptr;
    auto snapshot = Snapshot();
    if (m_staffKind == CStaff::kKindDrum) {
        m_note->SetThirdFlags(on ? 1u : 0u);
        m_note->SetUserText(on ? chipText : std::string());
    } else {
        m_note->SetTailOffset(0.0f);
        m_values.enableMask &= ~kManualTail;
    }
    m_values.manualTail = on;
    return snapshot;
}

std::unique_ptr<CNote> NotePanel::SetBeatDuration(const std::string& text) {
    // At most four digits are accepted, so stoi stays in range; empty text is allowed.
    if (m_note == nullptr || text.size() > 4 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) {
        return nullptr;
    }
    const int value = text.empty() ? 0 : std::stoi(text);
    if (value > kMaxBeatDuration) return nullptr;
    // Empty text, or the automatic length itself, returns the note to automatic play length; empty
    // text leaves the stored length as it is.
    const bool automatic = text.empty() || text == m_values.autoLengthText;
    auto snapshot = Snapshot();
    if (automatic) {
        m_note->m_flags &= ~CNote::kFlagManualPlayLength;
        if (!text.empty()) m_note->m_playLength = static_cast<uint16_t>(value);
    } else {
        m_note->m_flags |= CNote::kFlagManualPlayLength;
        m_note->m_playLength = static_cast<uint16_t>(value);
    }
    m_values.manualDuration = !automatic;
    m_values.beatText = std::to_string(m_note->m_playLength);
    return snapshot;
}

void NotePanel::ChooseVariation(int variation) {
    const uint16_t half = variation == 0 ? m_lowHalf : variation == 1 ? m_highHalf : 0;
    m_values.variation = variation;
    m_values.marks.repeat1 = (half & 0x1) != 0;
    m_values.marks.repeat2 = (half & 0x2) != 0;
    // Bits 0x1 and 0x2 are the two repeats, and 0x4 to 0x20 are the four parts.
    for (int i = 0; i < 4; ++i) m_values.marks.parts[static_cast<size_t>(i)] = (half & (0x4 << i)) != 0;
    OfferParts();
}

std::unique_ptr<CNote> NotePanel::SetMarks(int variation, const Marks& marks) {
    if (m_note == nullptr) return nullptr;
    auto snapshot = Snapshot();
    uint16_t half = 0;
    if (marks.repeat1 || marks.repeat2) {
        // A half is written only when there is an ending; it then also carries 0x800, and a
        // variation of -1 is taken as 0. Parts ticked without an ending are dropped.
        half = static_cast<uint16_t>((marks.repeat1 ? 0x1 : 0) | (marks.repeat2 ? 0x2 : 0) | 0x800);
        for (int i = 0; i < 4; ++i) {
            if (marks.parts[static_cast<size_t>(i)]) half = static_cast<uint16_t>(half | (0x4 << i));
        }
        if (variation < 0) variation = 0;
    }
    uint32_t word = 0;
    // The other half is kept from m_lowHalf or m_highHalf. With variation 1, repeat2 and part 0
    // ticked, the half is 0x806 and goes into the high 16 bits. A variation still below zero
    // clears both halves.
    if (variation == 0) word = static_cast<uint32_t>(m_highHalf) << 16 | half;
    if (variation == 1) word = static_cast<uint32_t>(half) << 16 | m_lowHalf;
    m_note->m_markWord = word;
    m_lowHalf = static_cast<uint16_t>(word & 0xFFFF);
    m_highHalf = static_cast<uint16_t>(word >> 16);
    m_values.variation = variation;
    // Without an ending the shown marks are reset as well, so no part stays ticked.
    m_values.marks = half != 0 ? marks : Marks();
    OfferParts();
    return snapshot;
}

std::unique_ptr<CNote> NotePanel::Snapshot() const { return std::make_unique<CNote>(*m_note, m_note->GetBar()); }

std::unique_ptr<CNote> NotePanel::ChooseValue(int index) {
    const int last = static_cast<int>(ValueItems(m_staffKind).size()) - 1;
    // Choosing the item already shown, or one outside the kind's list, returns null.
    if (m_note == nullptr || index == m_values.valueIndex || index < 0 || index > last) return nullptr;
    auto snapshot = Snapshot();
    if (index == 0) {
        m_note->m_pitch = CNote::kPitchRest;
        m_note->SetAccidental(CNote::kAccidentalNone);
    } else if (index == last) {
        m_note->m_pitch = CNote::kPitchNonNote;
        m_note->m_duration = 1;
    } else if (m_staffKind == CStaff::kKindDrum) {
        static constexpr int kDrumPitch[] = {0, 7, 5, 6};
        // On drum staffs the pitch is set through the bar for the note's whole group; the table
        // inverts Load's drum mapping.
        m_note->GetBar()->SetGroupPitch(m_note, kDrumPitch[index]);
    } else if (m_staffKind == CStaff::kKindOther) {
        // Item i becomes pitch 21 - i here and 13 - i on pipe staffs, which inverts Load's
        // mapping.
        m_note->m_pitch = static_cast<uint8_t>(21 - index);
    } else {
        m_note->m_pitch = static_cast<uint8_t>(13 - index);
        // C and F are played sharp on the chanter.
        if (!m_note->IsCOrF()) m_note->SetAccidental(CNote::kAccidentalNone);
        else if (m_note->GetAccidental() == CNote::kAccidentalNone) m_note->SetAccidental(CNote::kAccidentalSharp);
    }
    m_values.valueIndex = index;
    return snapshot;
}

std::unique_ptr<CNote> NotePanel::ChooseShape(int index) {
    if (m_note == nullptr || index == m_values.shapeIndex || index < 0) return nullptr;
    auto snapshot = Snapshot();
    if (index < 6) {
        if (m_note->IsGraceNote()) m_note->m_shape = 0;
        // Items 0 to 5 give durations 64, 32, 16, 8, 4 and 2; a grace note made plain drops its
        // grace shape.
        m_note->m_duration = static_cast<uint16_t>(2 << (5 - index));
    } else {
        m_note->SetAbbreviation(0);
        m_note->SetTuplet(0, 0, 0, 0);
        m_note->m_duration = CNote::kGraceDuration;
        // Item 7 gives shape 1 off drum staffs and shape 11 on drum staffs.
        m_note->m_shape = static_cast<uint8_t>((m_staffKind == CStaff::kKindDrum ? index + 10 : index) - 6);
    }
    m_values.shapeIndex = index;
    return snapshot;
}

std::unique_ptr<CNote> NotePanel::SetManualDuration(bool on) {
    if (m_note == nullptr) return nullptr;
    auto snapshot = Snapshot();
    m_note->m_flags = on ? (m_note->m_flags | 0x10u) : (m_note->m_flags & ~0x10u);
    m_values.manualDuration = on;
    return snapshot;
}

std::unique_ptr<CNote> NotePanel::SetManualBeam(bool on) {
    if (m_note == nullptr) return nullptr;
    auto snapshot = Snapshot();
    m_note->SetManualBeam(on);
    m_values.manualBeam = on;
    return snapshot;
}

std::unique_ptr<CNote> NotePanel::SetBeat(int beatIndex) {
    if (m_note == nullptr || beatIndex < 0 || beatIndex > 2) return nullptr;
    auto snapshot = Snapshot();
    // Item 2 forces the beat off; items 0 and 1 pass false or true to SetBeatForcedOn.
    if (beatIndex == 2) m_note->SetBeatForcedOff(true);
    else m_note->SetBeatForcedOn(beatIndex == 1);
    m_values.beatIndex = beatIndex;
    return snapshot;
}

}  // namespace vantra
