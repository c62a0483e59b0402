/*
 * Checks the embellishment table against a hand-written list of every token and the gracenote
 * group it should give, kept in the table's lookup order. Render turns a step list into that
 * list's text form: note names with optional codes, group brackets, melody repeats and
 * abbreviation marks. The tests check the table's row order and that no token repeats. They check
 * that each token's stored steps match both the expected text and a fresh Parse of its expansion.
 * They also check that Find and Steps match names exactly and that Parse refuses malformed
 * expansions while reading codes of more than one digit.
 */
#include "formats/bww/BwwEmbellishmentTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vantra {
namespace {

// One expected row, a token and its group written exactly as Render prints it, so each row is
// checked with a single string equality; the rows' order is itself checked by the first test.
struct ExpectedGroup {
    // Compared character for character with the table's key, because lookup is case-sensitive and
    // exact.
    const char* token;
    // The group in note names: LG LA B C D E F HG HA, ":n" a length or shape
    // code, "(" ")" the written-out movement, "melody" the note before the
    // token played again, "abbrN" the abbreviation symbol of the printed note.
    const char* group;
};

// Every embellishment token with the group it gives, in lookup order.
const ExpectedGroup kExpected[] = {
    // single gracenotes
    {"ag", "LA"},
    {"bg", "B"},
    {"cg", "C"},
    {"dg", "D"},
    {"eg", "E"},
    {"fg", "F"},
    {"gg", "HG"},
    {"tg", "HA"},
    // doublings
    {"dbb", "HG B D"},
    {"dbc", "HG C D"},
    {"dbd", "HG D E"},
    {"dbe", "HG E F"},
    {"dbf", "HG F HG"},
    {"dbhg", "HG F"},
    {"dbha", "HA HG"},
    {"dbla", "HG LA D"},
    {"dblg", "HG LG D"},
    {"dbstf", "F HG F"},
    {"dbsthg", "HG HA HG"},
    // thumb doublings
    {"tdbb", "HA B D"},
    {"tdbc", "HA C D"},
    {"tdbd", "HA D E"},
    {"tdbe", "HA E F"},
    {"tdbf", "HA F HG"},
    {"tdbla", "HA LA D"},
    {"tdblg", "HA LG D"},
    // half doublings
    {"hdbb", "B D"},
    {"hdbc", "C D"},
    {"hdbd", "D E"},
    {"hdbe", "E F"},
    {"hdbf", "F HG"},
    {"hdbla", "LA D"},
    {"hdblg", "LG D"},
    // strikes
    {"strb", "B"},
    {"strc", "C"},
    {"strd", "D"},
    {"stre", "E"},
    {"strf", "F"},
    {"strhg", "HG"},
    {"strla", "LA"},
    {"strlg", "LG"},
    // G strikes
    {"gstb", "HG B LG"},
    {"gstc", "HG C LG"},
    {"gstd", "HG D LG"},
    {"lgstd", "HG D C"},
    {"gste", "HG E LA"},
    {"gstf", "HG F E"},
    {"gstla", "HG LA LG"},
    // thumb strikes
    {"tstb", "HA B LG"},
    {"tstc", "HA C LG"},
    {"tstd", "HA D LG"},
    {"ltstd", "HA D C"},
    {"tste", "HA E LA"},
    {"tstf", "HA F E"},
    {"tsthg", "HA HG F"},
    {"tstla", "HA LA LG"},
    // half strikes
    {"hstb", "B LG"},
    {"hstc", "C LG"},
    {"hstd", "D LG"},
    {"lhstd", "D C"},
    {"hste", "E LA"},
    {"hstf", "F E"},
    {"hsthg", "HG F"},
    {"hstla", "LA LG"},
    // grips
    {"grp", "LG D LG"},
    {"grpb", "LG B LG"},
    {"hgrp", "D LG"},
    // G grips
    {"ggrpb", "HG B LG D LG"},
    {"ggrpc", "HG C LG D LG"},
    {"ggrpd", "HG D LG D LG"},
    {"ggrpdb", "HG D LG B LG"},
    {"ggrpe", "HG E LG D LG"},
    {"ggrpf", "HG F LG D LG"},
    {"ggrpla", "HG LA LG D LG"},
    // thumb grips
    {"tgrpb", "HA B LG D LG"},
    {"tgrpc", "HA C LG D LG"},
    {"tgrpd", "HA D LG D LG"},
    {"tgrpdb", "HA D LG B LG"},
    {"tgrpe", "HA E LG D LG"},
    {"tgrpf", "HA F LG D LG"},
    {"tgrphg", "HA HG LG D LG"},
    {"tgrpla", "HA LA LG D LG"},
    // half grips
    {"hgrpb", "B LG D LG"},
    {"hgrpc", "C LG D LG"},
    {"hgrpd", "D LG D LG"},
    {"hgrpdb", "D LG B LG"},
    {"hgrpe", "E LG D LG"},
    {"hgrpf", "F LG D LG"},
    {"hgrpha", "HA LG D LG"},
    {"hgrphg", "HG LG D LG"},
    {"hgrpla", "LA LG D LG"},
    // taorluaths and bubblies
    {"tar", "LG D LG E"},
    {"tarb", "LG B LG E"},
    {"htar", "D LG E"},
    {"bubly", "LG D LG C LG"},
    {"hbubly", "D LG C LG"},
    // birls
    {"brl", "LG LA LG"},
    {"abr", "LA LG LA LG"},
    {"gbr", "HG LA LG LA LG"},
    {"tbr", "HA LA LG LA LG"},
    // D throws
    {"thrd", "LG D C"},
    {"hvthrd", "LG D LG C"},
    {"hthrd", "D C"},
    {"hhvthrd", "D LG:2 C"},
    // peles
    {"pelb", "HG B E B LG"},
    {"pelc", "HG C E C LG"},
    {"peld", "HG D E D LG"},
    {"lpeld", "HG D E D C"},
    {"pele", "HG E F E LA"},
    {"pelf", "HG F HG F E"},
    {"pella", "HG LA E LA LG"},
    // thumb peles
    {"tpella", "HA LA E LA LG"},
    {"tpelb", "HA B E B LG"},
    {"tpelc", "HA C E C LG"},
    {"tpeld", "HA D E D LG"},
    {"ltpeld", "HA D E D C"},
    {"tpele", "HA E F E LA"},
    {"tpelf", "HA F HG F E"},
    {"tpelhg", "HA HG HA HG F"},
    // half peles
    {"hpella", "LA E LA LG"},
    {"hpelb", "B E B LG"},
    {"hpelc", "C E C LG"},
    {"hpeld", "D E D LG"},
    {"lhpeld", "D E D C"},
    {"hpele", "E F E LA"},
    {"hpelf", "F HG F E"},
    {"hpelhg", "HG HA HG F"},
    // double strikes
    {"st2b", "LG B LG"},
    {"st2c", "LG C LG"},
    {"st2d", "LG D LG"},
    {"lst2d", "C D C"},
    {"st2e", "LA E LA"},
    {"st2f", "E F E"},
    {"st2ha", "HG HA HG"},
    {"st2hg", "F HG F"},
    {"st2la", "LG LA LG"},
    // G double strikes
    {"gst2b", "HG B LG B LG"},
    {"gst2c", "HG C LG C LG"},
    {"gst2d", "HG D LG D LG"},
    {"lgst2d", "HG D C D C"},
    {"gst2e", "HG E LA E LA"},
    {"gst2f", "HG F E F E"},
    {"gst2la", "HG LA LG LA LG"},
    // thumb double strikes
    {"tst2b", "HA B LG B LG"},
    {"tst2c", "HA C LG C LG"},
    {"tst2d", "HA D LG D LG"},
    {"ltst2d", "HA D C D C"},
    {"tst2e", "HA E LA E LA"},
    {"tst2f", "HA F E F E"},
    {"tst2hg", "HA HG F HG F"},
    {"tst2la", "HA LA LG LA LG"},
    // half double strikes
    {"hst2b", "B LG B LG"},
    {"hst2c", "C LG C LG"},
    {"hst2d", "D LG D LG"},
    {"lhst2d", "D C D C"},
    {"hst2e", "E LA E LA"},
    {"hst2f", "F E F E"},
    {"hst2ha", "HA HG HA HG"},
    {"hst2hg", "HG F HG F"},
    {"hst2la", "LA LG LA LG"},
    // triple strikes
    {"st3b", "LG B LG B LG"},
    {"st3c", "LG C LG C LG"},
    {"st3d", "LG D LG D LG"},
    {"lst3d", "C D C D C"},
    {"st3e", "LA E LA E LA"},
    {"st3f", "E F E F E"},
    {"st3ha", "HG HA HG HA HG"},
    {"st3hg", "F HG F HG F"},
    {"st3la", "LG LA LG LA LG"},
    // G triple strikes
    {"gst3b", "HG B LG B LG B LG"},
    {"gst3c", "HG C LG C LG C LG"},
    {"gst3d", "HG D LG D LG D LG"},
    {"lgst3d", "HG D C D C D C"},
    {"gst3e", "HG E LA E LA E LA"},
    {"gst3f", "HG F E F E F E"},
    {"gst3la", "HG LA LG LA LG LA LG"},
    // thumb triple strikes
    {"tst3b", "HA B LG B LG B LG"},
    {"tst3c", "HA C LG C LG C LG"},
    {"tst3d", "HA D LG D LG D LG"},
    {"ltst3d", "HA D C D C D C"},
    {"tst3e", "HA E LA E LA E LA"},
    {"tst3f", "HA F E F E F E"},
    {"tst3hg", "HA HG F HG F HG F"},
    {"tst3la", "HA LA LG LA LG LA LG"},
    // half triple strikes
    {"hst3b", "B LG B LG B LG"},
    {"hst3c", "C LG C LG C LG"},
    {"hst3d", "D LG D LG D LG"},
    {"lhst3d", "D C D C D C"},
    {"hst3e", "E LA E LA E LA"},
    {"hst3f", "F E F E F E"},
    {"hst3ha", "HA HG HA HG HA HG"},
    {"hst3hg", "HG F HG F HG F"},
    {"hst3la", "LA LG LA LG LA LG"},
    // gracenote pairs
    {"dla", "D LA"},
    {"dlg", "D LG"},
    {"db", "D B"},
    {"dc", "D C"},
    {"ela", "E LA"},
    {"elg", "E LG"},
    {"eb", "E B"},
    {"ec", "E C"},
    {"ed", "E D"},
    {"flg", "F LG"},
    {"fla", "F LA"},
    {"fb", "F B"},
    {"fc", "F C"},
    {"fd", "F D"},
    {"fe", "F E"},
    {"gla", "HG LA"},
    {"glg", "HG LG"},
    {"gb", "HG B"},
    {"gc", "HG C"},
    {"gd", "HG D"},
    {"ge", "HG E"},
    {"gf", "HG F"},
    {"tla", "HA LA"},
    {"tlg", "HA LG"},
    {"tb", "HA B"},
    {"tc", "HA C"},
    {"td", "HA D"},
    {"te", "HA E"},
    {"tf", "HA F"},
    {"thg", "HA HG"},
    // tokens beginning cad and fcad
    {"cadged", "HG:1 E:9 D:3"},
    {"cadge", "HG:1 E:9"},
    {"caded", "E:9 D:3"},
    {"cade", "E:9"},
    {"cadaed", "HA:1 E:9 D:3"},
    {"cadae", "HA:1 E:9"},
    {"fcadged", "HG:1 E:9 D:3"},
    {"fcadge", "HG:1 E:9"},
    {"fcaded", "E:9 D:3"},
    {"fcade", "E:9"},
    {"fcadaed", "HA:1 E:9 D:3"},
    {"fcadae", "HA:1 E:9"},
    {"cadgf", "HG:1 F:9"},
    {"cadaf", "HA:1 F:9"},
    {"fcadgf", "HG:1 F:9"},
    {"fcadaf", "HA:1 F:9"},
    // tokens from embari to din
    {"embari", "E:1 LG:1 F:1 LG:1"},
    {"pembari", "( E:1 LG:1 F:1 LG:3 ) abbr2"},
    {"endari", "E:1 LA:1 F:1 LA:1"},
    {"pendari", "( E:1 LA:1 F:1 LA:3 ) abbr2"},
    {"chedari", "F:3 E:1 HG:1 E:1 F:1 E:1"},
    {"pchedari", "( F:3 E:1 HG:1 E:1 F:1 E:1 ) abbr4"},
    {"hedari", "E:4 HG:1 E:1 F:1 E:1"},
    {"phedari", "( E:4 HG:1 E:1 F:1 E:1 ) abbr4"},
    {"dili", "HA:1 HG:1"},
    {"pdili", "( HA:1 HG:1 ) abbr3"},
    {"tra", "LG:4 D:1 C:1"},
    {"ptra", "( LG:4 D:1 C:1 ) abbr3"},
    {"htra", "D:1 C:1"},
    {"phtra", "( D:1 C:1 ) abbr3"},
    {"tra8", "LG:5 D:1 C:1"},
    {"ptra8", "( LG:5 D:1 C:1 ) abbr3"},
    {"gedre", "HG:1 E:1 LA:1 F:1 LA:3"},
    {"gdare", "HG:1 F:1 E:1 HG:1 E:1"},
    {"tedre", "HA:1 E:1 LA:1 F:1 LA:3"},
    {"tdare", "HA:1 F:1 E:1 HG:1 E:1"},
    {"chechere", "HG:4 E:1 HA:1 E:1"},
    {"pchechere", "( HG:4 E:1 HA:1 E:1 ) abbr2"},
    {"tchechere", "HA:1 HG:4 E:1 HA:1 E:1"},
    {"hchechere", "E:1 HA:1 E:1"},
    {"dre", "LA:1 F:1 LA:3"},
    {"hedale", "E:1 HG:1 E:1"},
    {"deda", "LG:1 E:1 LG:3"},
    {"pgrp", "( LG:1 D:1 LG:3 ) abbr3"},
    {"enbain", "LA:3 LG:1 D:1 LG:3"},
    {"penbain", "( LA:3 LG:1 D:1 LG:3 ) abbr2"},
    {"otro", "B:3 LG:1 D:1 LG:3"},
    {"potro", "( B:3 LG:1 D:1 LG:3 ) abbr2"},
    {"odro", "C:3 LG:1 D:1 LG:3"},
    {"podro", "( C:3 LG:1 D:1 LG:3 ) abbr2"},
    {"adeda", "D:3 LG:1 E:1 LG:3"},
    {"padeda", "( D:3 LG:1 E:1 LG:3 ) abbr2"},
    {"genbain", "HG:1 LA:3 LG:1 D:1 LG:3"},
    {"gotro", "HG:1 B:3 LG:1 D:1 LG:3"},
    {"godro", "HG:1 C:3 LG:1 D:1 LG:3"},
    {"gadeda", "HG:1 D:3 LG:1 E:1 LG:3"},
    {"tenbain", "HA:1 LA:3 LG:1 D:1 LG:3"},
    {"totro", "HA:1 B:3 LG:1 D:1 LG:3"},
    {"todro", "HA:1 C:3 LG:1 D:1 LG:3"},
    {"tadeda", "HA:1 D:3 LG:1 E:1 LG:3"},
    {"echolg", "LG:5"},
    {"echola", "LA:5"},
    {"echob", "B:5"},
    {"echoc", "C:5"},
    {"echod", "D:5"},
    {"echoe", "E:5"},
    {"echof", "F:5"},
    {"echoha", "HA:5"},
    {"echohg", "HG:5"},
    {"darodo", "LG:4 D:1 LG:1 C:1 LG:4"},
    {"pdarodo", "( LG:4 D:1 LG:1 C:1 LG:4 ) abbr4"},
    {"darodo16", "LG:5 D:1 LG:1 C:1 LG:5"},
    {"pdarodo16", "( LG:5 D:1 LG:1 C:1 LG:5 ) abbr4"},
    {"hdarodo", "D:1 LG:1 C:1 LG:4"},
    {"phdarodo", "( D:1 LG:1 C:1 LG:4 ) abbr4"},
    {"hiharin", "D:4 LA:1 LG:1 LA:1 LG:1"},
    {"phiharin", "( D:4 LA:1 LG:1 LA:1 LG:1 ) abbr2"},
    {"rodin", "LG:1 B:1 LG:3"},
    {"chelalho", "F:4 D:3 E:3"},
    {"din", "LG:4"},
    // tokens beginning lem, hlem, pl, phl, htar, tar, pt and pht
    {"lem", "LG:1 D:1 LG:3"},
    {"lemb", "LG:1 B:1 LG:3"},
    {"hlemla", "D:1 LA:3"},
    {"hlemlg", "D:1 LG:3"},
    {"pl", "( melody LG:1 D:1 LG:3 E:6 ) abbr8"},
    {"plb", "( melody LG:1 B:1 LG:3 E:6 ) abbr8"},
    {"phlla", "( melody D:1 LA:3 E:6 ) abbr8"},
    {"lembrea", "LG:1 D:1 LG:3"},
    {"plbrea", "( melody LG:1 D:1 LG:3 ) abbr8"},
    {"plbbrea", "( melody LG:1 B:1 LG:3 ) abbr8"},
    {"lembbrea", "LG:1 B:1 LG:3"},
    {"hlemlabrea", "D:1 LA:3"},
    {"phllabrea", "( melody D:1 LA:3 ) abbr8"},
    {"htarla", "D:1 LA:3 E:1"},
    {"htarlg", "D:1 LG:3 E:1"},
    {"phtlg", "( melody D:1 LG:3 E:1 LG:6 ) abbr9"},
    {"pt", "( melody LG:1 D:1 LG:3 E:1 LA:6 ) abbr9"},
    {"ptb", "( melody LG:1 B:1 LG:3 E:1 LA:6 ) abbr9"},
    {"phtla", "( melody D:1 LG:3 E:1 LA:6 ) abbr9"},
    {"tarlg", "LG D LG E"},
    {"tarbrea", "LG D LG E"},
    {"ptbrea", "( melody LG:1 D:1 LG:3 E:1 ) abbr10"},
    {"ptlg", "( melody LG:1 D:1 LG:3 E:1 LG:6 ) abbr9"},
    {"tarbbrea", "LG B LG E"},
    {"tarblg", "LG B LG E"},
    {"ptbbrea", "( melody LG:1 B:1 LG:3 E:1 ) abbr10"},
    {"ptblg", "( melody LG:1 B:1 LG:3 E:1 LG:6 ) abbr10"},
    {"htarlabrea", "D LA E"},
    {"phtlabrea", "( melody D:1 LA:3 E:1 ) abbr10"},
    // tokens beginning ptm, pcm, phtrip, ptrip and pttrip
    {"ptmb", "( HG:1 B:0 LG:1 D:1 LG:3 E:1 B:13 ) abbr12"},
    {"ptmc", "( HG:1 C:0 LG:1 D:1 LG:3 E:1 C:13 ) abbr12"},
    {"ptmd", "( HG:1 B:0 LG:3 D:1 C:1 D:0 E:1 D:14 ) abbr12"},
    {"pcmb", "( HG:1 B:1 LG:1 D:1 LG:3 B:0 E:1 B:1 F:1 B:1 E:13 ) abbr7"},
    {"pcmc", "( HG:1 C:1 LG:1 D:1 LG:3 C:0 E:1 C:1 F:1 C:1 E:13 ) abbr7"},
    {"pcmd", "( HG:1 B:0 LG:3 D:1 C:1 D:0 E:1 D:1 F:1 D:1 E:14 ) abbr7"},
    {"phtriplg", "( LG:1 D:1 LG:1 E:1 ) abbr13"},
    {"phtripla", "( LA:1 D:1 LA:1 E:1 ) abbr13"},
    {"phtripb", "( B:1 D:1 B:1 E:1 ) abbr13"},
    {"phtripc", "( C:1 D:1 C:1 E:1 ) abbr13"},
    {"ptripb", "( HG:1 B:1 D:1 B:1 E:1 ) abbr13"},
    {"ptripc", "( HG:1 C:1 D:1 C:1 E:1 ) abbr13"},
    {"ptripla", "( HG:1 LA:1 D:1 LA:1 E:1 ) abbr13"},
    {"ptriplg", "( HG:1 LG:1 D:1 LG:1 E:1 ) abbr13"},
    {"pttripb", "( HA:1 B:1 D:1 B:1 E:1 ) abbr13"},
    {"pttripc", "( HA:1 C:1 D:1 C:1 E:1 ) abbr13"},
    {"pttripla", "( HA:1 LA:1 D:1 LA:1 E:1 ) abbr13"},
    {"pttriplg", "( HA:1 LG:1 D:1 LG:1 E:1 ) abbr13"},
    // tokens beginning crunl, hcrunl, pc and phc
    {"crunl", "LG D LG E LA F LA:1"},
    {"hcrunl", "D LG E LA F LA:1"},
    {"pc", "( melody LG:1 D:1 LG:3 E:1 LA:1 F:1 LA:1 E:7 ) abbr5"},
    {"crunlb", "LG:1 B:1 LG:3 E:1 LA:1 F:1 LA:1"},
    {"pcb", "( melody LG:1 B:1 LG:3 E:1 LA:1 F:1 LA:1 E:7 ) abbr5"},
    {"hcrunlla", "D:1 LA:3 E:1 LA:1 F:1 LA:1"},
    {"hcrunllgla", "D:1 LG:3 E:1 LA:1 F:1 LA:1"},
    {"phcla", "( melody D:1 LA:3 E:1 LA:1 F:1 LA:1 E:7 ) abbr5"},
    {"crunllg", "LG:1 D:1 LG:3 E:1 LG:1 F:1 LG:1"},
    {"pclg", "( melody LG:1 D:1 LG:3 E:1 LG:1 F:1 LG:1 E:7 ) abbr6"},
    {"crunlblg", "LG:1 B:1 LG:3 E:1 LG:1 F:1 LG:1"},
    {"pcblg", "( melody LG:1 B:1 LG:3 E:1 LG:1 F:1 LG:1 E:7 ) abbr6"},
    {"hcrunllg", "D:1 LG:3 E:1 LG:1 F:1 LG:1"},
    {"phclg", "( melody D:1 LG:3 E:1 LG:1 F:1 LG:1 E:7 ) abbr6"},
    {"crunlbrea", "LG:1 D:1 LG:3 E:1 LA:1 F:1 LA:1"},
    {"pcbrea", "( melody LG:1 D:1 LG:3 E:1 LA:1 F:1 LA:1 E:7 ) abbr5"},
    {"crunlbbrea", "LG:1 B:1 LG:3 E:1 LA:1 F:1 LA:1"},
    {"pcbbrea", "( melody LG:1 B:1 LG:3 E:1 LA:1 F:1 LA:1 E:7 ) abbr5"},
    {"hcrunllabrea", "D:1 LA:3 E:1 LA:1 F:1 LA:1"},
    {"phclabrea", "( melody D:1 LA:3 E:1 LA:1 F:1 LA:1 E:7 ) abbr5"},
    // tokens beginning edre, pedre, chedare, dare and pdare
    {"edrelg", "E LG F LG"},
    {"pedrelg", "( E:1 LG:1 F:1 LG:3 ) abbr2"},
    {"edrela", "E LA F LA"},
    {"pedrela", "( E:1 LA:1 F:1 LA:3 ) abbr2"},
    {"edreb", "E B F B"},
    {"pedreb", "( E:1 B:1 F:1 B:3 ) abbr1"},
    {"edrec", "E C F C"},
    {"pedrec", "( E:1 C:1 F:1 C:3 ) abbr1"},
    {"edred", "E D F D"},
    {"pedred", "( E:1 D:1 F:1 D:3 ) abbr1"},
    {"chedare", "F E HG E"},
    {"dare", "F:1 E:1 HG:1 E:1"},
    {"pdare", "( F:1 E:1 HG:1 E:1 ) abbr2"},
    {"edre", "E LA F LA"},
    {"pedre", "( E:1 LA:1 F:1 LA:3 ) abbr2"},
};

// Prints steps as blank-separated words in the notation of ExpectedGroup, so a mismatch shows as a
// readable string difference. Example: a Note of pitch 11 with code 1, then a Note of pitch 9 with
// code 9, renders "HG:1 E:9", the group of "cadge".
std::string Render(const std::vector<EmbellishmentStep>& steps) {
    // Pitches 4 to 12 in rising order, indexed by pitch minus 4: pitch 4 is LG, pitch 9 is E,
    // pitch 12 is HA.
    static const char* kNames[] = {"LG", "LA", "B", "C", "D", "E", "F", "HG", "HA"};
    std::string text;
    for (const EmbellishmentStep& step : steps) {
        // A blank goes only between words, never leading or trailing, to match the expected
        // strings.
        if (!text.empty()) {
            text += ' ';
        }
        switch (step.kind) {
            case EmbellishmentStep::Kind::Note:
                // A pitch outside 4..12 prints "?" instead of indexing past the array, so it fails
                // the comparison rather than reading out of range.
                text += (step.pitch >= 4 && step.pitch <= 12) ? kNames[step.pitch - 4] : "?";
                // A negative code means the step has no length or shape code, which is why rows
                // such as "HG B D" show no ":n". A code of zero is still printed, as in "B:0" of
                // ptmb.
                if (step.code >= 0) {
                    text += ":" + std::to_string(step.code);
                }
                break;
            // The brackets enclose the written-out movement, as in "( E:1 LG:1 F:1 LG:3 ) abbr2".
            case EmbellishmentStep::Kind::OpenGroup:
                text += "(";
                break;
            case EmbellishmentStep::Kind::CloseGroup:
                text += ")";
                break;
            // Marks replaying the note before the token, the first word of the pl, pt and pc rows.
            case EmbellishmentStep::Kind::RepeatMelodyNote:
                text += "melody";
                break;
            // The number follows "abbr" with no blank, so abbreviation 8 gives "abbr8".
            case EmbellishmentStep::Kind::Abbreviation:
                text += "abbr" + std::to_string(step.abbreviation);
                break;
        }
    }
    return text;
}

// Row-by-row comparison with kExpected, so adding, dropping or reordering a table entry fails here
// as well as a renamed one.
TEST(BwwEmbellishmentTable, HoldsEveryTokenOnceInLookupOrder) {
    // Entries gives the table's rows in lookup order, each with its token.
    const auto entries = BwwEmbellishmentTable::Entries();
    // ASSERT stops the test on a size mismatch, because the indexed loop below reads kExpected[i]
    // for every table row and would run past the array's end.
    ASSERT_EQ(entries.size(), std::size(kExpected));
    std::set<std::string_view> seen;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Row numbers in failure messages count from 1, like the list.
        EXPECT_EQ(entries[i].token, kExpected[i].token) << "row " << i + 1;
        // insert returns false for a token already in the set, which names a duplicated table
        // token directly.
        EXPECT_TRUE(seen.insert(entries[i].token).second) << "duplicate " << entries[i].token;
    }
}

