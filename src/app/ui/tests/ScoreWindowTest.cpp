// The score window: opened scores show their drawn pages, the edit
// commands work on the view, printing to PDF and the keyboard map.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/FrameKeyDispatch.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "input/QtKeyTranslation.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/LayoutReach.h"
#include "score/draw/StaffDrawer.h"
#include "view/ui/ScorePrinting.h"
#include "view/ui/ScoreViewWidget.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Settle;

const fs::path kFixture = fs::path(VANTRA_SOURCE_DIR) / "src/score/archive/tests/data/minimal-3011.vt3";
const fs::path kDrawingFixture = fs::path(VANTRA_SOURCE_DIR) / "tools/tests/render/pipe-march-2-4.vt3";
const fs::path kBagpipeFixture = fs::path(VANTRA_SOURCE_DIR) / "tools/tests/render/pipe-march-2-4.bww";
const fs::path kCorpusTune =
    fs::path(VANTRA_CORPORA_DIR) / "bww/limepipes-qt-tests/Scotland the brave _ Wings _ Wooden Heart.bww";

// Rows of the image inside rect with a dark run at least minRun pixels long:
// what a staff line (or a bar of beams) leaves, and text never does.
int LongDarkRows(const QImage& image, const QRect& rect, int minRun) {
    int rows = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int run = 0;
        int longest = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            run = qGray(image.pixel(x, y)) < 110 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= minRun) ++rows;
    }
    return rows;
}

int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    return static_cast<int>(bytes.count("/Type /Page") - bytes.count("/Type /Pages"));
}

// Starts the program with a copy of the file open in a shown, sized main
// window; the active document window, or null.
ChildFrame* OpenShown(AppHarness& h, const fs::path& source, int height = 800) {
    const fs::path copy = h.folder / source.filename();
    testing::CopyAsOwnFile(source, copy);
    if (!h.Start({copy.string()})) return nullptr;
    MainFrame* frame = h.App().Frame();
    frame->resize(1100, height);
    frame->show();
    Settle();
    h.App().UpdateUi();
    return frame->Documents()->ActiveFrame();
}

// A score opened in the main window made active, its view holding the
// keyboard; null when it does not open or the window does not come up.
ScoreViewWidget* OpenActive(AppHarness& h, const fs::path& source) {
    ChildFrame* frame = OpenShown(h, source);
    if (frame == nullptr || frame->ScoreView() == nullptr) return nullptr;
    MainFrame* window = h.App().Frame();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, testing::kPatienceMs)) return nullptr;
    frame->ScoreView()->setFocus();
    return frame->ScoreView();
}

// The first page's printable area (inside margins, header and footer) in
// the main window's pixels, as far as the view shows it.
QRect PrintAreaInWindow(MainFrame* window, ScoreViewWidget& view) {
    const CVantraDoc& doc = view.View().GetDocument();
    const Rect device = view.View().LogicalToDevice(doc.m_printRect);
    const QRect local = QRect(QPoint(device.left, device.top), QPoint(device.right, device.bottom)).normalized();
    const QRect shown = local.intersected(view.viewport()->rect());
    return QRect(view.viewport()->mapTo(window, shown.topLeft()), shown.size());
}

// Rows with staff-line-long dark runs in the visible printable area.
int StaffLineRows(MainFrame* window, ScoreViewWidget& view) {
    const QImage shot = window->grab().toImage();
    const QRect area = PrintAreaInWindow(window, view);
    return LongDarkRows(shot, area, std::max(area.width() / 3, 20));
}

// The native score's title is as high as on paper, where it grows to hold
// what its first staff carries above the staff under its large texts: the
// window is tall enough to show that staff below it.
constexpr int kTallWindow = 1200;

// Twice the time after the last input at which the program brings its
// menus, toolbars and status bar up to date.
constexpr int kAfterInputMs = 500;

TEST(ScoreWindowTest, OpenedScoresShowTheirStaffsOnThePage) {
    struct Case {
        const char* what;
        fs::path file;
        bool needsCorpus;
        const char* screenshot;
    };
    const Case cases[] = {{"native score", kFixture, false, "score-window-native.png"},
                          {"BWW tune", kCorpusTune, true, "score-window-bww-tune.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsCorpus && !fs::exists(c.file)) {
            std::cout << "[  SKIPPED ] " << c.what << ": the corpus is not here\n";
            continue;
        }
        AppHarness h;
        ChildFrame* frame = OpenShown(h, c.file, kTallWindow);
        ASSERT_NE(frame, nullptr);
        ScoreViewWidget* view = frame->ScoreView();
        ASSERT_NE(view, nullptr);
        EXPECT_GT(view->View().GetDocument().m_staffs.GetCount(), 1u);
        // Five lines to a staff.
        EXPECT_GE(StaffLineRows(h.App().Frame(), *view), 5) << "no staff lines inside the page's printable area";
        const QImage shot = h.App().Frame()->grab().toImage();
        EXPECT_TRUE(shot.save(QString::fromStdString((testing::ArtefactFolder() / c.screenshot).string())));
    }
}

// Counts the paint events a widget and the widgets inside it receive: how
// many, the area each covers (in the widget's coordinates) and its bounds.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* scope) : m_scope(scope) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;
    qint64 area = 0;  // pixels, each paint's rectangles added up
    QRegion painted;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint || widget == nullptr) return false;
        if (widget != m_scope && !m_scope->isAncestorOf(widget)) return false;
        ++paints;
        const QPoint offset = widget->mapTo(m_scope, QPoint(0, 0));
        for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) {
            area += static_cast<qint64>(r.width()) * r.height();
            painted += r.translated(offset);
        }
        return false;
    }

private:
    QWidget* m_scope;
};

