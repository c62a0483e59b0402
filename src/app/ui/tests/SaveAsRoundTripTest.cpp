#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/RecordingSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::FirstDifference;
using testing::ScriptedFileDialogs;

// A score as the comparisons see it: recorded drawing calls, or lines of
// geometry and notes.
using Picture = std::vector<std::string>;

std::string Show(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Where the staffs and bars stand, and the pitched notes of each bar.
Picture StaffsBarsAndNotes(const CVantraDoc& doc) {
    Picture lines;
    for (const auto& staff : doc.m_staffs) {
        lines.push_back("staff " + Show(staff->m_rect));
        for (const auto& bar : staff->m_bars) {
            std::string line = "bar " + Show(bar->m_rect) + ":";
            for (const auto& n : bar->m_notes) {
                if (n->IsRest() || n->IsNonNote()) continue;
                line += " " + std::to_string(n->m_pitch) + "/" + std::to_string(n->m_duration);
            }
            lines.push_back(line);
        }
    }
    return lines;
}

// The same, but with the titles' heights left out: each staff stands by its
// distance from the staff above, and its bars by their places in it.
Picture MusicStaffsBarsAndNotes(const CVantraDoc& doc) {
    Picture lines;
    const CStaff* above = nullptr;
    for (const auto& staff : doc.m_staffs) {
        const Rect& r = staff->m_rect;
        const std::string gap = above != nullptr ? std::to_string(above->m_rect.bottom - r.top) : "-";
        above = staff.get();
        if (staff->IsTitleStaff()) {
            lines.push_back("title " + std::to_string(r.left) + "," + std::to_string(r.right) + " under " + gap);
            continue;
        }
        lines.push_back("staff " + std::to_string(r.left) + "," + std::to_string(r.right) + " high " +
                        std::to_string(r.top - r.bottom) + " under " + gap);
        for (const auto& bar : staff->m_bars) {
            std::string line = "bar " + std::to_string(bar->m_rect.left) + "," + std::to_string(bar->m_rect.right) +
                               " from " + std::to_string(r.top - bar->m_rect.top) + " to " +
                               std::to_string(r.top - bar->m_rect.bottom) + ":";
            for (const auto& n : bar->m_notes) {
                if (n->IsRest() || n->IsNonNote()) continue;
                line += " " + std::to_string(n->m_pitch) + "/" + std::to_string(n->m_duration);
            }
            lines.push_back(line);
        }
    }
    return lines;
}

// The window sizes the tunes are shown at: one narrow enough that the view
// lays the score out below the paper's scale, one at about the paper's.
constexpr QSize kNarrowWindow(500, 700), kWideWindow(1000, 700);

// A corpus tune opened in the program, saved with File > Save As and opened
// again: the reopened score draws exactly the page it drew before.
class SaveAsRoundTripTest : public ::testing::Test {
protected:
    // The score as the window shows it, after the window has painted (the
    // view lays a score out when it first draws it).
    void ShowInWindow(const QSize& window, const std::string& shot = {}) {
        h.App().Frame()->resize(window);
        const QImage image = h.App().Frame()->grab().toImage();
        if (!shot.empty()) image.save(QString::fromStdString((testing::ArtefactFolder() / shot).string()));
    }
    // The score shown, recorded as it is drawn.
    Picture DrawnPage(AppDocument* doc, const QSize& window = kWideWindow, const std::string& shot = {}) {
        ShowInWindow(window, shot);
        RecordingSurface surface;
        PageDrawing(*doc->Score()).DrawPages(surface);
        return surface.Calls();
    }
    // The score shown, its staffs, bars and notes.
    Picture Geometry(AppDocument* doc, const QSize& window) {
        ShowInWindow(window);
        return StaffsBarsAndNotes(*doc->Score());
    }
    // The same without the titles' heights.
    Picture MusicGeometry(AppDocument* doc, const QSize& window) {
        ShowInWindow(window);
        return MusicStaffsBarsAndNotes(*doc->Score());
    }

    // Opens the file in the program, saves it with Save As under the name
    // and the type of the dialog's filter, closes it and opens what was
    // written. Returns how the reopened score differs in the picture taken,
    // empty when it does not; a step that fails is reported the same way.
    std::string RoundTrip(const fs::path& file, const std::string& name, int filterIndex,
                          const std::function<Picture(AppDocument*)>& picture) {
        AppDocument* doc = h.App().OpenDocumentFile(file.string());
        if (!doc) return "not opened: " + h.ui.LastText();
        const Picture before = picture(doc);
        const fs::path saved = h.folder / name;
        fs::remove(saved);
        h.dialogs.saveAnswers.push_back({saved.string(), filterIndex});
        const bool savedOk = h.App().ExecuteCommand(appcmd::kFileSaveAs) && fs::exists(saved);
        h.App().CloseDocument(doc);
        if (!savedOk) return "not saved: " + h.ui.LastText();
        AppDocument* again = h.App().OpenDocumentFile(saved.string());
        if (!again) return "not reopened: " + h.ui.LastText();
        const std::string difference = FirstDifference(before, picture(again));
        h.App().CloseDocument(again);
        return difference;
    }

    // Every corpus tune through the round trip; fails naming each tune
    // whose reopened score differs, with its first difference.
    void ExpectEveryCorpusTuneKept(const std::string& name, int filterIndex,
                                   const std::function<Picture(AppDocument*)>& picture) {
        const fs::path corpus = fs::path(VANTRA_CORPORA_DIR) / "bww";
        if (!fs::is_directory(corpus)) GTEST_SKIP() << "no bagpipe corpus under " << corpus;
        std::vector<fs::path> tunes;
        for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".bww" || ext == ".bmw") tunes.push_back(entry.path());
        }
        std::sort(tunes.begin(), tunes.end());
        ASSERT_TRUE(h.Start({}));
        std::string offenders;
        int count = 0, compared = 0;
        for (const fs::path& tune : tunes) {
            const std::string difference = RoundTrip(tune, name, filterIndex, picture);
            if (difference.rfind("not opened", 0) == 0) continue;
            ++compared;
            if (!difference.empty()) {
                ++count;
                offenders += "\n  " + fs::relative(tune, corpus).string() + ": " + difference;
            }
        }
        EXPECT_GT(compared, 150);
        EXPECT_EQ(count, 0) << count << " of " << compared << " tunes differ after the round trip:" << offenders;
    }
    std::function<Picture(AppDocument*)> PageAt(const QSize& window) {
        return [this, window](AppDocument* doc) { return DrawnPage(doc, window); };
    }

    AppHarness h;
};

