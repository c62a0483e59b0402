/*
 * Builds the status-bar texts from score objects and keeps no state of its own. BarPane prefixes
 * the part and bar numbers to NoteText and ColourLegend. NoteText takes a name from NameOf, a
 * duration name from DurationName and the dot prefix, then adds a timing: either the note's stored
 * play length or the digits being typed. FillPane, LengthText and ShortBarText describe how full a
 * bar is, and TrackerTip turns a resized staff tracker's heights into the line-space tooltip.
 */
#include "view/StatusText.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/Text.h"
#include "score/draw/NoteDrawer.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

// Indexed by pitch modulo 7, so pitch 0 gives "C" and pitch 7 gives "C" again.
constexpr std::array<const char*, 7> kLetters = {"C", "D", "E", "F", "G", "A", "B"};

struct DurationNameEntry {
    int id;
    const char* text;
};

// Two names per note value, British first, at the string ids the duration
// names are looked up by (base id + name style + base duration).
constexpr std::array<DurationNameEntry, 13> kDurationNames = {{
    {32875, "Gracenote"},
    {32876, "Demisemiquaver"},
    {32877, "Thirtysecond"},
    {32878, "Semiquaver"},
    {32879, "Sixteenth"},
    {32882, "Quaver"},
    {32883, "Eighth"},
    {32890, "Crochet"},
    {32891, "Quarter"},
    {32906, "Minim"},
    {32907, "Half"},
    {32938, "Semibreve"},
    {32939, "Whole"},
}};

// Integer arithmetic of the timing texts; a tempo of 0 shows 0 instead of
// dividing by it.
int PerTempo(int value, int multiplier, int divisor) {
    if (divisor == 0) return 0;
    // The product is taken in long long so value times multiplier cannot overflow an int before
    // the division; the result truncates toward zero, e.g. 500 * 120 / 60 gives 1000.
    return static_cast<int>(static_cast<long long>(value) * multiplier / divisor);
}

}  // namespace

std::string StatusText::LengthText(int ticks) {
    static constexpr std::array<std::pair<int, const char*>, 6> kValues = {{
        {64, "semibreve"}, {32, "minim"}, {16, "crotchet"}, {8, "quaver"}, {4, "semiquaver"}, {2, "demisemiquaver"}}};
    // An exact single or dotted value wins first: 24 ticks is 16 * 3 / 2, so it gives "a dotted
    // crotchet".
    for (const auto& [value, name] : kValues) {
        if (ticks == value) return std::string("a ") + name;
        if (ticks == value * 3 / 2) return std::string("a dotted ") + name;
    }
    std::string text;
    // Otherwise the ticks are spent greedily from the largest value down, so 20 ticks gives "a
    // crotchet and a semiquaver"; 0 ticks gives an empty text.
    for (const auto& [value, name] : kValues) {
        for (; ticks >= value; ticks -= value) text += (text.empty() ? "a " : " and a ") + std::string(name);
    }
    // After the greedy loop fewer than 2 ticks are left, so a positive remainder can only be a
    // single tick.
    if (ticks > 0) text += (text.empty() ? "" : " and ") + std::string("a hemidemisemiquaver");
    return text;
}

std::string StatusText::ShortBarText(int barNumber, int missingTicks, bool underAnother, int beats, int beatUnit) {
    const std::string missing = LengthText(missingTicks);
    const std::string whole =
        underAnother ? "the bar above it" : "its " + std::to_string(beats) + "/" + std::to_string(beatUnit);
    return "Bar " + std::to_string(barNumber) + " is " + missing + " short of " + whole + ": add " + missing +
           ", or lengthen a note, to fill it.";
}

// Adding 7 before the second modulo keeps negative pitches in range: -1 gives ((-1 % 7) + 7) % 7 =
// 6, "B".
std::string StatusText::NoteLetter(int pitch) { return kLetters[static_cast<size_t>(((pitch % 7) + 7) % 7)]; }

std::string StatusText::DurationNameById(int id) {
    for (const DurationNameEntry& entry : kDurationNames) {
        if (entry.id == id) return entry.text;
    }
    return {};
}

std::string StatusText::FillPane(const CBar& bar) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d of %d", bar.m_filledTicks, bar.m_capacity);
    return buffer;
}

std::string StatusText::BarPane(const CBar& bar, const CNote* note, int noteNameBase, const TypedTiming& typed) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Part %2.0d, Bar %2.0d  ", bar.GetPartNumber(), bar.GetBarNumber());
    std::string text = buffer;
    if (note != nullptr) text += NoteText(*note, noteNameBase, typed) + ColourLegend(*note);
    return text;
}

// Says what the colour the view draws the note in means.
std::string StatusText::ColourLegend(const CNote& note) {
    switch (NoteDrawer::MeaningOf(note)) {
    case NoteDrawer::ColourMeaning::Beat:
        return "  (beat note: Highlight beat colour)";
    case NoteDrawer::ColourMeaning::PlacedByHand:
        return "  (placed by hand: Modified position colour)";
    default:
        return {};
    }
}

