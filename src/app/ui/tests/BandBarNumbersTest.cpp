// The bar numbers a reader sees: printed at the lines' starts in the window
// and on paper, named by the status bar, written by the exports. A band
// score made with Insert > Drum Staffs under the Pipes numbers its lines as
// the pipes alone do, however much of the drums is typed; an edit that
// moves the numbers of later lines shows them anew at once; and a number
// over a line's treble clef stands clear of the clef's curl. Real keys,
// clicks and menus on the score window, then what it shows is checked.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/KeptBarNumbers.h"
#include "app/ui/tests/RenderedPrint.h"
#include "platform/ReadFile.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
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
using testing::MusicStaffs;
using testing::Settle;

// A BWW pipe tune in 2/4 of full quaver bars, the given number of bars a
// line, the first line opening with the time signature; the line partEnd
// (0 the first) closes its part with a thin-thick bar line.
fs::path WritePipeTune(const fs::path& path, const std::vector<int>& barsPerLine, size_t partEnd = 99) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < barsPerLine.size(); ++i) {
        std::string line = i == 0 ? "& sharpf sharpc 2_4" : "& sharpf sharpc";
        for (int b = 0; b < barsPerLine[i]; ++b) line += std::string(b == 0 ? " " : " ! ") + "LAr_8 Bl_8 Cr_8 Dl_8";
        lines.push_back(line + (i == partEnd ? " !I" : " !t"));
    }
    return testing::WriteBwwTune(path, "Numbered Tune", lines);
}

