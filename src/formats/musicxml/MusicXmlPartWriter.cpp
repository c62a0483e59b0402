#include "formats/musicxml/MusicXmlPartWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>

#include "formats/musicxml/CMusicXML.h"
#include "formats/musicxml/MusicXmlHeadingWriter.h"
#include "formats/musicxml/MusicXmlPageGeometry.h"
#include "formats/musicxml/MusicXmlText.h"
#include "formats/musicxml/MusicXmlValues.h"
#include "platform/Text.h"
#include "score/document/CVantraDoc.h"
#include "score/layout/BarNoteLayout.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/RepeatStructure.h"
#include "score/model/TextHelpers.h"

namespace vantra {

namespace {

constexpr const char* kMeasureBanner = "==========================[%d,%d]=============================";
constexpr int kMaxGrid = 1 << 20;

void AddText(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).text().set(value.c_str());
}

// The ending numbers of a note's marks; empty for marks without a number
// ("bis", the D.S. passes, parts alone, the close of an ending), which
// other programs have no ending for.
std::string EndingNumbers(uint32_t markWord) {
    const uint32_t bits = (markWord | (markWord >> 16)) & 3;
    switch (bits) {
        case 1:
            return "1";
        case 2:
            return "2";
        case 3:
            return "1, 2";
        default:
            return {};
    }
}

// Whether a note of the bar after its first closes the ending open in the
// low half: the ending the ending keys put over a bar ends with it.
bool ClosesEnding(const RepeatStructure& structure, const CBar& bar) {
    const auto open = CNote::kMarkOpenStart | CNote::kMarkOpenEnd;
    for (const auto& note : bar.m_notes) {
        if (note.get() != bar.m_notes.GetHead() && (structure.MarkOf(*note) & open) == CNote::kMarkOpenStart)
            return true;
    }
    return false;
}

// The low half of the marks of the note that opens the bar: its first
// melody note's, or its first gracenote's when only gracenotes lead to it.
uint32_t OpeningMark(const RepeatStructure& structure, const CBar& bar) {
    const CNote* first = bar.m_notes.GetHead();
    for (const auto& note : bar.m_notes) {
        if (note->m_markWord != 0 || !note->IsGraceNote()) return structure.MarkOf(*note) & 0xFFFF;
    }
    return first != nullptr ? structure.MarkOf(*first) & 0xFFFF : 0;
}

// The marks of the ending that opens the bar and runs to its end: the
// opening note's low half, or its high half (an ending inside the bar)
// when that ending opens with the bar and no note after closes it or opens
// another, given as an ending that does not run on past the bar.
uint32_t WholeBarEndingMark(const RepeatStructure& structure, const CBar& bar) {
    const uint32_t low = OpeningMark(structure, bar);
    if ((low & 3) != 0) return low;
    const CNote* opening = nullptr;
    for (const auto& note : bar.m_notes) {
        if (opening != nullptr) {
            const uint32_t later = structure.MarkOf(*note) >> 16;
            if ((later & 3) != 0 || (later & (CNote::kMarkOpenStart | CNote::kMarkOpenEnd)) == CNote::kMarkOpenStart ||
                (structure.MarkOf(*note) & 3) != 0)
                return low;
        } else if (note->m_markWord != 0 || !note->IsGraceNote()) {
            opening = note.get();
        }
    }
    const uint32_t high = opening != nullptr ? structure.MarkOf(*opening) >> 16 : 0;
    if ((high & 3) == 0 || (high & CNote::kMarkOpenEnd) == 0) return low;
    return high & 0x3FF;
}

int FifthsOf(const CBar& bar) {
    return std::min(bar.GetKeySignature(), 7);
}

}  // namespace

MusicXmlPartWriter::MusicXmlPartWriter(const CVantraDoc& doc, const MusicXmlExportOptions& options,
                                       MusicXmlHeadingWriter& headings, const MusicXmlPageGeometry& page,
                                       double millimeters, pugi::xml_node defaults)
    : m_doc(doc),
      m_options(options),
      m_headings(headings),
      m_page(page),
      m_millimeters(millimeters),
      m_defaults(defaults),
      m_structure(RepeatStructure::Of(doc.m_staffs)) {}

// Notes without a note element: symbols, and the note an abbreviated
// movement is printed as (the program's remark gives it back). The notes
// the movement plays, invisible here, are written as notes, so that other
// programs play them and the measure holds its time.
bool MusicXmlPartWriter::Skipped(const CNote& note) {
    return note.HasAbbreviation() || note.IsNonNote();
}

// The grid of the tuplets written: a tuplet opened inside another is not.
int MusicXmlPartWriter::GridOf(const std::vector<const CStaff*>& staffs) {
    int grid = 1;
    MusicXmlTupletRun tuplets;
    for (const CStaff* staff : staffs) {
        for (const auto& bar : staff->m_bars) {
            for (const auto& note : bar->m_notes) {
                if (note->IsGraceNote() || Skipped(*note) || !tuplets.Next(*note).start) continue;
                const int actual = tuplets.Actual();
                if (std::lcm(grid, actual) <= kMaxGrid) grid = std::lcm(grid, actual);
            }
        }
    }
    return grid;
}

// Whether every music staff is as high as the first and keeps as much room
// above its lines (within the rounding of a unit): then the distances
// between the systems say how high they are.
bool MusicXmlPartWriter::EquallyHigh(const std::map<int, std::vector<const CStaff*>>& staffsOfIndex) const {
    const CStaff* first = nullptr;
    for (const auto& [index, staffs] : staffsOfIndex) {
        for (const CStaff* staff : staffs) {
            if (first == nullptr) first = staff;
            if (std::abs(m_page.OwnHeight(*staff) - m_page.OwnHeight(*first)) > 0.5 ||
                std::abs(m_page.RoomAboveLines(*staff) - m_page.RoomAboveLines(*first)) > 0.5)
                return false;
        }
    }
    return true;
}

void MusicXmlPartWriter::Write(pugi::xml_node root) {
    pugi::xml_node partList = root.append_child("part-list");
    pugi::xml_node group = partList.append_child("part-group");
    group.append_attribute("type").set_value("start");
    group.append_attribute("number").set_value("1");
    AddText(group, "group-symbol", "bracket");

    std::map<int, std::vector<const CStaff*>> staffsOfIndex;
    for (const auto& staff : m_doc.m_staffs) {
        if (!staff->IsTitleStaff()) staffsOfIndex[staff->GetPartIndex()].push_back(staff.get());
    }
    for (const auto& [index, staffs] : staffsOfIndex) m_gridOfIndex[index] = GridOf(staffs);
    m_writeStaffHeights = staffsOfIndex.size() > 1 || !EquallyHigh(staffsOfIndex);
    FindOthersForwardRepeats();
    FindTunesWithoutRepeats();

    // The score's first staff, when it is a title staff, is written as credits.
    const CStaff* credited = m_doc.m_staffs.GetHead();
    for (const auto& owned : m_doc.m_staffs) {
        const CStaff& staff = *owned;
        if (staff.IsTitleStaff()) {
            if (&staff != credited) m_pendingTitles.push_back(&staff);
        } else {
            Part& part = PartFor(staff, root, partList);
            if (staff.GetPartIndex() == 0) m_catchUp.reset();
            WriteStaff(staff, part);
            if (staff.GetPartIndex() == 0 && !m_catchUp) m_catchUp = part.nextMeasure;
            m_previousMusicStaff = &staff;
        }
    }
    if (m_parts.empty()) WriteEmptyPart(root, partList);
    // Title staffs after the last system go at the end of the first part,
    // each with its height: no system's layout below gives it.
    pugi::xml_node last = m_parts.empty() ? pugi::xml_node() : m_parts.front()->element.last_child();
    for (const CStaff* title : m_pendingTitles) {
        if (last) WriteTitleStaff(last, *title, m_page.Of(*title).rect, 0, 0, true);
    }
    m_pendingTitles.clear();
    if (m_parts.size() < 2) {
        partList.remove_child(group);
    } else {
        pugi::xml_node stop = partList.append_child("part-group");
        stop.append_attribute("type").set_value("stop");
        stop.append_attribute("number").set_value("1");
    }
}

// A score without music staffs still needs one part with one measure.
void MusicXmlPartWriter::WriteEmptyPart(pugi::xml_node root, pugi::xml_node partList) {
    pugi::xml_node scorePart = partList.append_child("score-part");
    scorePart.append_attribute("id").set_value("P1");
    scorePart.append_child("part-name");
    pugi::xml_node part = root.append_child("part");
    part.append_attribute("id").set_value("P1");
    part.append_child("measure").append_attribute("number").set_value("1");
}

