// The ending brackets of a tune typed in the score window, as the view draws
// them: under a title they keep clear of its texts, as on paper, and over
// a first staff with no title they stand inside the view, at every zoom and
// in both views.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "engraving/RecordedPage.h"
#include "platform/qt/MeasuredRecording.h"
#include "prefs/TitlePage.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Settle;
using testing::TypeKeys;

// The endings are drawn in the annotation font's colour: a colour of their
// own tells their brackets and numbers from every other line and text.
constexpr ColorRef kEndingColour = MakeRgb(1, 2, 3);

struct ShownEndings {
    int brackets = 0;
    double top = -1e18;    // the highest point of a bracket or its number (logical units, y up)
    double nearest = 1e9;  // mm from a bracket or its number to another text
    std::string nearestText;
    int texts = 0;                 // the other texts
    double nearestHeading = 1e9;   // mm from a bracket or its number to a text of a title staff
    std::string nearestHeadingText;
};

// Whether a text stands in a title staff: its ink's middle inside one.
bool InAHeading(const CVantraDoc& doc, const corpus::InkBox& ink) {
    const double x = (ink.left + ink.right) / 2.0;
    const double y = (ink.bottom + ink.top) / 2.0;
    for (const auto& staff : doc.m_staffs) {
        const Rect& r = staff->m_rect;
        if (staff->IsTitleStaff() && x >= r.left && x <= r.right && y <= r.top && y >= r.bottom) return true;
    }
    return false;
}

// The view's drawing as it paints now, the brackets and numbers of the
// endings found by their colour and measured against the other texts.
ShownEndings MeasureShownEndings(ScoreViewWidget& view) {
    CVantraDoc& doc = view.View().GetDocument();
    for (auto& staff : doc.m_staffs) staff->m_fonts[CStaff::kFontAnnotation].colour = kEndingColour;
    std::optional<corpus::RecordedPage> recorded;
    testing::LookAtShownDrawing(view, [&](MeasuredRecording& screen) { recorded.emplace(screen); });
    const corpus::RecordedPage& page = *recorded;
    std::vector<corpus::InkBox> marks;
    ShownEndings shown;
    for (const corpus::Stroke& s : page.Strokes()) {
        if (!s.polyline || s.pen.colour != kEndingColour) continue;
        ++shown.brackets;
        marks.push_back(s.Bounds());
    }
    for (const corpus::PageText& t : page.Texts()) {
        if (t.colour == kEndingColour) marks.push_back(t.ink);
    }
    for (const corpus::InkBox& mark : marks) shown.top = std::max(shown.top, mark.top);
    const double zoom = doc.m_scaleY;
    for (const corpus::PageText& t : page.Texts()) {
        if (t.colour == kEndingColour) continue;
        ++shown.texts;
        const bool heading = InAHeading(doc, t.ink);
        for (const corpus::InkBox& mark : marks) {
            const double mm = mark.DistanceTo(t.ink) / zoom / 10.0;
            if (mm < shown.nearest) {
                shown.nearest = mm;
                shown.nearestText = t.text;
            }
            if (heading && mm < shown.nearestHeading) {
                shown.nearestHeading = mm;
                shown.nearestHeadingText = t.text;
            }
        }
    }
    return shown;
}

// How far below the view's top the endings stand, in mm: the top of the
// view's scrolling range is the layout's y = 0.
double BelowTheTop(const ShownEndings& shown, const CVantraDoc& doc) { return -shown.top / doc.m_scaleY / 10.0; }

// How the score is shown: in page view or the continuous view, at a zoom
// typed into the zoom box (none: as the keys left it, in the view and at
// the zoom a new score opens with).
struct Showing {
    bool pageView;
    const char* zoom;

    std::string Name() const {
        return zoom == nullptr ? std::string("as typed")
                               : std::string(pageView ? "page view at " : "continuous view at ") + zoom + "%";
    }
};
constexpr Showing kShowings[] = {{false, nullptr}, {false, "100"}, {false, "200"},
                                 {false, "75"},    {true, "100"},   {true, "150"}};

// Sets the view as a user does: page view or the continuous view with the
// command, the zoom typed into the zoom box.
void ShowAs(AppHarness& h, CVantraDoc& doc, const Showing& showing) {
    if (ScaleWord::IsPageView(doc.m_scaleWord) != showing.pageView) {
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageView));
        Settle();
    }
    ASSERT_EQ(ScaleWord::IsPageView(doc.m_scaleWord), showing.pageView);
    if (showing.zoom == nullptr) return;
    testing::TypeZoom(h, showing.zoom);
    ASSERT_EQ(h.App().Frame()->ZoomBox()->currentText(), QString(showing.zoom) + "%");
}