// Clicks the first note of the score's last staff, where the caret then
// stands and blinks.
void ClickFirstNoteOfLastStaff(ScoreViewWidget& view) {
    const CNote* note = view.View().GetDocument().m_staffs.GetTail()->GetFirstBar()->m_notes.GetHead();
    const Rect r = view.View().LogicalToDevice(note->m_rect).Normalized();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// What the screen shows of the window over a rectangle of the score's
// viewport.
QImage OnScreen(MainFrame& window, QWidget& viewport, const QRect& r) {
    const QPoint corner = viewport.mapTo(&window, r.topLeft());
    return viewport.screen()
        ->grabWindow(window.winId(), corner.x(), corner.y(), r.width(), r.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The caret put in the last staff after its first note, blinking every
// 100 ms for as long as the test runs (the desktop's flash time is the
// caller's to put back).
void ShowBlinkingCaret(ScoreViewWidget& view) {
    QGuiApplication::styleHints()->setCursorFlashTime(200);
    view.SetBlinkTimeout(60000);
    ClickFirstNoteOfLastStaff(view);
    testing::Key(view.viewport(), Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.ShownCaret().isEmpty(); }, testing::kPatienceMs))
        << "the caret is not shown in the staff";
}

// Left alone with the caret in a staff, the window rests: for a few seconds
// each blink repaints the caret's strip and nothing else in the window, at
// the desktop's rate or not at all when the desktop says so; a window in the
// background and a caret left alone past the blink timeout stand shown and
// paint nothing. A blink puts back exactly the pixels a full paint draws.
TEST(ScoreWindowTest, AnIdleWindowPaintsOnlyTheCaretsStripAndRestsWhenLeftAloneOrInTheBackground) {
    AppHarness h;
    ScoreViewWidget* view = OpenActive(h, kDrawingFixture);
    ASSERT_NE(view, nullptr);
    MainFrame* window = h.App().Frame();
    QWidget* keys = view->viewport();
    QStyleHints* hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    ASSERT_NO_FATAL_FAILURE(ShowBlinkingCaret(*view));
    const QRect caret = view->ShownCaret();
    const QRect caretInWindow(keys->mapTo(window, caret.topLeft()), caret.size());
    const qint64 caretArea = static_cast<qint64>(caret.width()) * caret.height();
    Settle();
    // The program's answer to the click and the key comes a moment later:
    // menus, toolbars and the status bar's key panes follow the last input
    // after a quarter of a second. It has passed before the window counts
    // as left alone (it landed in the count, and repainted the SHIFT pane
    // when a test before had left the toolkit's modifiers held).
    testing::WaitAtLeast(kAfterInputMs);

    // A few seconds idle: blinks of the caret's strip only, no faster than
    // the desktop's rate (every 100 ms).
    {
        PaintCounter counter(window);
        QElapsedTimer idle;
        idle.start();
        testing::WaitAtLeast(3000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 1; }, testing::kPatienceMs))
            << "the caret does not blink";
        EXPECT_LE(counter.paints, idle.elapsed() / 100 + 2) << "more paints than blinks";
        // (QRegion::contains(QRect) is true for a rectangle that merely
        // overlaps the region: what was painted outside the caret is looked
        // for instead.)
        const QRect beyond = (counter.painted - QRegion(caretInWindow)).boundingRect();
        EXPECT_TRUE(beyond.isEmpty()) << "an idle window painted more than the caret: " << beyond.width() << " x "
                                      << beyond.height() << " px at " << beyond.x() << ", " << beyond.y();
        EXPECT_LE(counter.area, counter.paints * caretArea) << "a blink painted more than the caret's strip";
    }
    const auto paintsOver = [&](int ms) {
        PaintCounter counter(window);
        testing::WaitAtLeast(ms);
        return counter.paints;
    };

    // The desktop turns the blink off: the caret stands shown at once.
    hints->setCursorFlashTime(0);
    Settle();
    EXPECT_TRUE(view->CaretDrawn());
    EXPECT_EQ(paintsOver(1000), 0) << "the window paints without a blink";
    hints->setCursorFlashTime(200);
    EXPECT_TRUE(view->CaretBlinks()) << "the desktop's new rate is not taken";

    // Another window takes the keyboard into a text box: the score window
    // keeps its caret shown and does not blink; back, it blinks again.
    {
        QWidget other;
        auto* edit = new QLineEdit(&other);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other, testing::kPatienceMs));
        edit->setFocus();
        Settle();
        EXPECT_EQ(view->ShownCaret(), caret) << "the caret went with the focus";
        EXPECT_TRUE(view->CaretDrawn());
        EXPECT_EQ(paintsOver(1000), 0) << "the window in the background blinks";
    }
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testing::kPatienceMs));
    view->setFocus();
    {
        PaintCounter counter(window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 2; }, testing::kPatienceMs)) << "no blink once active again";
    }

    // Left alone past the blink timeout, the caret stands shown.
    view->SetBlinkTimeout(1000);
    testing::Key(keys, Qt::Key_Left);
    ASSERT_TRUE(view->CaretBlinks());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->CaretBlinks(); }, testing::kPatienceMs)) << "the caret blinks for ever";
    EXPECT_TRUE(view->CaretDrawn()) << "the blink stopped with the caret hidden";
    Settle();
    EXPECT_EQ(paintsOver(1000), 0) << "the window paints after the blink stopped";
    view->SetBlinkTimeout(60000);

    // The blink puts back exactly the pixels a full paint draws, with the
    // caret inverting them or not.
    hints->setCursorFlashTime(1600);
    const QRect shown = view->ShownCaret();
    const auto onScreen = [&] { return OnScreen(*window, *keys, shown); };
    // Looks at the screen in a half of the blink that shows the caret drawn
    // or not, once the blink's paint is done. A loaded machine may let the
    // half end (0.8 s) before the looking is over: then it looks again in
    // the next such half.
    const auto inHalf = [&](bool drawn, const std::function<void()>& look) {
        for (int half = 0; half < 5; ++half) {
            if (!QTest::qWaitFor([&] { return view->CaretDrawn() == drawn; }, testing::kPatienceMs)) return false;
            Settle();
            look();
            if (view->CaretDrawn() == drawn) return true;
        }
        return false;
    };
    QImage blinkedOff, painted, blinkedOn;
    ASSERT_TRUE(inHalf(false, [&] {
        blinkedOff = onScreen();
        keys->repaint();
        painted = onScreen();
    }));
    ASSERT_FALSE(blinkedOff.isNull());
    EXPECT_EQ(blinkedOff, painted) << "the blink left other pixels under the caret than a paint draws";
    ASSERT_TRUE(inHalf(true, [&] { blinkedOn = onScreen(); }));
    QImage inverted = painted;
    inverted.invertPixels();
    EXPECT_EQ(blinkedOn, inverted) << "the caret does not invert what lies under it";
    hints->setCursorFlashTime(flashTime);
}

// The caret's first blink after a paint of the view around it (what a typed
// note repaints: its line) repaints the caret's strip only and draws
// nothing of the score again: it puts back the pixels that paint left
// under the caret, the same a full paint draws.
TEST(ScoreWindowTest, TheFirstBlinkAfterAPaintAroundTheCaretRedrawsNothingOfTheScore) {
    AppHarness h;
    ScoreViewWidget* view = OpenActive(h, kDrawingFixture);
    ASSERT_NE(view, nullptr);
    MainFrame* window = h.App().Frame();
    QWidget* keys = view->viewport();
    QStyleHints* hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    ASSERT_NO_FATAL_FAILURE(ShowBlinkingCaret(*view));
    const QRect caret = view->ShownCaret();
    // The whole view, and a band across it around the caret, as a line's
    // repaint after a key.
    const QRect band(0, caret.top() - 20, keys->width(), caret.height() + 40);
    for (const QRect& painted : {keys->rect(), band}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->CaretDrawn(); }, testing::kPatienceMs));
        keys->update(painted);
        Settle();
        ASSERT_EQ(view->ShownCaret(), caret);
        const int drawings = view->Drawings();
        PaintCounter counter(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->CaretDrawn(); }, testing::kPatienceMs)) << "no blink";
        Settle();
        EXPECT_EQ(view->Drawings(), drawings) << "the blink after the paint drew the score again";
        EXPECT_TRUE(QRegion(QRect(keys->mapTo(window, caret.topLeft()), caret.size()))
                        .contains(counter.painted.boundingRect()))
            << "the blink painted more than the caret";
        // Off, the strip shows what a paint of the window draws there.
        const QImage blinkedOff = OnScreen(*window, *keys, caret);
        keys->repaint();
        EXPECT_EQ(blinkedOff, OnScreen(*window, *keys, caret)) << "the blink put back other pixels than a paint draws";
    }
    hints->setCursorFlashTime(flashTime);
}

