/*
 * Holds the fixed BWW and BMW embellishment table as a constexpr array of token and expansion
 * strings, and turns expansions into step lists. Find scans the array in order and returns the raw
 * expansion text. Steps looks a token up in a map that is built once, on first use, by running
 * Parse over every entry. Parse reads an expansion left to right. A pitch letter with an optional
 * one- or two-digit code becomes a note step, and "(", ")", "x" and ",NN" become group, repeat and
 * abbreviation steps.
 */
#include "formats/bww/BwwEmbellishmentTable.h"

#include <array>
#include <unordered_map>

#include "formats/common/ImportedScore.h"

namespace vantra {
namespace {

// Token as written in the file, and the gracenote group it stands for
// (see BwwEmbellishmentTable.h for the expansion alphabet). Looked up in this order.
constexpr std::array<EmbellishmentEntry, 385> kEntries{{
    // single gracenotes
    {"ag", "A"},
    {"bg", "B"},
    {"cg", "C"},
    {"dg", "D"},
    {"eg", "E"},
    {"fg", "F"},
    {"gg", "g"},
    {"tg", "a"},
    // doublings
    {"dbb", "gBD"},
    {"dbc", "gCD"},
    {"dbd", "gDE"},
    {"dbe", "gEF"},
    {"dbf", "gFg"},
    {"dbhg", "gF"},
    {"dbha", "ag"},
    {"dbla", "gAD"},
    {"dblg", "gGD"},
    {"dbstf", "FgF"},
    {"dbsthg", "gag"},
    // thumb doublings
    {"tdbb", "aBD"},
    {"tdbc", "aCD"},
    {"tdbd", "aDE"},
    {"tdbe", "aEF"},
    {"tdbf", "aFg"},
    {"tdbla", "aAD"},
    {"tdblg", "aGD"},
    // half doublings
    {"hdbb", "BD"},
    {"hdbc", "CD"},
    {"hdbd", "DE"},
    {"hdbe", "EF"},
    {"hdbf", "Fg"},
    {"hdbla", "AD"},
    {"hdblg", "GD"},
    // strikes
    {"strb", "B"},
    {"strc", "C"},
    {"strd", "D"},
    {"stre", "E"},
    {"strf", "F"},
    {"strhg", "g"},
    {"strla", "A"},
    {"strlg", "G"},
    // G strikes
    {"gstb", "gBG"},
    {"gstc", "gCG"},
    {"gstd", "gDG"},
    {"lgstd", "gDC"},
    {"gste", "gEA"},
    {"gstf", "gFE"},
    {"gstla", "gAG"},
    // thumb strikes
    {"tstb", "aBG"},
    {"tstc", "aCG"},
    {"tstd", "aDG"},
    {"ltstd", "aDC"},
    {"tste", "aEA"},
    {"tstf", "aFE"},
    {"tsthg", "agF"},
    {"tstla", "aAG"},
    // half strikes
    {"hstb", "BG"},
    {"hstc", "CG"},
    {"hstd", "DG"},
    {"lhstd", "DC"},
    {"hste", "EA"},
    {"hstf", "FE"},
    {"hsthg", "gF"},
    {"hstla", "AG"},
    // grips
    {"grp", "GDG"},
    {"grpb", "GBG"},
    {"hgrp", "DG"},
    // G grips
    {"ggrpb", "gBGDG"},
    {"ggrpc", "gCGDG"},
    {"ggrpd", "gDGDG"},
    {"ggrpdb", "gDGBG"},
    {"ggrpe", "gEGDG"},
    {"ggrpf", "gFGDG"},
    {"ggrpla", "gAGDG"},
    // thumb grips
    {"tgrpb", "aBGDG"},
    {"tgrpc", "aCGDG"},
    {"tgrpd", "aDGDG"},
    {"tgrpdb", "aDGBG"},
    {"tgrpe", "aEGDG"},
    {"tgrpf", "aFGDG"},
    {"tgrphg", "agGDG"},
    {"tgrpla", "aAGDG"},
    // half grips
    {"hgrpb", "BGDG"},
    {"hgrpc", "CGDG"},
    {"hgrpd", "DGDG"},
    {"hgrpdb", "DGBG"},
    {"hgrpe", "EGDG"},
    {"hgrpf", "FGDG"},
    {"hgrpha", "aGDG"},
    {"hgrphg", "gGDG"},
    {"hgrpla", "AGDG"},
    // taorluaths and bubblies
    {"tar", "GDGE"},
    {"tarb", "GBGE"},
    {"htar", "DGE"},
    {"bubly", "GDGCG"},
    {"hbubly", "DGCG"},
    // birls
    {"brl", "GAG"},
    {"abr", "AGAG"},
    {"gbr", "gAGAG"},
    {"tbr", "aAGAG"},
    // D throws
    {"thrd", "GDC"},
    {"hvthrd", "GDGC"},
    {"hthrd", "DC"},
    {"hhvthrd", "DG2C"},
    // peles
    {"pelb", "gBEBG"},
    {"pelc", "gCECG"},
    {"peld", "gDEDG"},
    {"lpeld", "gDEDC"},
    {"pele", "gEFEA"},
    {"pelf", "gFgFE"},
    {"pella", "gAEAG"},
    // thumb peles
    {"tpella", "aAEAG"},
    {"tpelb", "aBEBG"},
    {"tpelc", "aCECG"},
    {"tpeld", "aDEDG"},
    {"ltpeld", "aDEDC"},
    {"tpele", "aEFEA"},
    {"tpelf", "aFgFE"},
    {"tpelhg", "agagF"},
    // half peles
    {"hpella", "AEAG"},
    {"hpelb", "BEBG"},
    {"hpelc", "CECG"},
    {"hpeld", "DEDG"},
    {"lhpeld", "DEDC"},
    {"hpele", "EFEA"},
    {"hpelf", "FgFE"},
    {"hpelhg", "gagF"},
    // double strikes
    {"st2b", "GBG"},
    {"st2c", "GCG"},
    {"st2d", "GDG"},
    {"lst2d", "CDC"},
    {"st2e", "AEA"},
    {"st2f", "EFE"},
    {"st2ha", "gag"},
    {"st2hg", "FgF"},
    {"st2la", "GAG"},
    // G double strikes
    {"gst2b", "gBGBG"},
    {"gst2c", "gCGCG"},
    {"gst2d", "gDGDG"},
    {"lgst2d", "gDCDC"},
    {"gst2e", "gEAEA"},
    {"gst2f", "gFEFE"},
    {"gst2la", "gAGAG"},
    // thumb double strikes
    {"tst2b", "aBGBG"},
    {"tst2c", "aCGCG"},
    {"tst2d", "aDGDG"},
    {"ltst2d", "aDCDC"},
    {"tst2e", "aEAEA"},
    {"tst2f", "aFEFE"},
    {"tst2hg", "agFgF"},
    {"tst2la", "aAGAG"},
    // half double strikes
    {"hst2b", "BGBG"},
    {"hst2c", "CGCG"},
    {"hst2d", "DGDG"},
    {"lhst2d", "DCDC"},
    {"hst2e", "EAEA"},
    {"hst2f", "FEFE"},
    {"hst2ha", "agag"},
    {"hst2hg", "gFgF"},
    {"hst2la", "AGAG"},
    // triple strikes
    {"st3b", "GBGBG"},
    {"st3c", "GCGCG"},
    {"st3d", "GDGDG"},
    {"lst3d", "CDCDC"},
    {"st3e", "AEAEA"},
    {"st3f", "EFEFE"},
    {"st3ha", "gagag"},
    {"st3hg", "FgFgF"},
    {"st3la", "GAGAG"},
    // G triple strikes
    {"gst3b", "gBGBGBG"},
    {"gst3c", "gCGCGCG"},
    {"gst3d", "gDGDGDG"},
    {"lgst3d", "gDCDCDC"},
    {"gst3e", "gEAEAEA"},
    {"gst3f", "gFEFEFE"},
    {"gst3la", "gAGAGAG"},
    // thumb triple strikes
    {"tst3b", "aBGBGBG"},
    {"tst3c", "aCGCGCG"},
    {"tst3d", "aDGDGDG"},
    {"ltst3d", "aDCDCDC"},
    {"tst3e", "aEAEAEA"},
    {"tst3f", "aFEFEFE"},
    {"tst3hg", "agFgFgF"},
    {"tst3la", "aAGAGAG"},
    // half triple strikes
    {"hst3b", "BGBGBG"},
    {"hst3c", "CGCGCG"},
    {"hst3d", "DGDGDG"},
    {"lhst3d", "DCDCDC"},
    {"hst3e", "EAEAEA"},
    {"hst3f", "FEFEFE"},
    {"hst3ha", "agagag"},
    {"hst3hg", "gFgFgF"},
    {"hst3la", "AGAGAG"},
    // gracenote pairs
    {"dla", "DA"},
    {"dlg", "DG"},
    {"db", "DB"},
    {"dc", "DC"},
    {"ela", "EA"},
    {"elg", "EG"},
    {"eb", "EB"},
    {"ec", "EC"},
    {"ed", "ED"},
    {"flg", "FG"},
    {"fla", "FA"},
    {"fb", "FB"},
    {"fc", "FC"},
    {"fd", "FD"},
    {"fe", "FE"},
    {"gla", "gA"},
    {"glg", "gG"},
    {"gb", "gB"},
    {"gc", "gC"},
    {"gd", "gD"},
    {"ge", "gE"},
    {"gf", "gF"},
    {"tla", "aA"},
    {"tlg", "aG"},
    {"tb", "aB"},
    {"tc", "aC"},
    {"td", "aD"},
    {"te", "aE"},
    {"tf", "aF"},
    {"thg", "ag"},
    // tokens beginning cad and fcad
    {"cadged", "g1E9D3"},
    {"cadge", "g1E9"},
    {"caded", "E9D3"},
    {"cade", "E9"},
    {"cadaed", "a1E9D3"},
    {"cadae", "a1E9"},
    {"fcadged", "g1E9D3"},
    {"fcadge", "g1E9"},
    {"fcaded", "E9D3"},
    {"fcade", "E9"},
    {"fcadaed", "a1E9D3"},
    {"fcadae", "a1E9"},
    {"cadgf", "g1F9"},
    {"cadaf", "a1F9"},
    {"fcadgf", "g1F9"},
    {"fcadaf", "a1F9"},
    // tokens from embari to din
    {"embari", "E1G1F1G1"},
    {"pembari", "(E1G1F1G3),36"},
    {"endari", "E1A1F1A1"},
    {"pendari", "(E1A1F1A3),36"},
    {"chedari", "F3E1g1E1F1E1"},
    {"pchedari", "(F3E1g1E1F1E1),38"},
    {"hedari", "E4g1E1F1E1"},
    {"phedari", "(E4g1E1F1E1),38"},
    {"dili", "a1g1"},
    {"pdili", "(a1g1),37"},
    {"tra", "G4D1C1"},
    {"ptra", "(G4D1C1),37"},
    {"htra", "D1C1"},
    {"phtra", "(D1C1),37"},
    {"tra8", "G5D1C1"},
    {"ptra8", "(G5D1C1),37"},
    {"gedre", "g1E1A1F1A3"},
    {"gdare", "g1F1E1g1E1"},
    {"tedre", "a1E1A1F1A3"},
    {"tdare", "a1F1E1g1E1"},
    {"chechere", "g4E1a1E1"},
    {"pchechere", "(g4E1a1E1),36"},
    {"tchechere", "a1g4E1a1E1"},
    {"hchechere", "E1a1E1"},
    {"dre", "A1F1A3"},
    {"hedale", "E1g1E1"},
    {"deda", "G1E1G3"},
    {"pgrp", "(G1D1G3),37"},
    {"enbain", "A3G1D1G3"},
    {"penbain", "(A3G1D1G3),36"},
    {"otro", "B3G1D1G3"},
    {"potro", "(B3G1D1G3),36"},
    {"odro", "C3G1D1G3"},
    {"podro", "(C3G1D1G3),36"},
    {"adeda", "D3G1E1G3"},
    {"padeda", "(D3G1E1G3),36"},
    {"genbain", "g1A3G1D1G3"},
    {"gotro", "g1B3G1D1G3"},
    {"godro", "g1C3G1D1G3"},
    {"gadeda", "g1D3G1E1G3"},
    {"tenbain", "a1A3G1D1G3"},
    {"totro", "a1B3G1D1G3"},
    {"todro", "a1C3G1D1G3"},
    {"tadeda", "a1D3G1E1G3"},
    {"echolg", "G5"},
    {"echola", "A5"},
    {"echob", "B5"},
    {"echoc", "C5"},
    {"echod", "D5"},
    {"echoe", "E5"},
    {"echof", "F5"},
    {"echoha", "a5"},
    {"echohg", "g5"},
    {"darodo", "G4D1G1C1G4"},
    {"pdarodo", "(G4D1G1C1G4),38"},
    {"darodo16", "G5D1G1C1G5"},
    {"pdarodo16", "(G5D1G1C1G5),38"},
    {"hdarodo", "D1G1C1G4"},
    {"phdarodo", "(D1G1C1G4),38"},
    {"hiharin", "D4A1G1A1G1"},
    {"phiharin", "(D4A1G1A1G1),36"},
    {"rodin", "G1B1G3"},
    {"chelalho", "F4D3E3"},
    {"din", "G4"},
    // tokens beginning lem, hlem, pl, phl, htar, tar, pt and pht
    {"lem", "G1D1G3"},
    {"lemb", "G1B1G3"},
    {"hlemla", "D1A3"},
    {"hlemlg", "D1G3"},
    {"pl", "(xG1D1G3E6),42"},
    {"plb", "(xG1B1G3E6),42"},
    {"phlla", "(xD1A3E6),42"},
    {"lembrea", "G1D1G3"},
    {"plbrea", "(xG1D1G3),42"},
    {"plbbrea", "(xG1B1G3),42"},
    {"lembbrea", "G1B1G3"},
    {"hlemlabrea", "D1A3"},
    {"phllabrea", "(xD1A3),42"},
    {"htarla", "D1A3E1"},
    {"htarlg", "D1G3E1"},
    {"phtlg", "(xD1G3E1G6),43"},
    {"pt", "(xG1D1G3E1A6),43"},
    {"ptb", "(xG1B1G3E1A6),43"},
    {"phtla", "(xD1G3E1A6),43"},
    {"tarlg", "GDGE"},
    {"tarbrea", "GDGE"},
    {"ptbrea", "(xG1D1G3E1),44"},
    {"ptlg", "(xG1D1G3E1G6),43"},
    {"tarbbrea", "GBGE"},
    {"tarblg", "GBGE"},
    {"ptbbrea", "(xG1B1G3E1),44"},
    {"ptblg", "(xG1B1G3E1G6),44"},
    {"htarlabrea", "DAE"},
    {"phtlabrea", "(xD1A3E1),44"},
    // tokens beginning ptm, pcm, phtrip, ptrip and pttrip
    {"ptmb", "(g1B0G1D1G3E1B13),46"},
    {"ptmc", "(g1C0G1D1G3E1C13),46"},
    {"ptmd", "(g1B0G3D1C1D0E1D14),46"},
    {"pcmb", "(g1B1G1D1G3B0E1B1F1B1E13),41"},
    {"pcmc", "(g1C1G1D1G3C0E1C1F1C1E13),41"},
    {"pcmd", "(g1B0G3D1C1D0E1D1F1D1E14),41"},
    {"phtriplg", "(G1D1G1E1),47"},
    {"phtripla", "(A1D1A1E1),47"},
    {"phtripb", "(B1D1B1E1),47"},
    {"phtripc", "(C1D1C1E1),47"},
    {"ptripb", "(g1B1D1B1E1),47"},
    {"ptripc", "(g1C1D1C1E1),47"},
    {"ptripla", "(g1A1D1A1E1),47"},
    {"ptriplg", "(g1G1D1G1E1),47"},
    {"pttripb", "(a1B1D1B1E1),47"},
    {"pttripc", "(a1C1D1C1E1),47"},
    {"pttripla", "(a1A1D1A1E1),47"},
    {"pttriplg", "(a1G1D1G1E1),47"},
    // tokens beginning crunl, hcrunl, pc and phc
    {"crunl", "GDGEAFA1"},
    {"hcrunl", "DGEAFA1"},
    {"pc", "(xG1D1G3E1A1F1A1E7),39"},
    {"crunlb", "G1B1G3E1A1F1A1"},
    {"pcb", "(xG1B1G3E1A1F1A1E7),39"},
    {"hcrunlla", "D1A3E1A1F1A1"},
    {"hcrunllgla", "D1G3E1A1F1A1"},
    {"phcla", "(xD1A3E1A1F1A1E7),39"},
    {"crunllg", "G1D1G3E1G1F1G1"},
    {"pclg", "(xG1D1G3E1G1F1G1E7),40"},
    {"crunlblg", "G1B1G3E1G1F1G1"},
    {"pcblg", "(xG1B1G3E1G1F1G1E7),40"},
    {"hcrunllg", "D1G3E1G1F1G1"},
    {"phclg", "(xD1G3E1G1F1G1E7),40"},
    {"crunlbrea", "G1D1G3E1A1F1A1"},
    {"pcbrea", "(xG1D1G3E1A1F1A1E7),39"},
    {"crunlbbrea", "G1B1G3E1A1F1A1"},
    {"pcbbrea", "(xG1B1G3E1A1F1A1E7),39"},
    {"hcrunllabrea", "D1A3E1A1F1A1"},
    {"phclabrea", "(xD1A3E1A1F1A1E7),39"},
    // tokens beginning edre, pedre, chedare, dare and pdare
    {"edrelg", "EGFG"},
    {"pedrelg", "(E1G1F1G3),36"},
    {"edrela", "EAFA"},
    {"pedrela", "(E1A1F1A3),36"},
    {"edreb", "EBFB"},
    {"pedreb", "(E1B1F1B3),35"},
    {"edrec", "ECFC"},
    {"pedrec", "(E1C1F1C3),35"},
    {"edred", "EDFD"},
    {"pedred", "(E1D1F1D3),35"},
    {"chedare", "FEgE"},
    {"dare", "F1E1g1E1"},
    {"pdare", "(F1E1g1E1),36"},
    {"edre", "EAFA"},
    {"pedre", "(E1A1F1A3),36"},
}};

}  // namespace

// A span over the static array, so callers see every entry in declaration order without a copy,
// valid for the whole program.
std::span<const EmbellishmentEntry> BwwEmbellishmentTable::Entries() {
    return kEntries;
}

namespace {

using StepMap = std::unordered_map<std::string_view, std::vector<EmbellishmentStep>>;

// Parsed expansions by token. Every expansion of the table parses (the
// table's test checks it), so none is left out.
const StepMap& ParsedTable() {
    // Built by the first call through a function-local static, which C++ initialises once even
    // across threads, and never changed afterwards. Pointers returned by Steps therefore stay
    // valid. The keys are views into the array's string literals, which live for the whole
    // program.
    static const StepMap table = [] {
        StepMap map;
        for (const EmbellishmentEntry& entry : kEntries) {
            // An expansion that fails to parse is left out, so Steps gives nullptr for its token
            // while Find still returns its text.
            if (auto steps = BwwEmbellishmentTable::Parse(entry.expansion)) {
                // emplace keeps the first value stored for a key, so for a repeated token Steps
                // and Find both follow the earlier entry in array order.
                map.emplace(entry.token, std::move(*steps));
            }
        }
        return map;
    }();
    return table;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the one- or two-digit code after a note letter at pos; -1 when none.
int ReadCode(std::string_view text, size_t& pos) {
    int code = -1;
    // At most two digits are taken. In "E9D3" E gets 9 and reading stops at D; in "B13" B gets 13,
    // and a third digit would be left for the caller's loop.
    for (int digits = 0; digits < 2 && pos < text.size() && IsDigit(text[pos]); ++digits, ++pos) {
        // The first digit replaces the -1 marker with 0 before adding, so "B0" gives code 0, not
        // -1.
        code = (code < 0 ? 0 : code * 10) + (text[pos] - '0');
    }
    // Stays -1 when no digit follows, as for each letter of "gBD".
    return code;
}

}  // namespace

std::optional<std::string_view> BwwEmbellishmentTable::Find(std::string_view token) {
    // A linear scan in array order with an exact, case-sensitive comparison; the first match wins.
    for (const EmbellishmentEntry& entry : kEntries) {
        if (entry.token == token) {
            return entry.expansion;
        }
    }
    // Unknown tokens, including ones that differ only in letter case, give no value.
    return std::nullopt;
}

const std::vector<EmbellishmentStep>* BwwEmbellishmentTable::Steps(std::string_view token) {
    const StepMap& table = ParsedTable();
    // Hash lookup in the once-built map; the returned pointer addresses the map's own vector.
    const auto found = table.find(token);
    return found == table.end() ? nullptr : &found->second;
}

// An empty expansion gives an empty list, not nothing; one character outside the alphabet makes
// the whole parse give nothing.
std::optional<std::vector<EmbellishmentStep>> BwwEmbellishmentTable::Parse(std::string_view expansion) {
    std::vector<EmbellishmentStep> steps;
    size_t pos = 0;
    // pos moves one place for each character read and further inside ReadCode or the abbreviation
    // branch, so no character is read twice.
    while (pos < expansion.size()) {
        const char c = expansion[pos++];
        EmbellishmentStep step;
        // Letters are tried first: any character whose pitch is positive becomes a note step, with
        // code -1 when no digits follow.
        if (const int pitch = PipePitchOfLetter(c); pitch > 0) {
            step.pitch = pitch;
            step.code = ReadCode(expansion, pos);
        } else if (c == '(') {
            // Parentheses become separate steps in the order they appear; Parse does not pair
            // them.
            step.kind = EmbellishmentStep::Kind::OpenGroup;
        } else if (c == ')') {
            step.kind = EmbellishmentStep::Kind::CloseGroup;
        } else if (c == 'x') {
            step.kind = EmbellishmentStep::Kind::RepeatMelodyNote;
        } else if (c == ',' && pos + 1 < expansion.size() && IsDigit(expansion[pos]) &&
                   IsDigit(expansion[pos + 1])) {
            // Reached only when two digits follow the comma; a comma with fewer digits after it
            // falls to the failure branch.
            step.kind = EmbellishmentStep::Kind::Abbreviation;
            // The two digits minus 34 give the symbol number, so ",36" gives 2 and ",47" gives 13.
            step.abbreviation = (expansion[pos] - '0') * 10 + (expansion[pos + 1] - '0') - 34;
            // Skips both digits, since pos already stands past the comma.
            pos += 2;
        } else {
            // One unknown character discards every step read so far.
            return std::nullopt;
        }
        // Each step keeps the defaults of the fields its branch did not set, so group, repeat and
        // abbreviation steps hold pitch 0 and code -1.
        steps.push_back(step);
    }
    return steps;
}

}  // namespace vantra