MusicXmlPartWriter::Part& MusicXmlPartWriter::PartFor(const CStaff& staff, pugi::xml_node root,
                                                      pugi::xml_node partList) {
    auto found = m_partOfIndex.find(staff.GetPartIndex());
    if (found != m_partOfIndex.end()) return *found->second;
    auto part = std::make_unique<Part>();
    const int number = static_cast<int>(m_parts.size()) + 1;
    part->id = "P" + std::to_string(number);
    pugi::xml_node scorePart = partList.append_child("score-part");
    scorePart.append_attribute("id").set_value(part->id.c_str());
    const int instrument = staff.GetInstrument() > 0 ? staff.GetInstrument() : 1;
    std::string name = m_options.instrumentName ? m_options.instrumentName(instrument) : std::string();
    if (name.empty()) name = staff.IsDrumStaff() ? "Drums" : (staff.IsPipeStaff() ? "Bagpipe" : "Instrument");
    // The part is named as a band names its sections (other programs show
    // the name before its staffs); a staff of another kind by its
    // instrument.
    AddText(scorePart, "part-name", staff.IsPipeStaff() ? "Pipes" : staff.IsDrumStaff() ? "Snare Drum" : name);
    pugi::xml_node scoreInstrument = scorePart.append_child("score-instrument");
    scoreInstrument.append_attribute("id").set_value((part->id + "-I" + std::to_string(instrument)).c_str());
    AddText(scoreInstrument, "instrument-name", name);
    part->element = root.append_child("part");
    part->element.append_attribute("id").set_value(part->id.c_str());
    part->nextMeasure = m_parts.empty() ? 1 : m_firstNumber.value_or(1);
    part->grid = m_gridOfIndex[staff.GetPartIndex()];
    part->notes.Reset(part->grid);
    Part& result = *part;
    m_partOfIndex[staff.GetPartIndex()] = part.get();
    m_parts.push_back(std::move(part));
    return result;
}

// ---------------------------------------------------------------- staffs and measures

// Bagpipe music writes the end repeat after the second ending, which
// other programs take for a repeat of that ending: where a first ending
// (not closed by a repeat) is followed, after bars both times share, by a
// second ending that the end repeat closes, the repeat sign goes to the
// end of the first ending for them. The program's own bar lines come back
// from the remarks written with both. A second ending right after the end
// repeat that closes the first (on this line or the line before) is played
// the second time through, and an end repeat that closes it is passed
// then: other programs get a plain bar line there.
void MusicXmlPartWriter::FindMovedRepeats(const CStaff& staff, const CBar* lineBefore) {
    const CBar* before = lineBefore;
    for (const auto& owned : staff.m_bars) {
        if (owned->HasNoNotes()) {
            // An end repeat in an empty bar after a bar line that ends a
            // part or a repeat repeats nothing. (An empty drum bar under
            // the pipes' bar with notes follows the pipes' bar line.)
            const CBar* leader = LeaderOf(*owned);
            if (leader != nullptr && !leader->HasNoNotes()) continue;
            const int after = before != nullptr ? before->GetBarLineType() : CBar::kBarLineSingle;
            const bool closed = after == CBar::kBarLineThinThick || after == CBar::kBarLineDouble ||
                                RepeatStructure::IsEndRepeat(after);
            if (owned->GetBarLineType() == CBar::kBarLineRightRepeat && closed && owned.get() == staff.GetLastBar())
                m_othersBarLine[owned.get()] = CBar::kBarLineSingle;
            continue;
        }
        const uint32_t opening = OpeningMark(m_structure, *owned);
        if ((opening & 0x3FF) == 2 && before != nullptr && before->GetBarLineType() == CBar::kBarLineRightRepeat &&
            m_othersBarLine.count(before) == 0) {
            const CBar* second = EndingEndBar(*owned, opening);
            if (second != nullptr && RepeatStructure::IsEndRepeat(second->GetBarLineType())) {
                m_othersBarLine[second] = RepeatStructure::PassedEndRepeat(second->GetBarLineType());
            }
        }
        before = owned.get();
    }
    for (const auto& owned : staff.m_bars) {
        const CBar& bar = *owned;
        const uint32_t mark = WholeBarEndingMark(m_structure, bar);
        if ((mark & 0x3FF) != 1) continue;
        const CBar* first = EndingEndBar(bar, mark);
        if (first->GetBarLineType() > CBar::kBarLineSingle) continue;
        for (const CBar* b = NextMeasureBar(*first); b != nullptr; b = NextMeasureBar(*b)) {
            const uint32_t opening = WholeBarEndingMark(m_structure, *b);
            if ((opening & 0x3FF) == 2) {
                const CBar* second = EndingEndBar(*b, opening);
                if (second != nullptr && RepeatStructure::IsEndRepeat(second->GetBarLineType())) {
                    m_othersBarLine[first] = CBar::kBarLineRightRepeat;
                    m_othersBarLine[second] = RepeatStructure::PassedEndRepeat(second->GetBarLineType());
                }
                break;
            }
            const bool marked = std::any_of(b->m_notes.begin(), b->m_notes.end(),
                                            [this](const auto& n) { return Mark(*n) != 0; });
            if (marked || b->GetBarLineType() > CBar::kBarLineSingle) break;
        }
    }
}

// The lines of each tune that has no end repeat.
void MusicXmlPartWriter::FindTunesWithoutRepeats() {
    std::vector<const CStaff*> tune;
    bool repeats = false;
    auto close = [&] {
        if (!repeats) m_unrepeated.insert(tune.begin(), tune.end());
        tune.clear();
        repeats = false;
    };
    for (const auto& staff : m_doc.m_staffs) {
        if (staff->IsTitleStaff()) {
            if (!staff->m_titleText.empty()) close();
            continue;
        }
        tune.push_back(staff.get());
        for (const auto& bar : staff->m_bars) {
            const int line = bar->GetBarLineType();
            repeats = repeats || RepeatStructure::IsEndRepeat(line);
        }
    }
    close();
}

// An end repeat with no start repeat goes back to the start of its part:
// after the last bar line that ends a part (a final or double bar line, or
// an end repeat), or the start of a later tune. Other programs go back elsewhere (MuseScore to
// a start repeat already played, and then plays on), so the part's first
// bar gets a start repeat for them alone.
void MusicXmlPartWriter::FindOthersForwardRepeats() {
    struct Walk {
        bool afterSection = false;  // a part-ending bar line or a later tune since the last repeat sign
        const CBar* first = nullptr;  // the first bar with notes after it
        bool started = false;
    };
    std::map<int, Walk> walks;
    bool newTune = false;
    for (const auto& staff : m_doc.m_staffs) {
        if (staff->IsTitleStaff()) {
            newTune = newTune || !staff->m_titleText.empty();
            continue;
        }
        Walk& walk = walks[staff->GetPartIndex()];
        if (newTune && walk.started) {
            walk.afterSection = true;
            walk.first = nullptr;
        }
        newTune = false;
        for (const auto& owned : staff->m_bars) {
            const CBar& bar = *owned;
            if (!bar.HasNoNotes()) {
                walk.started = true;
                // A second ending right after an end repeat is played the
                // second time through that repeat: no new part yet.
                const bool second = std::any_of(bar.m_notes.begin(), bar.m_notes.end(), [this](const auto& n) {
                    return EndingNumbers(Mark(*n)) == "2";
                });
                if (walk.afterSection && walk.first == nullptr && second) walk.afterSection = false;
                if (walk.afterSection && walk.first == nullptr) walk.first = &bar;
            }
            const int code = bar.GetBarLineType();
            if (RepeatStructure::IsEndRepeat(code)) {
                if (walk.first != nullptr) m_othersForward.insert(walk.first);
                walk.afterSection = code == CBar::kBarLineRightRepeat;
                walk.first = nullptr;
            } else if (code == CBar::kBarLineLeftRepeat) {
                walk.afterSection = false;
                walk.first = nullptr;
            } else if (code == CBar::kBarLineThinThick || code == CBar::kBarLineDouble) {
                walk.afterSection = walk.started;
                walk.first = nullptr;
            }
        }
    }
}

// The bar in which the ending the bar opens ends: its own, unless the
// ending runs on; then the bar of the note that closes it, of a bar line
// heavier than a single one, or before a bar that opens another ending,
// over the ends of lines (a line opening with the ending's continuation
// mark goes on with it); the part's last bar when none comes first.
const CBar* MusicXmlPartWriter::EndingEndBar(const CBar& bar, uint32_t mark) const {
    if (!(mark & CNote::kMarkOpenEnd)) return &bar;
    const auto closes = [this](const auto& note) {
        return (Mark(*note) & (CNote::kMarkOpenStart | CNote::kMarkOpenEnd)) == CNote::kMarkOpenStart;
    };
    for (const CBar* b = &bar;; b = NextMeasureBar(*b)) {
        if (b == &bar ? ClosesEnding(m_structure, *b) : std::any_of(b->m_notes.begin(), b->m_notes.end(), closes)) return b;
        if (b->GetBarLineType() > CBar::kBarLineSingle) return b;
        const CBar* next = NextMeasureBar(*b);
        if (next == nullptr || (OpeningMark(m_structure, *next) & 3) != 0) return b;
    }
}

// The bar after this one written as a measure: the next of its part, the
// empty bar that opens a line (its clef and key) passed over.
const CBar* MusicXmlPartWriter::NextMeasureBar(const CBar& bar) const {
    for (const CBar* b = NextBarOfPart(bar); b != nullptr; b = NextBarOfPart(*b)) {
        const CStaff& line = *b->GetStaff();
        if (b == line.GetFirstBar() && b->HasNoNotes() && line.GetNextBar(b) != nullptr) continue;
        return b;
    }
    return nullptr;
}

// The bar after this one in its part: on its line, else the first bar of
// the part's next line (none past a title that starts another tune).
const CBar* MusicXmlPartWriter::NextBarOfPart(const CBar& bar) const {
    const CStaff* staff = bar.GetStaff();
    if (staff == nullptr) return nullptr;
    if (const CBar* next = staff->GetNextBar(&bar)) return next;
    bool found = false;
    for (const auto& other : m_doc.m_staffs) {
        if (!found) {
            found = other.get() == staff;
            continue;
        }
        if (other->IsTitleStaff()) {
            if (!other->m_titleText.empty()) return nullptr;
            continue;
        }
        if (other->GetPartIndex() == staff->GetPartIndex()) return other->GetFirstBar();
    }
    return nullptr;
}

