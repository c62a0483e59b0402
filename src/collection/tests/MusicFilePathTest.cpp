#include "collection/MusicFilePath.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

struct RelativeCase {
    const char* base;
    const char* path;
    const char* expected;
};

class RelativePathTest : public testing::TestWithParam<RelativeCase> {};

TEST_P(RelativePathTest, GivesTheShortestLinkOrKeepsTheAbsolutePath) {
    const RelativeCase& c = GetParam();
    EXPECT_EQ(MusicFilePath::RelativePath(c.base, c.path), c.expected)
        << "base " << c.base << " path " << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelativePathTest,
    testing::Values(RelativeCase{"/Music/Old/", "/Music/New/Jig.vt3", "../New/Jig.vt3"},
                    RelativeCase{"/A/B/C/", "/A/X/y.vt3", "../../X/y.vt3"},
                    RelativeCase{"/Music/", "/Music/Jig.vt3", "Jig.vt3"},
                    RelativeCase{"/Music/", "/Music/Reels/Reel1.vt3", "Reels/Reel1.vt3"},
                    // A folder whose name only begins like the base is not inside it.
                    RelativeCase{"/Music/", "/MusicX/a.vt3", "../MusicX/a.vt3"},
                    // Names differing in case are different folders.
                    RelativeCase{"/music/", "/Music/a.vt3", "../Music/a.vt3"},
                    // Drive paths from files made elsewhere: backslashes read, "/" written.
                    RelativeCase{"C:\\Music\\Old\\", "C:\\Music\\New\\Jig.vt3", "../New/Jig.vt3"},
                    RelativeCase{"C:\\Music\\", "D:\\Jig.vt3", "D:/Jig.vt3"},
                    RelativeCase{"c:/Music/", "C:/Music/Jig.vt3", "C:/Music/Jig.vt3"},
                    RelativeCase{"/Music/", "C:\\Music\\Jig.vt3", "C:/Music/Jig.vt3"},
                    // No folder (a collection without a file): the path stays absolute.
                    RelativeCase{"", "/Music/Jig.vt3", "/Music/Jig.vt3"}, RelativeCase{"/Music/", "", ""},
                    // Dots are folded before comparing.
                    RelativeCase{"/Music/./Old/../", "/Music/Sets/../Jig.vt3", "Jig.vt3"}));

TEST(RelativePath, HasNoLengthLimit) {
    std::string deep = "/";
    for (int i = 0; i < 120; ++i) deep += "folder" + std::to_string(i) + "/";
    const std::string base = deep + "collections/";
    const std::string tune = deep + "tunes/Jig.vt3";
    ASSERT_GT(tune.size(), 1000u);
    EXPECT_EQ(MusicFilePath::RelativePath(base, tune), "../tunes/Jig.vt3");
    EXPECT_EQ(MusicFilePath::RelativePath("/elsewhere/", tune), "../" + tune.substr(1));
}

struct RebaseCase {
    const char* value;
    const char* oldFolder;
    const char* newFolder;
    const char* expected;
};

class RebaseTest : public testing::TestWithParam<RebaseCase> {};