// A march typed in a new score under a title and its composer, typed into
// the Title Properties sheet: two endings of a bar, each opening with a
// doubling, at the end of the first line. The title grows on the screen,
// as on paper, to hold the brackets and their numbers under its texts, at
// every zoom and in both views (before, the first bracket ran through the
// composer's name at 100 %).
TEST(EndingBracketsOnScreenTest, BracketsUnderATypedTitleKeepClearOfItsTextsAtEveryZoom) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreView(h);
    ASSERT_NE(view, nullptr);
    testing::WhenNextDialogShows([](QDialog& sheet) {
        auto* page = sheet.findChild<TitlePage*>();
        ASSERT_NE(page, nullptr);
        page->TitleEdit()->setFocus();
        QTest::keyClicks(page->TitleEdit(), "The Ending March");
        page->ComposerEdit()->setFocus();
        QTest::keyClicks(page->ComposerEdit(), "Composed by A. Piper");
    });
    h.App().Router().Action(appcmd::kInsertTitle)->trigger();
    Settle();
    testing::WhenNextDialogShows();  // the staff's Staff Properties sheet: OK
    ASSERT_TRUE(testing::InsertUnderStaff(*view, "Insert Staff"));
    Settle();
    CVantraDoc& doc = view->View().GetDocument();
    ASSERT_EQ(doc.m_staffs.GetCount(), 2u);
    ASSERT_EQ(doc.m_staffs.GetHead()->m_titleText, "The Ending March");
    ASSERT_NE(testing::FocusViewWindow(view), nullptr);
    QWidget* keys = view->viewport();
    TypeKeys(keys, "Ctrl+8 A B C D E F G A Ctrl+B Shift+! Ctrl+E D F E D C Ctrl+B Shift+@ Ctrl+E D F E Shift+G A");
    const CStaff& staff = *doc.m_staffs.GetTail();
    ASSERT_EQ(staff.m_bars.GetCount(), 4u);

    for (const Showing& showing : kShowings) {
        SCOPED_TRACE(showing.Name());
        ShowAs(h, doc, showing);
        view->viewport()->repaint();
        const ShownEndings shown = MeasureShownEndings(*view);
        EXPECT_EQ(shown.brackets, 2);
        ASSERT_GE(shown.texts, 2) << "the title and the composer";
        EXPECT_GE(shown.nearest, 0.5) << "an ending comes " << shown.nearest << " mm near \"" << shown.nearestText
                                      << "\"";
    }
}

// The keys of a first ending at the end of a full first line, its bar
// opening with a doubling, in a new score with no title: the view gives the
// staff room above it for the bracket lifted over the doubling and for its
// number, at every zoom. (In the continuous view, which keeps only a 5 mm
// border over the music, the bracket stood above the view's top, where no
// scrolling reaches.)
TEST(EndingBracketsOnScreenTest, AnEndingOverTheFirstStaffStandsInsideTheViewAtEveryZoom) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    CVantraDoc& doc = view->View().GetDocument();
    ASSERT_EQ(doc.m_staffs.GetCount(), 1u);
    ASSERT_NE(testing::FocusViewWindow(view), nullptr);
    QWidget* keys = view->viewport();
    TypeKeys(keys, "Ctrl+8 A B C D E F G A B C D E Ctrl+E D F G A B Ctrl+B Shift+! C");
    const CStaff& staff = *doc.m_staffs.GetHead();
    ASSERT_EQ(staff.GetLastBar()->m_notes.GetCount(), 8u) << "the doubling, four notes and the note overfilling";

    for (const Showing& showing : kShowings) {
        SCOPED_TRACE(showing.Name());
        ShowAs(h, doc, showing);
        view->viewport()->repaint();
        const ShownEndings shown = MeasureShownEndings(*view);
        ASSERT_EQ(shown.brackets, 1);
        EXPECT_GE(BelowTheTop(shown, doc), 0.5) << "mm from the view's top to the ending's top";
    }
}

bool HasEndings(const CVantraDoc& doc) {
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) {
            for (const auto& note : bar->m_notes) {
                if ((note->m_markWord & 0xFFFF) != 0) return true;
            }
        }
    }
    return false;
}

// Every corpus tune with endings, opened in a window, in the view it opens
// in and in the other: each bracket and its number stand inside the view,
// below its top, and half a millimetre clear of the texts of the headings.
TEST(EndingBracketsOnScreenTest, EveryCorpusTuneShowsItsEndingsInsideTheViewAndClearOfItsHeadings) {
    const fs::path corpus = fs::path(VANTRA_CORPORA_DIR) / "bww";
    const std::vector<fs::path> tunes = testing::CorpusBwwTunes();
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << corpus;
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = h.App().Frame();
    frame->resize(1000, 700);
    std::string offenders;
    int withEndings = 0;
    for (const fs::path& tune : tunes) {
        AppDocument* doc = h.App().OpenDocumentFile(tune.string());
        if (doc == nullptr) continue;
        CVantraDoc& score = *doc->Score();
        if (!HasEndings(score)) {
            h.App().CloseDocument(doc);
            continue;
        }
        ++withEndings;
        ChildFrame* child = frame->Documents()->ActiveFrame();
        ASSERT_NE(child, nullptr);
        ScoreViewWidget& view = *child->ScoreView();
        for (int round = 0; round < 2; ++round) {
            if (round == 1) { ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageView)); }
            frame->grab();  // the view lays the score out when it first draws it
            const ShownEndings shown = MeasureShownEndings(view);
            const std::string where = fs::relative(tune, corpus).string() +
                                      (ScaleWord::IsPageView(score.m_scaleWord) ? " (page view): " : " (continuous view): ");
            if (shown.brackets == 0) continue;
            if (BelowTheTop(shown, score) < 0.5) {
                offenders += "\n  " + where + "an ending " + std::to_string(-BelowTheTop(shown, score)) +
                             " mm above the view's top";
            }
            if (shown.nearestHeading < 0.5) {
                offenders += "\n  " + where + "an ending " + std::to_string(shown.nearestHeading) + " mm near \"" +
                             shown.nearestHeadingText + "\"";
            }
        }
        h.App().CloseDocument(doc);
    }
    EXPECT_GT(withEndings, 20);
    EXPECT_TRUE(offenders.empty()) << offenders;
}

}  // namespace
}  // namespace vantra