// A text of digits alone, drawn in a text face: a bar number.
bool IsNumber(MeasuredRecording& drawing, const RecordingSurface::TextCall& call) {
    return !call.text.empty() && !drawing.IsSymbolFace(call.font.faceName) &&
           std::all_of(call.text.begin(), call.text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The first bar number drawn that touches a treble clef's ink, as "number
// N over the clef at (x, y)"; empty when every number stands clear.
std::string NumberOnAClef(MeasuredRecording& drawing) {
    std::vector<Rect> clefs;
    std::vector<std::pair<std::string, Rect>> numbers;
    for (const auto& call : drawing.Texts()) {
        if (call.text == "&" && drawing.IsSymbolFace(call.font.faceName)) clefs.push_back(drawing.Ink(call).Normalized());
        if (IsNumber(drawing, call)) numbers.emplace_back(call.text, drawing.Ink(call).Normalized());
    }
    if (clefs.empty()) return "no treble clef drawn";
    if (numbers.empty()) return "no bar number drawn";
    for (const auto& [text, box] : numbers) {
        for (const Rect& clef : clefs) {
            Rect both;
            if (both.IntersectRect(box, clef)) {
                return "number " + text + " over the clef at (" + std::to_string(clef.left) + ", " +
                       std::to_string(clef.top) + ")";
            }
        }
    }
    return {};
}

// The bar numbers a saved score prints as vantra3-render prints it, page
// after page, top to bottom; each page's recording is given to look.
std::vector<int> RenderedBarNumbers(const fs::path& saved, const std::function<void(MeasuredRecording&)>& look = {}) {
    CVantraDoc doc(testing::RendererDocumentServices());
    const int pages = testing::OpenAsRendered(doc, saved);
    EXPECT_GT(pages, 0) << saved;
    const SurfaceMapping mapping = SurfaceMapping::Metric(300.0, 300.0);
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface real(painter, mapping, true);
    std::vector<int> numbers;
    for (int page = 1; page <= pages; ++page) {
        MeasuredRecording drawing(real, mapping, true);
        PageDrawing(doc).PrintPage(drawing, page);
        std::vector<std::pair<int, int>> onPage;  // top (larger is higher), number
        for (const auto& call : drawing.Texts()) {
            if (IsNumber(drawing, call)) onPage.emplace_back(drawing.Ink(call).top, std::stoi(call.text));
        }
        std::stable_sort(onPage.begin(), onPage.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& each : onPage) numbers.push_back(each.second);
        if (look) look(drawing);
    }
    return numbers;
}

// The status bar's part and bar, as "Part P, Bar B".
std::string PartAndBar(const QString& pane) {
    static const std::regex kPartAndBar(R"(Part\s*(\d+), Bar\s*(\d+))");
    std::smatch found;
    const std::string text = pane.toStdString();
    if (!std::regex_search(text, found, kPartAndBar)) return "no part and bar in \"" + text + "\"";
    return "Part " + found[1].str() + ", Bar " + found[2].str();
}

// The program started on a pipe tune, every staff printing its bar numbers.
class BarNumbersOnScreen : public ::testing::Test {
protected:
    void Open(const std::vector<int>& barsPerLine, size_t partEnd = 99) {
        OpenFile(WritePipeTune(h.folder / "Numbered Tune.bww", barsPerLine, partEnd));
    }
    void OpenFile(const fs::path& tune) {
        ASSERT_TRUE(h.Start({tune.string()}));
        h.App().Frame()->resize(1100, 900);
        h.App().Frame()->show();
        SplashWnd::HideSplashScreen();
        Settle();
        view = h.App().Frame()->findChild<ScoreViewWidget*>();
        ASSERT_NE(view, nullptr);
        PrintBarNumbers();
        keys = view->viewport();
        ASSERT_NE(testing::FocusViewWindow(keys), nullptr);
    }
    void PrintBarNumbers() {
        for (const auto& owned : Doc().m_staffs) owned->m_options |= CStaff::kOptionPrintBarNumbers;
        testing::ChangedWholeScoreDirectly(Doc());
        view->viewport()->repaint();
        Settle();
    }
    CVantraDoc& Doc() { return view->View().GetDocument(); }
    QString StatusBar() { return h.App().Frame()->StatusPane(1)->text(); }
    // A click in a bar's middle, as drawn now; the status bar then names it.
    std::string ClickBar(const CBar& bar) {
        view->viewport()->repaint();
        Settle();
        const Rect box = view->View().LogicalToDevice(bar.m_rect).Normalized();
        QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        Settle();
        EXPECT_EQ(view->View().CurrentBar(), &bar);
        return PartAndBar(StatusBar());
    }
    // The numbers the window shows against those the score keeps and a
    // whole renumbering gives, and the status bar's against the caret's bar.
    void ExpectNumbersAgree(const std::string& when) {
        EXPECT_EQ(testing::KeptNumbersDifference(Doc()), "") << when;
        EXPECT_EQ(testing::ShownNumbersDifference(*view, StatusBar().toStdString()), "") << when;
    }
    // The window's pixels as they stand on the screen now, without the
    // caret: what the last paints left there, not a drawing made afresh.
    QImage OnScreen() {
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(view, &out);
        view->View().HideEditCaret(true);
        Settle();
        QWidget* window = keys->window();
        const QPoint corner = keys->mapTo(window, QPoint(0, 0));
        QImage shown = keys->screen()
                           ->grabWindow(window->winId(), corner.x(), corner.y(), keys->width(), keys->height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(view, &in);
        return shown;
    }

    // The window's boxes of the bar numbers its drawing puts at the lines'
    // starts as it paints now, a little larger than their ink.
    std::vector<QRect> NumberBoxes() {
        std::vector<QRect> boxes;
        testing::LookAtShownDrawing(*view, [&](MeasuredRecording& screen) {
            for (const auto& call : screen.Texts()) {
                if (!IsNumber(screen, call)) continue;
                const Rect box = view->View().LogicalToDevice(screen.Ink(call)).Normalized();
                boxes.push_back(QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)).adjusted(-2, -2, 2, 2));
            }
        });
        return boxes;
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
};

// Insert > Drum Staffs under the Pipes, chosen with the menu's keys: each
// line of pipes gets a drum staff, and the lines keep the numbers the pipes
// alone print (4, 7 and 11 at the starts of lines 2 to 4, part B from line
// 3), the drums empty, partly typed or full. The status bar names the same
// part and bar at each line's start, in the pipes and in the drums under
// them; vantra3-render prints what the window shows.
TEST_F(BarNumbersOnScreen, ABandScoreNumbersItsLinesAsItsPipesAlone) {
    Open({3, 3, 4, 2}, 1);
    const std::vector<int> alone = testing::DrawnBarNumbers(*view);
    ASSERT_EQ(alone, (std::vector<int>{4, 7, 11}));
    ExpectNumbersAgree("the pipes alone");
    const fs::path pipesOnly = h.folder / "Pipes.vt3";
    ASSERT_TRUE(Doc().OnSaveDocument(pipesOnly));
    ASSERT_EQ(RenderedBarNumbers(pipesOnly), alone);

    testing::TypeInWindow(view, "Alt+I>D");
    std::vector<const CStaff*> staffs = MusicStaffs(Doc());
    ASSERT_EQ(staffs.size(), 8u);
    for (size_t line = 0; line < 4; ++line) {
        ASSERT_TRUE(staffs[2 * line]->IsPipeStaff());
        ASSERT_TRUE(staffs[2 * line + 1]->IsDrumStaff());
        ASSERT_TRUE(staffs[2 * line + 1]->ContinuesPartGroup());
    }
    PrintBarNumbers();
    const std::string lineStarts[] = {"Part 1, Bar 1", "Part 1, Bar 4", "Part 2, Bar 7", "Part 2, Bar 11"};
    const auto expectLineStarts = [&](const std::string& drums) {
        EXPECT_EQ(testing::DrawnBarNumbers(*view), alone) << drums;
        for (size_t line = 0; line < 4; ++line) {
            const std::string where = drums + ", line " + std::to_string(line + 1);
            EXPECT_EQ(ClickBar(*staffs[2 * line]->GetFirstBar()), lineStarts[line]) << where << "'s pipes";
            ExpectNumbersAgree(where + "'s pipes");
            EXPECT_EQ(ClickBar(*staffs[2 * line + 1]->GetFirstBar()), lineStarts[line]) << where << "'s drums";
            ExpectNumbersAgree(where + "'s drums");
        }
    };
    expectLineStarts("the drums empty");

    // The first drum line's first bar (the caret waits there), partly typed.
    ClickBar(*staffs[1]->GetFirstBar());
    testing::TypeKeys(keys, "Ctrl+8 R L R");
    expectLineStarts("the first drum bar partly typed");
    // Past that bar's three taps, its last one, the line's other bars, then
    // every drum bar of the next two lines.
    ClickBar(*staffs[1]->GetFirstBar());
    testing::TypeKeys(keys, "Home Right Right Right L");
    ASSERT_EQ(staffs[1]->GetFirstBar()->m_notes.GetCount(), 4u);
    for (size_t bar = 1; bar < staffs[1]->m_bars.GetCount(); ++bar) testing::TypeKeys(keys, "R L R L");
    for (size_t line = 1; line < 3; ++line) {
        const CStaff& drums = *staffs[2 * line + 1];
        ClickBar(*drums.GetFirstBar());
        Key(keys, Qt::Key_Home);
        for (size_t bar = 0; bar < drums.m_bars.GetCount(); ++bar) testing::TypeKeys(keys, "R L R L");
    }
    for (size_t line = 0; line < 3; ++line) {
        for (const auto& bar : staffs[2 * line + 1]->m_bars) {
            ASSERT_GE(bar->m_filledTicks, bar->m_capacity) << "line " << line + 1 << "'s drums typed";
        }
    }
    expectLineStarts("three drum lines typed");

    const fs::path band = h.folder / "Band.vt3";
    ASSERT_TRUE(Doc().OnSaveDocument(band));
    EXPECT_EQ(RenderedBarNumbers(band), alone) << "vantra3-render";
}

// A march of the corpus (part B from its third line): each line's start
// keeps its part and bar in the status bar, its printed number in the
// window and on paper, once Insert > Drum Staffs under the Pipes has put
// drums under every line ("Part 2, Bar 9" at line 3, not "Part 2, Bar 1").
TEST_F(BarNumbersOnScreen, ACorpusMarchKeepsItsNumbersWithDrumsUnderIt) {
    const fs::path march =
        fs::path(VANTRA_CORPORA_DIR) / "bww/pipeband-music/to_process/REGIMENTAL TUNES/Battle of the Somme The.bww";
    if (!fs::exists(march)) GTEST_SKIP() << "no corpus";
    OpenFile(march);
    const auto lineStarts = [&](size_t step) {
        std::vector<std::string> starts;
        const std::vector<const CStaff*> staffs = MusicStaffs(Doc());
        for (size_t i = 0; i < staffs.size(); i += step) starts.push_back(ClickBar(*staffs[i]->GetFirstBar()));
        return starts;
    };
    const std::vector<std::string> alone = lineStarts(1);
    ASSERT_EQ(alone.size(), 4u);
    EXPECT_EQ(alone[2], "Part 2, Bar 9");
    // The numbers at lines 2 to 4, and the endings' 1 and 2 over lines 2
    // and 4.
    const std::vector<int> printed = testing::DrawnBarNumbers(*view);
    ASSERT_GE(printed.size(), 3u);
    // On paper the same, with the page's texts of digits alone.
    const fs::path pipes = h.folder / "Pipes.vt3";
    ASSERT_TRUE(Doc().OnSaveDocument(pipes));
    const std::vector<int> onPaper = RenderedBarNumbers(pipes);

    testing::TypeInWindow(view, "Alt+I>D");
    ASSERT_EQ(MusicStaffs(Doc()).size(), 8u);
    PrintBarNumbers();
    EXPECT_EQ(lineStarts(2), alone) << "the pipes";
    std::vector<std::string> drums;
    for (size_t i = 1; i < 8; i += 2) drums.push_back(ClickBar(*MusicStaffs(Doc())[i]->GetFirstBar()));
    EXPECT_EQ(drums, alone) << "the drums";
    EXPECT_EQ(testing::KeptNumbersDifference(Doc()), "");
    EXPECT_EQ(testing::DrawnBarNumbers(*view), printed);
    const fs::path band = h.folder / "Band.vt3";
    ASSERT_TRUE(Doc().OnSaveDocument(band));
    EXPECT_EQ(RenderedBarNumbers(band), onPaper) << "vantra3-render";
}

// With the bar numbers printed (5, 9, 13 and 17 at the lines' starts), a
// bar put in after the first line's second bar with Insert > Bar and
// filled with three crotchets moves the numbers of every later line. The
// window shows them anew at once, with no Enter: the pixels it shows are
// those a paint made afresh draws, and the numbers drawn are the ones the
// status bar names. So again when Delete takes a crotchet out (the bar,
// half full, shares its number again) and when Undo puts it back.
TEST_F(BarNumbersOnScreen, AnEditShowsTheNumbersItMovesAtOnce) {
    Open({4, 4, 4, 4, 2});
    const std::vector<int> printed{5, 9, 13, 17};
    ASSERT_EQ(testing::DrawnBarNumbers(*view), printed);
    const CStaff& first = *MusicStaffs(Doc())[0];
    const CBar& second = *first.GetBarAt(first.GetFirstBar()->HasNoNotes() ? 2 : 1);
    ASSERT_FALSE(second.HasNoNotes());
    testing::ClickNoteHead(*view, *second.m_notes.GetTail());

    // Where a number stood before the edit and where one stands after it,
    // the window shows what a paint made afresh draws.
    const auto expectShownAnew = [&](const std::function<void()>& edit, const std::string& when) {
        const std::vector<QRect> numbersBefore = NumberBoxes();
        edit();
        Settle();
        const QImage shown = OnScreen();
        std::vector<QRect> boxes = NumberBoxes();
        keys->repaint();
        const QImage fresh = OnScreen();
        ASSERT_EQ(shown.size(), fresh.size());
        boxes.insert(boxes.end(), numbersBefore.begin(), numbersBefore.end());
        for (const QRect& box : boxes) {
            const QRect inside = box.intersected(shown.rect());
            EXPECT_TRUE(shown.copy(inside) == fresh.copy(inside))
                << when << ": the window still shows another number from (" << box.left() << ", " << box.top()
                << ") to (" << box.right() << ", " << box.bottom() << ") than a fresh paint draws there";
        }
        ExpectNumbersAgree(when);
    };
    expectShownAnew([&] {
        testing::WhenNextDialogShows();
        testing::TypeInWindow(view, "Alt+I>B");
        testing::TypeKeys(keys, "Ctrl+4 A B C");
    }, "a bar put in and filled");
    const std::vector<int> moved = testing::DrawnBarNumbers(*view);
    EXPECT_EQ(moved, (std::vector<int>{6, 10, 14, 18}));
    const CStaff& third = *MusicStaffs(Doc())[2];
    EXPECT_EQ(ClickBar(*third.GetBarAt(third.GetFirstBar()->HasNoNotes() ? 1 : 0)), "Part 1, Bar 10");
    ExpectNumbersAgree("line 3 clicked");

    // The bar put in holds two crotchets (the third went on to the next
    // bar); one taken out leaves it half full.
    const CBar& added = *first.GetBarAt(first.GetFirstBar()->HasNoNotes() ? 3 : 2);
    ASSERT_EQ(added.m_notes.GetCount(), 2u);
    testing::ClickNoteHead(*view, *added.m_notes.GetTail());
    expectShownAnew([&] { testing::TypeKeys(keys, "Delete"); }, "a crotchet taken out");
    ASSERT_EQ(added.m_notes.GetCount(), 1u);
    EXPECT_EQ(testing::DrawnBarNumbers(*view), printed);
    expectShownAnew([&] { testing::TypeKeys(keys, "Ctrl+Z"); }, "the crotchet put back by Undo");
    EXPECT_EQ(testing::DrawnBarNumbers(*view), moved);
}

// A bar number over a line's treble clef stands clear of the clef's curl,
// in the window and on paper, in a pipe tune and in its band score.
TEST_F(BarNumbersOnScreen, BarNumbersStandClearOfTheTrebleClef) {
    Open({3, 3, 4, 2});
    for (const char* score : {"pipes", "band"}) {
        if (std::string(score) == "band") {
            testing::TypeInWindow(view, "Alt+I>D");
            ASSERT_EQ(MusicStaffs(Doc()).size(), 8u);
            PrintBarNumbers();
        }
        ASSERT_EQ(testing::DrawnBarNumbers(*view), (std::vector<int>{4, 7, 11})) << score;
        testing::LookAtShownDrawing(*view, [&](MeasuredRecording& screen) {
            EXPECT_EQ(NumberOnAClef(screen), "") << score << " on screen";
        }, true);
        testing::ShownPage(*view).save(QString::fromStdString(
            (testing::ArtefactFolder() / ("bar-numbers-over-the-clef-" + std::string(score) + ".png")).string()));
        const fs::path saved = h.folder / (std::string(score) + ".vt3");
        ASSERT_TRUE(Doc().OnSaveDocument(saved));
        EXPECT_EQ(RenderedBarNumbers(saved, [&](MeasuredRecording& paper) {
            EXPECT_EQ(NumberOnAClef(paper), "") << score << " on paper";
        }), (std::vector<int>{4, 7, 11})) << score;
    }
}

// The numbers in a measure's "number" of each part of a MusicXML export.
std::vector<std::vector<int>> MeasureNumbers(const fs::path& xml) {
    pugi::xml_document tree;
    EXPECT_TRUE(tree.load_file(xml.c_str())) << xml;
    std::vector<std::vector<int>> parts;
    for (const auto& part : tree.child("score-partwise").children("part")) {
        parts.emplace_back();
        for (const auto& measure : part.children("measure")) parts.back().push_back(measure.attribute("number").as_int());
    }
    return parts;
}

// An ABC text without its voice lines (the band's lines name the pipes'
// voice).
std::string WithoutVoices(const std::string& abc) {
    static const std::regex kVoice("(^|\n)V:[^\n]*\n");
    return std::regex_replace(abc, kVoice, "$1");
}

// The exports of a band score number its bars as the pipes alone: MusicXML
// gives the drum part the pipe part's measure numbers, and the ABC export
// (the pipes' tune, with its parts) is the same text, whether the drums are
// empty or partly typed.
TEST_F(BarNumbersOnScreen, ABandScoreExportsThePipesNumbers) {
    Open({3, 3, 4, 2}, 1);
    const auto exported = [&](const std::string& name, int filter) {
        const fs::path path = h.folder / name;
        h.dialogs.saveAnswers.push_back({path.string(), filter});
        h.App().ExecuteCommand(appcmd::kExport);
        Settle();
        EXPECT_TRUE(fs::exists(path)) << name;
        return path;
    };
    const std::vector<std::vector<int>> alone = MeasureNumbers(exported("pipes.xml", 4));
    ASSERT_EQ(alone.size(), 1u);
    ASSERT_GE(alone[0].size(), 12u);
    const std::string abcAlone = ReadWholeFile(exported("pipes.abc", 3));
    ASSERT_NE(abcAlone.find("P:B"), std::string::npos) << "the second part is named\n" << abcAlone;

    testing::TypeInWindow(view, "Alt+I>D");
    ASSERT_EQ(MusicStaffs(Doc()).size(), 8u);
    for (const char* drums : {"empty", "partly typed"}) {
        if (std::string(drums) == "partly typed") {
            ClickBar(*MusicStaffs(Doc())[3]->GetFirstBar());
            testing::TypeKeys(keys, "Ctrl+8 R L R");
        }
        const std::vector<std::vector<int>> band = MeasureNumbers(exported(std::string("band-") + drums + ".xml", 4));
        ASSERT_EQ(band.size(), 2u) << drums;
        EXPECT_EQ(band[0], alone[0]) << drums << ": the pipes";
        EXPECT_EQ(band[1], alone[0]) << drums << ": the drums";
        EXPECT_EQ(WithoutVoices(ReadWholeFile(exported(std::string("band-") + drums + ".abc", 3))), abcAlone)
            << drums;
    }
}

}  // namespace
}  // namespace vantra
