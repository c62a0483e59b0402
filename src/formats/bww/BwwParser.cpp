#include "formats/bww/BwwParser.h"

#include "formats/bww/BwwLexer.h"
#include "formats/common/ImportText.h"
#include "platform/Text.h"
#include "score/document/HeadingText.h"

#include <algorithm>
#include <utility>

namespace vantra {
namespace {

constexpr uint32_t kFirstBarFlags = 0xF002;  // bar line, clef, time signature, automatic size
constexpr uint32_t kRepeatNewBarBits = 0xC0;
constexpr uint32_t kStaffStartBits = kBarShowClef | kBarShowTimeSignature;
constexpr uint32_t kEndingOpenMarks = kMarkLineOpenStart | kMarkLineOpenEnd;
constexpr uint32_t kSecondGroupEndMark = 0x4000000;
constexpr uint32_t kBisMark = 0x1800;
constexpr uint32_t kSiMark = 0x2800;
constexpr uint32_t kDoMark = 0x4800;
constexpr uint16_t kTripletWord = 0x323;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// An author's number over a line of music ("1" to "99"): it numbers the
// line under it, and stands over that line's first note instead of on a
// text staff of its own, which would read as the start of a tune (with its
// time signature shown again) and take a line's room.
bool IsLineNumber(const std::string& text) {
    const std::string trimmed = text::Trim(text);
    return !trimmed.empty() && trimmed.size() <= 2 &&
           std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return IsDigit(c); });
}

// The first line of a file ("Bagpipe Reader:1.0", "Bagpipe Music Writer
// Gold:1.0"); met in the music, it begins the next tune's header.
bool IsSignatureLine(const std::string& line) {
    return line.starts_with("Bagpipe ") && line.find(':') != std::string::npos &&
           line.find('&') == std::string::npos;
}

// A quoted title line ("Name",(T,...)): met in the music of a .bww file, it
// begins the next tune.
bool IsTitleLine(const std::string& line) {
    const size_t pos = line.find("\",(");
    return line.starts_with("\"") && pos != std::string::npos && pos + 3 < line.size() &&
           line[pos + 3] == 'T';
}

// A line of the file's settings ("MIDINoteMappings,(...)", "FontSizes,(...)"
// and the like), or the numbers of one wrapped onto the next line: the
// reader does not use them and skips them without a word.
bool IsSettingLine(std::string_view line) {
    static constexpr std::string_view kSettings[] = {"Bagpipe",    "MIDINoteMappings", "FrequencyMappings",
                                                     "InstrumentMappings", "GracenoteDurations", "FontSizes",
                                                     "TuneFormat", "TuneTempo",        "VariationTempo"};
    const size_t word = line.find_first_not_of("0123456789,()- \t");
    if (word == std::string_view::npos) return true;
    const std::string_view rest = line.substr(word);
    return std::any_of(std::begin(kSettings), std::end(kSettings),
                       [&](std::string_view setting) { return ImportText::StartsWithNoCase(rest, setting); });
}

// A heading line written with its definition first ("(F,R,\"Footer\"...)"):
// the type letter, a comma, then the alignment letter.
bool IsDefinitionFirstLine(std::string_view line) {
    return line.size() > 3 && line[0] == '(' && std::string_view("TYMFI").find(line[1]) != std::string_view::npos &&
           line[2] == ',';
}

// A quoted text that its line leaves open runs on over the next lines up to
// the one that closes it, as a text typed with a line break in it is
// stored. A line that starts something of its own (a staff line, a new
// quoted text, a setting) ends the search, and so does a fourth line: the
// text then stays open. The lines are joined with one blank where the text
// broke, and `last` is the index of the line that closed it.
struct JoinedLine {
    std::string text;
    size_t last = 0;
    bool closed = false;
};

JoinedLine JoinOpenQuote(const std::vector<std::string>& lines, size_t first) {
    constexpr size_t kMaxLines = 4;
    JoinedLine joined{text::TrimRight(lines[first]), first, false};
    for (size_t i = first + 1; i < lines.size() && i < first + kMaxLines; ++i) {
        const std::string next = text::Trim(lines[i]);
        if (next.empty()) continue;
        const bool closesAtOnce = next[0] == '"' && next.size() > 1 && next[1] == ',';
        if (next[0] == '&' || (next[0] == '"' && !closesAtOnce) || IsSettingLine(next)) break;
        const bool afterOpening = !joined.text.empty() && joined.text.back() == '"';
        if (!closesAtOnce && !afterOpening) joined.text += ' ';
        joined.text += next;
        joined.last = i;
        if (next.find('"') != std::string::npos) {
            joined.closed = true;
            break;
        }
    }
    return joined;
}

// A text as a notice quotes it: its first words.
std::string Excerpt(std::string_view whole) {
    return text::QuotedExcerpt(text::Trim(whole));
}

bool HoldsMappings(const std::string& token) {
    const size_t pos = token.find("Mappings");
    return pos != std::string::npos && pos > 0;
}

// The tempo a tune type gives, by the first word found.
int TempoOfTuneType(const std::string& upper) {
    struct Rule {
        const char* word;
        int tempo;
    };
    static constexpr Rule kRules[] = {{"MARCH", 84},    {"STRATHSPEY", 130}, {"REEL", 98}, {"JIG", 132},
                                      {"HORNPIPE", 94}, {"SLOW", 46},        {"AIR", 46},  {"RETREAT", 94}};
    for (const Rule& rule : kRules) {
        if (upper.find(rule.word) != std::string::npos) {
            return rule.tempo;
        }
    }
    return 84;
}

// The number after the first "_" of a token, or -1 when there are no digits.
int ValueAfterUnderscore(std::string_view token) {
    const size_t underscore = token.find('_');
    if (underscore == std::string_view::npos || underscore + 1 >= token.size() ||
        !IsDigit(token[underscore + 1])) {
        return -1;
    }
    return text::Atoi(token.substr(underscore + 1));
}

// The pitch a note token names: LG, LA, B..F, HG, HA, then l or r, then "_".
int PitchOfNoteToken(std::string_view token) {
    const size_t underscore = token.find('_');
    std::string_view name = token.substr(0, underscore);
    if (!name.empty() && (name.back() == 'l' || name.back() == 'r')) {
        name.remove_suffix(1);
    }
    if (name == "LG" || name == "LA") {
        return PipePitchOfLetter(name[1]);
    }
    if (name == "HG" || name == "HA") {
        return PipePitchOfLetter(static_cast<char>(name[1] - 'A' + 'a'));
    }
    if (name.size() == 1 && name[0] >= 'B' && name[0] <= 'F') {
        return PipePitchOfLetter(name[0]);
    }
    return -1;
}

