/*
 * Tests RecentFileList, a most-recent-first list stored in a settings section under numbered keys,
 * and RecentFilePositions, which keeps one cursor point per recent file under keys that follow
 * that list's order. The store round trips use MemorySettingsStore so that a section's keys can be
 * inspected directly.
 */
#include <gtest/gtest.h>

#include "app/RecentFileList.h"
#include "app/RecentFilePositions.h"
#include "platform/SettingsStore.h"

namespace vantra {
namespace {

// With capacity 3, adding a path already listed moves it to the front instead of duplicating it.
// Adding a new path to a full list drops the last entry.
TEST(RecentFileListTest, AddMovesAnExistingEntryToTheFrontAndDropsTheOldest) {
    RecentFileList list("Recent File List", "File%d", 3);
    for (const char* p : {"a", "b", "c"}) list.Add(p);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"c", "b", "a"}));
    list.Add("a");
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"a", "c", "b"}));
    list.Add("d");
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"d", "a", "c"}));
}

// ReadList skips the empty File2. WriteList then rewrites the whole section, so after the removal
// only File1 remains, holding the former second entry.
TEST(RecentFileListTest, StoreRoundTripRewritesTheSection) {
    MemorySettingsStore store;
    store.SetString("Recent File List", "File1", "/m/old1.vt3");
    store.SetString("Recent File List", "File2", "");
    store.SetString("Recent File List", "File3", "tune.vt3");
    RecentFileList list = RecentFileList::Files();
    list.ReadList(store);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/m/old1.vt3", "tune.vt3"}))
        << "a bare name is kept as it is";
    list.Remove(0);
    list.WriteList(store);
    EXPECT_EQ(store.Entries("Recent File List"), (std::vector<std::string>{"File1"}));
    EXPECT_EQ(store.GetString("Recent File List", "File1"), "tune.vt3");
}

TEST(RecentFileListTest, ProjectsUseTheirOwnSection) {
    MemorySettingsStore store;
    RecentFileList projects = RecentFileList::Projects();
    projects.Add("/p/one.vtj");
    projects.WriteList(store);
    EXPECT_EQ(store.GetString("Recent Project List", "Project-1"), "/p/one.vtj");
    EXPECT_FALSE(store.GetString("Recent File List", "File1").has_value());
}

// Only positions 1 to 10 get an accelerator, with 10 marking its last digit and 11 getting none. A
// "&" in the name is doubled so that it shows as text.
TEST(RecentFileListTest, MenuCaptions) {
    EXPECT_EQ(RecentFileList::MenuCaption(1, "Reel.vtj"), "&1 Reel.vtj");
    EXPECT_EQ(RecentFileList::MenuCaption(9, "x"), "&9 x");
    EXPECT_EQ(RecentFileList::MenuCaption(10, "x"), "1&0 x");
    EXPECT_EQ(RecentFileList::MenuCaption(11, "x"), "11 x");
    EXPECT_EQ(RecentFileList::MenuCaption(2, "Rock & Roll.vtj"), "&2 Rock && Roll.vtj");
}

// The folder is dropped when it equals the given one, and the full path is kept otherwise. A long
// path has its middle folders replaced by "..." to fit the limit. An index past the end gives "".
TEST(RecentFileListTest, DisplayNames) {
    RecentFileList list("S", "E%d", 5);
    list.SetEntries({"/home/me/tunes/reel.vt3", "/home/me/a/very/long/folder/chain/jig.vt3"});
    EXPECT_EQ(list.DisplayName(0, "/home/me/tunes", 30), "reel.vt3");
    EXPECT_EQ(list.DisplayName(0, "/elsewhere", 30), "/home/me/tunes/reel.vt3");
    const std::string shortened = list.DisplayName(1, "/elsewhere", 24);
    EXPECT_LE(shortened.size(), 24u);
    EXPECT_EQ(shortened, "/.../chain/jig.vt3");
    EXPECT_EQ(list.DisplayName(5, "/", 30), "");
}

TEST(RecentFilePositionsTest, ParsesPoints) {
    struct Case {
        const char* text;
        Point point;
    };
    // A single number fills both coordinates, empty text gives 0,0, and leading spaces are
    // ignored.
    for (const Case& c : {Case{"12,-40", {12, -40}}, Case{"7", {7, 7}}, Case{"", {0, 0}}, Case{" 3, 4", {3, 4}}}) {
        EXPECT_EQ(RecentFilePositions::ParsePoint(c.text), c.point) << c.text;
    }
}

// On read, points are matched to the given list by index (File1 to "/a.vt3"). On write, keys are
// renumbered in the order of the list passed, a path without a point gets "0,0", and the stale
// File9 is removed.
TEST(RecentFilePositionsTest, StoreRoundTripFollowsTheRecentList) {
    MemorySettingsStore store;
    store.SetString(RecentFilePositions::kSection, "File1", "10,20");
    store.SetString(RecentFilePositions::kSection, "File9", "stale");
    RecentFilePositions positions;
    positions.ReadFromStore(store, {"/a.vt3", "/b.vt3"});
    EXPECT_EQ(positions.Find("/a.vt3"), (Point{10, 20}));
    EXPECT_EQ(positions.Find("/b.vt3"), (Point{0, 0}));
    positions.Set("/c.vt3", {5, 6});
    positions.WriteToStore(store, {"/c.vt3", "/a.vt3", "/unknown.vt3"});
    EXPECT_EQ(store.Entries(RecentFilePositions::kSection), (std::vector<std::string>{"File1", "File2", "File3"}));
    EXPECT_EQ(store.GetString(RecentFilePositions::kSection, "File1"), "5,6");
    EXPECT_EQ(store.GetString(RecentFilePositions::kSection, "File2"), "10,20");
    EXPECT_EQ(store.GetString(RecentFilePositions::kSection, "File3"), "0,0");
}

}  // namespace
}  // namespace vantra