void MusicXmlPartWriter::WriteStaff(const CStaff& staff, Part& part) {
    FindMovedRepeats(staff, part.previousBar);
    if (&part != m_parts.front().get()) WriteFiller(part, *staff.GetFirstBar(), m_catchUp.value_or(1));
    bool first = true;
    for (const auto& owned : staff.m_bars) {
        const CBar& bar = *owned;
        const bool laterNotes = std::any_of(staff.m_bars.begin(), staff.m_bars.end(), [&](const auto& b) {
            return b.get() != &bar && !b->HasNoNotes();
        });
        // An empty drum staff under the pipes opens as the pipes' staff does.
        const CBar* leader = LeaderOf(bar);
        const bool leaderOpens = leader != nullptr && leader->HasNoNotes() && leader->GetStaff()->GetNextBar(leader) != nullptr &&
                                 std::any_of(leader->GetStaff()->m_bars.begin(), leader->GetStaff()->m_bars.end(),
                                             [](const auto& b) { return !b->HasNoNotes(); });
        if (first && bar.HasNoNotes() && &bar == staff.GetFirstBar() && (laterNotes || leaderOpens)) {
            // The empty first bar is the staff's opening bar line, not a
            // measure; beside notes of its group's other staffs (the drums'
            // roll-in under the pipes' opening bar, the pipes' pickup over
            // drums that come in after it), a measure silent here.
            part.previousBar = &bar;
            part.openingBar = &bar;
            const int code = bar.GetBarLineType();
            if (code == CBar::kBarLineLeftRepeat || code == CBar::kBarLineRightLeftRepeat)
                part.deferredForward = true;
            if (const long long rollIn = TimeBeside(bar); rollIn > 0) {
                WriteSilentMeasure(staff, bar, part, rollIn);
                first = false;
            }
            continue;
        }
        WriteMeasure(staff, bar, part, first);
        WriteLentEndingCopy(bar, part);
        first = false;
    }
}

// The staffs of the group of parts played together that the staff is in,
// top to bottom (the staff alone when it is in none).
std::vector<const CStaff*> MusicXmlPartWriter::GroupOf(const CStaff& staff) const {
    std::vector<const CStaff*> group;
    for (const auto& other : m_doc.m_staffs) {
        if (other->IsTitleStaff()) continue;
        if (!other->ContinuesPartGroup()) {
            if (std::find(group.begin(), group.end(), &staff) != group.end()) break;
            group.clear();
        }
        group.push_back(other.get());
    }
    if (std::find(group.begin(), group.end(), &staff) == group.end()) return {&staff};
    return group;
}

// The time of the notes beside an empty bar: of the bars at its place in
// the other staffs of its group (the drums' roll-in under the pipes'
// opening bar, which holds their clef, key and time alone); 0 where those
// bars are empty too.
long long MusicXmlPartWriter::TimeBeside(const CBar& bar) const {
    const CStaff* staff = bar.GetStaff();
    if (staff == nullptr) return 0;
    const int index = staff->GetBarIndex(&bar);
    long long longest = 0;
    for (const CStaff* other : GroupOf(*staff)) {
        const CBar* beside = other == staff ? nullptr : other->GetBarAt(index);
        if (beside == nullptr) continue;
        std::vector<const CNote*> notes;
        for (const auto& n : beside->m_notes) notes.push_back(n.get());
        longest = std::max(longest, Ticks(notes, 0, notes.size()));
    }
    return longest;
}

// The measure of a staff's empty opening bar beside notes of the other
// staffs of its group (a roll-in): the staff is silent through it (other
// programs show an empty measure), and it is left out of the bar count as
// a pickup is. The opening bar's own line ends it.
void MusicXmlPartWriter::WriteSilentMeasure(const CStaff& staff, const CBar& bar, Part& part, long long ticks) {
    const bool opensScore = !part.started && &part == m_parts.front().get() && part.nextMeasure == 1;
    if (opensScore) part.nextMeasure = 0;
    pugi::xml_node measure = BeginMeasure(part, bar);
    if (!measure.attribute("implicit")) measure.append_attribute("implicit").set_value("yes");
    FollowLeader(measure, bar, 0, part);
    WritePrint(measure, staff, part);
    WriteAttributes(measure, staff, bar, part, true);
    part.started = true;
    if (!m_pendingTitles.empty()) WritePendingTitles(measure, staff);
    pugi::xml_node forward = measure.append_child("forward");
    AddText(forward, "duration", std::to_string(ticks * part.grid));
    AddText(forward, "voice", "1");
    AddText(forward, "staff", "1");
    part.openingBar = nullptr;
    WriteRightBarline(measure, bar, part);
    part.previousBar = &bar;
    part.afterRollIn = true;
}

// A measure of a staff under the first of its group (the drums under the
// pipes) takes the number the first staff's measure at its place has, and
// is left out of the bar count as that one is: every part numbers its
// measures alike.
void MusicXmlPartWriter::FollowLeader(pugi::xml_node measure, const CBar& bar, size_t index, Part& part) {
    m_measuresOf[&bar].push_back(measure);
    const CBar* leader = LeaderOf(bar);
    const auto found = leader != nullptr ? m_measuresOf.find(leader) : m_measuresOf.end();
    if (found == m_measuresOf.end() || index >= found->second.size()) return;
    const pugi::xml_node own = found->second[index];
    const int number = own.attribute("number").as_int();
    measure.attribute("number").set_value(number);
    measure.remove_attribute("implicit");
    if (own.attribute("implicit")) measure.append_attribute("implicit").set_value("yes");
    part.nextMeasure = number + 1;
}

// Whether the note opens an ending lent to other parts ("2 of 2" over the
// end of part 1): its own part plays it every time, so other programs get
// no ending there.
bool MusicXmlPartWriter::OpensLentEnding(const CNote& note) const {
    const RepeatStructure::Ending* ending = m_structure.EndingOpenedBy(note);
    return ending != nullptr && ending->lent;
}

// After the end repeat of a part whose first ending gives way, the second
// time, to a second ending lent by another part, the lent bars are written
// again as that part's second ending, for other programs only (each
// measure led by a remark that the program's reader passes over): they
// then play the part as a piper does. Only a score of one part: the parts
// beside it would need the same measures.
void MusicXmlPartWriter::WriteLentEndingCopy(const CBar& bar, Part& part) {
    const int line = bar.GetBarLineType();
    if (m_gridOfIndex.size() > 1 || (line != CBar::kBarLineRightRepeat && line != CBar::kBarLineRightLeftRepeat)) return;
    const std::vector<RepeatStructure::Bar>& bars = m_structure.Bars();
    const auto at = std::find_if(bars.begin(), bars.end(), [&](const RepeatStructure::Bar& b) { return b.bar == &bar; });
    if (at == bars.end()) return;
    const RepeatStructure::Ending* lent = m_structure.LentEndingFor(static_cast<size_t>(at - bars.begin()));
    if (lent == nullptr) return;
    const size_t from = m_structure.Notes()[lent->first].bar;
    const size_t to = m_structure.StretchEnd(from);
    const CBar* previous = part.previousBar;
    pugi::xml_node measure;
    for (size_t b = from; b <= to; ++b) {
        const CBar& copied = *bars[b].bar;
        if (copied.GetStaff() == nullptr) continue;
        std::vector<const CNote*> notes;
        for (const auto& n : copied.m_notes) notes.push_back(n.get());
        measure = BeginMeasure(part, copied);
        measure.remove_attribute("width");
        pugi::xml_node remark = measure.append_child(pugi::node_comment);
        remark.set_value(MusicXmlText::kCopyMark);
        WriteNotes(measure, *copied.GetStaff(), copied, part, notes, 0, notes.size(), false);
        if (b == from) {
            pugi::xml_node barline = measure.insert_child_after("barline", remark);
            barline.append_attribute("location").set_value("left");
            pugi::xml_node ending = barline.append_child("ending");
            ending.append_attribute("number").set_value("2");
            ending.append_attribute("type").set_value("start");
            ending.text().set(FormatRepeatEndingLabel(static_cast<uint16_t>(lent->mark)).c_str());
        }
    }
    if (measure) {
        pugi::xml_node barline = measure.append_child("barline");
        barline.append_attribute("location").set_value("right");
        AddText(barline, "bar-style", "light-light");
        pugi::xml_node ending = barline.append_child("ending");
        ending.append_attribute("number").set_value("2");
        ending.append_attribute("type").set_value("stop");
    }
    part.previousBar = previous;
}

pugi::xml_node MusicXmlPartWriter::BeginMeasure(Part& part, const CBar& bar) {
    std::string banner = text::Replace(
        kMeasureBanner, "%d,%d", std::to_string(m_parts.size()) + "," + std::to_string(part.nextMeasure));
    part.element.append_child(pugi::node_comment).set_value(banner.c_str());
    pugi::xml_node measure = part.element.append_child("measure");
    measure.append_attribute("number").set_value(part.nextMeasure);
    if (part.nextMeasure == 0) measure.append_attribute("implicit").set_value("yes");
    // Every bar as laid out, so that a reader keeps the widths (and with the
    // system breaks, the bars of each line); the first measure of a staff
    // also holds its clef and key, and so the room of an empty opening bar
    // that is not written. Bars are laid out at the document's zoom; the
    // file gives them at the paper's scale.
    const CBar* opening = OpeningBefore(bar, part);
    const int left = opening != nullptr ? opening->m_rect.left : bar.m_rect.left;
    measure.append_attribute("width").set_value(WidthInTenths(bar, left));
    if (&part == m_parts.front().get()) {
        // The first part's first measures: of the score, and of the line
        // the parts after it catch up with.
        if (!m_firstNumber) m_firstNumber = part.nextMeasure;
        if (!m_catchUp) m_catchUp = part.nextMeasure;
    }
    ++part.nextMeasure;
    return measure;
}