// Where the caret stood before an arrow key, the window shows what a paint
// of it draws. The caret inverts its strip; at a zoom whose units fall
// between the pixels the repaint of the strip it left stopped a fraction of
// a pixel short of the strip's edge (the drawing takes its area rounded to
// the nearest unit), and a grey line stayed at places it had stood.
TEST(ScoreWindowTest, TheCaretLeavesNoLineWhereItStood) {
    AppHarness h;
    ScoreViewWidget* view = OpenActive(h, kDrawingFixture);
    ASSERT_NE(view, nullptr);
    MainFrame* window = h.App().Frame();
    QWidget* keys = view->viewport();
    // How far the strip shows from what a paint draws there, at its most: a
    // trace of the inverted caret is darker, staff lines left out of the
    // strip's repaint lighter; the repaint draws the very pixels of a paint.
    const auto offPainted = [](const QImage& shown, const QImage& painted) {
        int most = shown.size() == painted.size() ? 0 : 255;
        for (int y = 0; most < 255 && y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                most = std::max(most, std::abs(qGray(painted.pixel(x, y)) - qGray(shown.pixel(x, y))));
            }
        }
        return most;
    };
    for (const char* zoom : {"128", "121", "150"}) {
        SCOPED_TRACE(std::string("zoom ") + zoom);
        testing::TypeZoom(h, zoom);
        ClickFirstNoteOfLastStaff(*view);
        std::vector<QRect> stood;
        for (int i = 0; i < 10; ++i) {
            testing::Key(keys, Qt::Key_Right);
            Settle();
            stood.push_back(view->ShownCaret().adjusted(-2, 0, 2, 0));
        }
        const QRect now = stood.back();
        stood.pop_back();
        std::vector<QImage> shown;
        for (const QRect& strip : stood) shown.push_back(OnScreen(*window, *keys, strip));
        keys->repaint();
        int compared = 0;
        for (size_t i = 0; i < stood.size(); ++i) {
            if (stood[i].isEmpty() || stood[i].intersects(now)) continue;
            ++compared;
            EXPECT_EQ(offPainted(shown[i], OnScreen(*window, *keys, stood[i])), 0) << "place " << i;
        }
        EXPECT_GE(compared, 5) << "the caret walked along the line";
    }
}

// The march's music lines repeated until they fill the window and more,
// under its heading, written as a tune of its own.
fs::path LongMarch(const fs::path& folder) {
    std::ifstream in(fs::path(VANTRA_SOURCE_DIR) / "tools/tests/render/pipe-march-2-4.bww");
    std::string line, head, music;
    bool inMusic = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '&') inMusic = true;
        (inMusic ? music : head) += line + "\n";
    }
    for (int i = 0; i < 6; ++i) head += music;
    const fs::path path = folder / "long-march.bww";
    std::ofstream(path) << head;
    return path;
}

// A key draws the line it changed, not every line the window shows: what
// the drawing measures and counts is settled by laying out the staffs the
// edit marked, and the window repaints what the edit damaged. (Drawing the
// whole window off the screen after every key made a key on a score that
// fills the window cost that window's lines.)
TEST(ScoreWindowTest, AKeyDrawsItsLineNotTheOtherLinesTheWindowShows) {
    // The tests' check draws the whole window after each key to compare:
    // off here, where what a key draws is what is looked at.
    struct Unchecked {
        bool was = std::exchange(LayoutReach::Checked(), false);
        ~Unchecked() { LayoutReach::Checked() = was; }
    } unchecked;
    const testing::TestFolder scratch;
    AppHarness h;
    ScoreViewWidget* view = OpenActive(h, LongMarch(scratch.Path()));
    ASSERT_NE(view, nullptr);
    SplashWnd::HideSplashScreen();
    view->viewport()->repaint();
    Settle();
    CVantraDoc& doc = view->View().GetDocument();
    std::vector<CStaff*> music;
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) music.push_back(staff.get());
    }
    ASSERT_GE(music.size(), 8u);
    // The lines wholly in the window, under the first.
    const QRect window = view->viewport()->rect();
    std::vector<size_t> shown;
    for (size_t i = 1; i < music.size(); ++i) {
        const Rect box = view->View().LogicalToDevice(music[i]->m_rect).Normalized();
        if (window.contains(QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)))) shown.push_back(i);
    }
    ASSERT_GE(shown.size(), 2u) << "the window shows too few lines to tell";
    // The caret in the first line's first bar.
    QWidget* keys = view->viewport();
    testing::ClickInBar(*view, *music[0]->GetFirstBar());
    ASSERT_EQ(view->View().CurrentStaff(), music[0]) << "the caret is not in the first line";
    // Quavers chosen: a letter then types a note.
    testing::Key(keys, Qt::Key_8, Qt::ControlModifier);
    const auto notesOf = [](const CStaff& staff) {
        size_t count = 0;
        for (const auto& bar : staff.m_bars) count += bar->m_notes.GetCount();
        return count;
    };
    const size_t notes = notesOf(*music[0]);
    const struct {
        Qt::Key key;
        size_t notesAfter;
    } cases[] = {{Qt::Key_A, notes + 1}, {Qt::Key_Backspace, notes}, {Qt::Key_F, notes + 1}};
    for (const auto& c : cases) {
        for (CStaff* staff : music) staff->m_draw.drawnBars = 0;
        PaintCounter counter(keys);
        testing::Key(keys, c.key);
        Settle();
        ASSERT_EQ(notesOf(*music[0]), c.notesAfter) << "key " << c.key << " made no edit";
        EXPECT_GT(music[0]->m_draw.drawnBars, 0) << "key " << c.key << ": the edited line was not drawn";
        // The lines the key's repaint did not reach, ink and all.
        size_t untouched = 0;
        for (size_t i : shown) {
            const Rect ink = view->View().LogicalToDevice(StaffDrawer::InkBand(music[i]->m_rect)).Normalized();
            if (counter.painted.intersects(QRect(QPoint(ink.left, ink.top), QPoint(ink.right, ink.bottom)))) continue;
            ++untouched;
            EXPECT_EQ(music[i]->m_draw.drawnBars, 0)
                << "key " << c.key << ": line " << i + 1 << ", which the edit did not reach, was drawn again";
        }
        EXPECT_GE(untouched, 2u) << "key " << c.key << ": the repaint left too few lines of the window to tell";
    }
}

