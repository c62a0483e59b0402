#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "formats/common/ForeignFormatDispatcher.h"
#include "platform/ScriptedUiServices.h"
#include "score/document/CVantraDoc.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;

struct OpenedFile {
    const char* name;
    const char* content;
    bool warned;
    bool opens;  // a file that gave nothing at all is refused
};

const char kNoMeasures[] =
    "<?xml version=\"1.0\"?>\n<score-partwise version=\"2.0\"><part-list><score-part id=\"P1\">"
    "<part-name>Pipes</part-name></score-part></part-list><part id=\"P1\"></part></score-partwise>\n";

const OpenedFile kFiles[] = {
    {"empty.abc", "", true, false},
    {"header.abc", "X:1\nT:Only a title\n", true, false},
    {"nothing.xml", kNoMeasures, true, false},
    {"bars.bww", "& 2_4 ! !t\n", true, true},
    {"tune.abc", "X:1\nT:Tune\nL:1/8\nK:HP\nA2 B2|\n", false, true},
    {"tune.bww", "\"Tune\",(T)\n& 2_4 LA_4 B_4 !t\n", false, true},
};

// A foreign file that reads but gives no notes is told of: one that gives
// nothing at all does not open (before, it left an empty score in a tab of
// its own), one with empty bars opens as it is; one with music
// opens without a word.
TEST(NoMusicWarning, FilesWithoutNotesAreToldOfAndEmptyOnesRefused) {
    const fs::path folder = fs::temp_directory_path() / ("vantra-no-music-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ForeignFormatDispatcher formats({40, 30, 35, 40, 45, 50, 55, 60, 80, 100});
    ScriptedUiServices ui;
    DocumentServices services;
    services.foreignFormats = &formats;
    services.ui = &ui;
    for (const OpenedFile& file : kFiles) {
        SCOPED_TRACE(file.name);
        const fs::path path = folder / file.name;
        std::ofstream(path, std::ios::binary) << file.content;
        const size_t shown = ui.Messages().size();
        CVantraDoc doc(services);
        EXPECT_EQ(doc.OnOpenDocument(path), file.opens) << doc.LastError();
        EXPECT_EQ(doc.GetPathName().empty(), !file.opens);
        EXPECT_EQ(doc.HoldsMusic(), !file.warned);
        if (file.warned) {
            ASSERT_EQ(ui.Messages().size(), shown + 1);
            EXPECT_EQ(ui.LastText(), "The file " + path.string() + " holds no music.");
        } else {
            EXPECT_EQ(ui.Messages().size(), shown) << ui.LastText();
        }
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace vantra
