#pragma once

#include <string_view>
#include <vector>

#include "formats/abc/AbcFieldReader.h"
#include "formats/abc/AbcMusicReader.h"
#include "formats/abc/AbcReaderState.h"
#include "formats/abc/AbcToken.h"

namespace vantra {

// Reads an ABC file line by line: field lines go to the field reader, music
// lines are split into tokens and read into staffs. Lines may be of any
// length.
class AbcParser {
public:
    explicit AbcParser(const AbcReadOptions& options);

    void ReadLine(std::string_view line);
    // The tokens of one music line, as ReadLine would read them.
    void ReadMusicTokens(const std::vector<AbcToken>& tokens, bool lineHasText = true);
    // Ends the reading and hands over what was read.
    AbcImport Finish();

    int LineNumber() const { return m_state.line; }

private:
    bool IsFieldLine(std::string_view line) const;

    AbcReaderState m_state;
    AbcFieldReader m_fields;
    AbcMusicReader m_music;
};

}  // namespace vantra