// The drawing fixture opened with the caret hidden, shown whole at each
// zoom typed into the zoom box in turn; look takes the window, the score's
// view and its viewport at each.
void AtEachZoom(std::initializer_list<const char*> zooms,
                const std::function<void(MainFrame& window, ScoreViewWidget& view, QWidget& keys)>& look) {
    AppHarness h;
    ScoreViewWidget* view = OpenActive(h, kDrawingFixture);
    ASSERT_NE(view, nullptr);
    QWidget* keys = view->viewport();
    view->View().HideEditCaret(true);
    for (const char* zoom : zooms) {
        SCOPED_TRACE(std::string("zoom ") + zoom);
        testing::TypeZoom(h, zoom);
        keys->repaint();
        Settle();
        look(*h.App().Frame(), *view, *keys);
    }
}

// A repaint of part of the window (the strip a caret or a redrawn note
// damaged) gives the pixels a paint of the whole window gives there. A
// repaint that began in a bar once left out the bar before it, whose staff
// lines ran on under the bar's first columns, and the lines there came out
// lighter than the whole window draws them, changing shade wherever the
// caret had blinked. Strips at every bar's start and across the window, at
// zooms whose units fall on and between the pixels.
TEST(ScoreWindowTest, ARepaintOfPartOfTheWindowGivesThePixelsOfAWholePaint) {
    AtEachZoom({"100", "128", "150"}, [](MainFrame& window, ScoreViewWidget& view, QWidget& keys) {
        std::vector<QRect> strips;
        for (const auto& staff : view.View().GetDocument().m_staffs) {
            for (const auto& bar : staff->m_bars) {
                const Rect box = view.View().LogicalToDevice(bar->m_rect).Normalized();
                const QRect strip(box.left + 1, box.top, 9, box.bottom - box.top);
                if (keys.rect().contains(strip)) strips.push_back(strip);
            }
        }
        ASSERT_GE(strips.size(), 8u) << "too few bars in the window to tell";
        for (int x = 3; x + 40 < keys.width(); x += 97) {
            for (int y = 5; y + 40 < keys.height(); y += 61) strips.emplace_back(x, y, 7 + x % 13, 9 + y % 17);
        }
        int differing = 0;
        for (const QRect& strip : strips) {
            keys.repaint();
            const QImage whole = OnScreen(window, keys, strip);
            keys.repaint(strip);
            const QImage part = OnScreen(window, keys, strip);
            if (part == whole) continue;
            if (++differing <= 3) {
                ADD_FAILURE() << "the repaint of " << strip.x() << "," << strip.y() << " " << strip.width() << "x"
                              << strip.height() << " differs from the whole window's paint there";
            }
        }
        EXPECT_EQ(differing, 0) << "of " << strips.size() << " strips";
    });
}

// How far the grey levels of a staff line's rows spread along the line:
// each row of each line measured over the columns where nothing else
// crosses it (the rows half a space above and below are paper), across
// every music staff the window shows; the spread between the tenth and the
// ninetieth hundredth of a row's levels, at its most, so that the edges of
// heads, stems and dots that touch a line leave it as it is. Also the
// columns measured, and how far the ink a column of a line carries (its
// rows' usual levels summed, in pixels of black) stands off the thickness
// the staff font gives its lines on paper: 24 of the 1000 units between
// the bottom and the top line.
struct LineShade {
    int spread = 0;
    int columns = 0;
    double inkOff = 0.0;
};
LineShade ShadeAlongTheLines(const QImage& shown, ScoreViewWidget& view) {
    LineShade shade;
    const QRgb paper = qRgb(255, 255, 255);
    for (const auto& staff : view.View().GetDocument().m_staffs) {
        if (staff->IsTitleStaff() || staff->m_bars.IsEmpty()) continue;
        const CBar* first = staff->GetFirstBar();
        const Rect from = view.View().LogicalToDevice(first->m_rect).Normalized();
        const Rect to = view.View().LogicalToDevice(staff->GetLastBar()->m_rect).Normalized();
        const float step = static_cast<float>(staff->m_textHeight) / 20.0f;
        const int bottom = staff->GetClampedCentreY(first->m_rect, static_cast<int>(step), true);
        const double pixels = static_cast<double>(from.Height()) / std::abs(first->m_rect.Height());
        const double thickness = 8.0 * step * pixels * 24.0 / 1000.0;
        // A one-line drum staff's line stands four steps over the bottom line's place.
        const bool oneLine = staff->IsDrumStaff() && !staff->HasFiveLineDrumStaff();
        for (int line = 0; line < (oneLine ? 1 : 5); ++line) {
            const float at = static_cast<float>(bottom) + static_cast<float>(oneLine ? 4 : 2 * line) * step;
            const int y = view.View().LogicalToDevice(Point(first->m_rect.left, static_cast<int>(at))).y;
            if (y - 3 < 0 || y + 3 >= shown.height()) continue;
            std::vector<int> rows[5];
            for (int x = std::max(0, from.left); x < std::min(shown.width(), to.right); ++x) {
                if (shown.pixel(x, y - 3) != paper || shown.pixel(x, y + 3) != paper) continue;
                ++shade.columns;
                for (int row = 0; row < 5; ++row) rows[row].push_back(qGray(shown.pixel(x, y - 2 + row)));
            }
            double ink = 0.0;
            for (std::vector<int>& levels : rows) {
                if (levels.size() < 20) continue;
                std::sort(levels.begin(), levels.end());
                shade.spread = std::max(shade.spread, levels[levels.size() * 9 / 10] - levels[levels.size() / 10]);
                ink += (255 - levels[levels.size() / 2]) / 255.0;
            }
            if (rows[0].size() >= 20) shade.inkOff = std::max(shade.inkOff, std::abs(ink - thickness));
        }
    }
    return shade;
}

// A staff line on screen is one even shade along its whole length, as on
// paper. The lines are a run of staff glyphs lying partly one over another:
// drawn glyph by glyph, the smoothed edge pixels where two or three of them
// overlap were blended that many times, and a line showed a dash pattern of
// some thirty grey levels.
TEST(ScoreWindowTest, AStaffLineIsOneShadeAlongItsLength) {
    AtEachZoom({"100", "128", "150", "200"}, [](MainFrame& window, ScoreViewWidget& view, QWidget& keys) {
        const LineShade shade = ShadeAlongTheLines(OnScreen(window, keys, keys.rect()), view);
        EXPECT_GE(shade.columns, 400) << "too little of the staff lines shows clear of the notes to tell";
        EXPECT_LE(shade.spread, 1) << "grey levels along a staff line";
        EXPECT_LT(shade.inkOff, 0.05) << "pixels of ink a line's column carries more or less than on paper";
    });
}

