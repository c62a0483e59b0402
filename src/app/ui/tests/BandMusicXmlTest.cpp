// A band score typed in the program, the drums under the pipes with a
// roll-in at their head and another opening the second line, goes out as
// MusicXML with File > Export, and through vantra3-render from the saved
// score, and each file opened again with File > Open is the band it was:
// the drums under the pipes line by line, on drum staffs showing their
// clef, every drum note in its bar under the pipe note it sounds with.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "formats/musicxml/tests/MusicXmlTestSupport.h"
#include "platform/ReadFile.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Key;
using testing::Settle;


// A 2/4 hornpipe of two lines of four bars, four quavers a bar.
fs::path WriteHornpipe(const fs::path& folder) {
    return testing::WriteBwwTune(folder / "Band Hornpipe.bww", "Band Hornpipe",
                                 {"& sharpf sharpc 2_4 gg LAr_8 Bl_8 Cr_8 Dl_8 ! dbe Er_8 Fl_8 HGr_8 HAl_8 ! "
                                  "gg LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 HGr_8 HAl_8 !t",
                                  "& sharpf sharpc HAr_8 HGl_8 Fr_8 El_8 ! Dr_8 Cl_8 Br_8 LAl_8 ! "
                                  "gg Br_8 Cl_8 Dr_8 El_8 ! LA_4 LA_4 !I"});
}

// The drum line's bars, from its first: the keys typed into each (the
// value keys always change the value in force, which the same key again
// would turn off).
const std::vector<const char*> kLineTaps[] = {
    {"Ctrl+8 R L R L", "Ctrl+6 R L R L Ctrl+8 Ctrl+E F R L", "Ctrl+4 R Ctrl+R Ctrl+8 L M R",
     "Ctrl+6 R L R L Ctrl+4 R"},
    {"Ctrl+8 R L R L", "Ctrl+6 R L R L Ctrl+8 R L", "Ctrl+4 R Ctrl+R Ctrl+8 L M R", "Ctrl+4 R L"}};

class BandMusicXmlTest : public ::testing::Test {
protected:
    // Opens the hornpipe, puts drum staffs under its lines with Insert >
    // Drum Staffs under the Pipes and types a roll-in of two semiquavers at
    // the head of each drum line, the pipes getting an empty bar over it:
    // in the first line into a bar put there with Home and Insert > Bar, in
    // the second with Home and the taps alone; then the taps of the bars
    // after it.
    void TypeBand() {
        ASSERT_TRUE(h.Start({WriteHornpipe(h.folder.Path()).string()}));
        h.App().Frame()->resize(1100, 800);
        h.App().Frame()->show();
        SplashWnd::HideSplashScreen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Settle();
        view = testing::ActiveScoreView(h);
        ASSERT_NE(view, nullptr);
        h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
        Settle();
        CVantraDoc& doc = view->View().GetDocument();
        ASSERT_EQ(testing::MusicStaffs(doc).size(), 4u);
        for (size_t line = 0; line < 2; ++line) {
            const CStaff& pipes = *testing::MusicStaffs(doc)[2 * line];
            const CStaff& drums = *testing::MusicStaffs(doc)[2 * line + 1];
            ASSERT_EQ(drums.m_bars.GetCount(), 4u);
            testing::ClickInBar(*view, *drums.GetFirstBar());
            view->setFocus();
            Key(view->viewport(), Qt::Key_Home);
            if (line == 0) {
                testing::WhenNextDialogShows();  // the new bar's sheet: OK
                testing::TypeInWindow(view, "Ctrl+Shift+B");
                view->setFocus();
                ASSERT_EQ(view->View().CurrentBar(), drums.GetFirstBar());
            }
            testing::TypeKeys(view->viewport(), "Ctrl+6 R L");
            ASSERT_EQ(pipes.m_bars.GetCount(), 5u) << "an empty pipe bar over the drums' new bar";
            for (int bar = 0; bar < 4; ++bar) {
                testing::ClickInBar(*view, *drums.GetBarAt(bar + 1));
                testing::TypeKeys(view->viewport(), kLineTaps[line][bar]);
            }
            ASSERT_EQ(drums.GetFirstBar()->m_notes.GetCount(), 2u) << "the roll-in";
        }
        view->viewport()->repaint();
        Settle();
    }