TEST_P(RebaseTest, KeepsPointingAtTheSameFile) {
    const RebaseCase& c = GetParam();
    EXPECT_EQ(MusicFilePath::Rebase(c.value, c.oldFolder, c.newFolder), c.expected)
        << c.value << " from " << c.oldFolder << " to " << c.newFolder;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RebaseTest,
    testing::Values(RebaseCase{"Jig.vt3", "/Music/", "/Music/", "Jig.vt3"},
                    RebaseCase{"Jig.vt3", "/Music/", "/Other/", "../Music/Jig.vt3"},
                    // A sub-folder link must follow too, not only a bare name.
                    RebaseCase{"Reels\\Reel1.vt3", "/Music/", "/Other/", "../Music/Reels/Reel1.vt3"},
                    RebaseCase{"Reels/Reel1.vt3", "/Music/", "/Music/Reels/", "Reel1.vt3"},
                    RebaseCase{"../Pipes/Set.vt3", "/Music/Col/", "/Music/", "Pipes/Set.vt3"},
                    RebaseCase{"/Music/Jig.vt3", "/Old/", "/Music/", "Jig.vt3"},
                    RebaseCase{"D:\\Jig.vt3", "/Old/", "/Music/", "D:/Jig.vt3"},
                    RebaseCase{"", "/Old/", "/Music/", ""},
                    // Transfer data: no file is written, values stay as they are.
                    RebaseCase{"Reels\\Reel1.vt3", "/Music/", "", "Reels\\Reel1.vt3"},
                    // A relative value of a collection that had no file cannot be resolved.
                    RebaseCase{"Reels\\Reel1.vt3", "", "/Music/", "Reels/Reel1.vt3"}));

struct ResolveCase {
    const char* folder;
    const char* value;
    const char* expected;  // empty: no score file
};

class ResolveTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, ReadsBothSeparators) {
    const ResolveCase& c = GetParam();
    const auto resolved = MusicFilePath::Resolve(c.folder, c.value);
    if (std::string(c.expected).empty())
        EXPECT_FALSE(resolved.has_value()) << *resolved;
    else
        EXPECT_EQ(resolved.value_or("").generic_string(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolveTest,
                         testing::Values(ResolveCase{"/Music/", "Reels\\Reel1.vt3", "/Music/Reels/Reel1.vt3"},
                                         ResolveCase{"/Music/", "Reels/Reel1.vt3", "/Music/Reels/Reel1.vt3"},
                                         ResolveCase{"/Music/Col/", "..\\Jig.vt3", "/Music/Jig.vt3"},
                                         ResolveCase{"/Music/", "/Tunes/Jig.vt3", "/Tunes/Jig.vt3"},
                                         ResolveCase{"/Music/", "C:\\Tunes\\Jig.vt3", "C:/Tunes/Jig.vt3"},
                                         // A colon in a file name is no drive.
                                         ResolveCase{"/Music/", "a:b.vt3", "/Music/a:b.vt3"},
                                         ResolveCase{"/Music/", "", ""}, ResolveCase{"", "Jig.vt3", ""}));

TEST(RelativeLine, RewritesOnlyTheMusicFileField) {
    const std::string line = "REEL\t2/4\tA\\B\tC\t3\tReels\\Reel1.vt3\t1\tu1\tu2";
    EXPECT_EQ(MusicFilePath::RelativeLine("/Music/Tunes.col", "/Other/Tunes.col", line),
              "REEL\t2/4\tA\\B\tC\t3\t../Music/Reels/Reel1.vt3\t1\tu1\tu2");
    // The last field of a short line, and a line with no sixth field.
    EXPECT_EQ(MusicFilePath::RelativeLine("/Music/a.col", "/Other/a.col", "a\tb\tc\td\te\tJig.vt3"),
              "a\tb\tc\td\te\t../Music/Jig.vt3");
    EXPECT_EQ(MusicFilePath::RelativeLine("/Music/a.col", "/Other/a.col", "a\tb\tc\td\tJig.vt3"),
              "a\tb\tc\td\tJig.vt3");
    EXPECT_EQ(MusicFilePath::RelativeLine("/Music/a.col", "", line), line);
}

TEST(FolderOf, IsThePathUpToItsLastSeparator) {
    EXPECT_EQ(MusicFilePath::FolderOf("/Music/Tunes.col"), "/Music/");
    EXPECT_EQ(MusicFilePath::FolderOf("/Tunes.col"), "/");
    EXPECT_EQ(MusicFilePath::FolderOf("Tunes.col"), "");
    EXPECT_EQ(MusicFilePath::FolderOf(""), "");
}

}  // namespace
}  // namespace vantra