// The caret stands in its staff: over its lines and the music a step or
// two above and below them, never running down to the staff under it.
TEST(ScoreWindowTest, TheCaretStaysWithinItsStaff) {
    AppHarness h;
    ScoreViewWidget* view = OpenActive(h, kDrawingFixture);
    ASSERT_NE(view, nullptr);
    Settle();
    const CVantraDoc& doc = view->View().GetDocument();
    // The title, the first line and the line under it.
    ASSERT_EQ(doc.m_staffs.GetCount(), 3u);
    const CStaff* staff = doc.m_staffs.GetAt(doc.m_staffs.FindIndex(1));
    const CStaff* below = doc.m_staffs.GetTail();
    QWidget* keys = view->viewport();
    // From the title down to the first line, at its start.
    testing::Key(keys, Qt::Key_Down);
    testing::Key(keys, Qt::Key_Right);
    ASSERT_EQ(view->View().CurrentStaff(), staff);
    // The staff's lines and a staff space, in the window's pixels.
    const CBar* bar = staff->GetFirstBar();
    const float step = static_cast<float>(staff->m_textHeight) / 20.0f;
    ASSERT_GT(step, 0.0f);
    const int bottomLine = staff->GetClampedCentreY(bar->m_rect, static_cast<int>(step), true);
    const auto deviceY = [&](float y) {
        return view->View().LogicalToDevice(Point(bar->m_rect.left, static_cast<int>(y))).y;
    };
    const int top = deviceY(static_cast<float>(bottomLine) + 8 * step);
    const int bottom = deviceY(static_cast<float>(bottomLine));
    const int space = std::abs(deviceY(static_cast<float>(bottomLine) + 2 * step) - bottom);
    const int next = view->View().LogicalToDevice(below->m_rect).Normalized().top;
    // At the staff's start, then on its notes.
    for (int rights = 0; rights < 4; ++rights) {
        if (rights > 0) testing::Key(keys, Qt::Key_Right);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->ShownCaret().isEmpty(); }, testing::kPatienceMs));
        const QRect caret = view->ShownCaret();
        EXPECT_LE(caret.top(), top) << rights << ": the caret reaches the top line";
        EXPECT_GE(caret.bottom(), bottom) << rights << ": the caret reaches the bottom line";
        EXPECT_GE(caret.top(), top - 3 * space) << rights << ": the caret stands high over its staff";
        EXPECT_LE(caret.bottom(), bottom + 3 * space) << rights << ": the caret runs down under its staff";
        EXPECT_LT(caret.bottom(), next - space) << rights << ": the caret runs down to the next staff";
    }
    EXPECT_NE(view->View().CurrentNote(), nullptr) << "the caret went on to a note";
}

TEST(ScoreWindowTest, AnEmptyNewScoreShowsNoStaffLines) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    h.App().Frame()->resize(1100, 800);
    h.App().Frame()->show();
    h.App().ExecuteCommand(appcmd::kFileNew);
    Settle();
    ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->ScoreView(), nullptr);
    EXPECT_EQ(StaffLineRows(h.App().Frame(), *frame->ScoreView()), 0)
        << "the dark-row check must not find staffs on blank paper";
}

// Deletes the score's second staff as one undoable action.
void DeleteSecondStaff(CVantraView& view) {
    CVantraDoc& doc = view.GetDocument();
    CStaff* staff = doc.m_staffs.GetAt(doc.m_staffs.FindIndex(1));
    CEditBlock* block = view.BeginUndoBlock(CVantraView::kKindStaffs + 201, nullptr);
    view.DeleteItems(CVantraView::kKindStaffs, staff, staff->m_rect, 1, block, false);
    view.MarkModified(true);
}

TEST(ScoreWindowTest, UndoAndRedoOfADeletedStaffThroughTheCommandsAndTheList) {
    AppHarness h;
    ChildFrame* frame = OpenShown(h, kFixture);
    ASSERT_NE(frame, nullptr);
    CVantraView& view = frame->ScoreView()->View();
    CVantraDoc& doc = view.GetDocument();
    const size_t staffs = doc.m_staffs.GetCount();
    ASSERT_GE(staffs, 2u);
    EXPECT_FALSE(h.App().QueryCommand(appcmd::kUndo).enabled);
    EXPECT_FALSE(h.App().QueryCommand(appcmd::kRedo).enabled);

    const Rect secondRect = doc.m_staffs.GetAt(doc.m_staffs.FindIndex(1))->m_rect;
    DeleteSecondStaff(view);
    ASSERT_EQ(doc.m_staffs.GetCount(), staffs - 1);
    EXPECT_TRUE(h.App().QueryCommand(appcmd::kUndo).enabled);

    EXPECT_TRUE(h.App().ExecuteCommand(appcmd::kUndo));
    ASSERT_EQ(doc.m_staffs.GetCount(), staffs);
    EXPECT_EQ(doc.m_staffs.GetAt(doc.m_staffs.FindIndex(1))->m_rect, secondRect);
    EXPECT_FALSE(h.App().QueryCommand(appcmd::kUndo).enabled);
    EXPECT_TRUE(h.App().QueryCommand(appcmd::kRedo).enabled);
    EXPECT_TRUE(h.App().ExecuteCommand(appcmd::kRedo));
    EXPECT_EQ(doc.m_staffs.GetCount(), staffs - 1);

    // The Undo button's list names the history, and its entry replays it.
    auto* button = h.App().Frame()->findChild<QToolButton*>("UndoButton");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    emit button->menu()->aboutToShow();
    ASSERT_EQ(button->menu()->actions().size(), 1);
    EXPECT_FALSE(button->menu()->actions().front()->text().isEmpty());
    button->menu()->actions().front()->trigger();
    EXPECT_EQ(doc.m_staffs.GetCount(), staffs);
}

// Two deletions undone: the Redo button's list, opened by its arrow, names
// them newest first and says how many each entry redoes; the Undo list
// says Undo. Choosing the second entry redoes both.
TEST(ScoreWindowTest, TheRedoListSaysRedoAndReplaysDownToTheEntryChosen) {
    AppHarness h;
    ChildFrame* frame = OpenShown(h, kFixture);
    ASSERT_NE(frame, nullptr);
    CVantraView& view = frame->ScoreView()->View();
    CVantraDoc& doc = view.GetDocument();
    const size_t staffs = doc.m_staffs.GetCount();
    ASSERT_GE(staffs, 3u);
    DeleteSecondStaff(view);
    DeleteSecondStaff(view);
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kUndo));
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kUndo));
    ASSERT_EQ(doc.m_staffs.GetCount(), staffs);
    h.App().UpdateUi();

    auto* redo = h.App().Frame()->findChild<QToolButton*>("RedoButton");
    ASSERT_NE(redo, nullptr);
    ASSERT_TRUE(redo->isEnabled());
    ASSERT_TRUE(redo->isVisible());
    // The arrow at the button's right edge opens the list, which runs until
    // an entry is chosen.
    const bool chosen = testing::ChooseFromHistoryList(redo, 2, [](QMenu& list) {
        const QList<QAction*> entries = list.actions();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0]->toolTip(), "Redo 1 Action");
        EXPECT_EQ(entries[1]->toolTip(), "Redo 2 Actions");
        EXPECT_EQ(entries[1]->statusTip(), "Redo 2 Actions");
        EXPECT_TRUE(list.toolTipsVisible());
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(doc.m_staffs.GetCount(), staffs - 2);

    auto* undo = h.App().Frame()->findChild<QToolButton*>("UndoButton");
    emit undo->menu()->aboutToShow();
    ASSERT_EQ(undo->menu()->actions().size(), 2);
    EXPECT_EQ(undo->menu()->actions()[1]->toolTip(), "Undo 2 Actions");
}

