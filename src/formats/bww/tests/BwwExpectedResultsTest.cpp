// Compares our reading of the corpus files that come with an expected result
// (a .yaml file of the same name) with that result: the melody notes' pitches
// and lengths, and which embellishment stands before each note.
#include "formats/bww/BwwEmbellishmentTable.h"
#include "formats/bww/tests/BwwTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

namespace vantra {
namespace {

namespace fs = std::filesystem;

// One note or rest of the expected result, its fields by path below it
// ("pitch", "length", "dots", "embellishment.type", "movement.variant").
struct ExpectedSymbol {
    // True when the symbol was opened by a "rest" key rather than a "note" key.
    bool rest = false;
    // Keys are dotted paths below the symbol's own key, such as "embellishment.type"; only lines
    // with a non-empty value are stored, so a mapping key appears only as a prefix.
    std::map<std::string, std::string> fields;

    // A missing key and an empty value both come back as an empty string, so callers test presence
    // with empty().
    std::string Field(const std::string& key) const {
        const auto found = fields.find(key);
        return found == fields.end() ? std::string() : found->second;
    }
};

// Reads the simple block structure of the expected files: nested mappings and
// lists, one "key: value" or "- key: value" per line.
std::vector<ExpectedSymbol> ReadExpectedSymbols(const std::string& text) {
    std::vector<ExpectedSymbol> symbols;
    // Holds only keys whose value was empty, since only those open a nested mapping.
    std::vector<std::pair<size_t, std::string>> path;  // indent and key of each open mapping
    // The path size a line's mapping stack must have, at least, for the line to still belong to
    // the current symbol.
    size_t symbolDepth = 0;
    bool inSymbol = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t indent = line.find_first_not_of(' ');
        // Blank lines and lines that are only a comment are passed over.
        if (indent == std::string::npos || line[indent] == '#') {
            continue;
        }
        std::string content = line.substr(indent);
        // A "- " marker is counted as two more columns of indent, so the key after it nests under
        // the list's parent like the item's other keys. For example, "  - note:" is read as key
        // "note" at indent 4.
        if (content.starts_with("- ")) {
            content = content.substr(2);
            indent += 2;
        }
        const size_t colon = content.find(':');
        if (colon == std::string::npos) {
            continue;  // a scalar list item
        }
        const std::string key = content.substr(0, colon);
        std::string value = content.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        // Every open mapping at this line's indent or deeper is closed, because a key at that
        // indent is a sibling or an outer key.
        while (!path.empty() && path.back().first >= indent) {
            path.pop_back();
        }
        // When closing mappings has dropped below the symbol's depth, later keys belong to
        // something else, such as the next symbol or a section after "symbols".
        if (inSymbol && path.size() < symbolDepth) {
            inSymbol = false;
        }
        // A symbol starts only at a "note" or "rest" key whose innermost open mapping is
        // "symbols"; the same keys elsewhere are ordinary fields.
        const bool startsSymbol =
            (key == "note" || key == "rest") && !path.empty() && path.back().second == "symbols";
        if (startsSymbol) {
            symbols.push_back(ExpectedSymbol{key == "rest", {}});
            inSymbol = true;
            // The symbol's own key will be pushed below when its value is empty, so fields start
            // one level deeper. Trace: "symbols:" gives path size 1, and "- note:" sets the depth
            // to 2. "pitch: LowA" under it is stored as "pitch". "type: Doubling" under
            // "embellishment:" is stored as "embellishment.type".
            symbolDepth = path.size() + 1;
        } else if (inSymbol && !value.empty()) {
            std::string relative;
            for (size_t i = symbolDepth; i < path.size(); ++i) {
                relative += path[i].second + ".";
            }
            symbols.back().fields[relative + key] = value;
        }
        if (value.empty()) {
            path.emplace_back(indent, key);
        }
    }
    return symbols;
}

int PitchOfName(const std::string& name) {
    static const std::map<std::string, int> kPitches = {{"LowG", 4}, {"LowA", 5},   {"B", 6},
                                                        {"C", 7},    {"D", 8},      {"E", 9},
                                                        {"F", 10},   {"HighG", 11}, {"HighA", 12}};
    const auto found = kPitches.find(name);
    return found == kPitches.end() ? -1 : found->second;
}

// A whole note is 64 units, and each shorter name halves it. One dot adds half again and two dots
// add three quarters. For example, Quarter gives 16, one dot gives 24 and two dots give 28. Any
// other dot count is taken as none, and an unknown name gives -1.
int LengthOfName(const std::string& name, int dots) {
    static const std::map<std::string, int> kLengths = {{"Whole", 64}, {"Half", 32},     {"Quarter", 16},
                                                        {"Eighth", 8}, {"Sixteenth", 4}, {"Thirtysecond", 2}};
    const auto found = kLengths.find(name);
    if (found == kLengths.end()) {
        return -1;
    }
    return dots == 2 ? found->second * 7 / 4 : (dots == 1 ? found->second * 3 / 2 : found->second);
}

// The tokens whose family an expected embellishment or movement names.
std::string FamilyPattern(const std::string& type, const std::string& variant) {
    static const std::map<std::string, std::string> kFamilies = {
        {"SingleGrace", "[abcdefgt]g"},
        {"Doubling", "db.*"},
        {"Doubling/Thumb", "tdb.*"},
        {"Doubling/Half", "hdb.*"},
        {"Strike", "str.*"},
        {"Strike/G", "l?gst[a-z]+"},
        {"Strike/Thumb", "l?tst[a-z]+"},
        {"Strike/Half", "l?hst[a-z]+"},
        {"Grip", "h?grpb?|pgrp"},
        {"Grip/G", "ggrp.*"},
        {"Grip/Thumb", "tgrp.*"},
        {"Grip/Half", "hgrp.*"},
        {"Taorluath", "h?tar.*|p?h?t(lg|la|b|brea|blg|bbrea|labrea)?|ptm.|ptb.*|pht.*"},
        {"Bubbly", "h?bubly"},
        {"Birl", "brl|abr"},
        {"ABirl", "abr"},
        {"GraceBirl", "gbr|tbr"},
        {"ThrowD", "h?h?v?thrd"},
        {"Pele", "l?pel.*"},
        {"Pele/Thumb", "l?tpel.*"},
        {"Pele/Half", "l?hpel.*"},
        {"DoubleStrike", "l?st2.*"},
        {"DoubleStrike/G", "l?gst2.*"},
        {"DoubleStrike/Thumb", "l?tst2.*"},
        {"DoubleStrike/Half", "l?hst2.*"},
        {"TripleStrike", "l?st3.*"},
        {"TripleStrike/G", "l?gst3.*"},
        {"TripleStrike/Thumb", "l?tst3.*"},
        {"TripleStrike/Half", "l?hst3.*"},
        {"DoubleGrace", "[defgt](la|lg|b|c|d|e|f|hg)"},
        {"Cadence", "f?cad.*"},
        {"Lemluath", "h?lem.*|p?h?l(b|la)?(brea|bbrea|labrea)?"},
        {"Crunluath", "h?crunl.*|p?h?c(b|la|lg|blg)?(brea|bbrea|labrea)?|pcm."},
        {"Tripling", "p[ht]?t?rip.*"},
        {"Embari", "p?embari"},
        {"Endari", "p?endari"},
        {"Chedari", "p?chedari"},
        {"Hedari", "p?hedari"},
        {"Dili", "p?dili"},
        {"Tra", "p?h?tra8?"},
        {"Edre", "p?edre.*|[gt]edre|dre"},
        {"Dare", "p?dare|[gt]dare|chedare|hedale"},
        {"CheCheRe", "[pth]?chechere"},
        {"Darodo", "p?h?darodo(16)?"},
        {"Hiharin", "p?hiharin"},
        {"Rodin", "rodin"},
        {"Chelalho", "chelalho"},
        {"Din", "din"},
        {"Deda", "deda"},
        {"Enbain", "[pgt]?enbain"},
        {"Otro", "[pgt]?otro"},
        {"Odro", "[pgt]?odro"},
        {"Adeda", "[pgt]?adeda"},
        {"EchoBeat", "echo.*"},
    };
    const auto withVariant = kFamilies.find(type + "/" + variant);
    // "Type/Variant" is tried first and only with a variant; otherwise, or when that pair is not
    // listed, the plain type's pattern is used.
    if (!variant.empty() && withVariant != kFamilies.end()) {
        return withVariant->second;
    }
    const auto plain = kFamilies.find(type);
    return plain == kFamilies.end() ? std::string() : plain->second;
}

// Builds the token text for a note so that a single token can be parsed before or after it. Dots
// are dropped: a length of 24 matches base 16 as 16*3/2, and pitch D then gives "D_4". A length
// matching no base keeps the value 4. The pitch must index one of the nine names counted from
// kPitchLowG.
std::string NoteToken(int pitch, int length) {
    static const char* kNames[] = {"LG", "LA", "B", "C", "D", "E", "F", "HG", "HA"};
    int value = 4;
    for (int base : {64, 32, 16, 8, 4, 2}) {
        if (length == base || length == base * 3 / 2 || length == base * 7 / 4) {
            value = 64 / base;
            break;
        }
    }
    return std::string(kNames[pitch - kPitchLowG]) + "_" + std::to_string(value);
}

struct MelodyNote {
    // Points into the score's bars, so it is valid only while that score lives and is not changed.
    const ImportedNote* note;
    std::string group;  // the gracenotes and written-out notes right before it
};

std::vector<MelodyNote> MelodyNotes(const ImportedScore& score) {
    std::vector<MelodyNote> melody;
    for (const auto& staff : score.staffs) {
        for (const ImportedBar& bar : staff->bars) {
            // The group restarts at each bar, so notes left at a bar's end without a melody note
            // after them are dropped.
            std::string group;
            for (const ImportedNote& note : bar.notes) {
                // Visible notes longer than 1 are melody notes; all others are added to the group
                // in their NoteText form, separated by single spaces.
                if (note.length > 1 && !note.IsInvisible()) {
                    melody.push_back(MelodyNote{&note, group});
                    group.clear();
                } else {
                    group += (group.empty() ? "" : " ") + scoretext::NoteText(note);
                }
            }
        }
    }
    return melody;
}

// The group a token gives before a note of that pitch and length.
std::string GroupOfToken(std::string_view token, int pitch, int length) {
    const auto expansion = BwwEmbellishmentTable::Find(token);
    // A token whose table expansion has no 'x' is written before the note; any other token,
    // including one missing from the table, is written after it.
    const bool before = expansion && expansion->find('x') == std::string_view::npos;
    const std::string note = NoteToken(pitch, length);
    const std::string music = before ? std::string(token) + " " + note : note + " " + std::string(token);
    // The music is wrapped as a one-staff tune so the parser reads it as it reads a file. The
    // group of the last melody note is the token's group, or empty when the parse gives no melody
    // note.
    const bwwtest::Parsed parsed = bwwtest::ParseMusic("& " + music + " !t");
    const std::vector<MelodyNote> notes = MelodyNotes(parsed.score);
    return notes.empty() ? std::string() : notes.back().group;
}

// True when some token of the family gives exactly `group` before the note.
bool FamilyGivesGroup(const std::string& pattern, const std::string& group, int pitch, int length) {
    // Each call scans the whole embellishment table and parses a small tune for every token the
    // pattern matches. It stops at the first token whose group equals the one read, comparing the
    // text exactly.
    const std::regex family(pattern);
    for (const EmbellishmentEntry& entry : BwwEmbellishmentTable::Entries()) {
        const std::string token(entry.token);
        if (std::regex_match(token, family) && GroupOfToken(token, pitch, length) == group) {
            return true;
        }
    }
    return false;
}

std::string ReadFileText(const fs::path& path) {
    // Binary mode keeps the file's bytes unchanged; a file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Comparison {
    // Counts the pairs whose pitch and length were compared.
    int notes = 0;
    // Counts the notes where both sides had an embellishment, before the family check.
    int groups = 0;
    std::vector<std::string> disagreements;
};

void CompareEmbellishment(const ExpectedSymbol& expected, const MelodyNote& ours, Comparison& comparison,
                          const std::string& where) {
    // A non-empty movement type means the expected symbol names a movement, so the type and
    // variant are read under "movement." instead of "embellishment.".
    const bool movement = !expected.Field("movement.type").empty();
    const std::string prefix = movement ? "movement." : "embellishment.";
    const std::string type = expected.Field(prefix + "type");
    // When only one side has an embellishment, that is reported and the family is not checked.
    if (type.empty() != ours.group.empty()) {
        comparison.disagreements.push_back(where + ": expected " +
                                           (type.empty() ? "no embellishment" : type) + ", read \"" +
                                           ours.group + "\"");
        return;
    }
    if (type.empty()) {
        return;
    }
    ++comparison.groups;
    const std::string pattern = FamilyPattern(type, expected.Field(prefix + "variant"));
    if (pattern.empty() || !FamilyGivesGroup(pattern, ours.group, ours.note->pitch, ours.note->length)) {
        comparison.disagreements.push_back(where + ": expected " + type + " " +
                                           expected.Field(prefix + "variant") + ", read \"" + ours.group +
                                           "\"");
    }
}

Comparison CompareWithExpected(const fs::path& bww, const fs::path& yaml) {
    Comparison comparison;
    const bwwtest::Parsed parsed = bwwtest::ParseText(ReadFileText(bww));
    std::vector<ExpectedSymbol> expected = ReadExpectedSymbols(ReadFileText(yaml));
    // A note without pitch is an embellishment with no melody note after it.
    // A note with an accidental and no length is a key-signature token
    // ("sharpf") that the expected result takes for a note: a key signature
    // makes no note.
    std::erase_if(expected, [](const ExpectedSymbol& s) {
        const bool keySignature = !s.Field("accidental").empty() && s.Field("length").empty();
        return !s.rest && (s.Field("pitch").empty() || keySignature);
    });
    const std::vector<MelodyNote> ours = MelodyNotes(parsed.score);
    // A count mismatch is reported once. Pairs are still compared up to the shorter list, so a
    // note missing in the middle shifts every later pair.
    if (ours.size() != expected.size()) {
        comparison.disagreements.push_back("expected " + std::to_string(expected.size()) + " notes, read " +
                                           std::to_string(ours.size()));
    }
    for (size_t i = 0; i < std::min(ours.size(), expected.size()); ++i) {
        const ImportedNote& note = *ours[i].note;
        const std::string where =
            "note " + std::to_string(i + 1) + " (line " + std::to_string(note.sourceLine) + ")";
        // atoi gives 0 when there is no "dots" field.
        const int dots = std::atoi(expected[i].Field("dots").c_str());
        // A rest is compared against kPitchRest, while its length is still taken from the expected
        // "length".
        const int pitch = expected[i].rest ? kPitchRest : PitchOfName(expected[i].Field("pitch"));
        const int length = LengthOfName(expected[i].Field("length"), dots);
        ++comparison.notes;
        if (note.pitch != pitch || note.length != length) {
            comparison.disagreements.push_back(where + ": expected " + expected[i].Field("pitch") + " " +
                                               expected[i].Field("length") + " dots " + std::to_string(dots) +
                                               ", read " + scoretext::NoteText(note));
            // The embellishment is not compared after a pitch or length mismatch, because its
            // group is rebuilt for the expected note.
            continue;
        }
        CompareEmbellishment(expected[i], ours[i], comparison, where);
    }
    return comparison;
}

// Disagreements we accept, by file, and why.
const std::map<std::string, size_t> kAcceptedDisagreements = {
    // "pedred" ends a line without its note: the expected result keeps it
    // alone; we give its symbol to the next note read, the E that begins the
    // next line, as a movement token before its note always does.
    {"pio_throws_and_doublings.bww", 1},
};

TEST(BwwExpectedResults, PitchesLengthsAndEmbellishmentsAgree) {
    const fs::path folder = fs::path(VANTRA_CORPORA_DIR) / "bww" / "limepipes-bww-tests";
    std::error_code error;
    // The error_code overload makes a missing or unreadable folder skip the test instead of
    // throwing.
    if (!fs::is_directory(folder, error)) {
        GTEST_SKIP() << "no expected results under " << folder;
    }
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".bww") {
            continue;
        }
        fs::path yaml = entry.path();
        yaml.replace_extension(".yaml");
        // Only .bww files with a .yaml of the same stem are compared.
        if (!fs::exists(yaml)) {
            continue;
        }
        ++files;
        const std::string name = entry.path().filename().string();
        const Comparison comparison = CompareWithExpected(entry.path(), yaml);
        const auto accepted = kAcceptedDisagreements.find(name);
        // A file not listed must have no disagreements, and a listed file must have exactly its
        // count, neither more nor fewer.
        const size_t allowed = accepted == kAcceptedDisagreements.end() ? 0 : accepted->second;
        std::string details;
        for (const std::string& disagreement : comparison.disagreements) {
            details += "\n  " + disagreement;
        }
        EXPECT_EQ(comparison.disagreements.size(), allowed) << name << details;
        // With BWW_EXPECTED_REPORT set to anything, each file's counts and details are printed
        // whether or not it passed.
        if (std::getenv("BWW_EXPECTED_REPORT")) {
            std::printf("%s: %d notes, %d groups, %zu disagreements%s\n", name.c_str(), comparison.notes,
                        comparison.groups, comparison.disagreements.size(), details.c_str());
        }
    }
    // Without this check, a folder holding no pairs would pass with nothing compared.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace vantra