TEST_F(SaveAsRoundTripTest, ReopenedScoreDrawsThePageItDrewBefore) {
    const fs::path tune = fs::path(VANTRA_CORPORA_DIR) / "bww/pipeband-music/6-8_marches/Cock of the North The.bww";
    if (!fs::exists(tune)) GTEST_SKIP() << "no corpus at " << tune;
    const fs::path copy = h.folder / "CockOfTheNorth.bww";
    testing::CopyAsOwnFile(tune, copy);
    ASSERT_TRUE(h.Start({copy.string()}));
    ASSERT_EQ(h.App().GetDocumentCount(), 1) << h.ui.LastText();
    AppDocument* doc = h.App().Documents()[0];
    const Picture before = DrawnPage(doc, kWideWindow, "save-as-before.png");
    ASSERT_GT(before.size(), 100u);

    // Save As with the type the dialog proposes for the name.
    h.dialogs.saveAnswers.push_back({(h.folder / "CockOfTheNorth.vt3").string(), ScriptedFileDialogs::kProposedType});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSaveAs));
    const fs::path saved = h.folder / "CockOfTheNorth.vt3";
    ASSERT_TRUE(fs::exists(saved)) << h.ui.LastText();
    ASSERT_TRUE(h.App().CloseDocument(doc));

    AppDocument* again = h.App().OpenDocumentFile(saved.string());
    ASSERT_NE(again, nullptr) << h.ui.LastText();
    const Picture after = DrawnPage(again, kWideWindow, "save-as-after.png");
    const std::string difference = FirstDifference(before, after);
    EXPECT_TRUE(difference.empty()) << difference;
}

// The save types of the dialog's filters, in its order.
constexpr int kCurrentVt3 = 0, kEarlierVt3 = 1, kVtm = 2;

// Shown in a narrow window, imported bars were measured at the paper's
// scale and kept those widths as their natural ones on a staff laid out
// smaller: lines overfilled, and the reopened file shared them out anew.
TEST_F(SaveAsRoundTripTest, EveryCorpusTuneReopensFromVt3AsItWasDrawnInANarrowWindow) {
    ExpectEveryCorpusTuneKept("Tune.vt3", kCurrentVt3, PageAt(kNarrowWindow));
}

TEST_F(SaveAsRoundTripTest, EveryCorpusTuneReopensFromVt3AsItWasDrawnInAWideWindow) {
    ExpectEveryCorpusTuneKept("Tune.vt3", kCurrentVt3, PageAt(kWideWindow));
}

// The earlier release's file stores no space above a staff's lines.
TEST_F(SaveAsRoundTripTest, EveryCorpusTuneReopensFromTheEarlierVt3AsItWasDrawn) {
    ExpectEveryCorpusTuneKept("Tune.vt3", kEarlierVt3, PageAt(kNarrowWindow));
}

// A .vtm file has no place for the title block's top rows (its composer and
// category stand in the bottom row) nor for rests (it keeps a placeholder),
// and, being older than version 3000, reopens with the space above the
// staff lines of its time: its staffs, bars and pitched notes come back
// where they were, not its whole page. A title whose texts then need more
// height than it had grows to hold them, on the screen as on paper, and the
// staffs under it stand as far from it as before.
TEST_F(SaveAsRoundTripTest, EveryCorpusTuneReopensFromVtmWithItsStaffsBarsAndNotes) {
    ExpectEveryCorpusTuneKept("Tune.vtm", kVtm,
                              [this](AppDocument* doc) { return MusicGeometry(doc, kNarrowWindow); });
}

TEST(SaveAsProposal, AVt3NameProposesTheCurrentFileVersion) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().NewDocument(DocumentKind::Score);
    h.dialogs.saveAnswers.push_back({(h.folder / "Tune.vt3").string(), ScriptedFileDialogs::kProposedType});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSaveAs));
    ASSERT_EQ(h.dialogs.proposedFilterIndexes.size(), 1u);
    EXPECT_EQ(ScoreDocument::SaveChoices()[static_cast<size_t>(h.dialogs.proposedFilterIndexes[0])].type,
              SaveType::Current);
    EXPECT_EQ(doc->Score()->GetSaveType(), SaveType::Current);
}

}  // namespace
}  // namespace vantra
