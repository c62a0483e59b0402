#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "app/HelpGuide.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;

const fs::path kGuide = fs::path(VANTRA_SOURCE_DIR) / "docs";

// The anchors of a page's headings, as its links name them.
std::set<std::string> Anchors(const fs::path& page) {
    std::set<std::string> anchors;
    std::ifstream in(page);
    std::string line;
    bool fenced = false;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        if (fenced || line.empty() || line[0] != '#') continue;
        const size_t text = line.find_first_not_of('#');
        if (text == std::string::npos) continue;
        anchors.insert(HelpGuide::Anchor(line.substr(line.find_first_not_of(' ', text))));
    }
    return anchors;
}

// A place of the guide leads to a page that is there and, when it names
// one, to a heading of that page.
void ExpectPlaceExists(const fs::path& from, const std::string& place) {
    const auto [page, anchor] = HelpGuide::Split(place);
    const fs::path file = page.empty() ? from : (from.parent_path() / page).lexically_normal();
    ASSERT_TRUE(fs::is_regular_file(file)) << place << " from " << from;
    if (!anchor.empty()) { EXPECT_EQ(Anchors(file).count(anchor), 1u) << place << " from " << from; }
}

TEST(HelpGuideTest, AnchorsAreTheHeadingsAsLinksWriteThem) {
    const struct {
        const char* heading;
        const char* anchor;
    } cases[] = {{"Staff Properties", "staff-properties"},
                 {"Shortcut pane (View > Shortcut Panel, F12)", "shortcut-pane-view--shortcut-panel-f12"},
                 {"Header & Footer", "header--footer"},
                 {"Format Options", "format-options"},
                 {"A note's tuplet_and-dots", "a-notes-tuplet_and-dots"}};
    for (const auto& c : cases) EXPECT_EQ(HelpGuide::Anchor(c.heading), c.anchor) << c.heading;
    EXPECT_EQ(HelpGuide::Split("a.md#b"), (std::pair<std::string, std::string>{"a.md", "b"}));
    EXPECT_EQ(HelpGuide::Split("a.md"), (std::pair<std::string, std::string>{"a.md", ""}));
}

// Every page of the sheets and every window opens the guide at a page and
// heading that exist; the sheets' own pages open at their own sections.
TEST(HelpGuideTest, EverySheetPageAndWindowHasAPlaceThatExists) {
    if (!fs::is_directory(kGuide)) GTEST_SKIP() << "no docs folder";
    const int pages[] = {875, 807, 803, 821, 820, 884, 885, 855, 809, 808, 889, 459, 891, 892, 1193,
                         801, 802, 814, 811, 818, 800, 817, 819, 847, 853, 813, 812, 0x20351, 130};
    for (int id : pages) {
        SCOPED_TRACE(id);
        const std::string place = HelpGuide::PlaceForPage(id);
        EXPECT_NE(place, HelpGuide::kContents);
        ExpectPlaceExists(kGuide / "index.md", place);
    }
    EXPECT_EQ(HelpGuide::PlaceForPage(821), "property-sheets.md#format-options");
    EXPECT_EQ(HelpGuide::PlaceForPage(884), "property-sheets.md#bar-properties");
    EXPECT_EQ(HelpGuide::PlaceForPage(12345), HelpGuide::kContents);
    using W = HelpGuide::Window;
    for (W w : {W::None, W::Score, W::Collection, W::ShortcutPane, W::SoundPanel, W::InstrumentPanel}) {
        ExpectPlaceExists(kGuide / "index.md", HelpGuide::PlaceForWindow(w));
    }
    for (const HelpGuide::Entry& entry : HelpGuide::Contents()) ExpectPlaceExists(kGuide / "index.md", entry.place);
}

// The links between the guide's pages lead somewhere, so that the help
// window never opens a page or heading that is not there.
TEST(HelpGuideTest, LinksBetweenTheGuidesPagesLeadToPagesAndHeadingsThatExist) {
    if (!fs::is_directory(kGuide)) GTEST_SKIP() << "no docs folder";
    const std::regex link(R"(\]\(([^)\s]+)\))");
    int links = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kGuide)) {
        if (entry.path().extension() != ".md") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            if (target.find("://") != std::string::npos) continue;
            ++links;
            ExpectPlaceExists(entry.path(), target);
        }
    }
    EXPECT_GT(links, 20);
}

// Installed, the guide is in share/vantra3/docs beside the resources; in a
// source tree, the resources folder stands for the install folder and the
// guide is beside it.
TEST(HelpGuideTest, TheGuideIsFoundInstalledAndInTheSourceTree) {
    const fs::path root = fs::temp_directory_path() / ("vantra-help-" + std::to_string(::getpid()));
    fs::create_directories(root / "share/vantra3/docs");
    fs::create_directories(root / "tree/resources");
    fs::create_directories(root / "tree/docs");
    fs::create_directories(root / "bare/resources");
    EXPECT_EQ(HelpGuide::Folder(root / "share/vantra3"), root / "share/vantra3/docs");
    EXPECT_EQ(HelpGuide::Folder(root / "tree/resources"), root / "tree/docs");
    EXPECT_EQ(HelpGuide::Folder(root / "bare/resources"), fs::path()) << "no guide: nothing found";
    EXPECT_EQ(HelpGuide::Folder(fs::path()), fs::path());
    fs::remove_all(root);
}

}  // namespace
}  // namespace vantra