// For each token, checks both the steps the table stores and the expansion string they come from,
// so stored steps and a fresh Parse must agree.
TEST(BwwEmbellishmentTable, EveryTokenGivesItsGracenoteGroup) {
    for (const ExpectedGroup& expected : kExpected) {
        // Tags every failure in this iteration with the token being checked.
        SCOPED_TRACE(expected.token);
        const std::vector<EmbellishmentStep>* steps = BwwEmbellishmentTable::Steps(expected.token);
        // ASSERT_NE returns from the whole test, so a missing token also skips all rows after it;
        // the dereference below needs a non-null pointer.
        ASSERT_NE(steps, nullptr);
        EXPECT_EQ(Render(*steps), expected.group);
        // Find gives the raw expansion text of the token, which Parse must turn into the same
        // steps the table holds.
        const auto expansion = BwwEmbellishmentTable::Find(expected.token);
        ASSERT_TRUE(expansion.has_value());
        // An empty optional never equals the steps, so an expansion that Parse refuses fails here
        // too.
        EXPECT_EQ(BwwEmbellishmentTable::Parse(*expansion), *steps);
    }
}

// Only the exact token is found. Changed case, an added or inner blank, the empty string, a known
// token with a letter appended ("pcx" from "pc") and a bare prefix ("p") all miss.
TEST(BwwEmbellishmentTable, LookupIsExactAndCaseSensitive) {
    // Positive control, so the misses below cannot all come from a Find that finds nothing.
    EXPECT_TRUE(BwwEmbellishmentTable::Find("dbb").has_value());
    for (const char* token : {"DBB", "Dbb", "dbb ", "db b", "", "pcx", "p"}) {
        EXPECT_FALSE(BwwEmbellishmentTable::Find(token).has_value()) << token;
        // Steps must agree with Find and give null, not an empty list, for a name that misses.
        EXPECT_EQ(BwwEmbellishmentTable::Steps(token), nullptr) << token;
    }
}

// Parse gives an empty optional for the whole expansion when it meets a character it refuses,
// rather than the steps read before it.
TEST(BwwEmbellishmentTable, ParseRejectsCharactersOutsideTheAlphabet) {
    // The refused character sits first, inside or last in these strings, so rejection must hold
    // wherever it appears.
    for (const char* expansion : {"gBz", "G1,3", "G1,", "?", "gB D", "G1,x4"}) {
        EXPECT_FALSE(BwwEmbellishmentTable::Parse(expansion).has_value()) << expansion;
    }
    // Digits run on until the next letter, so "B13G1" reads as B with code 13, then G with code 1.
    const auto twoDigits = BwwEmbellishmentTable::Parse("B13G1");
    ASSERT_TRUE(twoDigits.has_value());
    // Exactly two steps: the digits add no steps of their own.
    ASSERT_EQ(twoDigits->size(), 2u);
    EXPECT_EQ((*twoDigits)[0].code, 13);
    EXPECT_EQ((*twoDigits)[1].code, 1);
}

}  // namespace
}  // namespace vantra