// The staff's empty opening bar when the bar follows it: the measure of
// the bar holds it too.
const CBar* MusicXmlPartWriter::OpeningBefore(const CBar& bar, const Part& part) {
    const CBar* opening = part.openingBar;
    const CStaff* staff = bar.GetStaff();
    const bool before = opening != nullptr && staff != nullptr && opening->GetStaff() == staff &&
                        staff->GetNextBar(opening) == &bar;
    return before ? opening : nullptr;
}

// The bar's width from left, in tenths. Its edges are taken as parts of
// the staff's line from the start of its bars, and the line as wide as the
// page's width between the margins the file gives: the widths of a line
// add up to that width, and a reader that sets the bars over its own staff
// in proportion writes them back alike, at any zoom.
int MusicXmlPartWriter::WidthInTenths(const CBar& bar, int left) const {
    const CStaff* staff = bar.GetStaff();
    const CBar* first = staff != nullptr ? staff->GetFirstBar() : nullptr;
    const int origin = first != nullptr ? first->m_rect.left : left;
    const int span = staff != nullptr ? staff->m_rect.right - origin : 0;
    if (span <= 0) return static_cast<int>(m_headings.UnitsToTenths(m_page.FromZoom(bar.m_rect.Width())));
    const PageSettings& page = m_doc.m_pageSettings;
    // In whole tenths: the widths of a full line add up to it exactly, and
    // a reader that shares the line by them places each bar line where it
    // stood, so that the same widths come out again.
    const double line = static_cast<double>(std::llround(m_headings.UnitsToTenths(page.paperSize.cx) -
                                                         m_headings.UnitsToTenths(page.margins.left) -
                                                         m_headings.UnitsToTenths(page.margins.right)));
    const auto edge = [&](int x) { return std::llround(static_cast<double>(x - origin) * line / span); };
    return static_cast<int>(edge(bar.m_rect.right) - edge(left));
}

void MusicXmlPartWriter::WriteMeasure(const CStaff& staff, const CBar& bar, Part& part, bool firstOfStaff) {
    std::vector<const CNote*> notes;
    for (const auto& n : bar.m_notes) notes.push_back(n.get());
    if (IsPickup(bar, part)) part.nextMeasure = 0;
    const bool laterPickup = IsLaterPickup(staff, bar, part);
    std::vector<size_t> starts = InsideBarStarts(bar, notes);
    starts.insert(starts.begin(), 0);
    starts.push_back(notes.size());
    // Bagpipe music writes the end repeat after the second ending, here
    // inside the bar: other programs get it before the second ending.
    Split split;
    for (size_t s = 1; s + 1 < starts.size(); ++s) {
        const EndingLead lead = FindEndingLead({notes.begin() + starts[s], notes.begin() + starts[s + 1]});
        if (lead.note != nullptr && EndingNumbers(Mark(*lead.note)) == "2" &&
            bar.GetBarLineType() == CBar::kBarLineRightRepeat) {
            split.repeatBack = s - 1;
            m_othersBarLine[&bar] = CBar::kBarLineSingle;
        }
    }
    for (size_t s = 0; s + 1 < starts.size(); ++s) split.ticks.push_back(Ticks(notes, starts[s], starts[s + 1]));
    // The empty bar of a staff under the pipes is split as the pipes' bar is.
    if (const CBar* leader = LeaderOf(bar); leader != nullptr && m_splits.count(leader) != 0 && notes.empty()) {
        split = m_splits[leader];
        starts.assign(split.ticks.size() + 1, 0);
        if (split.repeatBack && bar.GetBarLineType() == CBar::kBarLineRightRepeat)
            m_othersBarLine[&bar] = CBar::kBarLineSingle;
    } else if (split.ticks.size() > 1) {
        m_splits[&bar] = split;
    }
    std::vector<pugi::xml_node> measures;
    for (size_t s = 0; s + 1 < starts.size(); ++s) {
        if (s == 0 && m_othersForward.count(&bar) != 0 && !part.deferredForward) {
            part.deferredForward = true;
            part.othersForward = true;
        }
        pugi::xml_node measure = BeginMeasure(part, bar);
        measures.push_back(measure);
        if (s == 0 && laterPickup) measure.append_attribute("implicit").set_value("yes");
        if (s > 0 && !measure.attribute("implicit")) measure.append_attribute("implicit").set_value("yes");
        FollowLeader(measure, bar, s, part);
        if (s == 0) {
            if (firstOfStaff) WritePrint(measure, staff, part);
            WriteAttributes(measure, staff, bar, part, firstOfStaff);
            part.started = true;
            if (!m_pendingTitles.empty()) WritePendingTitles(measure, staff);
        }
        const NotesWritten done = WriteNotes(measure, staff, bar, part, notes, starts[s], starts[s + 1], s > 0);
        if (done.count == 0) {
            // A bar without notes takes no time when played (a bar holding
            // only a text or a mark, an empty bar after a part's end): the
            // shortest measure, which other programs play as no time either.
            // Where other parts stand beside it, its bar's whole time, as
            // the measures beside it have (or the time of the pipes'
            // measure it stands under).
            WriteLeftBarline(measure, part, nullptr, 0, s > 0);
            pugi::xml_node forward = measure.append_child("forward");
            long long whole = m_gridOfIndex.size() > 1 ? static_cast<long long>(bar.m_capacity) : 0;
            if (const CBar* leader = LeaderOf(bar); leader != nullptr) {
                std::vector<const CNote*> beside;
                for (const auto& n : leader->m_notes) beside.push_back(n.get());
                if (const long long ticks = Ticks(beside, 0, beside.size()); ticks > 0) whole = ticks;
            } else if (const long long beside = TimeBeside(bar); beside > 0) {
                whole = beside;
            }
            const long long ticks = split.ticks.size() > 1 ? split.ticks[s] : whole;
            AddText(forward, "duration", std::to_string(ticks > 0 ? ticks * part.grid : 1));
            AddText(forward, "voice", "1");
            AddText(forward, "staff", "1");
        }
        if (s + 2 < starts.size()) WriteInsideBarRight(measure, part, split.repeatBack == s);
    }
    if (measures.size() > 1) ShareWidth(measures, split.ticks);
    WriteRightBarline(measures.back(), bar, part);
    part.previousBar = &bar;
    part.afterRollIn = false;
}

// The time the written notes [from, to) take, in ticks.
long long MusicXmlPartWriter::Ticks(const std::vector<const CNote*>& notes, size_t from, size_t to) {
    long long ticks = 0;
    for (size_t k = from; k < to; ++k) {
        if (!notes[k]->IsGraceNote() && !Skipped(*notes[k])) ticks += notes[k]->m_duration;
    }
    return ticks;
}

// The staffs a part group's first staff leads (drums under the pipes) and
// the bars at the place of this one in them: its own bar's place in the
// staff that leads its group, or none when its staff leads none.
const CBar* MusicXmlPartWriter::LeaderOf(const CBar& bar) const {
    const CStaff* staff = bar.GetStaff();
    if (staff == nullptr || !staff->ContinuesPartGroup()) return nullptr;
    const CStaff* leader = nullptr;
    for (const auto& other : m_doc.m_staffs) {
        if (other.get() == staff) break;
        if (!other->IsTitleStaff() && !other->ContinuesPartGroup()) leader = other.get();
    }
    return leader != nullptr ? leader->GetBarAt(staff->GetBarIndex(&bar)) : nullptr;
}

// Whether the bar may be split into measures: in a score of one part, or
// when every other part stands beside it in its group with an empty bar
// there (drum staffs put under the pipes before any drum notes), which is
// split alike; not where other parts would fill the measures with bars of
// their own, nor the first bar of a line, nor a bar of tuplets.
bool MusicXmlPartWriter::MaySplit(const CBar& bar) const {
    if (m_gridOfIndex.size() <= 1) return true;
    const CStaff* staff = bar.GetStaff();
    if (staff == nullptr || staff->ContinuesPartGroup() || &bar == staff->GetFirstBar()) return false;
    if (std::any_of(bar.m_notes.begin(), bar.m_notes.end(), [](const auto& n) { return n->IsTuplet(); })) return false;
    const int index = staff->GetBarIndex(&bar);
    size_t beside = 0;
    bool after = false;
    for (const auto& other : m_doc.m_staffs) {
        if (!after) {
            after = other.get() == staff;
            continue;
        }
        if (!other->ContinuesPartGroup()) break;
        const CBar* under = other->GetBarAt(index);
        if (under == nullptr || !under->HasNoNotes()) return false;
        ++beside;
    }
    return beside + 1 == m_gridOfIndex.size();
}

