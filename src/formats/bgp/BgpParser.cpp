/*
 * Turns the lines of a BGP file into staffs, bars and notes through a ScoreAssembler, reading each
 * music line one character at a time. Most characters change the last note read or set state that
 * the next note or bar picks up. A bar line only marks a bar as pending, and the bar is opened
 * when the next note or time signature arrives. A shorthand is spliced into the line as text, and
 * m_columns keeps reports at the file's own columns.
 */
#include "formats/bgp/BgpParser.h"

#include <algorithm>

#include "formats/bgp/BgpShorthand.h"
#include "formats/common/ImportText.h"
#include "platform/Text.h"

namespace vantra {
namespace {

// Bar flags for the first staff after a title; each later staff gets kNextBarFlags.
constexpr uint32_t kFirstBarFlags = 0xF002;
constexpr uint32_t kNextBarFlags = 0x3002;
constexpr uint16_t kTripletWord = 0x323;
// A note's length is a word.
constexpr long long kLongestLength = 0xFFFF;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Lowercase "a" and "g" are melody notes, while "b" to "f" mark gracenotes.
bool IsMelodyLetter(char c) {
    return (c >= 'A' && c <= 'G') || c == 'a' || c == 'g';
}

bool IsGracenoteLetter(char c) {
    return c >= 'b' && c <= 'f';
}

}  // namespace

BgpParser::BgpParser(const ImportDefaults& defaults, ImportedScore& score, ImportResult& result)
    : m_score(score),
      m_result(result),
      m_assembler(score),
      m_startTime(defaults.time),
      m_defaultTempoWord(defaults.tempoWord) {}

// Lines between the title and the first one starting with "{" are skipped; line numbers count from
// 1.
void BgpParser::Parse(const std::vector<std::string>& lines) {
    size_t i = ReadTitle(lines);
    while (i < lines.size() && !text::TrimLeft(lines[i]).starts_with("{")) {
        ++i;
    }
    for (; i < lines.size(); ++i) {
        ReadMusicLine(lines[i], static_cast<int>(i) + 1);
    }
    // A staff the file did not close is kept.
    m_assembler.StoreStaff();
}

// The first line that is not empty: "title - category".
size_t BgpParser::ReadTitle(const std::vector<std::string>& lines) {
    size_t i = 0;
    while (i < lines.size() && text::Trim(lines[i]).empty()) {
        ++i;
    }
    if (i == lines.size()) {
        return i;
    }
    // The title is the text before the first dash, and the category is the text after the last
    // dash in upper case.
    const std::string line = ImportText::TitleCase(lines[i]);
    ImportedStaff& title = m_assembler.AddTitleOrTextStaff(ImportedStaffKind::Title, static_cast<int>(i) + 1);
    const size_t firstDash = line.find('-');
    if (firstDash == std::string::npos) {
        title.titleText = line;
    } else {
        title.titleText = line.substr(0, firstDash);
        title.categoryText = text::ToUpper(line.substr(line.rfind('-') + 1));
    }
    // Each title starts a new tune, so the next staff is marked as its first.
    m_newBarFlags = kFirstBarFlags;
    m_pendingNoteFlags = 0;
    m_defaultStaffFlags = kStaffFirstOfTune;
    return i + 1;
}

void BgpParser::ReadMusicLine(std::string line, int lineNumber) {
    m_line = std::move(line);
    m_columns.resize(m_line.size());
    // Every character maps to its own column until a shorthand is expanded.
    for (size_t i = 0; i < m_columns.size(); ++i) m_columns[i] = static_cast<int>(i) + 1;
    m_lineNumber = lineNumber;
    // Handlers may move m_pos ahead (digits, "||") or lengthen m_line (shorthands), so the bound
    // is checked again on each pass.
    for (m_pos = 0; m_pos < m_line.size(); ++m_pos) {
        BeginStaffIfNeeded();
        HandleCharacter();
        AutomaticBreak();
    }
}

void BgpParser::BeginStaffIfNeeded() {
    // A line that starts with "}" never opens a staff, so text after a tune's end makes no new
    // one.
    if (m_assembler.HasStaff() || m_line.empty() || m_line[0] == '}') {
        return;
    }
    // Before the file names a time signature a staff shows none.
    const ImportedTimeSignature time = m_score.defaultTimeSignature ? *m_score.defaultTimeSignature
                                                                    : ImportedTimeSignature::Unshown(m_startTime);
    m_assembler.BeginMusicStaff(m_defaultStaffFlags, time, m_defaultTempoWord, m_newBarFlags, m_lineNumber);
    m_newBarFlags = kNextBarFlags;
    m_defaultStaffFlags = 0;
    m_barPending = false;
    m_lastNote = m_firstEndingNote = NoteRef{};
    m_fullBars = 1;
    // An ending left open on the previous staff goes on at this one, so its next note is marked
    // open at both sides.
    if (m_endingOpen) {
        m_pendingMarkWord |= kMarkLineOpenStart | kMarkLineOpenEnd;
    }
}

void BgpParser::HandleCharacter() {
    const char c = m_line[m_pos];
    if (IsMelodyLetter(c)) {
        MelodyNote(c);
    } else if (IsGracenoteLetter(c)) {
        m_nextLength = 1;
        MelodyNote(static_cast<char>(c - 'a' + 'A'));
    } else if (c == '1' || c == '2' || c == '4' || c == '8') {
        SetLength(64 / (c - '0'));
    } else if (c == '6' || c == '5') {
        SetLength(c == '6' ? 4 : 2);
    } else if (c == '3' || c == '9') {
        Triplet(c);
    } else if (c == '.') {
        Dot();
    } else if (c == '$') {
        TimeSignature();
    } else if (c == '@') {
        Tempo();
    } else if (c == '|') {
        BarLine();
    } else if (c == '[') {
        StartRepeat();
    } else if (c == ']') {
        EndRepeat();
    } else if (c == 'x' || c == 'y' || c == 'z') {
        EndingMark(c);
    } else if (c == '(' || c == ')') {
        m_inGroup = c == '(';
    } else if (c == ';' || c == '}') {
        StaffBreak(c == '}');
    } else if (BgpShorthand::IsShorthand(c)) {
        Shorthand(c);
    }
    // "{", the "%" closing an expanded text and every other character: nothing.
}

// A staff ends at the first bar line read after three of its bars were left
// more than three-quarters full, and at every end repeat.
void BgpParser::AutomaticBreak() {
    const char next = m_pos + 1 < m_line.size() ? m_line[m_pos + 1] : '\0';
    // Overwriting the character with ";" lets StaffBreak treat it as an unforced break, which
    // passes because m_fullBars is above 3. If ";" comes next anyway, that one does the break.
    // After an end repeat m_fullBars is 5, so the staff ends right at the "]".
    if (m_assembler.HasStaff() && m_barPending && m_fullBars > 3 && next != ';') {
        m_line[m_pos] = ';';
        HandleCharacter();
    }
}

void BgpParser::MelodyNote(char letter) {
    if (!m_assembler.HasStaff()) {
        Report("A note after the closing \"}\"", "skipped");
        return;
    }
    StartPendingBar();
    int length = 1;
    // Notes inside a group are gracenotes of length 1, and they clear m_previousLetter for the
    // shorthands that follow.
    if (m_inGroup) {
        m_previousLetter = '\0';
    } else {
        // A gracenote letter set m_nextLength to 1, so it also takes length 1.
        length = m_nextLength == 1 ? 1 : UnitLength();
        m_nextLength = 0;
        m_previousLetter = letter;
    }
    const int pitch = PipePitchOfLetter(letter);
    ImportedNote* last = m_assembler.Resolve(m_lastNote);
    // The same pitch again outside a group toggles the tie on the note before it.
    if (!m_inGroup && last && pitch == m_previousPitch) {
        last->flags ^= kNoteTie;
    }
    m_previousPitch = pitch;
    ImportedNote note;
    note.pitch = pitch;
    note.length = length;
    note.flags = m_pendingNoteFlags | PipeSharpFlags(pitch);
    note.markWord = m_pendingMarkWord;
    note.sourceLine = m_lineNumber;
    m_lastNote = m_assembler.AppendNote(std::move(note));
    m_pendingNoteFlags = 0;
    // The note that carries an ending mark is kept so that a "||" or "]" in the same bar can clear
    // its open end.
    if (m_pendingMarkWord != 0) {
        m_firstEndingNote = m_lastNote;
    }
    m_pendingMarkWord = 0;
}

void BgpParser::StartPendingBar() {
    if (!m_barPending) {
        return;
    }
    const ImportedBar* bar = m_assembler.CurrentBar();
    // A bar counts as full past three-quarters: with 64 ticks a bar, 49 filled ticks count and 48
    // do not.
    if (bar && bar->FilledCount() * 4 > bar->time.BarTicks() * 3) {
        ++m_fullBars;
    }
    m_assembler.AppendBar(m_newBarFlags);
    m_barPending = false;
    // So ClearOpenEnd only reaches an ending whose first note is in the bar now being closed.
    m_firstEndingNote = NoteRef{};
}

void BgpParser::SetLength(int length) {
    ImportedNote* last = m_assembler.Resolve(m_lastNote);
    if (!last) {
        Report("A length without a note before it", "ignored");
        return;
    }
    // Gracenotes, of length 1, keep their length.
    if (last->length >= 2) {
        last->length = length;
    }
}

void BgpParser::Dot() {
    ImportedNote* last = m_assembler.Resolve(m_lastNote);
    if (!last) {
        Report("A dot without a note before it", "ignored");
        return;
    }
    if (last->length >= 2) {
        // Dots may follow each other without end: the length stops at the
        // largest a note holds.
        last->length = static_cast<int>(std::min<long long>(last->length / 2 * 3LL, kLongestLength));
        last->flags ^= kNoteDot;
    }
}

// "3" after a note marks a triplet of eighths ("9" of sixteenths): the note
// carries the triplet, and the first three such digits up to the next bar
// line become the length digits of the three notes.
void BgpParser::Triplet(char digit) {
    ImportedNote* last = m_assembler.Resolve(m_lastNote);
    if (!last) {
        Report("A triplet without a note before it", "ignored");
        return;
    }
    if (last->length >= 2) {
        last->flags |= kNoteTuplet;
        last->tupletWord = kTripletWord;
    }
    const char replacement = digit == '3' ? '8' : '6';
    int replaced = 0;
    // From the character before the digit (never before the line's start) to
    // the next bar line or staff break after it; the digit itself is always
    // among the three, so it is read next as a length.
    for (size_t i = m_pos > 0 ? m_pos - 1 : 0; i < m_line.size() && replaced < 3; ++i) {
        if (i > m_pos && (m_line[i] == '|' || m_line[i] == ';')) {
            break;
        }
        if (m_line[i] == digit) {
            m_line[i] = replacement;
            ++replaced;
        }
    }
    HandleCharacter();  // the digit, now a length
}

// m_pos is left on the last digit, so the loop's step moves past it.
std::string BgpParser::ReadDigits() {
    std::string digits;
    while (m_pos + 1 < m_line.size() && IsDigit(m_line[m_pos + 1])) {
        digits += m_line[++m_pos];
    }
    return digits;
}

void BgpParser::TimeSignature() {
    struct Known {
        const char* digits;
        ImportedTimeSignature time;
    };
    // Each first field is the signature's index; any other size gets 6.
    static const Known kKnown[] = {{"24", {0, 2, 4}}, {"34", {1, 3, 4}}, {"44", {2, 4, 4}},
                                   {"22", {3, 2, 2}}, {"68", {4, 6, 8}}, {"98", {5, 9, 8}}};
    const size_t dollar = m_pos;
    const std::string digits = ReadDigits();
    for (const Known& known : kKnown) {
        if (digits == known.digits) {
            SetTimeSignature(known.time);
            return;
        }
    }
    // The last digit is the unit and the rest are the beats: "$128" gives 12 over 8, and "$3"
    // gives 0 beats, which IsAllowedSize judges.
    const int beats = digits.size() >= 2 ? text::Atoi(digits.substr(0, digits.size() - 1)) : 0;
    const int unit = digits.empty() ? 0 : digits.back() - '0';
    if (!ImportedTimeSignature::IsAllowedSize(beats, unit)) {
        Report(dollar, "Bad time signature " + text::QuotedExcerpt("$" + digits), "skipped");
        return;
    }
    SetTimeSignature(ImportedTimeSignature{6, beats, unit});
}

void BgpParser::SetTimeSignature(const ImportedTimeSignature& time) {
    // The file's first time signature counts from its first line.
    if (!m_score.defaultTimeSignature) {
        m_score.ShowTimeFromTuneStart(0, time);
        if (m_assembler.HasStaff()) m_assembler.Staff()->ShowTimeWhereNone(time);
    }
    m_score.SetDefaultTimeSignature(time);
    m_nextLength = 0;
    // With long bars any ";" ends a staff, not only one after three full bars.
    m_longBars = time.BarTicks() >= 65;
    if (!m_assembler.HasStaff()) {
        return;
    }
    // A time signature after a bar line belongs to the bar that follows it.
    StartPendingBar();
    m_assembler.Staff()->time = time;
    ImportedBar* bar = m_assembler.CurrentBar();
    bar->time = time;
    bar->flags |= kBarShowTimeSignature;
}

void BgpParser::Tempo() {
    const size_t at = m_pos;
    const std::string digits = ReadDigits();
    // "@" with no digits sets the tempo to 0.
    const long long tempo = digits.empty() ? 0 : text::Atoi(digits);
    if (tempo != ClampTempoByte(tempo)) {
        Report(at, "Tempo " + text::Excerpt(digits) + " out of range", "kept within 0 to 255");
    }
    m_defaultTempoWord = ClampTempoByte(tempo);
    m_score.defaultTempoWord = m_defaultTempoWord;
    if (m_assembler.HasStaff()) {
        m_assembler.Staff()->tempoWord = m_defaultTempoWord;
    }
}

void BgpParser::ClearOpenEnd() {
    if (ImportedNote* first = m_assembler.Resolve(m_firstEndingNote)) {
        first->markWord &= ~kMarkLineOpenEnd;
    }
}

void BgpParser::BarLine() {
    if (!m_assembler.HasStaff()) {
        return;
    }
    m_barPending = true;
    // "||" takes both characters, makes the bar double and closes any open ending.
    if (m_pos + 1 < m_line.size() && m_line[m_pos + 1] == '|') {
        ++m_pos;
        m_assembler.CurrentBar()->SetBarType(kBarLineDouble);
        ClearOpenEnd();
        m_endingOpen = false;
    }
}

void BgpParser::StartRepeat() {
    if (!m_assembler.HasStaff()) {
        return;
    }
    m_barPending = true;
    m_assembler.CurrentBar()->SetBarType(kBarLineStartRepeat);
    // Counts the parts, whose number sets the part bit of a later ending mark.
    ++m_partCount;
}

void BgpParser::EndRepeat() {
    if (!m_assembler.HasStaff()) {
        return;
    }
    m_barPending = true;
    m_assembler.CurrentBar()->SetBarType(kBarLineEndRepeat);
    ClearOpenEnd();
    m_endingOpen = false;
    m_fullBars = 5;
}

void BgpParser::EndingMark(char c) {
    // "x", "y" and "z" give 1, 2 and 3, plus a part bit. After one "[", m_partCount is 1, so "y"
    // gives 2 and 1 << 2 with an open end.
    m_pendingMarkWord |=
        static_cast<uint32_t>(c - 'x' + 1) | (1u << ((m_partCount + 1) % 32)) | kMarkLineOpenEnd;
    m_endingOpen = true;
    // A "z" ending is open at both sides and leaves no ending running.
    if (c == 'z') {
        m_pendingMarkWord |= kMarkLineOpenStart;
        m_endingOpen = false;
    }
}

void BgpParser::StaffBreak(bool forced) {
    if (forced) {
        m_fullBars = 5;
    }
    // The next staff's first bar shows a clef, because BeginStaffIfNeeded uses m_newBarFlags and
    // then resets it.
    if (m_assembler.HasStaff() && (m_fullBars > 3 || forced || m_longBars)) {
        m_assembler.StoreStaff();
        m_barPending = false;
        m_fullBars = 0;
        m_newBarFlags |= kBarShowClef;
    }
}

// The shorthand's expanded text takes its place in the line and is read next.
void BgpParser::Shorthand(char c) {
    const char next = m_pos + 1 < m_line.size() ? m_line[m_pos + 1] : '\0';
    const std::string expansion = BgpShorthand::Expand(c, next, m_previousLetter, m_previousPitch);
    if (expansion.empty()) {
        return;
    }
    // The leading "%" is dropped, so "(letters)%" now stands at m_pos. The line grows by size - 2,
    // and that many copies of the shorthand's column are inserted.
    m_line = m_line.substr(0, m_pos) + expansion.substr(1) + m_line.substr(m_pos + 1);
    m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(m_pos), expansion.size() - 2, m_columns[m_pos]);
    HandleCharacter();  // the "(" that opens the group
}

int BgpParser::UnitLength() const {
    if (m_score.importUnitLength != 0) {
        return m_score.importUnitLength;
    }
    // Before any time signature, the unit the document's time signature gives.
    return static_cast<double>(m_startTime.beats) / m_startTime.unit < 0.75 ? 4 : 8;
}

void BgpParser::Report(std::string what, std::string action) { Report(m_pos, std::move(what), std::move(action)); }

void BgpParser::Report(size_t at, std::string what, std::string action) {
    // A spot past the line's end gets column 0.
    const int column = at < m_columns.size() ? m_columns[at] : 0;
    m_result.AddProblem(m_lineNumber, column, std::move(what), std::move(action));
}

}  // namespace vantra
