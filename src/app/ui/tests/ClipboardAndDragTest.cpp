// Copying bars between two scores, dragging a note head and the score
// window's context menu, with real keys and mouse events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/ui/SelectionPicture.h"
#include "view/ui/TransferMime.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;
using testing::Key;

// The logical rectangle is mapped to device pixels and normalized, and integer halves give its
// middle: a device rectangle with left 100, right 131, top 40 and bottom 60 gives the point (115,
// 50).
QPoint Centre(ScoreViewWidget& view, const Rect& logical) {
    const Rect r = view.View().LogicalToDevice(logical).Normalized();
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// This takes the head of the document's staff list with no null check, so the score must already
// hold a staff, as each score made by NewScore does.
CStaff* FirstStaff(ScoreViewWidget& view) { return view.View().GetDocument().m_staffs.GetHead(); }

// Bars are counted from 0 on the first staff, so BarAt(view, 1) is that staff's second bar.
CBar* BarAt(ScoreViewWidget& view, int index) {
    return FirstStaff(view)->GetBarAt(index);
}

// A new score with one staff, focused.
ScoreViewWidget* NewScore(AppHarness& h) {
    // A new score window is opened, and its frame becomes the active one that the next line reads
    // the score view from.
    h.App().ExecuteCommand(appcmd::kFileNew);
    Settle();
    ScoreViewWidget* view = h.App().Frame()->Documents()->ActiveFrame()->ScoreView();
    // Keys sent later go to this view's viewport, and the focus lets the view and the router act
    // on them.
    view->setFocus();
    // The answer is set up before the Insert Staff action is triggered, so that it is in place
    // when the staff's sheet opens.
    testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
    // The frame is repainted and events are settled before returning, so callers find a drawn
    // score.
    h.App().Frame()->repaint();
    Settle();
    return view;
}

// Every test starts with the score `first`: one staff, and two 2/4 bars filled from the keyboard.
struct ClipboardAndDragTest : ::testing::Test {
    void SetUp() override {
        // If the harness fails to start, ASSERT stops SetUp and the test body does not run.
        ASSERT_TRUE(h.Start({}));
        // A fixed window size keeps the bars that the tests click on inside the viewport.
        h.App().Frame()->resize(1100, 800);
        h.App().Frame()->show();
        SplashWnd::HideSplashScreen();
        // The clipboard is emptied, so any format a test finds on it came from that test's own
        // copy or cut.
        QApplication::clipboard()->clear();
        first = NewScore(h);
        // At least three bars are needed, because the drop test reaches the third bar with
        // BarAt(*first, 2).
        ASSERT_EQ(FirstStaff(*first)->m_bars.GetCount() >= 3, true);
        // Quavers: A B C D fill the first 2/4 bar, E F G A the second.
        for (int i = 0; i < 2; ++i) BarAt(*first, i)->SetTimeSignature(2, 4);
        // The note keys go to the viewport, where the score view reads them.
        QWidget* keys = first->viewport();
        Key(keys, Qt::Key_8, Qt::ControlModifier);
        for (Qt::Key k : {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D}) Key(keys, k);
        // Four quavers make 4 × 1/8 = 2/4, so the first bar is full after D, and Right moves the
        // entry on to the second bar.
        Key(keys, Qt::Key_Right);
        for (Qt::Key k : {Qt::Key_E, Qt::Key_F, Qt::Key_G, Qt::Key_A}) Key(keys, k);
        // The score is repainted once more, so each test starts from a drawn score.
        h.App().Frame()->repaint();
        Settle();
    }
    AppHarness h;
    ScoreViewWidget* first = nullptr;
};

// Each change is undone by Ctrl+Z: the paste in the second score, and the drag in the first.
TEST_F(ClipboardAndDragTest, TwoBarsCopiedIntoAnotherScoreAndANoteHeadDraggedEachUndo) {
    // The pitches are recorded before the copy, so the pasted bars can be compared with them bar
    // by bar.
    const std::vector<int> bar1 = testing::BarPitches(BarAt(*first, 0));
    const std::vector<int> bar2 = testing::BarPitches(BarAt(*first, 1));
    ASSERT_EQ(bar1.size(), 4u);
    ASSERT_EQ(bar2.size(), 4u);
    QWidget* keys = first->viewport();

    // Ctrl+click selects the first bar, Shift+click stretches it over the
    // second; Ctrl+C copies them.
    const Rect b1 = first->View().LogicalToDevice(BarAt(*first, 0)->m_rect).Normalized();
    const Rect b2 = first->View().LogicalToDevice(BarAt(*first, 1)->m_rect).Normalized();
    // Each click lands at the bar's horizontal middle, 3 pixels inside its top edge.
    QTest::mouseClick(keys, Qt::LeftButton, Qt::ControlModifier, QPoint(b1.left + b1.Width() / 2, b1.top + 3));
    Settle();
    QTest::mouseClick(keys, Qt::LeftButton, Qt::ShiftModifier, QPoint(b2.left + b2.Width() / 2, b2.top + 3));
    Settle();
    // The Shift+click must extend the selection to whole bars, two of them, before the copy.
    ASSERT_EQ(first->View().Selection().kind, CVantraView::kKindBars);
    ASSERT_EQ(first->View().Selection().count, 2);
    Key(keys, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(TransferMime::kBar));

    // Into a second score at its caret.
    ScoreViewWidget* second = NewScore(h);
    CStaff* target = FirstStaff(*second);
    // The bar count is taken before the paste, because the paste must add two bars rather than
    // overwrite the empty ones.
    const size_t barsBefore = target->m_bars.GetCount();
    Key(second->viewport(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(target->m_bars.GetCount(), barsBefore + 2);
    std::vector<std::vector<int>> pasted;
    // Only bars with notes are collected; the new score's bars are empty, so the list holds just
    // the pasted bars, in staff order.
    for (const auto& bar : target->m_bars) {
        if (!bar->m_notes.IsEmpty()) pasted.push_back(testing::BarPitches(bar.get()));
    }
    EXPECT_EQ(pasted, (std::vector<std::vector<int>>{bar1, bar2}));
    EXPECT_TRUE(second->View().GetDocument().IsModified());
    // A single Ctrl+Z must remove both pasted bars, bringing the count back to barsBefore.
    Key(second->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(target->m_bars.GetCount(), barsBefore);

    // Back in the first score, the B's head is dragged up two steps.
    h.App().Frame()->Documents()->Activate(h.App().Frame()->Documents()->FramesInTabOrder().front());
    Settle();
    first->setFocus();
    // Escape clears the two-bar selection still held in this view, so the following press acts on
    // the note head.
    Key(keys, Qt::Key_Escape);
    h.App().Frame()->repaint();
    Settle();
    // The note at index 1 of the first bar is the second note entered, B.
    CNote* note = BarAt(*first, 0)->m_notes.GetAt(BarAt(*first, 0)->m_notes.FindIndex(1));
    ASSERT_EQ(note->m_pitch, 6);
    // The note's first hot spot is its head; the mouse moves to its centre in device pixels.
    const QPoint head = Centre(*first, note->m_hotSpots[0]);
    QTest::mouseMove(keys, head);
    Settle();
    ASSERT_EQ(first->View().LitHotSpot(), 3) << "the head's hot spot lights under the mouse";
    // A press on the lit head must begin a note drag before any move is sent.
    QTest::mousePress(keys, Qt::LeftButton, Qt::NoModifier, head);
    Settle();
    ASSERT_TRUE(first->View().IsDraggingNote());
    QPoint at = head;
    // The mouse moves up one pixel at a time and stops once the pitch reaches 8, or after 60
    // pixels.
    for (int step = 0; step < 60 && note->m_pitch < 8; ++step) {
        at.ry() -= 1;
        // The move event is built by hand, so each move carries the held left button.
        QMouseEvent move(QEvent::MouseMove, at, keys->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(keys, &move);
    }
    // The release at the last position ends the drag and keeps the pitch it reached.
    QTest::mouseRelease(keys, Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    EXPECT_EQ(note->m_pitch, 8);
    // Undo must bring the dragged note back from pitch 8 to 6.
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(note->m_pitch, 6);
}

// How far a picture is from the window's drawing of a place, once both are
// made a third of the window's size, so that a line drawn at another
// resolution counts as the same line.
double GreyDifference(const QImage& picture, const QImage& shown) { return testing::GreyDifference(picture, shown, 3); }

// An SVG picture drawn on white at a size; null when it cannot be read.
QImage SvgDrawn(const QByteArray& svg, QSize size) {
    QSvgRenderer renderer(svg);
    // A payload the renderer cannot parse gives a null image, which callers test with isNull.
    if (!renderer.isValid()) return {};
    QImage image(size, QImage::Format_RGB32);
    // A new RGB32 image holds no set pixels, so it is filled white first; this matches a page
    // drawn on white.
    image.fill(Qt::white);
    QPainter painter(&image);
    // The picture is scaled to fill the whole image, whatever size the SVG itself declares.
    renderer.render(&painter);
    return image;
}

// Pixels are counted whose grey value is below 128; each comparison adds 0 or 1, so an all-black
// 10×10 image gives 100.
int DarkPixels(const QImage& image) {
    int dark = 0;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int row = 0; row < grey.height(); ++row) {
        for (int column = 0; column < grey.width(); ++column) dark += grey.pixelColor(column, row).value() < 128;
    }
    return dark;
}

// Copy and Cut offer other programs (a word processor, an image editor) the
// selection as a picture, SVG and PNG beside the program's own format,
// drawn as the window shows that part of the page, at the paper's size.
TEST_F(ClipboardAndDragTest, ACopyOffersThePictureOfTheSelectionAsThePageShowsIt) {
    QWidget* keys = first->viewport();
    const Rect b1 = first->View().LogicalToDevice(BarAt(*first, 0)->m_rect).Normalized();
    const Rect b2 = first->View().LogicalToDevice(BarAt(*first, 1)->m_rect).Normalized();
    QTest::mouseClick(keys, Qt::LeftButton, Qt::ControlModifier, QPoint(b1.left + b1.Width() / 2, b1.top + 3));
    QTest::mouseClick(keys, Qt::LeftButton, Qt::ShiftModifier, QPoint(b2.left + b2.Width() / 2, b2.top + 3));
    Settle();
    ASSERT_EQ(first->View().Selection().count, 2);
    // The selection's logical rectangle is taken while the two bars are still selected, to compare
    // with the picture's area.
    const Rect selected = first->View().Selection().logical.Normalized();
    Key(keys, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat(TransferMime::kBar));
    ASSERT_TRUE(mime->hasFormat("image/png"));
    ASSERT_TRUE(mime->hasFormat("image/svg+xml"));
    const QImage png = QImage::fromData(mime->data("image/png"), "PNG");
    const QByteArray svg = mime->data("image/svg+xml");
    ASSERT_FALSE(png.isNull());

    // The place it shows: the two bars' width, and every note head and
    // stem of them.
    const Rect area = SelectionPicture::Of(first->View()).area;
    EXPECT_EQ(area.left, selected.left);
    EXPECT_EQ(area.right, selected.right);
    for (int b = 0; b < 2; ++b) {
        for (const auto& note : BarAt(*first, b)->m_notes) {
            Rect ink;
            // The head hot spot and the stem hot spot together give the vertical extent of the
            // note's drawing.
            ink.UnionRect(note->m_hotSpots[0].Normalized(), note->m_hotSpots[1].Normalized());
            ASSERT_FALSE(ink.IsRectEmpty());
            // Max and min are used, so the test holds whichever way the logical y axis runs.
            EXPECT_GE(std::max(area.top, area.bottom), std::max(ink.top, ink.bottom)) << "bar " << b;
            EXPECT_LE(std::min(area.top, area.bottom), std::min(ink.top, ink.bottom)) << "bar " << b;
        }
    }
    // At the paper's size, 200 dots an inch, whatever the zoom.
    const double zoom = first->View().GetDocument().m_scaleY;
    // Dividing out the zoom leaves units of which 254 make an inch; at 200 dots per inch, an area
    // 1270 units wide at zoom 1 is 5 inches, so 1000 pixels.
    EXPECT_NEAR(png.width(), area.Width() / zoom / 254.0 * 200.0, 2.0);
    EXPECT_NEAR(png.height(), std::abs(area.Height()) / zoom / 254.0 * 200.0, 2.0);
    // 200 dots per inch is 200 / 0.0254, about 7874 dots per metre, stored in the PNG.
    EXPECT_NEAR(png.dotsPerMeterX(), 200.0 / 0.0254, 1.0);
    // More dark pixels than one row's width shows that something was drawn, not a blank picture.
    EXPECT_GT(DarkPixels(png), png.width()) << "the bars' lines and notes are in it";

    // The window's own drawing of that place, without the selection's tint:
    // both pictures are nearer to it than to the places a few pixels beside.
    Key(keys, Qt::Key_Escape);
    ASSERT_EQ(first->View().Selection().kind, 0);
    const QImage page = testing::ShownPage(*first);
    // The picture's logical area is mapped to window pixels and cut from the shown page.
    const Rect r = first->View().LogicalToDevice(area).Normalized();
    const QRect place(r.left, r.top, r.Width(), r.Height());
    const QImage shown = page.copy(place);
    // The SVG is drawn at the size of the cut, so both images cover the same pixels.
    const QImage vector = SvgDrawn(svg, shown.size());
    ASSERT_FALSE(vector.isNull());
    for (const QImage* picture : std::initializer_list<const QImage*>{&png, &vector}) {
        const char* kind = picture == &png ? "PNG" : "SVG";
        const double here = GreyDifference(*picture, shown);
        EXPECT_LT(here, 8.0) << kind;
        // A shift of 3 pixels must make the difference at least 1.5 times worse; with a difference
        // of 4 in place, each shifted one must exceed 6.
        for (const QPoint shift : {QPoint(3, 0), QPoint(-3, 0), QPoint(0, 3), QPoint(0, -3)}) {
            EXPECT_LT(here * 1.5, GreyDifference(*picture, page.copy(place.translated(shift))))
                << kind << " shifted by " << shift.x() << "," << shift.y();
        }
    }
    // The SVG must not name the program's symbol font.
    EXPECT_FALSE(svg.contains("Vantra Symbols")) << "the symbols are outlines: no font is needed to show them";

    // A cut offers the picture of what it took away.
    const Rect bar = first->View().LogicalToDevice(BarAt(*first, 0)->m_rect).Normalized();
    // A Ctrl+click on the first bar alone selects one bar for the cut.
    QTest::mouseClick(keys, Qt::LeftButton, Qt::ControlModifier, QPoint(bar.left + bar.Width() / 2, bar.top + 3));
    Settle();
    ASSERT_EQ(first->View().Selection().kind, CVantraView::kKindBars);
    const size_t barsBefore = FirstStaff(*first)->m_bars.GetCount();
    // Ctrl+X removes the selected bar and puts its picture on the clipboard.
    Key(keys, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(FirstStaff(*first)->m_bars.GetCount(), barsBefore - 1);
    const QImage cut = QImage::fromData(QApplication::clipboard()->mimeData()->data("image/png"), "PNG");
    ASSERT_FALSE(cut.isNull());
    // The cut's width scales like the copy's: a bar 200 px wide, in a place 400 px wide whose PNG
    // is 1000 px wide, gives about 500 px.
    EXPECT_NEAR(cut.width(), bar.Width() * png.width() / static_cast<double>(place.width()), 3.0) << "the bar cut";
    EXPECT_GT(DarkPixels(cut), cut.width());
}

// The pixels of an image near a colour (given as the program keeps it).
int PixelsNear(const QImage& image, ColorRef colour) {
    // The colour keeps red in its lowest byte, green in the next and blue in the third.
    const QColor want(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                      static_cast<int>((colour >> 16) & 0xFF));
    int count = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            const QColor c = image.pixelColor(column, row);
            // A pixel counts when the summed channel differences are under 60: wanting (0,0,255),
            // the pixel (10,20,230) sums to 55 and counts.
            count += std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                         std::abs(c.blue() - want.blue()) <
                     60;
        }
    }
    return count;
}

// The picture of a copied bar is the bar as printed: the notes the beat
// falls on, blue in the window, are drawn in the print's black.
TEST_F(ClipboardAndDragTest, ThePictureOfACopiedBarHasThePrintsColoursNotTheScreens) {
    QWidget* keys = first->viewport();
    // Only the low three bytes, the colour's channels, are kept; the test needs a beat colour that
    // is not black.
    const ColorRef beat = first->View().GetDocument().m_colourHighlightBeat & 0xFFFFFF;
    ASSERT_NE(beat, 0u);
    const Rect bar = first->View().LogicalToDevice(BarAt(*first, 0)->m_rect).Normalized();
    const QImage page = testing::ShownPage(*first);
    // More than 20 beat-coloured pixels in the shown bar confirm that the window colours the beat
    // notes before the copy is checked.
    ASSERT_GT(PixelsNear(page.copy(bar.left, bar.top, bar.Width(), bar.Height()), beat), 20)
        << "the window shows the bar's beat notes in the beat colour";
    QTest::mouseClick(keys, Qt::LeftButton, Qt::ControlModifier,
                      QPoint(bar.left + bar.Width() / 2, bar.top + 3));
    Settle();
    ASSERT_EQ(first->View().Selection().kind, CVantraView::kKindBars);
    Key(keys, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    const QImage png = QImage::fromData(mime->data("image/png"), "PNG");
    ASSERT_FALSE(png.isNull());
    // The SVG is drawn at the PNG's size, so both pictures are checked over the same pixel count.
    const QImage vector = SvgDrawn(mime->data("image/svg+xml"), png.size());
    ASSERT_FALSE(vector.isNull());
    for (const QImage* picture : std::initializer_list<const QImage*>{&png, &vector}) {
        const char* kind = picture == &png ? "PNG" : "SVG";
        // Neither picture may hold any pixel near the beat colour.
        EXPECT_EQ(PixelsNear(*picture, beat), 0) << kind;
        EXPECT_GT(DarkPixels(*picture), picture->width()) << kind << ": the notes are in it, in black";
    }
}

// The picture of bars holds all their music: the gracenotes above the
// staff and the stems below it, not only the bars' rectangle.
TEST_F(ClipboardAndDragTest, ThePictureOfBarsHoldsTheirGracenotesAndStems) {
    // The tune is read from the source tree through the build's VANTRA_SOURCE_DIR; a null result
    // means it did not open.
    ASSERT_NE(h.App().OpenDocumentFile(std::string(VANTRA_SOURCE_DIR) + "/tools/tests/render/pipe-march-2-4.bww"),
              nullptr);
    Settle();
    ScoreViewWidget* tune = h.App().Frame()->Documents()->ActiveFrame()->ScoreView();
    tune->setFocus();
    tune->viewport()->repaint();
    CStaff* staff = nullptr;
    // The first staff that is not the title staff is kept; later ones are skipped by the null
    // test.
    for (const auto& s : tune->View().GetDocument().m_staffs) {
        if (!s->IsTitleStaff() && staff == nullptr) staff = s.get();
    }
    ASSERT_NE(staff, nullptr);
    // Bars are looked up by position, so barAt(1) and barAt(2) are the staff's second and third
    // bars.
    auto barAt = [staff](size_t i) { return staff->m_bars.GetAt(staff->m_bars.FindIndex(i)); };
    const Rect b1 = tune->View().LogicalToDevice(barAt(1)->m_rect).Normalized();
    const Rect b2 = tune->View().LogicalToDevice(barAt(2)->m_rect).Normalized();
    QTest::mouseClick(tune->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(b1.left + b1.Width() / 2, b1.top + 3));
    QTest::mouseClick(tune->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(b2.left + b2.Width() / 2, b2.top + 3));
    Settle();
    ASSERT_EQ(tune->View().Selection().kind, CVantraView::kKindBars);
    Key(tune->viewport(), Qt::Key_C, Qt::ControlModifier);
    const QImage png = QImage::fromData(QApplication::clipboard()->mimeData()->data("image/png"), "PNG");
    ASSERT_FALSE(png.isNull());
    const Rect area = SelectionPicture::Of(tune->View()).area;
    // The picture's height must still match the paper's size at 200 dots per inch after the taller
    // area is taken in.
    EXPECT_NEAR(png.height(), std::abs(area.Height()) / tune->View().GetDocument().m_scaleY / 254.0 * 200.0, 2.0);
    int graces = 0;
    for (size_t b : {1u, 2u}) {
        for (const auto& note : barAt(b)->m_notes) {
            graces += note->IsGraceNote() ? 1 : 0;
            const Rect head = note->m_hotSpots[0].Normalized();
            // Notes whose head hot spot is empty are skipped for the bounds checks, but are still
            // counted as gracenotes.
            if (head.IsRectEmpty()) continue;
            EXPECT_GT(std::max(area.top, area.bottom), head.bottom) << "a head above the picture in bar " << b;
            EXPECT_LT(std::min(area.top, area.bottom), head.top) << "a head below the picture in bar " << b;
        }
    }
    EXPECT_GT(graces, 0) << "the bars have gracenotes";
    // The area's larger y must lie beyond the larger y of the first selected bar's rectangle.
    EXPECT_GT(std::max(area.top, area.bottom), barAt(1)->m_rect.Normalized().bottom)
        << "the picture reaches above the bars' rectangle";
}

TEST_F(ClipboardAndDragTest, TheContextMenuOnANoteOffersItsItems) {
    QWidget* keys = first->viewport();
    // The first note of the first bar is clicked, so a note selection is active when the menu
    // opens.
    CNote* note = BarAt(*first, 0)->m_notes.GetHead();
    const QPoint at = Centre(*first, note->m_rect);
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    ASSERT_EQ(first->View().Selection().kind, CVantraView::kKindNotes);
    QStringList offered;
    QStringList submenus;
    // The timer fires once the popup's own event loop runs; it reads the menu, marks enabled items
    // with "+" and disabled ones with "-", and closes the menu so the event call returns.
    QTimer::singleShot(0, [&offered, &submenus] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            if (action->menu() != nullptr) {
                submenus << action->text();
                continue;
            }
            // The shortcut text after the tab is dropped, keeping the item's label with its &
            // marker.
            offered << action->text().section('\t', 0, 0) + (action->isEnabled() ? "+" : "-");
        }
        menu->close();
    });
    // The context-menu event is sent straight to the viewport, at the clicked note.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, keys->mapToGlobal(at));
    QApplication::sendEvent(keys, &event);
    Settle();
    // Paste is disabled because SetUp cleared the clipboard and nothing has been copied.
    EXPECT_EQ(offered, (QStringList{"Properties+", "Cu&t+", "&Copy+", "&Paste-", "Delete+"}));
    EXPECT_TRUE(submenus.contains("Bar") && submenus.contains("Embellishment")) << submenus.join(",").toStdString();
    // The menu of a score window has no Collection submenu.
    EXPECT_FALSE(submenus.contains("Collection"));
}

TEST_F(ClipboardAndDragTest, ADamagedPayloadIsRefusedWithAMessageAndChangesNothing) {
    auto* mime = new QMimeData;
    // The length is given explicitly because the bytes hold zeros, which would end a plain C
    // string.
    mime->setData(TransferMime::kNote, QByteArray("\x05\x00\x00\x00\xff\xff\x01\x00junk", 12));
    QApplication::clipboard()->setMimeData(mime);
    CVantraDoc& doc = first->View().GetDocument();
    // The document's native bytes before the paste are kept, to show afterwards that nothing
    // changed.
    const std::string before = doc.SaveNativeBytes(SaveType::Current);
    // The modified flag is cleared, so a paste that touched the document would show.
    doc.SetModifiedFlag(false);
    const size_t messages = h.ui.Messages().size();
    Key(first->viewport(), Qt::Key_V, Qt::ControlModifier);
    // Exactly one message is shown, and its text says the data could not be read.
    ASSERT_EQ(h.ui.Messages().size(), messages + 1);
    EXPECT_NE(h.ui.LastText().find("could not be read"), std::string::npos) << h.ui.LastText();
    EXPECT_EQ(doc.SaveNativeBytes(SaveType::Current), before);
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

// A drop goes through the window as the toolkit delivers it: enter, move,
// drop, with the keys held.
bool Drop(QWidget* target, QMimeData* mime, QPoint at, Qt::KeyboardModifiers keys) {
    // Enter and move are delivered before the drop, as the toolkit does, so the window can decide
    // on the move.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::NoButton, keys);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::NoButton, keys);
    QApplication::sendEvent(target, &move);
    // If the window refuses the move, no drop is sent and the result is false.
    if (!move.isAccepted()) return false;
    // The drop's result is the window's acceptance, read after events are settled.
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, mime, Qt::NoButton, keys);
    QApplication::sendEvent(target, &drop);
    Settle();
    return drop.isAccepted();
}

TEST_F(ClipboardAndDragTest, ScoreFilesAndCollectionRowsDroppedOnAScoreOpenWithoutChangingIt) {
    // The file is written from the first score's own bytes; the braces close the stream before the
    // drop reads it.
    const std::filesystem::path file = h.folder / "dropped tune.vt3";
    {
        std::ofstream out(file, std::ios::binary);
        out << first->View().GetDocument().SaveNativeBytes(SaveType::Current);
    }
    CVantraDoc& doc = first->View().GetDocument();
    doc.SetModifiedFlag(false);
    // The window count is taken first, so the drop must add exactly one window.
    const size_t windows = h.App().Frame()->Documents()->FramesInTabOrder().size();
    const QPoint at = Centre(*first, FirstStaff(*first)->m_rect);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    ASSERT_TRUE(Drop(first->viewport(), &files, at, Qt::NoModifier));
    EXPECT_EQ(h.App().Frame()->Documents()->FramesInTabOrder().size(), windows + 1);

    QMimeData rows;
    // A collection row is tab-separated fields ending in CRLF, followed by a NUL; the lengths 5
    // and 1 keep the CRLF and the NUL in the data.
    rows.setData(TransferMime::kCollectionRows,
                 QByteArray("Tune\tMarch\t2/4\t\t4\t") + QByteArray::fromStdString(file.string()) +
                     QByteArray("\t\t\t\r\n", 5) + QByteArray(1, '\0'));
    first->setFocus();
    // The rows are dropped on the first frame in tab order, the score whose unchanged state is
    // then checked.
    Drop(h.App().Frame()->Documents()->FramesInTabOrder().front()->ScoreView()->viewport(), &rows, at, Qt::NoModifier);
    EXPECT_FALSE(doc.IsModified()) << "the score the rows were dropped on is unchanged";
    EXPECT_FALSE(first->View().CanUndo() && first->View().LatestUndoBlock()->m_nCommand >= 33155 &&
                 first->View().LatestUndoBlock()->m_nCommand <= 33158);

    // A note dragged in with neither Ctrl nor Shift is refused.
    first->View().SelectNoteRun(BarAt(*first, 0)->m_notes.GetHead(), 1);
    QMimeData notes;
    const TransferData copied = first->View().CopySelection();
    notes.setData(TransferMime::kNote, QByteArray::fromStdString(copied.formats.begin()->second));
    first->View().EndTracking(false);
    const size_t count = BarAt(*first, 2)->m_notes.GetCount();
    const Rect bar3 = first->View().LogicalToDevice(BarAt(*first, 2)->m_rect).Normalized();
    // The drop point is 5 pixels inside the third bar's left edge, at its vertical middle.
    const QPoint inBar3(bar3.left + 5, (bar3.top + bar3.bottom) / 2);
    // A plain drop of the note is refused and the bar keeps its notes; with Ctrl the same drop
    // adds one note.
    EXPECT_FALSE(Drop(first->viewport(), &notes, inBar3, Qt::NoModifier));
    EXPECT_EQ(BarAt(*first, 2)->m_notes.GetCount(), count);
    EXPECT_TRUE(Drop(first->viewport(), &notes, inBar3, Qt::ControlModifier));
    EXPECT_EQ(BarAt(*first, 2)->m_notes.GetCount(), count + 1);
}

// The bar's handle (the strip along a bar's top) and the staff's handle
// (the strip at its left) light under the mouse. A plain click on a lit
// handle selects its bar or staff; Ctrl+click copies that bar or staff to
// the clipboard and ends the selection at once. What was copied pastes
// back as the clicked bar's notes or the clicked staff.
TEST_F(ClipboardAndDragTest, CtrlClickOnALitBarOrStaffHandleCopiesItAndEndsTheSelection) {
    struct Case {
        const char* name;
        int handle;  // 1 the second bar's, 2 the staff's
        Qt::KeyboardModifiers keys;
    } const cases[] = {
        {"bar handle, Ctrl", 1, Qt::ControlModifier},
        {"staff handle, Ctrl", 2, Qt::ControlModifier},
        {"bar handle, plain", 1, Qt::NoModifier},
        {"staff handle, plain", 2, Qt::NoModifier},
    };
    QWidget* keys = first->viewport();
    CVantraDoc& doc = first->View().GetDocument();
    const std::vector<int> second = testing::BarPitches(BarAt(*first, 1));
    // The cases run one after another on the same score; each Ctrl case pastes and undoes, so the
    // next case starts from the same two filled bars.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clipboard is emptied for each case, so a copy left from an earlier case cannot pass
        // the checks.
        QApplication::clipboard()->clear();
        Key(keys, Qt::Key_Escape);
        h.App().Frame()->repaint();
        Settle();
        // The bar's handle is the second bar's layout rectangle; the staff's handle is the staff's
        // hot rectangle.
        const Rect handle = c.handle == 1 ? BarAt(*first, 1)->m_layoutRect : FirstStaff(*first)->m_hotRect;
        const QPoint at = Centre(*first, handle);
        // The mouse first moves 40 pixels below the handle, then onto it, so the view sees the
        // pointer arrive and lights the handle.
        QTest::mouseMove(keys, at + QPoint(0, 40));
        QTest::mouseMove(keys, at);
        Settle();
        ASSERT_EQ(first->View().LitHotSpot(), c.handle) << "the handle lights under the mouse";
        const size_t staffs = doc.m_staffs.GetCount();
        const size_t bars = FirstStaff(*first)->m_bars.GetCount();
        QTest::mouseClick(keys, Qt::LeftButton, c.keys, at);
        Settle();
        const ViewSelection& selection = first->View().Selection();
        const QMimeData* offered = QApplication::clipboard()->mimeData();
        const char* format = c.handle == 1 ? TransferMime::kBar : TransferMime::kStaff;
        // A plain click must only select, leaving the clipboard without the format; continue skips
        // the paste and undo below.
        if (c.keys == Qt::NoModifier) {
            EXPECT_EQ(selection.kind, c.handle == 1 ? CVantraView::kKindBars : CVantraView::kKindStaffs);
            EXPECT_FALSE(offered != nullptr && offered->hasFormat(format)) << "a plain click copies nothing";
            continue;
        }
        // After Ctrl+click, no selection is active and no handle is lit.
        EXPECT_FALSE(selection.IsActive()) << "the selection ended";
        EXPECT_EQ(first->View().LitHotSpot(), 0);
        ASSERT_TRUE(offered != nullptr && offered->hasFormat(format));
        EXPECT_EQ(doc.m_staffs.GetCount(), staffs) << "the score is unchanged by the copy";
        EXPECT_EQ(FirstStaff(*first)->m_bars.GetCount(), bars);
        // Pasted, the copy is the clicked bar or staff.
        Key(keys, Qt::Key_V, Qt::ControlModifier);
        Settle();
        if (c.handle == 1) {
            ASSERT_EQ(FirstStaff(*first)->m_bars.GetCount(), bars + 1);
            int copies = 0;
            // The comparison adds 1 for each bar whose pitches equal the second bar's, so the
            // original and its pasted copy make 2.
            for (const auto& bar : FirstStaff(*first)->m_bars) copies += testing::BarPitches(bar.get()) == second;
            EXPECT_EQ(copies, 2) << "the second bar and its copy";
        } else {
            ASSERT_EQ(doc.m_staffs.GetCount(), staffs + 1);
            // The first two music staffs are compared bar by bar, their pitch lists side by side.
            std::vector<std::vector<int>> pitches[2];
            int i = 0;
            for (const CStaff* staff : testing::MusicStaffs(doc)) {
                if (i < 2) {
                    for (const auto& bar : staff->m_bars) pitches[i].push_back(testing::BarPitches(bar.get()));
                }
                ++i;
            }
            EXPECT_EQ(pitches[0], pitches[1]) << "the staff and its copy";
        }
        // Undo takes away the pasted bar or staff before the next case runs.
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        Settle();
    }
}

}  // namespace
}  // namespace vantra