// Where the bar's notes are split into measures (after the first, which
// starts at 0): an ending that opens inside the bar starts a measure (with
// the gracenotes that lead to its note), and an ending of the marks' high
// half (one that opens and closes inside its bar) ends one after its last
// note: its note alone unless drawn open at its end, then up to the note
// that closes it or opens another ending. Every measure holds a note
// written.
std::vector<size_t> MusicXmlPartWriter::InsideBarStarts(const CBar& bar, const std::vector<const CNote*>& notes) const {
    std::vector<size_t> starts;
    if (!MaySplit(bar)) return starts;
    const auto opens = [this](const CNote& note) { return !EndingNumbers(Mark(note)).empty(); };
    const auto high = [this](const CNote& note) { return Mark(note) >> 16; };
    for (size_t i = 0; i < notes.size(); ++i) {
        if (Skipped(*notes[i]) || !opens(*notes[i])) continue;
        size_t from = i;
        while (from > 0 && notes[from - 1]->IsGraceNote() && notes[from - 1]->m_markWord == 0) --from;
        starts.push_back(from);
        if ((high(*notes[i]) & 3) == 0) continue;
        size_t last = i;
        if (high(*notes[i]) & CNote::kMarkOpenEnd) {
            for (size_t k = i + 1; k < notes.size() && !opens(*notes[k]); ++k) {
                last = k;
                if ((high(*notes[k]) & (CNote::kMarkOpenStart | CNote::kMarkOpenEnd)) == CNote::kMarkOpenStart) break;
            }
        }
        while (last + 1 < notes.size() && notes[last]->IsGraceNote()) ++last;
        starts.push_back(last + 1);
    }
    // A measure without a note written (or with gracenotes alone) is none.
    const auto written = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            if (!Skipped(*notes[k]) && !notes[k]->IsGraceNote()) return true;
        }
        return false;
    };
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<size_t> kept;
    size_t from = 0;
    for (size_t start : starts) {
        if (start == 0 || start >= notes.size() || !written(from, start)) continue;
        kept.push_back(start);
        from = start;
    }
    while (!kept.empty() && !written(kept.back(), notes.size())) kept.pop_back();
    return kept;
}

// The bar's width shared among its measures by the time they take (whole
// tenths, adding up to the bar's).
void MusicXmlPartWriter::ShareWidth(const std::vector<pugi::xml_node>& measures, const std::vector<long long>& ticks) {
    const long long width = measures.front().attribute("width").as_llong();
    const long long total = std::max(std::accumulate(ticks.begin(), ticks.end(), 0LL), 1LL);
    long long before = 0, done = 0;
    for (size_t s = 0; s < measures.size(); ++s) {
        before += ticks[s];
        const long long edge = s + 1 == measures.size() ? width : width * before / total;
        measures[s].attribute("width").set_value(edge - done);
        done = edge;
    }
}

// The bar line between two measures of one bar: for other programs only,
// stopping the ending open there (an ending stops before another opens)
// and carrying the end repeat moved before a second ending.
void MusicXmlPartWriter::WriteInsideBarRight(pugi::xml_node measure, Part& part, bool repeatBack) {
    pugi::xml_node barline = measure.append_child("barline");
    barline.append_attribute("location").set_value("right");
    barline.append_child(pugi::node_comment).set_value(MusicXmlText::kInsideBarMark);
    // No line is drawn inside a bar, but for the repeat.
    AddText(barline, "bar-style", repeatBack ? "light-heavy" : "none");
    if (!part.openEndings.empty()) StopEnding(barline, part);
    if (repeatBack) barline.append_child("repeat").append_attribute("direction").set_value("backward");
}

// The first bar of the first part holding less than a beat is the pickup,
// measure 0.
bool MusicXmlPartWriter::IsPickup(const CBar& bar, const Part& part) const {
    if (part.started || &part != m_parts.front().get() || part.nextMeasure != 1) return false;
    int length = 0;
    for (const auto& n : bar.m_notes) {
        if (!n->IsGraceNote() && !Skipped(*n)) length += n->m_duration;
    }
    return length > 0 && length < bar.m_ticksPerBeat;
}

// A bar that opens a later part with less than half of its time: the
// part's pickup (at the start of a line, or after a bar line that ends a
// part or a repeat), which other programs leave out of the bars they
// number.
bool MusicXmlPartWriter::IsLaterPickup(const CStaff& staff, const CBar& bar, const Part& part) const {
    if (!part.started || part.nextMeasure == 0 || &bar == staff.GetLastBar()) return false;
    const CBar* before = part.previousBar;
    const bool opensPart = before == nullptr || before->GetStaff() != &staff || &bar == staff.GetFirstBar() ||
                           part.openingBar == before || part.afterRollIn ||
                           before->GetBarLineType() > CBar::kBarLineSingle;
    if (!opensPart) return false;
    int length = 0;
    for (const auto& n : bar.m_notes) {
        if (!n->IsGraceNote() && !n->IsNonNote() && !Skipped(*n)) length += n->m_duration;
    }
    return length > 0 && 2 * length <= bar.m_capacity;
}

// The notes of the bar, one measure: an ending that opens on its first
// note (or on the note its first gracenotes lead to) stands over the
// measure. The marks of the other notes (an ending's close, marks that
// open in the middle of the bar, marks without an ending number) go in
// the program's own remark before their note, which other programs pass
// over: a measure is never split where a mark stands.
MusicXmlPartWriter::NotesWritten MusicXmlPartWriter::WriteNotes(pugi::xml_node measure, const CStaff& staff,
                                                                const CBar& bar, Part& part,
                                                                const std::vector<const CNote*>& notes, size_t from,
                                                                size_t to, bool continues) {
    const std::vector<const CNote*> own(notes.begin() + from, notes.begin() + to);
    EndingLead lead = FindEndingLead(own);
    if (lead.note != nullptr && EndingNumbers(Mark(*lead.note)).empty()) lead = {};
    const std::vector<MusicXmlNoteWriter::BeamPartners> partners = BeamPartnersOf(own, staff);
    // The notes whose beams the notes written take: their own, or those of
    // the printed note of the movement they end.
    std::vector<const CNote*> beamsOf(own.begin(), own.end());
    const std::vector<size_t> places = WrittenPlaces(own, staff);
    for (size_t i = 0; i < own.size(); ++i) {
        if (places[i] != kNotWritten) beamsOf[places[i]] = own[i];
    }
    NotesWritten done;
    // The printed notes of movements wait for the next note written, so
    // that they follow the measure's left bar line.
    std::vector<const CNote*> printed;
    for (size_t i = from; i < to; ++i) {
        const CNote& note = *notes[i];
        if (note.HasAbbreviation() && !note.IsNonNote()) printed.push_back(&note);
        if (Skipped(note)) continue;
        const bool carriesEnding = note.m_markWord != 0;
        if (done.count == 0) WriteLeftBarline(measure, part, lead.note, lead.gracenotes, continues);
        WritePrintedNotes(measure, staff, printed);
        const bool hidden = note.IsInvisible() != 0;
        if (hidden && (i == from || !notes[i - 1]->IsInvisible() || Skipped(*notes[i - 1]))) {
            measure.append_child(pugi::node_comment).set_value(HiddenRunRemark(own, i - from).c_str());
        }
        if (carriesEnding && &note != lead.note) {
            measure.append_child(pugi::node_comment).set_value(MarkWordRemark(note.m_markWord, 0).c_str());
        }
        WriteNoteTexts(measure, staff, note, carriesEnding && &note == lead.note);
        if (note.IsGraceNote() && !staff.IsDrumStaff() &&
            MusicXmlNoteWriter::GraceShapeRead(note.m_shape) != note.m_shape) {
            const std::string remark = MusicXmlText::kGraceShapeMark + std::to_string(note.m_shape);
            measure.append_child(pugi::node_comment).set_value(remark.c_str());
        }
        // A tie at the end of a bar goes to the first note of the next bar.
        const CNote* next = i + 1 < notes.size() ? notes[i + 1] : nullptr;
        if (next == nullptr) {
            const CBar* following = staff.GetNextBar(&bar);
            if (following != nullptr) next = following->m_notes.GetHead();
        }
        part.notes.Write(measure, note, staff, next, partners[i - from], *beamsOf[i - from]);
        // Other programs show the notes of an abbreviated movement in place
        // of the note printed for it; hidden notes of no movement stay hidden.
        if (hidden && !StandsForAbbreviation(own, i - from)) {
            measure.last_child().append_attribute("print-object").set_value("no");
        }
        ++done.count;
    }
    // In a measure without notes they follow its left bar line as well.
    if (done.count == 0 && !printed.empty()) WriteLeftBarline(measure, part, nullptr, 0, continues);
    WritePrintedNotes(measure, staff, printed);
    return done;
}

// The texts and the program's remark of each printed note of a movement.
void MusicXmlPartWriter::WritePrintedNotes(pugi::xml_node measure, const CStaff& staff,
                                           std::vector<const CNote*>& printed) {
    for (const CNote* note : printed) {
        WriteNoteTexts(measure, staff, *note, false);
        measure.append_child(pugi::node_comment).set_value(AbbreviationRemark(*note).c_str());
    }
    printed.clear();
}

// The run of invisible notes written from notes[first] on, up to the next
// note that is not one or has no note element.
size_t MusicXmlPartWriter::HiddenRunEnd(const std::vector<const CNote*>& notes, size_t first) {
    size_t end = first;
    while (end < notes.size() && notes[end]->IsInvisible() && !Skipped(*notes[end])) ++end;
    return end;
}

// The program's own remark before a run of invisible notes: how many notes
// follow that it reads back as invisible.
std::string MusicXmlPartWriter::HiddenRunRemark(const std::vector<const CNote*>& notes, size_t first) {
    return MusicXmlText::kHiddenNotesMark + std::to_string(HiddenRunEnd(notes, first) - first);
}

// Whether the invisible note at index is of the run an abbreviation right
// before or after it stands for.
bool MusicXmlPartWriter::StandsForAbbreviation(const std::vector<const CNote*>& notes, size_t index) {
    size_t first = index;
    while (first > 0 && notes[first - 1]->IsInvisible() && !Skipped(*notes[first - 1])) --first;
    const size_t end = HiddenRunEnd(notes, index);
    return (first > 0 && notes[first - 1]->HasAbbreviation()) ||
           (end < notes.size() && notes[end]->HasAbbreviation());
}

