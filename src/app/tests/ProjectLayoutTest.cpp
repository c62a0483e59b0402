/*
 * Exercises ProjectLayout, the model of a project file, and ProjectRules, the choices the project
 * commands make from it. SampleProject builds one layout that the first two tests write out: once
 * through SaveToFile and LoadFromFile, to check gzip on disk and an exact round trip, and once
 * through ToXml, to check the fragments other readers expect. The reading tests feed FromXml or
 * LoadFromFile hand-written XML to pin how odd values, limits and non-project files are handled.
 * The ProjectRules tests are pure functions of strings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ProjectLayout.h"
#include "app/ProjectRules.h"
#include "settings/tests/TempFolder.h"
#include "platform/GzipFile.h"

namespace vantra {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// The fields of a ProjectWorkspace are size, selected index, current-view index and files: {310,
// 1, 0, ...} marks "Jig & Air" selected and "Reel" current. The sample mixes characters that need
// XML escaping, a literal backslash, an empty map file, a group with no selection (-1) and a
// negative cursor point, so that a round trip shows each one survives.
ProjectLayout SampleProject() {
    ProjectLayout layout;
    layout.horizontal = true;
    layout.configFile = "/home/piper/.local/share/Vantra3/Vantra3.cfg";
    layout.sampleFile = "/opt/vantra3/Vantra3.mpl";
    layout.mapFile = "";
    layout.workspaces.push_back({310, 1, 0, {"/tunes/Reel.vt3", "/tunes/Jig & Air.bww", "/tunes/March.xml"}});
    layout.workspaces.push_back({180, -1, -1, {"/tunes/new\\nfolder/Strathspey.vt3"}});
    layout.mruFiles = {"/tunes/Reel.vt3", "/tunes/<Hornpipe>.vt3"};
    layout.positions = {{"/tunes/Reel.vt3", {120, -340}}, {"/tunes/<Hornpipe>.vt3", {0, 0}}};
    layout.paneLayout = "AAAA/wAAAAD9AAAAAQ==";
    return layout;
}

// 0x1F 0x8B is gzip's magic number. The final directory count of 1 also shows that saving leaves
// no second file beside the project.
TEST(ProjectLayoutTest, RoundTripsThroughTheCompressedFile) {
    TempFolder folder;
    const ProjectLayout written = SampleProject();
    written.SaveToFile(folder / "Set.vtj");
    const std::string raw = ReadBytes(folder / "Set.vtj");
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x1F) << "gzip on disk";
    EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0x8B);

    const ProjectReadResult read = ProjectLayout::LoadFromFile(folder / "Set.vtj");
    ASSERT_TRUE(read.layout) << read.error;
    EXPECT_EQ(*read.layout, written);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "nothing is left beside the project";
}

// Each fragment pins one part of the format. Height is written because the layout is horizontal,
// "&" is escaped as "&amp;", and a backslash in a path is written doubled (one in the data, two in
// the file). Cursor points from positions appear as CursorX and CursorY attributes on the matching
// recent-file entry.
TEST(ProjectLayoutTest, WritesTheDocumentOtherReadersExpect) {
    const std::string xml = SampleProject().ToXml();
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u) << xml;
    for (const char* part : {
             "<DockingPaneLayouts><ProjectList><Summary><Version>3.1.8.4</Version>",
             "<MapFile></MapFile>",
             "<Workspace><Height>310</Height><File CurrentView=\"yes\">/tunes/Reel.vt3</File>"
             "<File Selected=\"yes\">/tunes/Jig &amp; Air.bww</File><File>/tunes/March.xml</File></Workspace>",
             "<File>/tunes/new\\\\nfolder/Strathspey.vt3</File>",
             "<MRUFiles><File CursorX=\"120\" CursorY=\"-340\">/tunes/Reel.vt3</File>",
             "</ProjectList><ShortcutLayout>AAAA/wAAAAD9AAAAAQ==</ShortcutLayout></DockingPaneLayouts>",
         }) {
        EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
    }
}

// FromXml's tolerance is shown here. A Height in any group makes the split horizontal. Empty File
// entries are dropped before Selected and CurrentView are counted, so "/b.vt3" is index 0 and
// "/c.vt3" index 1. 1e9 is clamped to kMaxGroupSize, while -4 and 1e999, which overflows a double,
// both read as 0. Recent files keep duplicates, positions take the later point, and a missing
// CursorY reads as 0.
TEST(ProjectLayoutTest, ReadsGroupsAsStored) {
    const std::string xml =
        "<DockingPaneLayouts><ProjectList><Summary><ConfigFile>a.cfg</ConfigFile></Summary>"
        // Only a later group carries Height: the split is still horizontal.
        "<Workspace><Width>200</Width><File>/a.vt3</File></Workspace>"
        "<Workspace><Height>1e9</Height>"
        // Empty entries count for nothing: Selected and CurrentView point at the stored paths.
        "<File></File><File Selected=\"yes\">/b.vt3</File><File/><File CurrentView=\"yes\">/c.vt3</File>"
        "<File Selected=\"YES\">/d.vt3</File></Workspace>"
        "<Workspace><Width>-4</Width></Workspace><Workspace><Width>1e999</Width></Workspace>"
        "<MRUFiles>"
        "<File CursorX=\"5\" CursorY=\"6\">/a.vt3</File><File>/b.vt3</File><File CursorX=\"7\">/a.vt3</File>"
        "</MRUFiles></ProjectList><ShortcutLayout/></DockingPaneLayouts>";
    const ProjectReadResult read = ProjectLayout::FromXml(xml);
    ASSERT_TRUE(read.layout) << read.error;
    const ProjectLayout& layout = *read.layout;
    EXPECT_TRUE(layout.horizontal);
    EXPECT_EQ(layout.configFile, "a.cfg");
    ASSERT_EQ(layout.workspaces.size(), 4u);
    EXPECT_EQ(layout.workspaces[0], (ProjectWorkspace{200, -1, -1, {"/a.vt3"}}));
    EXPECT_EQ(layout.workspaces[1], (ProjectWorkspace{ProjectLayout::kMaxGroupSize, 0, 1, {"/b.vt3", "/c.vt3", "/d.vt3"}}));
    EXPECT_EQ(layout.workspaces[2].size, 0.0) << "a negative size reads as none";
    EXPECT_EQ(layout.workspaces[3].size, 0.0) << "so does one beyond any number";
    EXPECT_EQ(layout.mruFiles, (std::vector<std::string>{"/a.vt3", "/b.vt3", "/a.vt3"}));
    EXPECT_EQ(layout.positions.at("/a.vt3"), (Point{7, 0})) << "the later point of a path listed twice";
}

// The leading empty File is not counted, so the fifteen kept entries are /t0 through /t14.
TEST(ProjectLayoutTest, ReadsAtMostFifteenRecentFiles) {
    std::string xml = "<DockingPaneLayouts><ProjectList><MRUFiles><File/>";
    for (int i = 0; i < 20; ++i) xml += "<File>/t" + std::to_string(i) + ".vt3</File>";
    xml += "</MRUFiles></ProjectList><ShortcutLayout/></DockingPaneLayouts>";
    const ProjectReadResult read = ProjectLayout::FromXml(xml);
    ASSERT_TRUE(read.layout) << read.error;
    ASSERT_EQ(read.layout->mruFiles.size(), 15u);
    EXPECT_EQ(read.layout->mruFiles.back(), "/t14.vt3");
}

// Each case names a word the error must contain. An empty "says" matches any message, so the
// truncated gzip only has to fail with some text. manyGroups holds kMaxWorkspaces + 1 groups, one
// past the limit.
TEST(ProjectLayoutTest, RefusesFilesThatAreNotProjectsWithAMessage) {
    TempFolder folder;
    const std::string good = SampleProject().ToXml();
    std::string manyGroups = "<DockingPaneLayouts><ProjectList>";
    for (size_t i = 0; i <= ProjectLayout::kMaxWorkspaces; ++i) manyGroups += "<Workspace/>";
    manyGroups += "</ProjectList><ShortcutLayout/></DockingPaneLayouts>";
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "empty"},
        {"two bytes", "<a", "empty"},
        {"truncated XML", good.substr(0, good.size() / 2), "well-formed"},
        {"truncated gzip", "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xb3\xb1\xaf\xc8", ""},
        {"another XML document", "<score-partwise version=\"3.1\"/>", "not a project"},
        {"no project section", "<DockingPaneLayouts><ShortcutLayout/></DockingPaneLayouts>", "no project"},
        {"no window layout", "<DockingPaneLayouts><ProjectList/></DockingPaneLayouts>", "no window layout"},
        {"external entity",
         "<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><DockingPaneLayouts><ProjectList>"
         "<Summary><ConfigFile>&x;</ConfigFile></Summary></ProjectList><ShortcutLayout/></DockingPaneLayouts>",
         ""},
        {"too many groups", manyGroups, "too many"},
    };
    for (const auto& c : cases) {
        WriteBytes(folder / "p.vtj", c.bytes);
        const ProjectReadResult read = ProjectLayout::LoadFromFile(folder / "p.vtj");
        // This case must load. The check is that the text of the file the entity points at never
        // lands in configFile.
        if (std::string_view(c.name) == "external entity") {
            // Entities are never expanded: the file reads, without the entity's target.
            ASSERT_TRUE(read.layout) << read.error;
            EXPECT_EQ(read.layout->configFile.find("root"), std::string::npos);
            continue;
        }
        EXPECT_FALSE(read.layout) << c.name;
        EXPECT_FALSE(read.error.empty()) << c.name;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << c.name << ": " << read.error;
    }
    EXPECT_FALSE(ProjectLayout::LoadFromFile(folder / "missing.vtj").layout);
    EXPECT_TRUE(ProjectLayout::FromXml(good).layout) << "an uncompressed project reads too";
}

// ---------------------------------------------------------------- the project commands' rules

TEST(ProjectRulesTest, NewProjectPath) {
    // The extension is forced to ".vtj", replacing only the last one ("Competition.2026.txt" gives
    // "Competition.2026.vtj"), and a trailing slash on the folder is not doubled. An empty folder,
    // a name that is only ".vtj" or a blank name gives "".
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"/home/piper/Tunes", "Reel.vtj", "/home/piper/Tunes/Reel.vtj"},
        {"/home/piper/Tunes", "Reel", "/home/piper/Tunes/Reel.vtj"},
        {"/home/piper/Tunes/", "Competition.2026.txt", "/home/piper/Tunes/Competition.2026.vtj"},
        {"/tunes", ".vtj", ""},
        {"", "Reel", ""},
        {"/tunes", "  ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ProjectRules::NewProjectPath(c.folder, c.name), c.path) << c.name;
}

// Tabs whose path is "" are left out, and the selected and current indices count only kept tabs:
// "/b.bww" is input index 3 but stored index 1.
TEST(ProjectRulesTest, CaptureRecordsEveryTabWithAFileAndCountsOnlyThose) {
    const ProjectWorkspace group = ProjectRules::CaptureGroup(
        {{"", false, false}, {"/a.vt3", false, false}, {"", false, false}, {"/b.bww", true, true}, {"/c.vt3", false, false}},
        240);
    EXPECT_EQ(group, (ProjectWorkspace{240, 1, 1, {"/a.vt3", "/b.bww", "/c.vt3"}}));
}

TEST(ProjectRulesTest, EntriesWithoutAFolderAreFoundBesideTheProject) {
    EXPECT_EQ(ProjectRules::ResolveEntry("/sets/Games.vtj", "Reel.vt3"), "/sets/Reel.vt3");
    EXPECT_EQ(ProjectRules::ResolveEntry("/sets/Games.vtj", "marches/Bonnie.bww"), "/sets/marches/Bonnie.bww");
    EXPECT_EQ(ProjectRules::ResolveEntry("/sets/Games.vtj", "/tunes/Reel.vt3"), "/tunes/Reel.vt3");
}

// Paths are compared without regard to case, so the first case changes nothing. A configuration
// named without a sample library is ignored. A bare sample name is placed in the install folder
// "/inst" and sets reapplyConfiguration. A keyboard map alone sets only reloadKeyboardMap.
TEST(ProjectRulesTest, CompanionFiles) {
    const ProjectRules::Companions current{"/u/Vantra3.cfg", "/i/Vantra3.mpl", "/i/Keyboard.map"};
    const struct {
        const char* what;
        std::string config, sample, map;
        ProjectRules::Companions expected;
    } cases[] = {
        {"same files, other case", "/U/vantra3.cfg", "/i/Vantra3.MPL", "/i/keyboard.map", {current.configFile, current.sampleFile, current.mapFile}},
        {"a configuration without a sample library changes nothing", "/p/Other.cfg", "", "", {current.configFile, current.sampleFile, current.mapFile}},
        {"both named, one differs", "/u/Vantra3.cfg", "Pipes.mpl", "", {current.configFile, "/inst/Pipes.mpl", current.mapFile, true, false}},
        {"only a keyboard map", "", "", "/p/My.map", {current.configFile, current.sampleFile, "/p/My.map", false, true}},
    };
    for (const auto& c : cases) {
        ProjectLayout layout;
        layout.configFile = c.config;
        layout.sampleFile = c.sample;
        layout.mapFile = c.map;
        const ProjectRules::Companions got = ProjectRules::DecideCompanions(layout, current, "/inst");
        EXPECT_EQ(got.configFile, c.expected.configFile) << c.what;
        EXPECT_EQ(got.sampleFile, c.expected.sampleFile) << c.what;
        EXPECT_EQ(got.mapFile, c.expected.mapFile) << c.what;
        EXPECT_EQ(got.reapplyConfiguration, c.expected.reapplyConfiguration) << c.what;
        EXPECT_EQ(got.reloadKeyboardMap, c.expected.reloadKeyboardMap) << c.what;
    }
}

// The title is built from the program name, then " Project [file name]" when a project path is
// given, then " - " and the document title when that is not empty.
TEST(ProjectRulesTest, FrameTitle) {
    EXPECT_EQ(ProjectRules::FrameTitle("Vantra3", "", ""), "Vantra3");
    EXPECT_EQ(ProjectRules::FrameTitle("Vantra3", "/sets/Games.vtj", ""), "Vantra3 Project [Games.vtj]");
    EXPECT_EQ(ProjectRules::FrameTitle("Vantra3", "/sets/Games.vtj", "* Reel"), "Vantra3 Project [Games.vtj] - * Reel");
    EXPECT_EQ(ProjectRules::FrameTitle("Vantra3", "", "Reel"), "Vantra3 - Reel");
}

}  // namespace
}  // namespace vantra
