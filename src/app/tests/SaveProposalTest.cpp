/*
 * Tests how the path a save dialog proposes is built from a document's path, its window title, an
 * extension, the last folder used and the home folder.
 */
#include <gtest/gtest.h>

#include "app/SaveProposal.h"

namespace vantra {
namespace {

// A modified score's title carries the window's "* " mark; the name a save
// dialog proposes never does, and never sits in no folder at all.
TEST(SaveProposalTest, NamesComeFromTheTitleWithoutTheMarkInAFolderOfTheirOwn) {
    // The folder comes from the document's own path, then from the last folder used, then from
    // home. The name comes from the path's stem or the title without its mark, falling back to
    // "Untitled" when nothing remains.
    struct Case {
        const char* what;
        const char* path;
        const char* title;
        const char* lastFolder;
        const char* proposed;
    };
    const Case cases[] = {
        {"a saved score: beside it", "/tunes/Reel.vt3", "* Reel.vt3", "/last", "/tunes/Reel.wav"},
        {"an imported score without extension", "/tunes/reel", "* reel", "", "/tunes/reel.wav"},
        {"a new modified score: the folder used last", "", "* Vantra1", "/last", "/last/Vantra1.wav"},
        {"a new score, no folder used yet: home", "", "* Vantra1", "", "/home/piper/Vantra1.wav"},
        {"a title without any name", "", "* ", "", "/home/piper/Untitled.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveProposal::ForDocument(c.path, c.title, ".wav", c.lastFolder, "/home/piper"), c.proposed)
            << c.what;
    }
    // Repeated marks are all removed.
    EXPECT_EQ(SaveProposal::CleanTitle("* * Jig"), "Jig");
    EXPECT_EQ(SaveProposal::InFolder("Vantra1.vt3", "/home/piper"), "/home/piper/Vantra1.vt3");
    EXPECT_EQ(SaveProposal::InFolder("/tunes/Reel.vt3", "/home/piper"), "/tunes/Reel.vt3");
    EXPECT_EQ(SaveProposal::Folder("/Reel.vt3", "/last", "/home"), "/") << "a file in the root folder stays there";
}

}  // namespace
}  // namespace vantra