// The program's own remark that stands where the note printed for an
// abbreviated movement stands: its pitch, length, flag word, shape, mark
// word, and the beam the layout gives it (2 begin, 3 continue, 4 end).
std::string MusicXmlPartWriter::AbbreviationRemark(const CNote& note) {
    char fields[96];
    // The layout's bits (the beam joint, the highlight) are left out.
    const uint32_t flags = note.m_flags & ~(CNote::kFlagHighlighted | CNote::kFlagBeamJoined);
    std::snprintf(fields, sizeof fields, "%d %d %08X %d %08X %d", note.m_pitch, note.m_duration, flags,
                  note.m_shape, note.m_markWord, note.GetBeamState(0));
    return std::string(MusicXmlText::kAbbreviationMark) + fields;
}

// For each note of a bar, whether its beam joins the notes written before
// and after it: the layout's beam reaches the next note written, over notes
// MusicXML leaves out (the printed note of an abbreviated movement whose
// notes are not there) only where it runs on through them. A beam that
// ended at a note left out ends at the note before it, or begins at the
// note after it. The printed note of a movement is written, beams and all,
// at the movement's last melody note.
std::vector<MusicXmlNoteWriter::BeamPartners> MusicXmlPartWriter::BeamPartnersOf(const std::vector<const CNote*>& notes,
                                                                                  const CStaff& staff) {
    constexpr int kBegin = 2, kContinue = 3, kEnd = 4;
    std::vector<MusicXmlNoteWriter::BeamPartners> partners(notes.size());
    const std::vector<size_t> places = WrittenPlaces(notes, staff);
    std::optional<size_t> written;  // where the last note written that a beam may reach stands
    int writtenKind = 0;            // its beam
    bool through = true;            // the notes left out since then carry the beam on
    for (size_t i = 0; i < notes.size(); ++i) {
        const CNote& note = *notes[i];
        if (note.IsGraceNote() || note.IsNonNote() || !BarNoteLayout::IsLaidOut(note, &staff) ||
            (note.IsRest() && !staff.BeamsRests())) {
            continue;
        }
        const int kind = note.GetBeamState(0);
        if (places[i] == kNotWritten) {
            through = through && kind == kContinue;
            continue;
        }
        const bool joined = written && through && (writtenKind == kBegin || writtenKind == kContinue) &&
                            (kind == kContinue || kind == kEnd);
        partners[places[i]].before = joined;
        if (written) partners[*written].after = joined;
        written = places[i];
        writtenKind = kind;
        through = true;
    }
    if (written) partners[*written].after = false;
    return partners;
}

// Where each note of a bar is written: at its own place, nowhere (a symbol,
// a note printed for an abbreviated movement), or, for the printed note of
// a movement whose notes come before it, at the movement's last melody
// note, which takes its beams: the page beams the printed note, and other
// programs get the movement's notes in its place.
std::vector<size_t> MusicXmlPartWriter::WrittenPlaces(const std::vector<const CNote*>& notes,
                                                      const CStaff& staff) {
    std::vector<size_t> places(notes.size(), kNotWritten);
    for (size_t i = 0; i < notes.size(); ++i) {
        const CNote& note = *notes[i];
        if (!Skipped(note)) {
            places[i] = i;
            continue;
        }
        if (note.IsNonNote() || !BarNoteLayout::IsLaidOut(note, &staff)) continue;
        for (size_t j = i; j > 0 && notes[j - 1]->IsInvisible() && !Skipped(*notes[j - 1]); --j) {
            const CNote& played = *notes[j - 1];
            if (played.IsGraceNote()) continue;
            if (!played.IsRest() && !BarNoteLayout::IsLaidOut(played, &staff)) places[i] = j - 1;
            break;
        }
    }
    return places;
}

// The note whose ending starts the measure: its first note, or the note
// only gracenotes lead to (they are its embellishment, and the ending
// stands over the whole bar: one measure, not one for the gracenotes).
MusicXmlPartWriter::EndingLead MusicXmlPartWriter::FindEndingLead(const std::vector<const CNote*>& notes) {
    EndingLead lead;
    for (size_t i = 0; i < notes.size(); ++i) {
        const CNote& note = *notes[i];
        if (Skipped(note)) continue;
        if (note.m_markWord != 0) {
            lead.note = &note;
            return lead;
        }
        if (!note.IsGraceNote()) break;
        ++lead.gracenotes;
    }
    return {};
}

// The annotation (unless it labels the ending the note starts) and the
// chord text, as directions before the note.
void MusicXmlPartWriter::WriteNoteTexts(pugi::xml_node measure, const CStaff& staff, const CNote& note,
                                        bool carriesEnding) {
    if (!carriesEnding && !note.m_text.empty()) {
        const bool above = note.m_text[0] == '^';
        WriteNoteText(measure, above ? MusicXmlText::kNoteTextMark : MusicXmlText::kNoteTextRawMark,
                      above ? note.m_text.substr(1) : note.m_text.str(), staff.m_fonts[CStaff::kFontAnnotation]);
    }
    if (!note.m_userText.empty()) {
        WriteNoteText(measure, MusicXmlText::kChordTextMark, note.m_userText,
                      staff.m_fonts[CStaff::kFontChord]);
    }
}

void MusicXmlPartWriter::WritePrint(pugi::xml_node measure, const CStaff& staff, const Part& part) {
    pugi::xml_node print = measure.append_child("print");
    const bool newSystem = part.started;
    if (newSystem) print.append_attribute("new-system").set_value("yes");
    // A staff on a later page (once the score is laid out), or one that
    // breaks the page itself, starts a new page.
    const int page = staff.GetPageNumber();
    if (newSystem && ((page > 0 && page != m_currentPage) || staff.HasPageBreak())) {
        print.append_attribute("new-page").set_value("yes");
        if (page > 0) {
            print.append_attribute("page-number").set_value(page);
            m_currentPage = page;
        }
    }
    WriteSystemLayout(print, measure.attribute("number").as_int(), staff, part);
    // The page view and the music colour of this system.
    const uint32_t colour = staff.m_fonts[CStaff::kFontStaff].colour & 0xFFFFFF;
    const bool coloured = colour != (m_options.staffColour & 0xFFFFFF);
    const bool pageView = m_options.pageView && !m_pageViewWritten;
    if (coloured || pageView) {
        pugi::xml_node other =
            measure.append_child("direction").append_child("direction-type").append_child("other-direction");
        if (coloured) other.append_attribute("color").set_value(FormatMusicXmlColour(colour).c_str());
        if (pageView) other.append_attribute("print-object").set_value("yes");
        m_pageViewWritten = m_pageViewWritten || pageView;
    }
}

// The room above the system's staff lines: on the first system from the top
// margin, on later ones from the bottom line of the staff above, with the
// title staffs that stand between (their height also in the comment that
// goes first). The other parts' staffs take the distance of the first
// part's system; the first of them that starts a system gives the distance
// between the staffs of a system.
void MusicXmlPartWriter::WriteSystemLayout(pugi::xml_node print, int measureNumber, const CStaff& staff,
                                           const Part& part) {
    pugi::xml_node layout = print.append_child("system-layout");
    const double h = m_millimeters * 10.0;
    const double line = m_page.LineSpace(staff);
    const bool firstPart = &part == m_parts.front().get();
    double titles = 0.0;
    if (firstPart) {
        for (const CStaff* title : m_pendingTitles) titles += m_page.LineSpace(*title);
    }
    // The comment gives the titles' height, then each title staff's, the
    // score's leading one before the first system included, so that the
    // program reads them back as high as they are.
    std::vector<const CStaff*> above;
    const CStaff* head = m_doc.m_staffs.GetHead();
    if (firstPart && m_previousMusicStaff == nullptr && head != nullptr && head->IsTitleStaff())
        above.push_back(head);
    if (firstPart) above.insert(above.end(), m_pendingTitles.begin(), m_pendingTitles.end());
    if (!above.empty()) {
        std::string heights;
        double total = 0.0;
        for (const CStaff* title : above) {
            const double height = m_headings.UnitsToTenths(m_page.LineSpace(*title));
            heights += " " + FormatTenths(ShowsWords(*title) ? height : -height);
            total += m_page.LineSpace(*title);
        }
        const std::string comment = std::string(MusicXmlText::kSystemDistanceMark) + " " +
                                    FormatTenths(m_headings.UnitsToTenths(total)) + heights;
        layout.append_child(pugi::node_comment).set_value(comment.c_str());
    }
    // The staff's own height and the room it keeps above its lines (which
    // place the lines in it), where the distances cannot tell them.
    if (m_writeStaffHeights) {
        const std::string comment = std::string(MusicXmlText::kStaffHeightMark) + " " +
                                    FormatTenths(m_headings.UnitsToTenths(m_page.OwnHeight(staff))) + " " +
                                    FormatTenths(m_headings.UnitsToTenths(m_page.RoomAboveLines(staff)));
        layout.append_child(pugi::node_comment).set_value(comment.c_str());
    }
    const double linesTop = m_page.LinesTop(staff, h);
    if (m_previousMusicStaff == nullptr) {
        const double top = m_page.Margins().top - m_page.Of(staff).rect.top + linesTop;
        AddText(layout, "top-system-distance", FormatTenths(std::max(m_headings.UnitsToTenths(top), 0.0)));
        m_systemDistances[measureNumber] = std::max(m_headings.UnitsToTenths(line - h), 0.0);
        return;
    }
    const CStaff& previous = *m_previousMusicStaff;
    const double below = m_page.LineSpace(previous) - m_page.LinesTop(previous, h) - h;
    double distance = std::max(m_headings.UnitsToTenths(below + titles + linesTop), 0.0);
    if (!firstPart) {
        if (!m_staffDistanceWritten) {
            AddText(m_defaults.append_child("staff-layout"), "staff-distance", FormatTenths(distance));
            m_staffDistanceWritten = true;
        }
        auto recorded = m_systemDistances.find(measureNumber);
        if (recorded != m_systemDistances.end()) distance = recorded->second;
    } else {
        m_systemDistances[measureNumber] = distance;
    }
    AddText(layout, "system-distance", FormatTenths(distance));
}