TEST(ScoreWindowTest, PrintToPdfWritesEveryPageOfTheLayout) {
    struct Case {
        const char* what;
        fs::path file;
        bool needsCorpus;
    };
    const Case cases[] = {{"native score", kFixture, false}, {"BWW tune", kCorpusTune, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsCorpus && !fs::exists(c.file)) continue;
        AppHarness h;
        ChildFrame* frame = OpenShown(h, c.file);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(h.App().QueryCommand(appcmd::kPrint).enabled);
        EXPECT_TRUE(h.App().QueryCommand(appcmd::kPrintPreview).enabled);
        CVantraView& view = frame->ScoreView()->View();
        const QString pdf = QString::fromStdString((h.folder / "score.pdf").string());
        QPrinter printer(QPrinter::HighResolution);
        ScorePrinting::SetUpPrinter(printer, view);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        PrintInfo info;
        EXPECT_EQ(ScorePrinting::PrintOn(view, printer, info, nullptr), PrintJob::Result::Printed);
        // The print layout (the score on the paper at zoom 1) decides the pages.
        EXPECT_GE(info.maxPage, 1);
        EXPECT_EQ(PdfPageCount(pdf), info.maxPage) << "screen layout pages: " << view.GetDocument().PageCount();
        EXPECT_EQ(view.GetDocument().m_printState, 0) << "the screen layout is back after the job";
    }
}

// The print job's document name (what a print queue lists) is the score's
// title without the window's modified mark.
TEST(ScoreWindowTest, PrintingAModifiedScoreProposesItsTitleWithoutTheMark) {
    AppHarness h;
    ChildFrame* frame = OpenShown(h, kFixture);
    ASSERT_NE(frame, nullptr);
    CVantraView& view = frame->ScoreView()->View();
    view.MarkModified(true);
    h.App().UpdateUi();
    ASSERT_EQ(view.GetDocument().GetTitle().rfind("* ", 0), 0u) << view.GetDocument().GetTitle();
    QPrinter printer(QPrinter::HighResolution);
    ScorePrinting::SetUpPrinter(printer, view);
    EXPECT_EQ(printer.docName().toStdString(), "minimal-3011.vt3");
}

// File > Print, "Print to File (PDF)": the dialog proposes the tune's own
// name with .pdf in the tune's folder, and OK writes the PDF there.
TEST(ScoreWindowTest, PrintingToAFileProposesThePdfBesideTheTune) {
    AppHarness h;
    ChildFrame* frame = OpenShown(h, kDrawingFixture);
    ASSERT_NE(frame, nullptr);
    QString proposed;
    testing::WhenNextDialogShows([&](QDialog& dialog) {
        if (QLineEdit* file = testing::ChoosePrintToFile(dialog)) proposed = file->text();
    });
    h.App().Router().Action(appcmd::kPrint)->trigger();
    Settle();
    const fs::path beside = h.folder / "pipe-march-2-4.pdf";
    EXPECT_EQ(proposed.toStdString(), beside.string());
    EXPECT_GE(PdfPageCount(QString::fromStdString(beside.string())), 1);
}

TEST(ScoreWindowTest, ZoomBoxEntriesAndTheBoundKeyChangeTheZoomWordKeepingPageView) {
    AppHarness h;
    ChildFrame* frame = OpenShown(h, kFixture);
    ASSERT_NE(frame, nullptr);
    CVantraDoc& doc = frame->ScoreView()->View().GetDocument();
    QComboBox* box = h.App().Frame()->ZoomBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isEnabled());
    const uint16_t pageBit = doc.m_scaleWord & ScaleWord::kPageView;
    struct Case {
        int index;
        uint16_t word;
    };
    const int n = box->count();
    const Case cases[] = {{n - 1, ScaleWord::kFitHeight}, {n - 2, ScaleWord::kFitWidth}, {0, 670}, {6, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(box->itemText(c.index).toStdString());
        emit box->activated(c.index);
        EXPECT_EQ(doc.m_scaleWord, c.word | pageBit);
    }
    EXPECT_EQ(MainFrame::ZoomWordOfEntry(-1, n, "5%"), 13) << "at least 10 percent";
    EXPECT_EQ(MainFrame::ZoomWordOfEntry(-1, n, "3100%"), 670) << "at most the list's 500 percent";

    // A key bound to the 134 % preset, and no menu item has it: only the
    // keyboard map runs it.
    const std::optional<KeyStroke> stroke = TranslateQtKey(
        {qtkey::kF1 + 8, qtkey::kControlModifier | qtkey::kShiftModifier, false});
    ASSERT_TRUE(stroke);
    std::vector<KeyBinding> bindings = h.App().KeyTable().Bindings();
    bindings.push_back({"Panel.Zoom_test", BuildKeyWord(*stroke, KeyTarget{}), "0x835B"});
    h.App().KeyTable().Load(bindings);
    // The start-up splash takes the first key itself (it closes on any key).
    SplashWnd::HideSplashScreen();
    Settle();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(frame->ScoreView()->viewport(), &press);
    Settle();
    EXPECT_EQ(doc.m_scaleWord, 134 | pageBit);
    // The same key in a dialog of the program is left to the dialog.
    QWidget dialog;
    QKeyEvent again(QEvent::KeyPress, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    doc.m_scaleWord = 100;
    QApplication::sendEvent(&dialog, &again);
    Settle();
    EXPECT_EQ(doc.m_scaleWord, 100);
}

// A viewport on a screen that reports the given resolution.
class ScreenOfResolution : public QWidget {
public:
    explicit ScreenOfResolution(int dpi) : m_dpi(dpi) {}

protected:
    int metric(PaintDeviceMetric metric) const override {
        if (metric == PdmDpiX || metric == PdmDpiY) return m_dpi;
        return QWidget::metric(metric);
    }

private:
    int m_dpi;
};

// The size on the screen, in pixels, of the staffs' height on the paper
// shown at percent of its true size on a screen of dpi.
double TrueHeightPixels(const CVantraDoc& doc, int percent, int dpi) {
    double paper = 0;  // 0.1 mm
    for (const auto& staff : doc.m_staffs) paper += std::abs(staff->m_rect.Height()) / doc.m_scaleY;
    return paper / 254.0 * dpi * percent / 100.0;
}

double ScreenHeightPixels(ScoreViewWidget& view) {
    const CVantraDoc& doc = view.View().GetDocument();
    double pixels = 0;
    for (const auto& staff : doc.m_staffs) pixels += std::abs(view.View().Port().ToDevice(staff->m_rect).Height());
    return pixels;
}

// Play and Create wave file are off while notes are selected (Play starts
// at the caret; Play loop plays a selection): hovering their greyed menu
// items or toolbar buttons says so in the status bar, and once the
// selection ends they show their own prompts again.
TEST(ScoreWindowTest, GreyedPlayCommandsSayWhyInTheStatusBar) {
    AppHarness h;
    ChildFrame* frame = OpenShown(h, kDrawingFixture);
    ASSERT_NE(frame, nullptr);
    SplashWnd::HideSplashScreen();
    MainFrame* window = h.App().Frame();
    QWidget* keys = frame->ScoreView()->viewport();
    const CVantraView& view = frame->ScoreView()->View();
    testing::Key(keys, Qt::Key_Home, Qt::ControlModifier);
    h.App().UpdateUi();
    QAction* play = h.App().Router().Action(appcmd::kPlay);
    QAction* wave = h.App().Router().Action(appcmd::kRecordWave);
    ASSERT_TRUE(play->isEnabled()) << "Play is on with the caret in the tune";
    const QString playPrompt = play->statusTip();
    const QString wavePrompt = wave->statusTip();
    for (int i = 0; i < 3; ++i) testing::Key(keys, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(view.m_bTracking) << "notes are selected";
    h.App().UpdateUi();
    EXPECT_FALSE(play->isEnabled());
    EXPECT_FALSE(wave->isEnabled());
    const QString why = "Play and Create Wave File start at the caret";

    // The Play menu, the mouse over its greyed items.
    QMenu* menu = window->TopMenu("&Play");
    ASSERT_NE(menu, nullptr);
    window->menuBar()->setActiveAction(menu->menuAction());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, testing::kPatienceMs));
    // What the message line shows.
    const auto shown = [window] { return window->StatusPane(0)->text(); };
    const QString own = window->MessageText();
    for (QAction* item : {play, wave}) {
        window->statusBar()->clearMessage();
        QTest::mouseMove(menu, menu->actionGeometry(item).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown().startsWith(why); }, testing::kPatienceMs))
            << item->text().toStdString() << ": " << shown().toStdString();
    }
    EXPECT_EQ(window->MessageText(), own) << "the line's own text stays under the prompt";
    menu->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == own; }, testing::kPatienceMs))
        << "the prompt goes with the menu: " << shown().toStdString();

    // The Play toolbar's button.
    QToolButton* button = nullptr;
    for (QToolButton* b : window->findChildren<QToolButton*>()) {
        if (b->defaultAction() == play && b->isVisible()) button = b;
    }
    ASSERT_NE(button, nullptr) << "the Play toolbar shows Play";
    EXPECT_FALSE(button->isEnabled());
    window->statusBar()->clearMessage();
    QTest::mouseMove(window, button->mapTo(window, button->rect().center()));
    QTest::mouseMove(button, button->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown().startsWith(why); }, testing::kPatienceMs))
        << shown().toStdString();
    EXPECT_TRUE(button->toolTip().startsWith(why)) << button->toolTip().toStdString();
    QTest::mouseMove(window, QPoint(5, window->height() / 2));

    // Escape ends the selection: Play is on with its own prompt.
    testing::Key(keys, Qt::Key_Escape);
    h.App().UpdateUi();
    EXPECT_TRUE(play->isEnabled());
    EXPECT_EQ(play->statusTip(), playPrompt);
    EXPECT_EQ(wave->statusTip(), wavePrompt);
    EXPECT_FALSE(playPrompt.startsWith(why));
}

