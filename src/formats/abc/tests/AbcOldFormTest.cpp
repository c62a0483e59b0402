#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/abc/AbcParser.h"

// Files written by earlier versions of the program carry its older ABC
// extensions: invisible-note groups and play lengths as "[I:...]" fields,
// ending and part brackets ("[1 ... ]", "[[2 ... ]]", "[^ ... ]"), the
// bar lines "] " and "[] " and gracenote shapes as digits. Such files must
// keep opening as they always did.
namespace vantra {
namespace {

// A tune in the older form: a hidden taorluath with play lengths, endings
// in mid-bar and over whole bars, a part bracket closed by "[^", the two
// bracket bar lines and a cadence gracenote of shape 9.
const std::vector<std::string> kOldForm = {
    "X:1",
    "%%Vantra[V=2013,LP=0]",
    "T:Old Form",
    "L:1/16",
    "M:2/4",
    "Q:80",
    "K:HP",
    "%%Vantra[LP=250]",
    "P:A",
    "[I:a3{G1d1G3e1}A[I:250]]!tee!a4 {g[I:100]}A4] {g1e9d3}c4 A4[] ",
    "|:A4 B4|[1 c4 d4 ]:|[2 e4 [^ f4 ]|]\\",
    "{Gdc}d4 [[1 {g}A4 ]][[2 {g}d4 ]]:|",
};

// One line a bar: its type, then each note as pitch/length, flags, mark
// word, play length and shape where they are set.
std::string Describe(const AbcImport& result) {
    std::string text;
    char buffer[96];
    for (const auto& staff : result.score.staffs) {
        if (staff->kind != ImportedStaffKind::Music) continue;
        for (const ImportedBar& bar : staff->bars) {
            std::snprintf(buffer, sizeof buffer, "%d:", bar.BarType());
            text += buffer;
            for (const ImportedNote& note : bar.notes) {
                std::snprintf(buffer, sizeof buffer, " %d/%d", note.pitch, note.length);
                text += buffer;
                if (note.flags) {
                    std::snprintf(buffer, sizeof buffer, " f%X", note.flags);
                    text += buffer;
                }
                if (note.markWord) {
                    std::snprintf(buffer, sizeof buffer, " m%X", note.markWord);
                    text += buffer;
                }
                if (note.playLength && (note.flags & 0x10)) {
                    std::snprintf(buffer, sizeof buffer, " p%d", *note.playLength);
                    text += buffer;
                }
                if (note.shape) {
                    std::snprintf(buffer, sizeof buffer, " s%d", note.shape);
                    text += buffer;
                }
                text += ',';
            }
            text += '\n';
        }
    }
    return text;
}

TEST(AbcOldFormTest, OlderExtensionsReadAsBefore) {
    AbcReadOptions options;
    for (uint16_t shape = 0; shape < 10; ++shape) options.gracenoteLengths[shape] = static_cast<uint16_t>(50 + shape);
    AbcParser parser(options);
    for (const std::string& line : kOldForm) parser.ReadLine(line);
    const AbcImport result = parser.Finish();
    EXPECT_EQ(Describe(result),
              "0: 12/12 f80000001, 4/1 f80000000 s1, 8/1 f80000000 s1, 4/1 f80000000 s3, 9/1 f80000000 s1,"
              " 5/4 f80000010 p250, 12/16 f9000000, 11/1 f10 p100, 5/16,\n"
              "1: 11/1 s1, 9/1 s9, 8/1 s3, 7/16 f4000, 5/16,\n"
              "2:\n"
              "7:\n"
              "2: 5/16, 6/16,\n"
              "6: 7/16 f4000 m1, 8/16,\n"
              "3: 9/16 m2, 10/16 f4000 mC00,\n"
              "6: 4/1, 8/1, 7/1 f4000, 8/16, 11/1, 5/16 m10000, 11/1, 8/16 m8020000,\n");
}

}  // namespace
}  // namespace vantra
