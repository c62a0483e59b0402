#include "view/KeymapChart.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

#include "input/CommandIds.h"
#include "input/CommandText.h"
#include "input/KeyBindingTable.h"
#include "input/KeyString.h"
#include "input/KeyboardPageModel.h"
#include "score/model/CStaff.h"
#include "view/EmbellishmentExpansion.h"

namespace vantra {
namespace {

// The command part of a name with the staff kind it is bound for
// ("Note.Right\t(Drums)" gives "Right (Drums)"), underscores shown as
// blanks: a drum tap and a pipe command on the same key stand apart on the
// chart. A name without a tag works on every staff and is shown as it is.
std::string CommandName(const std::string& name) {
    std::string shown = name.substr(0, name.find('\t'));
    if (const size_t dot = shown.find('.'); dot != std::string::npos) shown.erase(0, dot + 1);
    std::replace(shown.begin(), shown.end(), '_', ' ');
    switch (ContextOfName(name)) {
        case KeyboardPageModel::kPipes: return shown + " (Pipes)";
        case KeyboardPageModel::kDrums: return shown + " (Drums)";
        case KeyboardPageModel::kOther: return shown + " (Other)";
        case KeyboardPageModel::kCollection: return shown + " (Collection)";
        default: return shown;
    }
}

// The staff an entry's bar is typed on: the one its binding is for, pipes
// for a binding of every staff.
uint8_t StaffKindOf(const KeyBinding& binding) {
    switch (ContextOfName(binding.name)) {
        case KeyboardPageModel::kDrums: return CStaff::kKindDrum;
        case KeyboardPageModel::kOther: return CStaff::kKindOther;
        default: return CStaff::kKindPipe;
    }
}

std::optional<uint32_t> IdOf(const char* name) {
    const CommandInfo* info = FindCommandByName(name);
    return info != nullptr ? std::optional<uint32_t>(info->id) : std::nullopt;
}

std::string Typed(const char* name) {
    const std::optional<uint32_t> id = IdOf(name);
    return id ? FormatCommandId(*id) : std::string();
}

// The notes the chart writes a modifier on and after: the first takes the
// modifier, the others follow it (a tie's second note is the first again).
// They stand low on the staff, clear of the label over its top lines: low
// A and G on the pipes, E, D and C on other staffs, taps on the drums.
struct ChartNotes {
    std::string first, second, third;
};

ChartNotes NotesFor(uint8_t kind) {
    if (kind == CStaff::kKindDrum) return {Typed("DrumRightHand"), Typed("DrumLeftHand"), Typed("DrumRightHand")};
    if (kind == CStaff::kKindOther) return {Typed("NoteE"), Typed("NoteD"), Typed("NoteC")};
    return {Typed("NoteLowA"), Typed("NoteLowG"), Typed("NoteLowA")};
}

bool IsOneOf(const std::string& text, std::initializer_list<const char*> names) {
    const std::optional<uint32_t> id = ParseCommandId(text);
    return id && std::any_of(names.begin(), names.end(), [&](const char* name) { return IdOf(name) == id; });
}

// The embellishment an entry's command chooses (its index among the pipe
// embellishments and drum rudiments), -1 for any other command.
int EmbellishmentIndexOf(const std::string& text) {
    const std::optional<uint32_t> id = ParseCommandId(text);
    if (!id || *id < cmd::kEmbellishmentFirst || *id > cmd::kEmbellishmentLast) return -1;
    return static_cast<int>(*id - cmd::kEmbellishmentFirst);
}

bool IsPipeEmbellishment(const std::string& text) {
    const int index = EmbellishmentIndexOf(text);
    return index >= 0 && index < EmbellishmentExpansion::kPipeCount;
}

// The note an embellishment goes on, as a user would type it after the
// embellishment's key: a right hand tap for a drum rudiment; for a pipe
// embellishment the lowest melody note from low A up that takes it with
// gracenotes (low G last); nothing for one that brings its own melody note.
std::vector<std::string> HostNoteFor(int index) {
    if (index >= EmbellishmentExpansion::kDrumFirst) return {Typed("DrumRightHand")};
    if (index >= EmbellishmentExpansion::kOwnMelodyFirst) return {};
    constexpr int kLowA = 5;
    for (int pitch = kLowA; pitch <= EmbellishmentExpansion::kHighA + 1; ++pitch) {
        const int melody = pitch > EmbellishmentExpansion::kHighA ? EmbellishmentExpansion::kLowG : pitch;
        const EmbellishmentExpansion::Sequence sequence = EmbellishmentExpansion::Pipe(index, melody, -1, false);
        if (sequence.outcome == EmbellishmentExpansion::Outcome::Expand && !sequence.gracenotes.empty())
            return {FormatCommandId(cmd::kNoteLowestC + static_cast<uint32_t>(melody))};
    }
    return {};
}

// What an entry types by itself. The alternative D is a strike's D and
// types nothing without one: the chart strikes it. An embellishment waits
// for the note it goes on: the chart types one that shows it.
std::vector<std::string> EntryTyped(const std::string& text) {
    if (IsOneOf(text, {"AltD"})) return {Typed("Strike"), text};
    std::vector<std::string> typed{text};
    if (const int index = EmbellishmentIndexOf(text); index >= 0) {
        const std::vector<std::string> host = HostNoteFor(index);
        typed.insert(typed.end(), host.begin(), host.end());
    }
    return typed;
}

// A note, crotchet on the even places of a row and left at the entry
// value on the others, so that a row shows both.
std::vector<std::string> NoteTyped(const std::string& text, size_t place) {
    std::vector<std::string> typed = EntryTyped(text);
    if (place % 2 == 0) typed.push_back(Typed("ShapeQuarter"));
    return typed;
}

// A modifier on a note; a tie between two crotchets, a triplet of quavers
// and the dot-cut pairs with the note they take.
std::vector<std::string> ModifierTyped(const std::string& text, uint8_t kind) {
    const ChartNotes n = NotesFor(kind);
    const std::string quarter = Typed("ShapeQuarter");
    const std::string eighth = Typed("ShapeEighth");
    if (IsOneOf(text, {"Tie"})) return {n.first, quarter, text, n.first, quarter};
    // A roll ties its tap into the tap it releases into.
    if (IsOneOf(text, {"Roll"})) return {n.first, quarter, text, n.second, quarter};
    if (IsOneOf(text, {"Triplet", "TripletAlternate"})) return {n.first, eighth, text, n.second, eighth, n.third, eighth};
    if (IsOneOf(text, {"DotCut", "CutDot"})) return {n.first, eighth, text, n.second};
    return {n.first, text};
}

// A bar line or an ending, after a crotchet rest.
std::vector<std::string> BarEndingTyped(const std::string& text) { return {Typed("Rest"), Typed("ShapeQuarter"), text}; }

bool IsBarEnding(const std::string& text) {
    return IsOneOf(text, {"BarNone", "BarDotted", "BarSingle", "BarEndPart", "BarDouble", "BarBeginPart",
                          "BarEndRepeat", "BarBeginRepeat", "BarEndBeginRepeat", "FirstEnding", "SecondEnding"});
}

enum class Section { Notes, Modifiers, BarEndings };

// The staff a section writes an entry on. The chanter takes a sharp only
// on C and F and no flat: accidentals bound for every staff are shown on a
// staff of other instruments.
uint8_t SectionKindOf(const KeyBinding& binding, Section section) {
    const bool untagged = ContextOfName(binding.name) == KeyboardPageModel::kNoContext;
    if (section == Section::Modifiers && untagged && IsOneOf(binding.command, {"Sharp", "Flat"}))
        return CStaff::kKindOther;
    return StaffKindOf(binding);
}

std::vector<std::string> SectionTyped(Section section, const std::string& text, uint8_t kind, size_t place) {
    switch (section) {
        case Section::Notes: return NoteTyped(text, place);
        case Section::Modifiers: return ModifierTyped(text, kind);
        default: return BarEndingTyped(text);
    }
}

// The staffs an entry may be typed on, one bit a staff kind: the one it
// is bound for, or for an entry of every staff those of pitched notes (the
// notes it types are no drum taps).
unsigned StaffKindsOf(const KeyBinding& binding) {
    // A pipe embellishment bound for every staff goes on the pipes alone.
    if (IsPipeEmbellishment(binding.command)) return 1u << CStaff::kKindPipe;
    if (ContextOfName(binding.name) == KeyboardPageModel::kNoContext)
        return 1u << CStaff::kKindPipe | 1u << CStaff::kKindOther;
    return 1u << StaffKindOf(binding);
}

// The entries from start that make a row of the list of every entry, and
// the row's staff: up to four, ending before an entry that no staff of the
// earlier ones takes, so that every bar stands on a staff of its
// instrument; the pipes where they may.
std::vector<int> ListRow(const KeyBindingTable& table, int start, uint8_t& kind) {
    unsigned kinds = ~0u;
    std::vector<int> entries;
    for (int i = start; i < table.Count() && entries.size() < static_cast<size_t>(KeymapChart::kAllRow); ++i) {
        const unsigned both = kinds & StaffKindsOf(table.Binding(i));
        if (both == 0) break;
        kinds = both;
        entries.push_back(i);
    }
    kind = CStaff::kKindPipe;
    while ((kinds & 1u << kind) == 0) ++kind;
    return entries;
}

void AddSpacerUnlessFirst(std::vector<KeymapChartRow>& rows, bool first) {
    if (!first) rows.push_back({true, "", CStaff::kKindPipe, {}});
}

// How many of the entries from start make a row of at most most bars:
// as many as the line holds with each name over its own bar.
size_t RowLength(const KeyBindingTable& table, const std::vector<int>& entries, size_t start, size_t most) {
    for (size_t n = std::min(entries.size() - start, most); n > 1; --n) {
        const bool fits = std::all_of(entries.begin() + static_cast<std::ptrdiff_t>(start),
                                      entries.begin() + static_cast<std::ptrdiff_t>(start + n), [&](int entry) {
                                          return KeymapChart::BarFor(table, entry).name.size() <=
                                                 KeymapChart::kLineChars / n;
                                      });
        if (fits) return n;
    }
    return 1;
}

// A section's entries of one staff kind, in rows.
void AddSectionRows(std::vector<KeymapChartRow>& rows, const KeyBindingTable& table, Section section,
                    const std::vector<int>& entries, uint8_t kind, bool& first) {
    for (size_t start = 0; start < entries.size();) {
        AddSpacerUnlessFirst(rows, first);
        first = false;
        KeymapChartRow row{false, "", kind, {}};
        const size_t length = RowLength(table, entries, start, KeymapChart::kSectionRow);
        for (size_t i = start; i < start + length; ++i) {
            KeymapChartBar bar = KeymapChart::BarFor(table, entries[i]);
            bar.typed = SectionTyped(section, table.Binding(entries[i]).command, kind, i - start);
            row.bars.push_back(std::move(bar));
        }
        rows.push_back(std::move(row));
        start += length;
    }
}

void AddSection(std::vector<KeymapChartRow>& rows, const KeyBindingTable& table, const char* category,
                const char* heading, Section section) {
    std::array<std::vector<int>, 3> byKind;
    for (int i = 0; i < table.Count(); ++i) {
        const KeyBinding& binding = table.Binding(i);
        if (CategoryOf(binding.name) != category) continue;
        if (section == Section::BarEndings && !IsBarEnding(binding.command)) continue;
        byKind[SectionKindOf(binding, section)].push_back(i);
    }
    if (std::all_of(byKind.begin(), byKind.end(), [](const auto& entries) { return entries.empty(); })) return;
    rows.push_back({true, heading, CStaff::kKindPipe, {}});
    bool first = true;
    for (uint8_t kind : {CStaff::kKindPipe, CStaff::kKindDrum, CStaff::kKindOther})
        AddSectionRows(rows, table, section, byKind[kind], kind, first);
}

// Every entry in map order, in rows of four (fewer where the names are
// long) padded with empty bars.
void AddEveryEntry(std::vector<KeymapChartRow>& rows, const KeyBindingTable& table) {
    for (int start = 0; start < table.Count();) {
        rows.push_back({true, start == 0 ? "User Defined Shortcuts" : "", CStaff::kKindPipe, {}});
        KeymapChartRow row{false, "", CStaff::kKindPipe, {}};
        const std::vector<int> entries = ListRow(table, start, row.staffKind);
        const size_t length = RowLength(table, entries, 0, KeymapChart::kAllRow);
        for (size_t i = 0; i < std::min(length, entries.size()); ++i) {
            KeymapChartBar bar = KeymapChart::BarFor(table, entries[i]);
            bar.typed = EntryTyped(table.Binding(entries[i]).command);
            row.bars.push_back(std::move(bar));
        }
        // Past the last entry, or before one for another instrument, the row
        // is filled with empty bars.
        const size_t used = row.bars.size();
        row.bars.resize(length < entries.size() ? length : static_cast<size_t>(KeymapChart::kAllRow));
        rows.push_back(std::move(row));
        start += static_cast<int>(used);
    }
}

}  // namespace

KeymapChartBar KeymapChart::BarFor(const KeyBindingTable& table, int entry) {
    if (!table.IsValidIndex(entry)) return {};
    const KeyBinding& binding = table.Binding(entry);
    return {entry, binding.code != 0 ? GetKeyString(binding.code) : std::string(), CommandName(binding.name), {}};
}

std::vector<KeymapChartRow> KeymapChart::Build(const KeyBindingTable& table) {
    std::vector<KeymapChartRow> rows;
    rows.push_back({true, "Keyboard Map", CStaff::kKindPipe, {}});
    AddSection(rows, table, "Note", "Notes", Section::Notes);
    AddSection(rows, table, "NoteModifier", "Note Modifiers", Section::Modifiers);
    AddSection(rows, table, "Bar", "Bar Endings", Section::BarEndings);
    AddEveryEntry(rows, table);
    return rows;
}

}  // namespace vantra