// A native file (.vt3, .vtm) keeps its zoom, so a new zoom marks its tune
// modified, typed into the zoom box and entered with Enter or chosen from
// its list; a tune of another kind (.bww) keeps no zoom and stays
// unmodified, and the same zoom again changes nothing. Enter gives the
// score the keys back without reaching it (an Enter that went on to the
// score laid out its staff, which marked a bagpipe tune changed). A typed
// zoom beyond the list's 500 % shows "500%" in the box at once.
TEST(ScoreWindowTest, AZoomMarksANativeTuneModifiedAndOtherKindsNot) {
    const struct {
        fs::path file;
        bool keepsZoom;
    } cases[] = {
        {kBagpipeFixture, false},
        {kDrawingFixture, true},
        {fs::path(VANTRA_SOURCE_DIR) / "src/score/archive/tests/data/minimal-saved-level3.vtm", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        AppHarness h;
        ChildFrame* frame = OpenShown(h, c.file);
        ASSERT_NE(frame, nullptr);
        AppDocument* doc = frame->Document();
        const CVantraDoc& score = frame->ScoreView()->View().GetDocument();
        ASSERT_FALSE(doc->IsModified());
        MainFrame* window = h.App().Frame();
        QComboBox* box = window->ZoomBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled());
        SplashWnd::HideSplashScreen();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, testing::kPatienceMs));
        QLineEdit* edit = box->lineEdit();
        const QWidget* view = frame->ScoreView();
        const struct {
            const char* typed;
            int percent;
            bool changes;
        } zooms[] = {{"150", 150, true}, {"150%", 150, false}, {"75%", 75, true}, {"3100", 500, true}};
        for (const auto& zoom : zooms) {
            SCOPED_TRACE(zoom.typed);
            // Saved, the tune is unmodified again.
            if (doc->IsModified()) h.App().Router().Action(appcmd::kFileSave)->trigger();
            h.App().UpdateUi();
            ASSERT_FALSE(doc->IsModified());
            // A click in the box gives its text line the keys.
            QTest::mouseClick(edit, Qt::LeftButton);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }, testing::kPatienceMs));
            QTest::keyClick(edit, Qt::Key_End);
            while (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, zoom.typed);
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_EQ(edit->text(), QString("%1%").arg(zoom.percent)) << "shown at once, the box still in use";
            Settle();
            EXPECT_EQ(QApplication::focusWidget(), view) << "the score has the keys again";
            h.App().UpdateUi();
            EXPECT_EQ(score.m_scaleWord & ~ScaleWord::kPageView, ScaleWord::WordOfShownPercent(zoom.percent));
            EXPECT_EQ(doc->IsModified(), c.keepsZoom && zoom.changes);
            EXPECT_EQ(window->windowTitle().contains('*'), c.keepsZoom && zoom.changes)
                << window->windowTitle().toStdString();
        }
        if (doc->IsModified()) h.App().Router().Action(appcmd::kFileSave)->trigger();
        ASSERT_FALSE(doc->IsModified());
        const int hundred = box->findText("100%");
        ASSERT_GE(hundred, 0);
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, testing::kPatienceMs));
        list->setCurrentIndex(list->model()->index(hundred, 0));
        QTest::keyClick(list, Qt::Key_Return);
        Settle();
        EXPECT_EQ(score.m_scaleWord & ~ScaleWord::kPageView, ScaleWord::WordOfShownPercent(100));
        EXPECT_EQ(doc->IsModified(), c.keepsZoom) << "100% chosen from the list";
        EXPECT_EQ(h.ui.UnscriptedCount(), 0u) << "the saves went without a word";
    }
}

