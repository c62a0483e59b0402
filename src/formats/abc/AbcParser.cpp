#include "formats/abc/AbcParser.h"

#include "formats/abc/AbcLexer.h"

namespace vantra {
namespace {

bool IsNoteLetter(char c) { return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g') || c == 'y' || c == 'z'; }

}  // namespace

AbcParser::AbcParser(const AbcReadOptions& options) : m_state(options), m_fields(m_state), m_music(m_state) {}

// In a tune header every line is a field line. In the music a field line has
// a colon as its second character; a note letter followed by a bar line
// (":|", "::") is music.
bool AbcParser::IsFieldLine(std::string_view line) const {
    if (m_state.headerMode || line.substr(0, 2) == "%%") return true;
    if (line.size() < 2 || line[1] != ':' || line[0] == '|' || line[0] == ' ') return false;
    const char third = line.size() > 2 ? line[2] : '\0';
    return !(IsNoteLetter(line[0]) && (third == '|' || third == ':'));
}

void AbcParser::ReadLine(std::string_view line) {
    ++m_state.line;
    if (!line.empty() && line[0] == '\\') return;
    if (IsFieldLine(line)) {
        if (!line.empty()) m_fields.Read(line[0], line.size() > 2 ? line.substr(2) : std::string_view());
        return;
    }
    // A comment line outside a header.
    if (!line.empty() && line[0] == '%') return;
    AbcLexer lexer(m_state.userSymbols, m_state.PartLettersAllowed());
    ReadMusicTokens(lexer.Tokenize(line), !line.empty());
}

void AbcParser::ReadMusicTokens(const std::vector<AbcToken>& tokens, bool lineHasText) {
    m_music.ReadLine(tokens, lineHasText);
}

AbcImport AbcParser::Finish() {
    m_music.Finish();
    AbcImport& result = m_state.result;
    result.finalSettings = m_state.settings;
    result.finalStaffFlags = m_state.staffFlags;
    result.score.importUnitLength = m_state.unitLength;
    result.score.defaultTempoWord = m_state.tempo;
    result.score.defaultTimeSignature = m_state.time;
    result.notices = std::move(m_state.notices);
    return std::move(result);
}

}  // namespace vantra