std::string StatusText::NameOf(const CNote& note, bool drum, bool& withDuration) {
    withDuration = true;
    if (note.IsRest()) {
        withDuration = false;
        return "Rest";
    }
    if (drum) {
        // Drum notes with a shape below 10 show pitch 5 as "L", pitch 6 as "B" and any other pitch
        // as "R", and keep their duration name; from shape 10 up the stroke text is shown without
        // one.
        if (note.m_shape < 10) return note.m_pitch == 5 ? "L" : note.m_pitch == 6 ? "B" : "R";
        withDuration = false;
        return note.GetDrumStrokeText();
    }
    return NoteLetter(note.m_pitch) + note.GetAccidentalText();
}

std::string StatusText::DurationName(const CNote& note, bool drum, int noteNameBase) {
    const int base = note.GetBaseDuration();
    // Grace notes off drum staffs skip the name-style offset. Any id missing from the table yields
    // an empty name.
    if (note.IsGraceNote() && !drum) return DurationNameById(kDurationNameBase + base);
    return DurationNameById(kDurationNameBase + noteNameBase + base);
}

std::string StatusText::DotPrefix(const CNote& note) {
    if (note.IsDoubleDotted()) return "Double Dotted ";
    if (note.IsDotted()) return "Dotted ";
    return {};
}

std::string StatusText::NoteText(const CNote& note, int noteNameBase, const TypedTiming& typed) {
    if (note.IsNonNote()) return "Space";
    const CStaff* staff = note.GetStaff();
    const bool drum = staff != nullptr && staff->IsDrumStaff();
    bool withDuration = true;
    const std::string name = NameOf(note, drum, withDuration);
    const std::string duration = withDuration ? DurationName(note, drum, noteNameBase) : std::string();
    // Only the low byte of m_tempo is the tempo. A note without a staff gets tempo 0, so PerTempo
    // shows 0 instead of dividing by it.
    const int tempo = staff != nullptr ? (staff->m_tempo & 0xFF) : 0;
    const std::string prefix = DotPrefix(note);
    if (typed.prefix != 0) {
        const int number = text::Atoi(typed.digits);
        // Typed milliseconds are converted to play length as number * tempo / 60: at tempo 120,
        // 500 ms shows 1000. Grace notes show the typed number unchanged.
        if (typed.milliseconds) {
            const int v = note.IsGraceNote() ? number : PerTempo(number, tempo, 60);
            char buffer[512];
            std::snprintf(buffer, sizeof buffer, "%s%s %s @ %d   [%sms]", prefix.c_str(), name.c_str(),
                          duration.c_str(), v, typed.digits.c_str());
            return buffer;
        }
        // Typed play length is converted to milliseconds as number * 60 / tempo: at tempo 120,
        // 1000 shows 500ms.
        const int m = note.IsGraceNote() ? number : PerTempo(number, 60, tempo);
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%s%s %s @ %s   [%dms]", prefix.c_str(), name.c_str(), duration.c_str(),
                      typed.digits.c_str(), m);
        return buffer;
    }
    const int n = note.m_playLength;
    // With nothing typed, the stored play length is shown with its milliseconds, worked out as in
    // the typed case.
    const int m = note.IsGraceNote() ? n : PerTempo(n, 60, tempo);
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s%s %s @ %d   [%dms]", prefix.c_str(), name.c_str(), duration.c_str(), n, m);
    return buffer;
}

std::string StatusText::TrackerTip(const TrackerSizes& t) {
    // Several staffs share the start height. Heights are negative, so dividing by -count gives a
    // positive spacing: -600 over 3 staffs gives 20, then 2.0 after the division by 10. A count of
    // 0 gives 0.
    float base = t.staffCount == 1 ? t.staffLineSpace / 10.0f
                                   : t.staffCount != 0 ? static_cast<float>(t.startHeight) / -t.staffCount / 10.0f
                                                       : 0.0f;
    // Removes the zoom and truncates to two decimal places; a zoom of 0 leaves the value as it is.
    if (t.zoomY != 0.0f) base = std::trunc(base / t.zoomY * 100.0f) / 100.0f;
    // The stretch factor is current height over start height, or 1 when the start height is 0.
    const float ratio = t.startHeight != 0 ? static_cast<float>(t.currentHeight) / static_cast<float>(t.startHeight)
                                           : 1.0f;
    // Adding 0 turns a negative zero into the 0.0 a user expects to read.
    return LineSpaceTip(static_cast<double>(base * ratio) + 0.0);
}

std::string StatusText::LineSpaceTip(double lineSpace) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Line space=%-3.1f", lineSpace);
    return buffer;
}

}  // namespace vantra
