/*
 * Helpers for the bww tests. They run BwwReader::Read with default import settings on a text and
 * keep both the score and the result.
 */
#pragma once

#include "formats/bww/BwwReader.h"
#include "formats/common/tests/ImportedScoreText.h"

#include <string>

namespace vantra::bwwtest {

struct Parsed {
    ImportedScore score;
    ImportResult result = ImportResult::Success();
};

inline Parsed ParseText(const std::string& text, BwwParser::Rules rules = BwwParser::Rules::Bww) {
    Parsed parsed;
    parsed.result = BwwReader::Read(text, rules, ImportDefaults{}, parsed.score);
    return parsed;
}

// A tune with a title and the given music lines.
inline Parsed ParseMusic(const std::string& music) {
    return ParseText("Bagpipe Reader:1.0\n\"Tune\",(T,L,0,0,Times New Roman,15,700,0,1,2,0,0,32768)\n" +
                     music);
}

using scoretext::BarText;
using scoretext::MusicStaff;
using scoretext::MusicText;
using scoretext::NoteText;

}  // namespace vantra::bwwtest