void MusicXmlPartWriter::WriteAttributes(pugi::xml_node measure, const CStaff& staff, const CBar& bar,
                                         Part& part, bool firstOfStaff) {
    pugi::xml_node attributes = measure.append_child("attributes");
    const bool firstOfPart = !part.started;
    if (firstOfPart) AddText(attributes, "divisions", std::to_string(16LL * part.grid));
    const int fifths = FifthsOf(bar);
    if (firstOfPart || fifths != part.lastKey) {
        pugi::xml_node key = attributes.append_child("key");
        if (!staff.ShowsKeySignature() && fifths != 0) key.append_attribute("print-object").set_value("no");
        AddText(key, "fifths", std::to_string(fifths));
        part.lastKey = fifths;
    }
    // An empty opening bar that shows the time signature (a tune's first
    // line opening with a segno, say) shows it for the measure.
    const CBar* opening = OpeningBefore(bar, part);
    const bool shown = bar.ShowsTimeSignature() || (opening != nullptr && opening->ShowsTimeSignature());
    if (firstOfPart || shown || bar.m_beats != part.lastBeats || bar.m_beatUnit != part.lastUnit ||
        bar.HasNoTimeSignature() != part.lastShownNone) {
        pugi::xml_node time = attributes.append_child("time");
        const int kind = bar.m_timeSigKind;
        time.append_attribute("symbol").set_value(kind == kTimeSigCommon ? "common"
                                                  : kind == kTimeSigCut  ? "cut"
                                                                         : "normal");
        // A bar without a time signature still counts its beats: readers
        // need them for the measure, and print nothing.
        if (bar.HasNoTimeSignature()) time.append_attribute("print-object").set_value("no");
        AddText(time, "beats", std::to_string(bar.m_beats));
        AddText(time, "beat-type", std::to_string(bar.m_beatUnit));
        part.lastBeats = bar.m_beats;
        part.lastUnit = bar.m_beatUnit;
        part.lastShownNone = bar.HasNoTimeSignature();
    }
    // A drum staff among pipe staffs of one part (or a pipe staff after
    // it) changes the clef, so that a reader gives the line its kind.
    const bool drum = staff.IsDrumStaff() != 0;
    if (firstOfPart) AddText(attributes, "staves", "1");
    if (firstOfPart || drum != part.drumClef) {
        pugi::xml_node clef = attributes.append_child("clef");
        clef.append_attribute("number").set_value("1");
        AddText(clef, "sign", drum ? "percussion" : "G");
        AddText(clef, "line", drum ? "5" : "2");
        part.drumClef = drum;
    }
    // The first measure after hidden ones shows the staff again.
    if (firstOfPart || part.hidden) {
        part.hidden = false;
        pugi::xml_node details = attributes.append_child("staff-details");
        details.append_attribute("print-object").set_value("yes");
        AddText(details, "staff-lines", staff.IsDrumStaff() ? "1" : "5");
        AddText(details, "staff-size", "100.00");
    }
    if (!attributes.first_child()) measure.remove_child(attributes);
    if (firstOfPart || firstOfStaff) WriteTempo(measure, staff, bar, part, firstOfPart);
}

// The staff's tempo counts its time's beats (a dotted crotchet in 6/8, a
// minim in 2/2); MusicXML's sound counts crotchets. A later staff whose
// tempo differs from the last one written, in crotchets (the next tune of a
// set, or one in another time at the same beats) or in its beats (which a
// reader keeps for the staffs after a tempo), gives its own. The tempo is
// the score's: the first part alone writes it, as one direction whose
// metronome mark shows it in the staff's beats and whose sound plays it
// (other programs print a tempo each part or each sound gives).
void MusicXmlPartWriter::WriteTempo(pugi::xml_node measure, const CStaff& staff, const CBar& bar, Part& part,
                                    bool firstOfPart) {
    const int beats = staff.m_tempo & 0xFF;
    if (beats == 0 || &part != m_parts.front().get()) return;
    const int ticksPerBeat = CBar::TicksPerBeat(bar.m_beats, bar.m_beatUnit);
    const double crotchets = beats * ticksPerBeat / 16.0;
    const bool changed = crotchets != part.lastTempo || beats != part.lastTempoBeats;
    part.lastTempo = crotchets;
    part.lastTempoBeats = beats;
    if (!firstOfPart && !changed) return;
    pugi::xml_node direction = measure.append_child("direction");
    direction.append_attribute("placement").set_value("above");
    pugi::xml_node metronome = direction.append_child("direction-type").append_child("metronome");
    // The beat as a note value: a crotchet's 16 ticks, dotted when the beat
    // is half as long again; a beat no note value gives counts crotchets.
    static constexpr std::pair<int, const char*> kUnits[] = {{64, "whole"}, {32, "half"}, {16, "quarter"},
                                                             {8, "eighth"}, {4, "16th"}};
    const char* unit = nullptr;
    bool dotted = false;
    for (const auto& [ticks, name] : kUnits) {
        if (ticksPerBeat == ticks || ticksPerBeat * 2 == ticks * 3) {
            unit = name;
            dotted = ticksPerBeat != ticks;
            break;
        }
    }
    AddText(metronome, "beat-unit", unit != nullptr ? unit : "quarter");
    if (dotted) metronome.append_child("beat-unit-dot");
    AddText(metronome, "per-minute", std::to_string(unit != nullptr ? beats : std::lround(crotchets)));
    direction.append_child("sound").append_attribute("tempo").set_value(crotchets);
}

// ---------------------------------------------------------------- bar lines and endings

void MusicXmlPartWriter::WriteLeftBarline(pugi::xml_node measure, Part& part, const CNote* endingNote,
                                          int gracenotesBefore, bool continues) {
    if (continues) {
        pugi::xml_node barline = measure.append_child("barline");
        barline.append_attribute("location").set_value("left");
        barline.append_child(pugi::node_comment).set_value(MusicXmlText::kInsideBarMark);
        if (endingNote != nullptr) WriteEndingStart(barline, *endingNote, gracenotesBefore, part);
        return;
    }
    const CBar* opening = part.openingBar;
    part.openingBar = nullptr;
    const bool openingLine = opening != nullptr;
    const int code = openingLine ? opening->GetBarLineType() : CBar::kBarLineSingle;
    const bool forward = part.deferredForward;
    // An opening bar with a plain line (a line that opens with an empty bar
    // holding the clef and key) is told by the program's remark alone.
    const bool plainOpening = openingLine && !forward && code == CBar::kBarLineSingle;
    const bool styled = forward || (openingLine && code != CBar::kBarLineSingle);
    if (!styled && endingNote == nullptr && !plainOpening) return;
    pugi::xml_node barline = measure.append_child("barline");
    barline.append_attribute("location").set_value("left");
    // A start repeat for other programs only: the program keeps the
    // opening bar line there is, or none.
    if (part.othersForward) barline.append_child(pugi::node_comment).set_value(MusicXmlText::kOthersOnlyMark);
    if (plainOpening || (part.othersForward && openingLine)) {
        const std::string remark = std::string(MusicXmlText::kOwnBarLineMark) + std::to_string(code);
        barline.append_child(pugi::node_comment).set_value(remark.c_str());
    }
    part.othersForward = false;
    if (forward) {
        AddText(barline, "bar-style", "heavy-light");
    } else if (styled) {
        AddText(barline, "bar-style", std::string(CMusicXML::BarTypeToStyle(code)));
    }
    if (endingNote != nullptr) WriteEndingStart(barline, *endingNote, gracenotesBefore, part);
    if (forward) barline.append_child("repeat").append_attribute("direction").set_value("forward");
    part.deferredForward = false;
    if (!barline.first_child()) measure.remove_child(barline);  // an ending given by its remark alone
}

// A note's text as a direction above it, led by the comment that tells the
// import which of the note's texts it is.
void MusicXmlPartWriter::WriteNoteText(pugi::xml_node measure, const char* mark, const std::string& text,
                                       const FontSpec& font) {
    pugi::xml_node direction = measure.append_child("direction");
    direction.append_attribute("placement").set_value("above");
    direction.append_child(pugi::node_comment).set_value(mark);
    pugi::xml_node words = direction.append_child("direction-type").append_child("words");
    words.text().set(text.c_str());
    if (!font.logFont.faceName.empty())
        words.append_attribute("font-family").set_value(font.logFont.faceName.c_str());
    if (FontPoints(font.logFont.height) != 0)
        words.append_attribute("font-size").set_value(FontPoints(font.logFont.height));
}