// The zoom box shows how large the score is drawn: at "100%" the paper has
// its true size on the screen, from the resolution the screen reports, and
// a freshly opened score (fitted to the window) shows the true figure; Ctrl
// with the wheel steps through the box's figures.
TEST(ScoreWindowTest, ZoomBoxShowsTheTrueSizeOfTheScoreOnTheScreen) {
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        AppHarness h;
        ChildFrame* frame = OpenShown(h, kFixture);
        ASSERT_NE(frame, nullptr);
        ScoreViewWidget& view = *frame->ScoreView();
        CVantraDoc& doc = view.View().GetDocument();
        QComboBox* box = h.App().Frame()->ZoomBox();
        view.setViewport(new ScreenOfResolution(dpi));
        h.App().Frame()->resize(1000, 760);
        Settle();
        ASSERT_EQ(view.viewport()->logicalDpiY(), dpi);
        // As opened: the figure in the box is the size drawn.
        QString shown = box->currentText();
        shown.remove('%');
        const int opened = shown.toInt();
        ASSERT_GT(opened, 0) << box->currentText().toStdString();
        EXPECT_NEAR(ScreenHeightPixels(view), TrueHeightPixels(doc, opened, dpi),
                    0.01 * TrueHeightPixels(doc, opened, dpi) + 2);

        emit box->activated(box->findText("100%"));
        Settle();
        EXPECT_EQ(box->currentText(), "100%");
        EXPECT_NEAR(ScreenHeightPixels(view), TrueHeightPixels(doc, 100, dpi), 2.0);

        QWheelEvent wheel(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
        Settle();
        EXPECT_EQ(box->currentText(), "150%");
        EXPECT_NEAR(ScreenHeightPixels(view), TrueHeightPixels(doc, 150, dpi), 3.0);
    }
}

// A zoom typed into the zoom box and Enter give the score the keys again:
// End and Escape act on the score (the caret goes to the line's end, the
// note tool goes), not on the box. The box shows the zoom in use, also when
// Ctrl+wheel zooms while the box holds the keys, and a triple click in it
// selects the whole of its text.
TEST(ScoreWindowTest, TheZoomBoxGivesTheKeysBackAndShowsTheZoomInUse) {
    AppHarness h;
    ScoreViewWidget* view = OpenActive(h, kDrawingFixture);
    ASSERT_NE(view, nullptr);
    SplashWnd::HideSplashScreen();
    MainFrame* window = h.App().Frame();
    ChildFrame* frame = window->Documents()->ActiveFrame();
    QComboBox* box = window->ZoomBox();
    ASSERT_TRUE(box && box->isEnabled());
    QLineEdit* edit = box->lineEdit();
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), key, modifiers);
        Settle();
    };
    // Whose the keys are once the main window is the active one.
    const auto boxHasKeys = [&] {
        const QWidget* focus = window->focusWidget();
        return focus == box || box->isAncestorOf(focus);
    };
    const auto scoreHasKeys = [&] {
        const QWidget* focus = window->focusWidget();
        return focus == view || view->isAncestorOf(focus);
    };
    const auto inUse = [&] { return QString("%1%").arg(frame->ZoomPercent()); };
    // The caret into the first bar of the tune, a note tool chosen.
    const CStaff* first = nullptr;
    for (const auto& staff : view->View().GetDocument().m_staffs) {
        if (!staff->IsTitleStaff() && first == nullptr) first = staff.get();
    }
    ASSERT_NE(first, nullptr);
    const Rect bar = view->View().LogicalToDevice(first->GetFirstBar()->m_rect).Normalized();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2));
    Settle();
    testing::ChooseTool(h, "Quaver");
    ASSERT_NE(view->View().ToolCommand(), 32772) << "no note tool";

    // 400% from the box's list, clicked open at its arrow.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 6, box->height() / 2));
    Settle();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    testing::WaitAtLeast(QApplication::doubleClickInterval() + 50);
    const QRect entry = list->visualRect(list->model()->index(box->findText("400%"), 0));
    QTest::mouseMove(list->viewport(), entry.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, entry.center());
    Settle();
    EXPECT_EQ(inUse(), "400%");
    EXPECT_EQ(box->currentText(), "400%");
    EXPECT_TRUE(scoreHasKeys()) << "a zoom chosen from the list left the score without the keys";
    // The closed list gives the main window back its activation, as the
    // window manager does.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testing::kPatienceMs));

    // A triple click selects all of it; a zoom typed over it and Enter.
    const QPoint onText(edit->width() / 4, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, onText);
    QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, onText);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_EQ(edit->selectedText(), "400%");
    ASSERT_TRUE(boxHasKeys());
    for (Qt::Key key : {Qt::Key_1, Qt::Key_5, Qt::Key_0, Qt::Key_Return}) press(key);
    EXPECT_EQ(inUse(), "150%");
    EXPECT_EQ(box->currentText(), "150%");
    EXPECT_FALSE(boxHasKeys()) << "Enter left the keys in the zoom box";
    EXPECT_TRUE(scoreHasKeys());

    // End and Escape act on the score.
    press(Qt::Key_Home);
    const CNote* atHome = view->View().CurrentNote();
    press(Qt::Key_End);
    EXPECT_NE(view->View().CurrentNote(), atHome) << "End did not move the caret";
    press(Qt::Key_Escape);
    EXPECT_EQ(view->View().ToolCommand(), 32772) << "Escape left the note tool";
    EXPECT_EQ(box->currentText(), "150%");

    // Ctrl+wheel while the box holds the keys: the box follows the zoom.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, onText);
    ASSERT_TRUE(boxHasKeys());
    QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    Settle();
    h.App().UpdateUi();
    EXPECT_NE(inUse(), "150%") << "Ctrl+wheel did not zoom";
    EXPECT_EQ(box->currentText(), inUse());
}

TEST(ScoreWindowTest, PageViewSwitchesTheLayoutBackAndForthAndTheStaffsStay) {
    AppHarness h;
    ChildFrame* frame = OpenShown(h, kFixture, kTallWindow);
    ASSERT_NE(frame, nullptr);
    ScoreViewWidget& view = *frame->ScoreView();
    CVantraDoc& doc = view.View().GetDocument();
    for (int round = 0; round < 2; ++round) {
        const bool pageView = ScaleWord::IsPageView(doc.m_scaleWord);
        const CommandState state = h.App().QueryCommand(appcmd::kPageView);
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(state.checked, pageView);
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageView));
        Settle();
        EXPECT_NE(ScaleWord::IsPageView(doc.m_scaleWord), pageView);
        EXPECT_GE(StaffLineRows(h.App().Frame(), view), 5) << "round " << round;
    }
}

TEST(ScoreWindowTest, TheWindowScreenshotWithAnOpenedTune) {
    const fs::path tune = fs::exists(kCorpusTune) ? kCorpusTune : kFixture;
    AppHarness h;
    ChildFrame* frame = OpenShown(h, tune);
    ASSERT_NE(frame, nullptr);
    const QImage shot = h.App().Frame()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString((testing::ArtefactFolder() / "main-window-with-tune.png").string())));
}

}  // namespace
}  // namespace vantra