// A dot: one or two apostrophes and a pitch name ('la, ''hg).
bool IsDotToken(std::string_view word) {
    const size_t apostrophes = word.starts_with("''") ? 2 : 1;
    static constexpr std::string_view kNames[] = {"lg", "la", "b", "c", "d", "e", "f", "hg", "ha"};
    const std::string_view name = word.substr(apostrophes);
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// The pitch an accidental token names after its prefix ("flatlg", "naturalc").
int PitchOfAccidentalName(std::string_view name) {
    static constexpr std::string_view kNames[] = {"lg", "la", "b", "c", "d", "e", "f", "hg", "ha"};
    for (size_t i = 0; i < std::size(kNames); ++i) {
        if (name == kNames[i]) {
            return kPitchLowG + static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

BwwParser::BwwParser(Rules rules, const ImportDefaults& defaults, ImportedScore& score, ImportResult& result)
    : m_rules(rules),
      m_score(score),
      m_result(result),
      m_assembler(score),
      m_defaultTempoWord(defaults.tempoWord),
      m_defaultTime(defaults.time) {}

void BwwParser::Parse(const std::vector<std::string>& lines) {
    size_t next = 0;
    while (next < lines.size()) {
        next = ReadTune(lines, next);
    }
    ReturnHeldNote();
    StoreMusicStaff();
}

// ---------------------------------------------------------------------------
// Tunes and headers

size_t BwwParser::ReadTune(const std::vector<std::string>& lines, size_t first) {
    BeginTune();
    m_tuneLine = static_cast<int>(first) + 1;
    size_t next = ReadHeader(lines, first);
    if (next < lines.size()) {
        next = ReadMusic(lines, next);
    }
    EndTune();
    return next;
}

void BwwParser::BeginTune() {
    m_titleSeen = m_typeSeen = m_composerSeen = false;
    m_quotedLines = 0;
    m_titleStaff = std::make_unique<ImportedStaff>();
    m_titleStaff->kind = ImportedStaffKind::Title;
    m_titleStaff->flagsWord = kStaffTitleOrText;
    m_storedTitle = nullptr;
    m_defaultStaffFlags = kStaffFirstOfTune;
    m_tuneHasTime = false;
    m_tuneFirstStaff = m_score.staffs.size();
}

void BwwParser::EndTune() {
    // A tune's staffs end with it; endings and pending marks do not reach the next tune.
    KeepPendingAnnotation();
    ReturnHeldNote();
    StoreMusicStaff();
    DropTrailingEmptyStaffs();
    m_endingStack.clear();
    m_lastMusicStaff = nullptr;
    m_firstEndingNote = m_firstGroupEndingNote = m_lastNote = m_held = NoteRef{};
    m_endingOpen = m_endingCarried = m_endMarkJustSet = false;
    m_inGroup = m_groupCopyPending = false;
    m_pendingAbbreviation = 0;
    m_pendingAnnotation.clear();
    ClearPending();
}

size_t BwwParser::ReadHeader(const std::vector<std::string>& lines, size_t first) {
    size_t i = first;
    for (; i < lines.size(); ++i) {
        const std::string line = text::TrimLeft(lines[i]);
        const int lineNumber = static_cast<int>(i) + 1;
        if (line.empty()) {
            continue;
        }
        if (line[0] == '&') {
            break;
        }
        const int column = static_cast<int>(lines[i].size() - line.size()) + 1;
        if (ImportText::StartsWithNoCase(line, "TuneTempo,")) {
            SetDefaultTempo(text::Atoi(std::string_view(line).substr(10)), lineNumber);
        } else if (line[0] == '"') {
            i = ReadQuotedHeaderLines(lines, i, column);
        } else if (IsDefinitionFirstLine(line)) {
            ReadDefinitionFirstLine(line, lineNumber, column);
        } else if (!IsSettingLine(line)) {
            Report(lineNumber, column, "Header line " + Excerpt(line) + " is no quoted text and no setting",
                   "skipped");
        }
    }
    // A tune without a title still gets bar lines and a clef on its first
    // staff; its tune type or composer, without a title, still head it.
    if (HasHeading() && !m_storedTitle) {
        StoreTitleStaff();
    }
    m_newBarFlags |= kFirstBarFlags;
    return i;
}

char BwwParser::HeaderTextType(const std::string& line) {
    if (m_rules == Rules::Bww) {
        const size_t pos = line.find("\",(");
        return (pos != std::string::npos && pos + 3 < line.size()) ? line[pos + 3] : '\0';
    }
    static constexpr char kOrder[] = {'T', 'Y', 'M', 'F'};
    ++m_quotedLines;
    return m_quotedLines <= 4 ? kOrder[m_quotedLines - 1] : '\0';
}

// The text of a quoted header line ends at its type, the three characters
// double quote, comma, opening parenthesis (else at the line's last double
// quote), so that a remark after the type is no part of it.
std::string BwwParser::QuotedHeaderText(const std::string& line) const {
    const size_t first = line.find('"');
    const size_t marker = m_rules == Rules::Bww ? line.find("\",(", first + 1) : std::string::npos;
    const size_t last = marker != std::string::npos ? marker : line.rfind('"');
    return last > first ? line.substr(first + 1, last - first - 1) : line.substr(first + 1);
}

// A quoted header line, with the lines that carry on a text its line
// leaves open. A text that stays open is told and skipped. Returns the
// index of the last line read.
size_t BwwParser::ReadQuotedHeaderLines(const std::vector<std::string>& lines, size_t first, int column) {
    const std::string line = text::TrimLeft(lines[first]);
    const int lineNumber = static_cast<int>(first) + 1;
    if (line.find('"', 1) != std::string::npos) {
        ReadQuotedHeaderLine(line, lineNumber, column);
        return first;
    }
    const JoinedLine joined = JoinOpenQuote(lines, first);
    if (!joined.closed) {
        Report(lineNumber, column, "Quoted text " + Excerpt(std::string_view(line).substr(1)) + " without its closing quote", "skipped");
        return first;
    }
    ReadQuotedHeaderLine(text::TrimLeft(joined.text), lineNumber, column);
    return joined.last;
}

// A heading line that gives its type and alignment before its text
// ("(F,R,\"Footer\",0,0,...)"): the text is the first quoted one on it.
void BwwParser::ReadDefinitionFirstLine(const std::string& line, int lineNumber, int column) {
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) {
        Report(lineNumber, column, "Heading line " + Excerpt(line) + " without a quoted text",
               "skipped");
        return;
    }
    const std::string quoted = line.substr(open + 1, close - open - 1);
    ReadHeadingText(line[1], quoted, line[3], lineNumber, column);
}

void BwwParser::ReadQuotedHeaderLine(const std::string& line, int lineNumber, int column) {
    ReadHeadingText(HeaderTextType(line), QuotedHeaderText(line), AlignLetter(line), lineNumber, column);
}

void BwwParser::ReadHeadingText(char type, const std::string& quoted, char alignLetter, int lineNumber, int column) {
    // Double quotes left inside are the source's own quoting, not the
    // author's text (a title turns them into blanks instead).
    const std::string textOfLine = text::Remove(quoted, '"');
    switch (type) {
        case 'T':
            if (m_titleSeen) {
                SetFreeHeadingText(textOfLine, alignLetter);
            } else {
                SetTitle(quoted);
            }
            break;
        case 'Y':
            if (m_typeSeen) {
                SetFreeHeadingText(textOfLine, alignLetter);
            } else {
                SetTuneType(textOfLine);
            }
            break;
        case 'M':
            if (m_composerSeen) {
                SetFreeHeadingText(textOfLine, alignLetter);
            } else {
                m_composerSeen = true;
                TitleStaff().composerText = textOfLine;
            }
            break;
        case 'F':
            AddFooter(textOfLine, alignLetter);
            break;
        case 'I': {
            if (HasHeading() && !m_storedTitle) {
                StoreTitleStaff();
            }
            if (IsLineNumber(textOfLine)) {
                SetPendingAnnotation(textOfLine, lineNumber, column);
                break;
            }
            // The text stands above the tune's first staff, which still
            // shows the tune's time signature.
            AddTextStaff(textOfLine, alignLetter, lineNumber);
            m_newBarFlags |= kFirstBarFlags;
            break;
        }
        case '\0':
            break;  // a remark of the author's, never printed
        default:
            if (!text::Trim(textOfLine).empty()) {
                Report(lineNumber, column,
                       "Heading text " + Excerpt(textOfLine) + " of the unknown type " +
                           Excerpt(std::string(1, type)),
                       "skipped");
            }
            break;
    }
}

char BwwParser::AlignLetter(const std::string& line) {
    const size_t pos = line.find("\",(");
    return pos != std::string::npos && pos + 5 < line.size() ? line[pos + 5] : '\0';
}

// The page footer's three parts, one for each alignment (left when the
// line names none). A second line of an alignment, from the same tune or a
// later one in the file, stands under the first; a line given again is
// printed once.
void BwwParser::AddFooter(const std::string& textOfLine, char alignLetter) {
    const size_t slot = alignLetter == 'C' ? 1 : alignLetter == 'R' ? 2 : 0;
    std::vector<std::string>& lines = m_footerParts[slot];
    if (text::Trim(textOfLine).empty() || std::find(lines.begin(), lines.end(), textOfLine) != lines.end()) {
        return;
    }
    lines.push_back(textOfLine);
    std::string footer;
    size_t used = 0;
    for (size_t i = 0; i < m_footerParts.size(); ++i) {
        if (!m_footerParts[i].empty()) used = i + 1;
    }
    for (size_t i = 0; i < used; ++i) {
        if (i > 0) footer += HeadingText::kSeparator;
        for (size_t k = 0; k < m_footerParts[i].size(); ++k) footer += (k > 0 ? "<br>" : "") + m_footerParts[i][k];
    }
    m_score.pageFooter = footer;
}

// A second heading line of a kind the tune already has (an arranger's
// credit after the composer, a second tune type) takes the heading text
// its alignment names when that is still empty: the title in the centre,
// the tune type at the left, the composer at the right. Otherwise it
// stands under the text of its place. False when the line is blank.
bool BwwParser::SetFreeHeadingText(const std::string& textOfLine, char alignLetter) {
    if (text::Trim(textOfLine).empty()) return false;
    ImportedStaff& staff = TitleStaff();
    std::string& place = alignLetter == 'C' ? staff.titleText : alignLetter == 'L' ? staff.categoryText : staff.composerText;
    bool& seen = alignLetter == 'C' ? m_titleSeen : alignLetter == 'L' ? m_typeSeen : m_composerSeen;
    place = place.empty() ? textOfLine : place + "<br>" + textOfLine;
    seen = true;
    return true;
}

// A bare staff line at a tune's end ("&" and nothing after it, or nothing
// that makes a note or a bar: a key or time signature, a tempo) would print
// an empty staff after the music: the tune's last staff lines without a
// note and without a bar line typed are left out when music comes before
// them.
void BwwParser::DropTrailingEmptyStaffs() {
    std::vector<std::unique_ptr<ImportedStaff>>& staffs = m_score.staffs;
    const auto isBare = [](const std::unique_ptr<ImportedStaff>& staff) {
        return staff->kind == ImportedStaffKind::Music && staff->NoteCount() == 0 && staff->bars.size() <= 1;
    };
    const auto first = staffs.begin() + static_cast<std::ptrdiff_t>(std::min(m_tuneFirstStaff, staffs.size()));
    const bool musicBefore = std::any_of(first, staffs.end(), [](const std::unique_ptr<ImportedStaff>& staff) {
        return staff->kind == ImportedStaffKind::Music && staff->NoteCount() > 0;
    });
    if (!musicBefore) return;
    while (staffs.size() > m_tuneFirstStaff && isBare(staffs.back())) staffs.pop_back();
}

void BwwParser::SetTitle(const std::string& textOfLine) {
    if (m_titleSeen) {
        return;
    }
    m_titleSeen = true;
    const std::string title = text::Trim(ImportText::TitleCase(text::Replace(textOfLine, "\"", " ")));
    // A title after an inline text finds its staff already stored: it goes there.
    (m_storedTitle ? m_storedTitle : m_titleStaff.get())->titleText = title;
}

void BwwParser::SetTuneType(const std::string& textOfLine) {
    if (m_typeSeen) {
        return;
    }
    m_typeSeen = true;
    const std::string upper = text::ToUpper(textOfLine);
    (m_storedTitle ? m_storedTitle : m_titleStaff.get())->categoryText = upper;
    SetDefaultTempo(TempoOfTuneType(upper), 0);
}

void BwwParser::SetDefaultTempo(int tempo, int lineNumber) {
    if (tempo != ClampTempoByte(tempo)) {
        Report(lineNumber, "Tempo " + text::FormatInt(tempo) + " out of range", "kept within 0 to 255");
    }
    m_defaultTempoWord = ClampTempoByte(tempo);
    m_score.defaultTempoWord = m_defaultTempoWord;
}

void BwwParser::StoreTitleStaff() {
    m_titleStaff->sourceLine = m_tuneLine;
    m_storedTitle = m_titleStaff.get();
    m_score.staffs.push_back(std::move(m_titleStaff));
    m_titleStaff = std::make_unique<ImportedStaff>();
    m_newBarFlags = kFirstBarFlags;
    m_pendingNoteFlags = 0;
}

void BwwParser::AddTextStaff(const std::string& textOfLine, char alignLetter, int lineNumber) {
    ImportedStaff& staff = m_assembler.AddTitleOrTextStaff(ImportedStaffKind::Text, lineNumber);
    if (alignLetter == 'C') {
        staff.composerText = "\t" + textOfLine + "\t";
    } else if (alignLetter == 'L') {
        staff.composerText = textOfLine + "\t\t";
    } else {
        staff.composerText = textOfLine;
    }
}

// ---------------------------------------------------------------------------
// Music lines

size_t BwwParser::ReadMusic(const std::vector<std::string>& lines, size_t first) {
    std::string lastTokenOfPreviousLine;
    for (size_t i = first; i < lines.size(); ++i) {
        if (i > first && HoldsMappings(lastTokenOfPreviousLine)) {
            // The mapping lines of the next tune's header: this tune ends, and
            // the line just read goes with it.
            return i + 1;
        }
        const std::string line = text::Trim(lines[i]);
        if (IsSignatureLine(line) || (m_rules == Rules::Bww && IsTitleLine(line))) {
            return i;  // the next tune's file header, or its title line
        }
        // A text the line leaves open runs on over the lines that close it.
        std::string music = line;
        const std::vector<BwwToken> tokens = BwwLexer::TokenizeLine(line, static_cast<int>(i) + 1);
        size_t last = i;
        if (!tokens.empty() && tokens.back().kind == BwwTokenKind::Quoted && !tokens.back().closed) {
            const JoinedLine joined = JoinOpenQuote(lines, i);
            if (joined.closed) {
                music = text::Trim(joined.text);
                if (m_rules == Rules::Bww && IsTitleLine(music)) return i;
                last = joined.last;
            }
        }
        ReadMusicLine(music, static_cast<int>(i) + 1);
        i = last;
        lastTokenOfPreviousLine = m_tokens.empty() ? std::string() : m_tokens.back().text;
    }
    return lines.size();
}

void BwwParser::ReadMusicLine(const std::string& line, int lineNumber) {
    m_line = line;
    m_tokens = BwwLexer::TokenizeLine(line, lineNumber);
    for (m_tokenIndex = 0; m_tokenIndex < m_tokens.size(); ++m_tokenIndex) {
        HandleToken();
        EndOfToken();
    }
}

std::string BwwParser::RestOfLine() const {
    const BwwToken& token = m_tokens[m_tokenIndex];
    return token.end < m_line.size() ? text::TrimLeft(std::string_view(m_line).substr(token.end))
                                     : std::string();
}

const BwwToken* BwwParser::NextToken() const {
    return m_tokenIndex + 1 < m_tokens.size() ? &m_tokens[m_tokenIndex + 1] : nullptr;
}

void BwwParser::HandleToken() {
    const BwwToken& token = m_tokens[m_tokenIndex];
    if (token.kind == BwwTokenKind::Quoted) {
        if (m_rules == Rules::Bww) {
            QuotedInMusic(token);
        }
        return;
    }
    HandleWord(token);
}

void BwwParser::HandleWord(const BwwToken& token) {
    const std::string& word = token.text;
    switch (word[0]) {
        case '&':
            NewMusicStaff(token);
            return;
        case '!':
        case 'I':
            BarLine(token);
            return;
        case '\'':
            if (word == "''!I") {
                RepeatBarLine(token);
            } else {
                Apostrophe(token);
            }
            return;
        case '^':
            TieOrTriplet(token);
            return;
        case '_':
            CloseEnding(token);
            return;
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'H':
        case 'L':
            NoteLetterToken(token);
            return;
        default:
            NamedToken(token);
            return;
    }
}

void BwwParser::EndOfToken() {
    if (m_staffEnds && m_assembler.HasStaff()) EndMusicStaff();
    m_staffEnds = false;
    if (m_barPending && m_assembler.HasStaff()) {
        m_assembler.AppendBar(m_newBarFlags);
    }
    m_barPending = false;
}

// The staff line ends; the next one starts a line of its own and shows its
// clef.
void BwwParser::EndMusicStaff() {
    StoreMusicStaff();
    m_barPending = false;
    m_newBarFlags |= kBarShowClef;
}

bool BwwParser::RequireStaff(const BwwToken& token, const char* what) {
    if (m_assembler.HasStaff()) {
        return true;
    }
    Report(token, std::string(what) + " outside a staff line", "skipped");
    return false;
}

// Music after a staff line ended (by an end-repeat or final bar line at the
// end of its line) and before the next "&" starts a staff line of its own, so
// no note is lost.
void BwwParser::EnsureStaff(const BwwToken& token) {
    if (!m_assembler.HasStaff()) {
        BwwToken staffStart;
        staffStart.text = "&";
        staffStart.line = token.line;
        staffStart.column = token.column;
        NewMusicStaff(staffStart);
    }
}

// ---------------------------------------------------------------------------
// Staffs and bar lines

void BwwParser::NewMusicStaff(const BwwToken& token) {
    if (m_assembler.HasStaff()) {
        StoreMusicStaff();
        // The next staff starts a line of its own, so it shows its clef.
        m_newBarFlags |= kBarShowClef;
    }
    // Until the tune names a time signature its staffs show none; the bars
    // still count the last one known.
    const ImportedTimeSignature time = m_tuneHasTime ? m_defaultTime : ImportedTimeSignature::Unshown(m_defaultTime);
    m_assembler.BeginMusicStaff(m_defaultStaffFlags, time, m_defaultTempoWord, m_newBarFlags, token.line);
    m_newBarFlags &= ~kStaffStartBits;
    m_defaultStaffFlags = 0;
    m_staffEnds = false;
    m_barPending = false;
    m_lastNote = NoteRef{};
    m_held = NoteRef{};
    m_firstGroupEndingNote = NoteRef{};
    if (m_endingOpen) {
        m_endingCarried = true;
    }
}

void BwwParser::StoreMusicStaff() {
    if (m_assembler.HasStaff()) {
        m_lastMusicStaff = m_assembler.Staff();
        m_assembler.StoreStaff();
    }
}

void BwwParser::BarLine(const BwwToken& token) {
    if (!m_assembler.HasStaff() && token.text == "!I" && m_lastMusicStaff) {
        // A final bar line on a line of its own ends the staff line before it.
        m_lastMusicStaff->bars.back().SetBarType(kBarLineFinal);
        return;
    }
    if (!RequireStaff(token, "Bar line")) {
        return;
    }
    ImportedBar& bar = *m_assembler.CurrentBar();
    const std::string& word = token.text;
    if (word == "!t") {
        m_staffEnds = token.lastOnLine;
        return;
    }
    if (word == "!I") {
        bar.SetBarType(kBarLineFinal);
        const bool closeEndsTheStaff = KeepOrEndTheOpenEnding();
        m_newBarFlags &= ~kRepeatNewBarBits;
        CheckJumpWordsAfterBarLine();
        // Music after a final bar line in the middle of a line goes into a new bar.
        m_barPending = NextToken() != nullptr && !closeEndsTheStaff;
        return;
    }
    if (word[0] == 'I') {
        bar.SetBarType(word == "I!''" ? kBarLineStartRepeat : kBarLinePartStart);
    }
    m_barPending = true;
    CheckJumpWordsAfterBarLine();
}

// A final or end-repeat bar line ends an ending still open at its first
// note's bar, unless the ending's close follows as the staff's last word:
// then the ending runs to that bar line, the line's end, and no bar follows
// it. Returns whether that close ends the staff.
bool BwwParser::KeepOrEndTheOpenEnding() {
    const bool closeEndsTheStaff = EndingClosesAfterTheBarLine(m_tokenIndex);
    if (ImportedNote* first = m_assembler.Resolve(m_firstEndingNote); first && !closeEndsTheStaff) {
        first->markWord &= ~kEndingOpenMarks;
    }
    return closeEndsTheStaff;
}

// The token at barLine is a final or end-repeat bar line and an ending's
// close follows it as the last word of the line (which a bar line ending a
// line makes the staff's end) or right before the next staff.
bool BwwParser::EndingClosesAfterTheBarLine(size_t barLine) const {
    if (barLine + 1 >= m_tokens.size()) {
        return false;
    }
    const std::string& bar = m_tokens[barLine].text;
    const BwwToken& close = m_tokens[barLine + 1];
    if ((bar != "!I" && bar != "''!I") || close.kind == BwwTokenKind::Quoted || close.text.rfind("_'", 0) != 0) {
        return false;
    }
    if (barLine + 2 >= m_tokens.size()) {
        return true;
    }
    const BwwToken& after = m_tokens[barLine + 2];
    return after.kind != BwwTokenKind::Quoted && !after.text.empty() && after.text[0] == '&';
}

void BwwParser::RepeatBarLine(const BwwToken& token) {
    if (!RequireStaff(token, "Bar line")) {
        return;
    }
    m_assembler.CurrentBar()->SetBarType(kBarLineEndRepeat);
    m_barPending = !KeepOrEndTheOpenEnding();
    m_newBarFlags &= ~kRepeatNewBarBits;
    CheckJumpWordsAfterBarLine();
    if (m_tokenIndex + 1 >= m_tokens.size()) {
        m_staffEnds = true;
    }
}

// "dalsegno" and "dacapoalfine" right after a bar line belong to the bar it closes.
void BwwParser::CheckJumpWordsAfterBarLine() {
    ImportedBar& bar = *m_assembler.CurrentBar();
    const BwwToken* next = NextToken();
    if (next && next->kind == BwwTokenKind::Word && ImportText::StartsWithNoCase(next->text, "dalsegno")) {
        bar.flags |= kBarDalSegno;
        ++m_tokenIndex;
        next = NextToken();
    }
    if (next && next->kind == BwwTokenKind::Word &&
        ImportText::StartsWithNoCase(next->text, "dacapoalfine")) {
        bar.flags |= kBarDaCapoAlFine;
        ++m_tokenIndex;
        next = NextToken();
    }
    if (!next && !m_barPending) {
        m_staffEnds = true;
    }
}

// ---------------------------------------------------------------------------
// Endings, dots, ties and triplets

void BwwParser::Apostrophe(const BwwToken& token) {
    const std::string& word = token.text;
    if (word.size() >= 2 && IsDigit(word[1])) {
        OpenEnding(token);
    } else if (text::EqualsNoCase(word, "'bis")) {
        m_pendingMarkWord |= kBisMark;
    } else if (text::EqualsNoCase(word, "'si") || text::EqualsNoCase(word, "'do")) {
        m_pendingMarkWord |= text::EqualsNoCase(word, "'si") ? kSiMark : kDoMark;
        m_newBarFlags |= 0x40;
    } else if (IsDotToken(word)) {
        DotLastNote(token);
    } else {
        Report(token, "Unknown ending or dot " + Excerpt(word), "ignored");
    }
}

void BwwParser::OpenEnding(const BwwToken& token) {
    if (m_endMarkJustSet) {
        ImportedNote* note = LastNote() ? LastNote() : HeldNote();
        if (note && note->markWord == kMarkLineOpenStart) {
            note->markWord = 0;
        }
        m_endMarkJustSet = false;
    }
    m_endingOpen = true;
    const std::string& word = token.text;
    m_pendingMarkWord |= kMarkLineOpenEnd | static_cast<uint32_t>(word[1] - '0');
    for (size_t i = 2; i < word.size(); ++i) {
        const int shift = ((word[i] - '/') % 32 + 32) % 32;
        m_pendingMarkWord |= 1u << shift;
    }
}

void BwwParser::DotLastNote(const BwwToken& token) {
    const bool twoDots = token.text[1] == '\'';
    auto dot = [twoDots](ImportedNote& note) {
        note.length = twoDots ? note.length * 7 / 4 : note.length * 3 / 2;
        note.SetDots(twoDots ? 2 : 1);
    };
    ImportedNote* last = LastNote();
    if (!last || last->length < 2) {
        Report(token, "A dot without a note before it", "ignored");
        return;
    }
    dot(*last);
    ImportedNote* held = HeldNote();
    if (held && held != last) {
        dot(*held);
    }
    m_held = NoteRef{};
}

// The note that opened the ending being closed, popped from the ending
// stack; a note carrying an abbreviation was pushed as the companion of the
// opening note under it, and both are popped.
std::optional<BwwParser::EndingOpening> BwwParser::PopEndingOpening() {
    if (m_endingStack.empty()) {
        return std::nullopt;
    }
    EndingOpening popped{m_endingStack.back(), NoteRef{}};
    m_endingStack.pop_back();
    const ImportedNote* note = m_assembler.Resolve(popped.opening);
    if (note && note->Abbreviation() != 0 && !m_endingStack.empty()) {
        popped.companion = popped.opening;
        popped.opening = m_endingStack.back();
        m_endingStack.pop_back();
    }
    return popped;
}

void BwwParser::CloseEnding(const BwwToken& token) {
    m_endingOpen = false;
    const std::optional<EndingOpening> popped = PopEndingOpening();
    ImportedNote* openingNote = popped ? m_assembler.Resolve(popped->opening) : nullptr;
    if (!openingNote) {
        Report(token, "An ending closes where none is open", "ignored");
        return;
    }
    const ImportedBar* currentBar = m_assembler.CurrentBar();
    uint32_t word = openingNote->markWord;
    if (currentBar && m_assembler.BarOf(popped->opening) == currentBar) {
        word = EndEndingInItsBar(popped->opening, word);
    } else {
        EndEndingInALaterBar(word);
    }
    if ((word & 0xFFFF) != 0 && !m_endingStack.empty()) {
        word <<= 16;  // an ending inside another one takes the second group
    }
    openingNote->markWord = word;
    CloseCompanion(popped->companion, word);
    m_firstEndingNote = m_firstGroupEndingNote = NoteRef{};
}

// The ending opened in an earlier bar: its last note gets the end mark,
// unless a bar line or another ending follows at once.
void BwwParser::EndEndingInALaterBar(uint32_t word) {
    ImportedNote* last = LastNote();
    ImportedNote* held = HeldNote();
    const uint32_t mark = (word & 0xFFFF) != 0 ? kMarkLineOpenStart : kSecondGroupEndMark;
    if (mark == kMarkLineOpenStart) {
        const std::string rest = RestOfLine();
        if (!rest.empty() && std::string_view("'!tI").find(rest[0]) != std::string_view::npos) {
            return;
        }
        // Closed after the bar line that ends the staff ("''!I _'" or "!I _'"
        // as the staff's last words): the ending runs to the line's end just
        // as when the close comes before that bar line, and the staff ends.
        if (m_tokenIndex > 0 && EndingClosesAfterTheBarLine(m_tokenIndex - 1)) {
            m_staffEnds = true;
            return;
        }
        m_endMarkJustSet = true;
    }
    if (last) {
        last->markWord |= mark;
    }
    if (held) {
        held->markWord |= mark;
    }
}

// The ending opened in the current bar: it moves to the second group.
uint32_t BwwParser::EndEndingInItsBar(const NoteRef& opening, uint32_t word) {
    if (opening == m_lastNote) {
        word &= ~kMarkLineOpenEnd;
    } else {
        const std::string next = text::SpanExcluding(RestOfLine(), " \t'!tI");
        ImportedNote* last = LastNote();
        if (next.size() >= 2 && next != "bis_" && last) {
            last->markWord |= kSecondGroupEndMark;
            m_endMarkJustSet = true;
        }
    }
    return word << 16;
}

void BwwParser::CloseCompanion(const NoteRef& companion, uint32_t word) {
    ImportedNote* companionNote = m_assembler.Resolve(companion);
    if (!companionNote) {
        return;
    }
    companionNote->markWord = word;
    const ImportedNote* last = LastNote();
    if (!last) {
        return;
    }
    if ((last->markWord & kMarkLineOpenStart) && !(last->markWord & kMarkLineOpenEnd) &&
        m_assembler.BarOf(m_lastNote) == m_assembler.BarOf(companion)) {
        companionNote->markWord &= ~kMarkLineOpenEnd;
    } else if (((last->markWord >> 26) & 3) == 1) {
        companionNote->markWord &= ~0x8000000u;
    }
}

// "bis_'" closes a "bis" ending: in the bar that opened it, the opening is no
// longer open at its end; in a later bar, the last note gets the end mark.
void BwwParser::CloseBisEnding() {
    m_endingOpen = false;
    const std::optional<EndingOpening> popped = PopEndingOpening();
    if (!popped) {
        return;
    }
    const ImportedBar* currentBar = m_assembler.CurrentBar();
    if (currentBar && m_assembler.BarOf(popped->opening) == currentBar) {
        for (const NoteRef& ref : {popped->opening, popped->companion}) {
            if (ImportedNote* note = m_assembler.Resolve(ref)) {
                note->markWord &= ~kMarkLineOpenEnd;
            }
        }
        return;
    }
    if (ImportedNote* last = LastNote()) {
        last->markWord |= kMarkLineOpenStart;
    }
    if (ImportedNote* held = HeldNote()) {
        held->markWord |= kMarkLineOpenStart;
    }
}

void BwwParser::TieOrTriplet(const BwwToken& token) {
    const std::string& word = token.text;
    if (word == "^3s") {
        m_tripletStartSeen = true;
        return;
    }
    if (word.size() >= 2 && word[1] == '3') {
        m_tripletStartSeen = false;
        Triplet(token);
        return;
    }
    if (word == "^ts") {
        m_tieStartSeen = true;
        m_pendingNoteFlags ^= kNoteTie;
        return;
    }
    if (word == "^te" && m_tieStartSeen) {
        m_tieStartSeen = false;
        return;
    }
    if (word.size() >= 2 && word[1] == 't') {
        ImportedNote* last = LastNote();
        if (!last) {
            Report(token, "A tie without a note before it", "ignored");
        } else if (last->IsGraceNote()) {
            Report(token, "A tie after an embellishment", "ignored");
        } else {
            last->flags ^= kNoteTie;
        }
        return;
    }
    Report(token, "Unknown tie or tuplet mark " + Excerpt(word), "ignored");
}

// The last note and the two real notes before it in its bar take its length;
// the first of the three carries the triplet.
void BwwParser::Triplet(const BwwToken& token) {
    ImportedBar* bar = m_assembler.BarOf(m_lastNote);
    ImportedNote* last = LastNote();
    if (!bar || !last) {
        Report(token, "A triplet without notes before it", "ignored");
        return;
    }
    std::vector<ImportedNote*> notes;
    const size_t lastIndex = static_cast<size_t>(last - bar->notes.data());
    for (size_t i = lastIndex + 1; i-- > 0 && notes.size() < 3;) {
        ImportedNote& note = bar->notes[i];
        if (note.length >= 2) {
            notes.push_back(&note);
        }
    }
    if (notes.size() < 3) {
        Report(token, "A triplet with fewer than three notes in its bar", "ignored");
        return;
    }
    const int length = last->length;
    for (ImportedNote* note : notes) {
        note->length = length;
    }
    notes.back()->flags ^= kNoteTuplet;
    notes.back()->tupletWord = kTripletWord;
}

// ---------------------------------------------------------------------------
// Notes, texts and time signatures

void BwwParser::NoteLetterToken(const BwwToken& token) {
    const std::string& word = token.text;
    if (text::EqualsNoCase(word, "C") || text::EqualsNoCase(word, "C_")) {
        TimeSignature(token);
        return;
    }
    if (NoteToken(token)) {
        return;
    }
    if (m_rules == Rules::Bww && m_line.find('"', token.end) != std::string::npos) {
        // A word opening a text whose quoted part follows: the text is read
        // when its quote comes.
        return;
    }
    Report(token, "Unknown token " + Excerpt(word), "ignored");
}

bool BwwParser::NoteToken(const BwwToken& token) {
    const int pitch = PitchOfNoteToken(token.text);
    const int value = ValueAfterUnderscore(token.text);
    if (pitch < 0 || value < 0) {
        return false;
    }
    if (value < 1 || value > 64) {
        Report(token, "Note value " + Excerpt(token.text) + " out of range", "note skipped");
        return true;
    }
    EnsureStaff(token);
    MakeMelodyNote(token, pitch, 64 / value);
    return true;
}

bool BwwParser::RestToken(const BwwToken& token) {
    if (!ImportText::StartsWithNoCase(token.text, "REST_")) {
        return false;
    }
    const int value = ValueAfterUnderscore(token.text);
    if (value < 1 || value > 64) {
        Report(token, "Rest value " + Excerpt(token.text) + " out of range", "rest skipped");
        return true;
    }
    EnsureStaff(token);
    MakeMelodyNote(token, kPitchRest, 64 / value);
    return true;
}

void BwwParser::MakeMelodyNote(const BwwToken& token, int pitch, int length) {
    m_endMarkJustSet = false;
    // A held note takes a dot or an end mark only until the next note is read.
    m_held = NoteRef{};
    ImportedNote note;
    note.pitch = pitch;
    note.length = length;
    note.flags = m_pendingNoteFlags | PipeSharpFlags(pitch);
    if (m_pendingAccidental != 0 && pitch != kPitchRest) {
        note.flags = (note.flags & ~kNoteAccidentalMask) | m_pendingAccidental;
    }
    m_pendingAccidental = 0;
    note.markWord = m_pendingMarkWord;
    note.annotation = std::move(m_pendingAnnotation);
    note.sourceLine = token.line;
    m_pendingAnnotation.clear();
    const NoteRef previous = m_lastNote;
    const NoteRef ref = m_assembler.AppendNote(std::move(note));
    m_lastNote = ref;
    ImportedNote& made = *m_assembler.Resolve(ref);
    if (made.markWord != 0) {
        PushEnding(ref, false);
    }
    ApplyEndingCarried(made);
    if (m_pendingAbbreviation != 0) {
        if (!m_groupCopyPending) {
            m_lastNote = previous;
        }
        ApplyPendingAbbreviation(ref);
    }
    ClearPending();
}

void BwwParser::QuotedInMusic(const BwwToken& token) {
    if (!token.closed) {
        Report(token, "A text without its closing quote", "rest of the line skipped");
        m_tokenIndex = m_tokens.size();
        return;
    }
    if (!token.hasDefinition) {
        return;  // a plain quoted comment
    }
    if (NextToken()) {
        SetPendingAnnotation(token.text, token.line, token.column);
        return;
    }
    // A text on a line of its own stands between staff lines: a line left
    // open above it (its end mistyped) ends there, so that the text is not
    // drawn above it.
    if (m_tokenIndex == 0 && m_assembler.HasStaff()) EndMusicStaff();
    if (IsLineNumber(token.text)) {
        SetPendingAnnotation(token.text, token.line, token.column);
        return;
    }
    AddTextStaff(token.text, token.alignLetter, token.line);
}

// A text that stands over the next note. One that another text takes the
// place of before a note comes is told.
void BwwParser::SetPendingAnnotation(const std::string& text, int line, int column) {
    if (!m_pendingAnnotation.empty()) {
        Report(m_pendingAnnotationLine, m_pendingAnnotationColumn,
               "Text " + Excerpt(std::string_view(m_pendingAnnotation).substr(1)) + " followed by another before a note",
               "skipped");
    }
    m_pendingAnnotation = "^" + text;
    m_pendingAnnotationLine = line;
    m_pendingAnnotationColumn = column;
}

// A text left waiting for a note at the tune's end (one written after the
// last note, before the closing bar line) stands over the last note; when
// that note has a text of its own, or the tune none, it is told.
void BwwParser::KeepPendingAnnotation() {
    if (m_pendingAnnotation.empty()) return;
    ImportedNote* last = LastNote();
    if (last != nullptr && last->annotation.empty()) {
        last->annotation = std::move(m_pendingAnnotation);
    } else {
        Report(m_pendingAnnotationLine, m_pendingAnnotationColumn,
               "Text " + Excerpt(std::string_view(m_pendingAnnotation).substr(1)) + " with no note after it",
               "skipped");
    }
    m_pendingAnnotation.clear();
}

void BwwParser::TimeSignature(const BwwToken& token) {
    struct Known {
        const char* word;
        ImportedTimeSignature time;
    };
    static const Known kKnown[] = {{"2_4", {0, 2, 4}}, {"3_4", {1, 3, 4}}, {"4_4", {2, 4, 4}},
                                   {"6_8", {4, 6, 8}}, {"9_8", {5, 9, 8}}, {"C", {2, 4, 4}},
                                   {"C_", {3, 2, 2}}};
    for (const Known& known : kKnown) {
        if (text::EqualsNoCase(token.text, known.word)) {
            SetTimeSignature(known.time);
            return;
        }
    }
    const int beats = text::Atoi(token.text);
    const int unit = ValueAfterUnderscore(token.text);
    if (!ImportedTimeSignature::IsAllowedSize(beats, unit)) {
        Report(token, "Bad time signature " + Excerpt(token.text), "skipped");
        return;
    }
    SetTimeSignature(ImportedTimeSignature{6, beats, unit});
}

void BwwParser::SetTimeSignature(const ImportedTimeSignature& time) {
    // A line that writes its time signature again before its first note,
    // the metre unchanged, shows it where the file writes it.
    if (m_tuneHasTime && !m_lastNote && m_assembler.HasStaff() && time.kind == m_defaultTime.kind &&
        time.beats == m_defaultTime.beats && time.unit == m_defaultTime.unit) {
        m_assembler.Staff()->restatesTime = true;
    }
    m_defaultTime = time;
    // A tune that names its time signature only after some lines (a slow
    // introduction, say) shows it from its first line.
    if (!m_tuneHasTime) m_score.ShowTimeFromTuneStart(m_tuneFirstStaff, time);
    m_tuneHasTime = true;
    m_score.SetDefaultTimeSignature(time);
    m_assembler.SetStaffTime(time);
}

void BwwParser::NamedToken(const BwwToken& token) {
    const std::string& word = token.text;
    m_endMarkJustSet = false;
    ImportedBar* bar = m_assembler.CurrentBar();
    if (ImportText::StartsWithNoCase(word, "fermat")) {
        if (LastNote()) {
            LastNote()->flags |= kNoteFermata;
        } else {
            Report(token, "A fermata without a note before it", "ignored");
        }
    } else if (ImportText::StartsWithNoCase(word, "bis_'")) {
        if (LastNote()) {
            CloseBisEnding();
        } else {
            Report(token, "A \"bis\" ending closes before any note", "ignored");
        }
    } else if (ImportText::StartsWithNoCase(word, "segno")) {
        if (bar) bar->flags |= kBarSegno;
    } else if (ImportText::StartsWithNoCase(word, "fine")) {
        if (bar) bar->flags |= kBarFine;
    } else if (text::EqualsNoCase(word, "dalsegno")) {
        if (bar) bar->flags |= kBarDalSegno;
    } else if (text::EqualsNoCase(word, "dacapoalfine")) {
        if (bar) bar->flags |= kBarDaCapoAlFine;
    } else if (ImportText::StartsWithNoCase(word, "TuneTempo,")) {
        SetDefaultTempo(text::Atoi(std::string_view(word).substr(10)), token.line);
    } else if (ImportText::StartsWithNoCase(word, "VariationTempo,")) {
        VariationTempo(token);
    } else if (ImportText::StartsWithNoCase(word, "sharp") || word == "space" || HoldsMappings(word)) {
        // Key signatures (pipe staffs keep the default key), spacing, and the
        // mapping lines that end a tune (ReadMusic).
    } else if (Accidental(token)) {
    } else if (IsDigit(word[0]) || text::EqualsNoCase(word, "c") || text::EqualsNoCase(word, "c_")) {
        TimeSignature(token);
    } else if (const auto* steps = BwwEmbellishmentTable::Steps(word)) {
        Expand(token, *steps);
    } else if (!RestToken(token)) {
        Report(token, "Unknown token " + Excerpt(word), "ignored");
    }
}

// "flat" or "natural" and a pitch name: the accidental of the next melody note.
bool BwwParser::Accidental(const BwwToken& token) {
    const std::string& word = token.text;
    const bool flat = word.starts_with("flat");
    if (!flat && !word.starts_with("natural")) {
        return false;
    }
    if (PitchOfAccidentalName(std::string_view(word).substr(flat ? 4 : 7)) < 0) {
        return false;
    }
    m_pendingAccidental = flat ? kNoteFlat : kNoteNatural;
    return true;
}

void BwwParser::VariationTempo(const BwwToken& token) {
    const std::string& word = token.text;
    const size_t open = word.find('(');
    if (open == std::string::npos) {
        Report(token, "Variation tempo without its numbers", "ignored");
        return;
    }
    const std::string_view numbers = std::string_view(word).substr(open + 1);
    const size_t comma = numbers.find(',');
    const int a = text::Atoi(numbers);
    const int b = comma == std::string_view::npos ? 0 : text::Atoi(numbers.substr(comma + 1));
    if (a != ClampTempoByte(a) || b != ClampTempoByte(b)) {
        Report(token, "Tempo out of range", "kept within 0 to 255");
    }
    m_defaultTempoWord = ClampTempoByte(b) * 256 + ClampTempoByte(a);
    m_score.defaultTempoWord = m_defaultTempoWord;
}

// ---------------------------------------------------------------------------
// Embellishment expansions

void BwwParser::Expand(const BwwToken& token, const std::vector<EmbellishmentStep>& steps) {
    EnsureStaff(token);
    for (const EmbellishmentStep& step : steps) {
        ExpandStep(token, step);
    }
    ReturnHeldNote();
}

void BwwParser::ExpandStep(const BwwToken& token, const EmbellishmentStep& step) {
    switch (step.kind) {
        case EmbellishmentStep::Kind::Note: {
            const NoteRef ref = MakeGraceNote(step.pitch, token.line);
            if (step.code >= 0) {
                ApplyCode(token, ref, step.code);
            }
            break;
        }
        case EmbellishmentStep::Kind::OpenGroup:
            m_inGroup = true;
            m_groupCopyPending = true;
            break;
        case EmbellishmentStep::Kind::CloseGroup:
            m_inGroup = false;
            break;
        case EmbellishmentStep::Kind::RepeatMelodyNote:
            RepeatMelodyNote(token);
            break;
        case EmbellishmentStep::Kind::Abbreviation:
            AbbreviationStep(step.abbreviation);
            break;
    }
}

NoteRef BwwParser::MakeGraceNote(int pitch, int line) {
    ImportedNote note;
    note.pitch = pitch;
    note.length = 1;
    // A tie opened before an embellishment ("^ts dbe E_2") starts at its
    // melody note.
    const uint32_t tie = m_pendingNoteFlags & kNoteTie;
    note.flags = (m_pendingNoteFlags & ~kNoteTie) | PipeSharpFlags(pitch);
    note.markWord = m_pendingMarkWord;
    note.annotation = std::move(m_pendingAnnotation);
    note.sourceLine = line;
    m_pendingAnnotation.clear();
    if (m_inGroup) {
        note.SetInvisible();
    }
    const NoteRef ref = m_assembler.AppendNote(std::move(note));
    m_lastNote = ref;
    ImportedNote& made = *m_assembler.Resolve(ref);
    if (made.markWord != 0) {
        PushEnding(ref, m_inGroup);
    }
    ApplyEndingCarried(made);
    ClearPending();
    m_pendingNoteFlags = tie;
    return ref;
}

void BwwParser::ApplyCode(const BwwToken& token, const NoteRef& ref, int code) {
    ImportedNote& note = *m_assembler.Resolve(ref);
    switch (code) {
        case 0:
        case 6:
        case 7:
            note.length = 4;
            note.playLength = code == 0 ? 100 : (code == 6 ? 250 : 400);
            note.flags |= kNoteManualDuration;
            break;
        case 12:
            note.length = 12;
            note.flags |= kNoteDot;
            break;
        case 13:
            note.length = 12;
            note.playLength = 500;
            note.flags |= kNoteDot | kNoteManualDuration;
            m_groupCopyPending = false;
            break;
        case 14:
            note.length = 8;
            note.playLength = 400;
            note.flags |= kNoteManualDuration;
            m_groupCopyPending = false;
            break;
        default:
            note.shape = code;
            note.flags |= kNoteManualDuration;
            if (code == 9 && token.text[0] == 'f') {
                note.flags |= kNoteFermata;
            }
            break;
    }
}

// The melody note before the token is taken out of its bar and played again
// inside the group as a dotted eighth, after a high G gracenote below C or a
// high A gracenote on C; it comes back, printed, with the abbreviation.
void BwwParser::RepeatMelodyNote(const BwwToken& token) {
    ReturnHeldNote();
    std::optional<ImportedNote> taken = m_assembler.TakeLastNote();
    if (!taken) {
        Report(token, "Movement " + Excerpt(token.text) + " without a note before it in its bar",
               "written without it");
        return;
    }
    if (!m_assembler.Resolve(m_lastNote)) {
        m_lastNote = m_assembler.LastNoteOfCurrentBar();
    }
    m_heldOut = std::move(taken);
    m_held = NoteRef{};
    m_pendingMarkWord = m_heldOut->markWord;
    if (m_pendingMarkWord != 0 && !m_endingStack.empty()) {
        m_endingStack.pop_back();
    }
    const int pitch = m_heldOut->pitch;
    if (pitch < kPitchLowG || pitch > kPitchHighA) {
        return;  // a rest is not played again
    }
    if (pitch <= 7) {
        ApplyCode(token, MakeGraceNote(pitch < 7 ? 11 : 12, token.line), 1);
    }
    ApplyCode(token, MakeGraceNote(pitch, token.line), 12);
}

void BwwParser::AbbreviationStep(int abbreviation) {
    if (m_heldOut) {
        ImportedNote held = std::move(*m_heldOut);
        m_heldOut.reset();
        held.SetAbbreviation(abbreviation);
        m_held = m_assembler.AppendNote(std::move(held));
        CopyGroupEndingMark(m_held);
        m_groupCopyPending = false;
        m_pendingAbbreviation = 0;
        return;
    }
    m_pendingAbbreviation = abbreviation;
}

// A pending abbreviation goes to the note just read. When the movement's group
// is still open for copying, the note as read plays (invisible) and a copy of
// it is printed with the symbol.
void BwwParser::ApplyPendingAbbreviation(const NoteRef& note) {
    m_held = note;
    if (m_groupCopyPending) {
        m_groupCopyPending = false;
        ImportedNote copy = *m_assembler.Resolve(note);
        copy.id = 0;
        m_assembler.Resolve(note)->SetInvisible();
        m_held = m_assembler.AppendNote(std::move(copy));
    }
    m_assembler.Resolve(m_held)->SetAbbreviation(m_pendingAbbreviation);
    CopyGroupEndingMark(m_held);
    m_pendingAbbreviation = 0;
}

void BwwParser::CopyGroupEndingMark(const NoteRef& held) {
    const ImportedNote* groupNote = m_assembler.Resolve(m_firstGroupEndingNote);
    if (!groupNote || m_firstGroupEndingNoteCopied) {
        return;
    }
    m_assembler.Resolve(held)->markWord = groupNote->markWord;
    m_endingStack.push_back(held);
    m_firstGroupEndingNoteCopied = true;
}

// A note an expansion took out and did not put back returns to its bar, so
// nothing read is lost.
void BwwParser::ReturnHeldNote() {
    if (!m_heldOut) {
        return;
    }
    ImportedNote held = std::move(*m_heldOut);
    m_heldOut.reset();
    if (m_assembler.HasStaff()) {
        m_held = m_assembler.AppendNote(std::move(held));
    }
}

// ---------------------------------------------------------------------------
// Shared note steps

void BwwParser::PushEnding(const NoteRef& ref, bool inGroup) {
    m_endingStack.push_back(ref);
    if (inGroup && !m_firstGroupEndingNote) {
        m_firstGroupEndingNote = ref;
        m_firstGroupEndingNoteCopied = false;
    } else if (!m_firstEndingNote) {
        m_firstEndingNote = ref;
    }
}

void BwwParser::ApplyEndingCarried(ImportedNote& note) {
    if (!m_endingCarried) {
        return;
    }
    note.markWord |= kEndingOpenMarks;
    m_endingCarried = false;
    m_endingOpen = false;
}

void BwwParser::ClearPending() {
    m_pendingNoteFlags = 0;
    m_pendingMarkWord = 0;
}

void BwwParser::Report(const BwwToken& token, std::string what, std::string action) {
    m_result.AddProblem(token.line, token.column, std::move(what), std::move(action));
}

void BwwParser::Report(int line, std::string what, std::string action) {
    m_result.AddProblem(line, 0, std::move(what), std::move(action));
}

void BwwParser::Report(int line, int column, std::string what, std::string action) {
    m_result.AddProblem(line, column, std::move(what), std::move(action));
}

}  // namespace vantra