    // File > Open of a MusicXML file: the band opened in a window of its own.
    const CVantraDoc* Open(const fs::path& xml) {
        h.dialogs.openAnswers.push_back({xml.string()});
        EXPECT_TRUE(h.App().ExecuteCommand(appcmd::kFileOpen));
        Settle();
        ScoreViewWidget* opened = testing::ActiveScoreView(h);
        if (opened == nullptr || opened == view) return nullptr;
        return &opened->View().GetDocument();
    }

    // What the typed band must keep, and that it holds what was typed.
    std::string Typed() {
        const CVantraDoc& doc = view->View().GetDocument();
        const std::string band = musicxmltest::DescribeBand(doc);
        EXPECT_NE(band.find("staff kind 1 part 1 group 16 aligned 1 clef 1"), std::string::npos) << band;
        return band;
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
};

// File > Export as MusicXML, then File > Open of the file written. Before,
// the taps stood a bar late under the pipes, the drum staff's first bar
// empty ("0 of 32"), and the roll-ins each added a drum measure the pipes
// had not.
TEST_F(BandMusicXmlTest, ExportedWithFileExportAndOpenedAgainItIsTheBandItWas) {
    TypeBand();
    ASSERT_FALSE(HasFatalFailure());
    const std::string typed = Typed();
    const fs::path xml = h.folder / "Band Hornpipe.xml";
    h.dialogs.saveAnswers.push_back({xml.string(), 4});  // the file dialog's MusicXML type
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kExport));
    Settle();
    ASSERT_TRUE(fs::exists(xml)) << h.ui.LastText();
    const std::string text = ReadWholeFile(xml);
    pugi::xml_document tree;
    ASSERT_TRUE(tree.load_string(text.c_str()));
    EXPECT_EQ(tree.select_nodes("//part[@id='P1']/measure").size(), 10u) << "8 bars and the two roll-ins";
    EXPECT_EQ(tree.select_nodes("//part[@id='P2']/measure").size(), 10u);
    if (musicxmltest::DtdFolder() && musicxmltest::HaveXmllint()) {
        EXPECT_EQ(musicxmltest::ValidateAgainstDtd(text), "");
    }
    const CVantraDoc* opened = Open(xml);
    ASSERT_NE(opened, nullptr) << h.ui.LastText();
    EXPECT_EQ(musicxmltest::DescribeBand(*opened), typed);
}

// The score saved with Save As and converted to MusicXML by vantra3-render,
// then opened with File > Open. Before, the drums came back as lines of
// their own after the pipes' lines, without their staff line and clef.
TEST_F(BandMusicXmlTest, ConvertedByTheRendererAndOpenedAgainItIsTheBandItWas) {
#ifndef VANTRA_RENDER_BIN
    GTEST_SKIP() << "no renderer in this build";
#else
    TypeBand();
    ASSERT_FALSE(HasFatalFailure());
    const std::string typed = Typed();
    const fs::path saved = h.folder / "Band Hornpipe.vt3";
    h.dialogs.saveAnswers.push_back({saved.string(), testing::ScriptedFileDialogs::kProposedType});
    Key(view->viewport(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(fs::exists(saved)) << h.ui.LastText();
    const fs::path xml = h.folder / "Rendered.xml";
    const std::string command = std::string("'") + VANTRA_RENDER_BIN + "' '" + saved.string() + "' '" +
                                xml.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const CVantraDoc* opened = Open(xml);
    ASSERT_NE(opened, nullptr) << h.ui.LastText();
    EXPECT_EQ(musicxmltest::DescribeBand(*opened), typed);
#endif
}

}  // namespace
}  // namespace vantra