// The ending and the remark that gives the program its note: the mark word,
// and how many gracenotes come before the note in the measure.
void MusicXmlPartWriter::WriteEndingStart(pugi::xml_node barline, const CNote& note, int gracenotesBefore,
                                          Part& part) {
    const CStaff& staff = *note.GetStaff();
    const uint32_t mark = Mark(note);
    const std::string numbers = EndingNumbers(mark);
    const uint32_t half = (mark >> 16) != 0 ? mark >> 16 : mark & 0xFFFF;
    const bool labelled = !note.m_text.empty() && note.m_text[0] == '^';
    if (((half & 1) != 0 && !labelled && m_unrepeated.count(&staff) != 0) || OpensLentEnding(note)) {
        // A first ending that no repeat leads to is played straight
        // through, where other programs play such an ending nowhere
        // (MuseScore played nothing of it): the program has it from its
        // remark on the note (a label of its own goes in the ending). An
        // ending lent to other parts is played every time by its own: the
        // remark alone too.
        barline.parent().insert_child_before(pugi::node_comment, barline)
            .set_value(MarkWordRemark(note.m_markWord, gracenotesBefore).c_str());
        return;
    }
    barline.append_child(pugi::node_comment)
        .set_value(MarkWordRemark(note.m_markWord, gracenotesBefore).c_str());
    part.openEndings.push_back(numbers);
    part.endingRunsOn = (mark >> 16) == 0 && (mark & CNote::kMarkOpenEnd) != 0;
    pugi::xml_node ending = barline.append_child("ending");
    ending.append_attribute("number").set_value(numbers.c_str());
    ending.append_attribute("type").set_value("start");
    std::string label;
    if (!note.m_text.empty() && note.m_text[0] == '^') {
        label = note.m_text.substr(1);
        for (const char* code : {"&[AlignStaff]", "&[AlignBar]", "&[Tempo]"})
            label = text::Replace(label, code, "");
    }
    if (label.empty()) label = FormatRepeatEndingLabel(static_cast<uint16_t>(half));
    if (label.empty()) return;
    ending.text().set(label.c_str());
    const FontSpec& font = staff.m_fonts[CStaff::kFontAnnotation];
    ending.append_attribute("default-y").set_value(FormatTenths(m_headings.UnitsToTenths(40)).c_str());
    if (!font.logFont.faceName.empty())
        ending.append_attribute("font-family").set_value(font.logFont.faceName.c_str());
    if (FontPoints(font.logFont.height) > 2)
        ending.append_attribute("font-size").set_value(FontPoints(font.logFont.height) - 2);
    ending.append_attribute("font-weight").set_value(font.logFont.weight >= 601 ? "bold" : "normal");
    ending.append_attribute("font-style").set_value(font.logFont.italic ? "italic" : "normal");
    if ((font.colour & 0xFFFFFF) != 0)
        ending.append_attribute("color").set_value(FormatMusicXmlColour(font.colour).c_str());
}

// The program's own remark on a note's marks: the mark word, and how many
// gracenotes come before the note in the measure.
std::string MusicXmlPartWriter::MarkWordRemark(uint32_t markWord, int gracenotesBefore) {
    char word[64];
    std::snprintf(word, sizeof word, "%s%08X", MusicXmlText::kMarkWordMark, markWord);
    std::string remark = word;
    if (gracenotesBefore > 0) remark += MusicXmlText::kMarkWordAfter + std::to_string(gracenotesBefore);
    return remark;
}

// Whether the open ending stops at the end of the bar. An ending closed
// by a later note of its bar ends with the bar (an ending the keys put on
// a bar covers that bar, whatever its last note); one drawn open at its
// end goes on as a piper plays it: over the bars after its own, across the
// ends of lines, up to a bar line heavier than a single one (the repeat
// sign that closes a first time), the next bar opening another ending,
// or the end of the tune.
bool MusicXmlPartWriter::EndingEndsWith(const CBar& bar, const Part& part) const {
    if (!part.endingRunsOn || bar.GetBarLineType() > CBar::kBarLineSingle || ClosesEnding(m_structure, bar)) return true;
    const CBar* next = NextMeasureBar(bar);
    if (next == nullptr) return true;
    for (const auto& note : next->m_notes) {
        if (Skipped(*note)) continue;
        if (!EndingNumbers(Mark(*note)).empty()) return true;
        if (!note->IsGraceNote()) break;
    }
    return false;
}

// The bar's own line, with the open ending stopped where it ends.
void MusicXmlPartWriter::WriteRightBarline(pugi::xml_node measure, const CBar& bar, Part& part) {
    const int own = bar.GetBarLineType();
    // A staff under the pipes moves its bar line as the pipes' bar beside it does.
    const CBar* leader = LeaderOf(bar);
    const bool followsLeader = leader != nullptr && leader->GetBarLineType() == own && m_othersBarLine.count(leader) != 0;
    const auto moved = m_othersBarLine.find(followsLeader ? leader : &bar);
    const int code = moved != m_othersBarLine.end() ? moved->second : own;
    const bool endingOpen = !part.openEndings.empty() && EndingEndsWith(bar, part);
    if (code == CBar::kBarLineLeftRepeat || code == CBar::kBarLineRightLeftRepeat)
        part.deferredForward = true;
    const bool backward = RepeatStructure::IsEndRepeat(code);
    const bool styled = code != CBar::kBarLineSingle && code != CBar::kBarLineLeftRepeat;
    if (!styled && !endingOpen && code == own) return;
    pugi::xml_node barline = measure.append_child("barline");
    barline.append_attribute("location").set_value("right");
    if (code != own) {
        const std::string remark = std::string(MusicXmlText::kOwnBarLineMark) + std::to_string(own);
        barline.append_child(pugi::node_comment).set_value(remark.c_str());
    }
    const int shown = code == CBar::kBarLineLeftRepeat ? CBar::kBarLineSingle
                      : backward                       ? CBar::kBarLineRightRepeat
                                                       : code;
    AddText(barline, "bar-style", std::string(CMusicXML::BarTypeToStyle(shown)));
    if (endingOpen) StopEnding(barline, part);
    if (backward) barline.append_child("repeat").append_attribute("direction").set_value("backward");
}

void MusicXmlPartWriter::StopEnding(pugi::xml_node barline, Part& part) {
    if (!barline.attribute("location")) barline.append_attribute("location").set_value("right");
    pugi::xml_node ending = barline.append_child("ending");
    ending.append_attribute("number").set_value(part.openEndings.back().c_str());
    ending.append_attribute("type").set_value("stop");
    part.openEndings.pop_back();
}

// ---------------------------------------------------------------- filler measures and titles

void MusicXmlPartWriter::WriteFiller(Part& part, const CBar& bar, int upTo) {
    const CStaff& staff = *bar.GetStaff();
    while (part.nextMeasure < upTo) {
        const bool first = !part.started;
        const bool systemStarts = !first && m_systemDistances.count(part.nextMeasure) != 0;
        pugi::xml_node measure = BeginMeasure(part, bar);
        // The hidden measure keeps the system breaks of the staffs it stands beside.
        if (systemStarts) measure.append_child("print").append_attribute("new-system").set_value("yes");
        if (first) {
            WriteAttributes(measure, staff, bar, part);
            part.started = true;
        }
        pugi::xml_node attributes = measure.child("attributes");
        if (!attributes) attributes = measure.append_child("attributes");
        pugi::xml_node details = attributes.child("staff-details");
        if (!details) details = attributes.append_child("staff-details");
        if (details.attribute("print-object")) {
            details.attribute("print-object").set_value("no");
        } else {
            details.append_attribute("print-object").set_value("no");
        }
        pugi::xml_node note = measure.append_child("note");
        note.append_child("rest");
        AddText(note, "duration", std::to_string(static_cast<long long>(bar.m_capacity) * part.grid));
        AddText(note, "voice", "1");
        AddText(note, "type", "whole");
        part.hidden = true;
    }
}

// Whether a title staff has a text to write as words (a blank one has none).
bool MusicXmlPartWriter::ShowsWords(const CStaff& title) {
    for (const std::string* text : {&title.m_titleText, &title.m_categoryText, &title.m_composerText}) {
        if (!text::Trim(*text).empty()) return true;
    }
    return false;
}

// The title staffs standing before this system: their texts become words
// of the system's first measure, each staff's opened by the mark that keeps
// consecutive title staffs apart.
void MusicXmlPartWriter::WritePendingTitles(pugi::xml_node measure, const CStaff& staff) {
    // The words are placed from the start of the system's first measure:
    // where its first note stands depends on a drawing the export does not
    // make (a note keeps the place its last drawing gave it), and a file
    // read back would place them elsewhere.
    // Directions stand relative to the top line of the staff they belong to.
    const int offsetY = m_page.LinesTop(staff, m_millimeters * 10.0);
    for (const CStaff* title : m_pendingTitles) {
        Rect reference = m_page.Of(*title).rect;
        reference.top += 3;
        reference.bottom -= 3;
        WriteTitleStaff(measure, *title, reference, reference.left - m_options.headingOffset, offsetY);
    }
    m_pendingTitles.clear();
}

void MusicXmlPartWriter::WriteTitleStaff(pugi::xml_node measure, const CStaff& title, const Rect& reference,
                                         int offsetX, int offsetY, bool withHeight) {
    pugi::xml_node before = measure.last_child();
    m_headings.WriteTitleTexts(measure, m_page.Of(title).titles, m_options, &reference, offsetX, offsetY);
    pugi::xml_node first = before ? before.next_sibling() : measure.first_child();
    if (first && std::string_view(first.name()) == "direction") {
        std::string mark = MusicXmlText::kTitleStaffMark;
        if (withHeight) mark += " " + FormatTenths(m_headings.UnitsToTenths(m_page.LineSpace(title)));
        first.prepend_child(pugi::node_comment).set_value(mark.c_str());
    }
}

}  // namespace vantra
