/*
 * Qt widget tests for the combo boxes. NarrowList is compared with a plain QComboBox set to the
 * minimum-contents-length policy, both before and after its popup opens. ComboBoxSuper is driven
 * with keys and the mouse to check time-signature and symbol lists, per-item values and column
 * text, pictures drawn only when first shown, and a popup made on first opening that draws a
 * second column. NoteShapeCombo is checked to refill only for another staff kind or pitch. Tests
 * that open popups show a real window and wait at most testing::kPatienceMs for it.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <map>

#include "controls/ComboBoxSuper.h"
#include "controls/NarrowList.h"
#include "controls/NoteShapeCombo.h"
#include "controls/logic/TimeSignatureList.h"
#include "platform/Surface.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

std::string List(const std::vector<std::string>& entries) {
    std::string list;
    for (const std::string& e : entries) {
        // Entries are joined with the time-signature separator, the form the combos read and write
        // back.
        if (!list.empty()) list += TimeSignatureList::kSeparator;
        list += e;
    }
    return list;
}

// Whether a picture has anything drawn on it.
bool HasInk(const QIcon& icon, QSize size) {
    // The icon is rendered at the combo's icon size, and any pixel more than half opaque counts as
    // ink, so a transparent icon returns false.
    const QImage image = icon.pixmap(size).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128) return true;
        }
    }
    return false;
}

// A narrow list is as large as the toolkit's policy makes a box, for any
// font, icon size and items, and makes no popup list before it is opened;
// opened, it lists every item, and keeps its size after.
TEST(NarrowListTest, SizedAsTheToolkitsPolicyAndItsListMadeWhenFirstOpened) {
    struct Case {
        const char* name;
        int pointSize;
        QSize icon;
        QStringList items;
        bool pictures;
    };
    const QPixmap picture = [] {
        QPixmap p(30, 14);
        p.fill(Qt::black);
        return p;
    }();
    const std::vector<Case> cases = {
        {"empty", 9, QSize(16, 16), {}, false},
        {"long items", 9, QSize(16, 16), {"A", "Pipe band snare drum with the tenor drums"}, false},
        {"large font", 20, QSize(16, 16), {"Bb", "D"}, false},
        {"tall icons", 8, QSize(30, 40), {"Right repeat", "Double bar"}, true},
    };
    QWidget window;
    for (const Case& c : cases) {
        // Both boxes are owned by the window, which frees them when the test ends, and they
        // inherit its font.
        auto* toolkit = new QComboBox(&window);
        auto* narrow = new NarrowList<QComboBox>(&window);
        for (QComboBox* box : {toolkit, static_cast<QComboBox*>(narrow)}) {
            // The call is skipped when the size is already the default, so that the popup stays
            // unmade for the check below.
            if (c.icon != box->iconSize()) box->setIconSize(c.icon);  // (which makes the list)
            for (const QString& item : c.items) {
                if (c.pictures) {
                    box->addItem(QIcon(picture), item);
                } else {
                    box->addItem(item);
                }
            }
        }
        // The plain box is given the policy and letter count NarrowList must apply by itself, so
        // their size hints can be compared.
        toolkit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        toolkit->setMinimumContentsLength(NarrowList<QComboBox>::kLetters);
        EXPECT_EQ(narrow->sizeHint(), toolkit->sizeHint()) << c.name;
        EXPECT_EQ(narrow->minimumSizeHint(), toolkit->minimumSizeHint()) << c.name;
        // The absence of a popup view is checked only in the cases that kept the style's default
        // small icon size, since setting any other size makes the list.
        if (c.icon == toolkit->style()->pixelMetric(QStyle::PM_SmallIconSize) * QSize(1, 1)) {
            EXPECT_EQ(narrow->findChild<QAbstractItemView*>(), nullptr) << c.name << ": a list made unopened";
        }
        // Other fonts after the size was worked out (a font change makes
        // the list: the toolkit gives it the font).
        for (const int points : {c.pointSize, c.pointSize + 6}) {
            QFont font = window.font();
            font.setPointSize(points);
            toolkit->setFont(font);
            narrow->setFont(font);
            EXPECT_EQ(narrow->sizeHint(), toolkit->sizeHint()) << c.name << " at " << points << " points";
        }
    }

    // A fresh box is measured before it is shown; after opening and choosing from its popup, its
    // hint must still match.
    auto* narrow = new NarrowList<QComboBox>(&window);
    narrow->addItems({"Low G", "Low A", "High A"});
    const QSize closed = narrow->sizeHint();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testing::kPatienceMs));
    QTest::mouseClick(narrow, Qt::LeftButton);
    QAbstractItemView* list = narrow->findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, testing::kPatienceMs));
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(narrow->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Down then Return moves the selection from "Low G" to "Low A" and closes the popup.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(narrow->currentText(), "Low A");
    EXPECT_EQ(narrow->sizeHint(), closed) << "opened, the box keeps its size";
}

TEST(ComboBoxSuperTest, TimeSignatureCombosListDrawAndAdd) {
    ComboBoxSuper combo;
    std::string list = List({"C|", "C ", "2/4", "6/8", "Add new"});
    // A first fill lists four entries without "Add new", and "6/8" is at index 3, so it is
    // selected.
    combo.FillTimeSignatures(list, "6/8", false);
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.currentIndex(), 3);
    for (int i = 0; i < combo.count(); ++i) EXPECT_TRUE(HasInk(combo.itemIcon(i), combo.iconSize())) << i;

    // The user steps through the entries with the keys; the page hears each choice.
    QSignalSpy chosen(&combo, &QComboBox::currentIndexChanged);
    // Two Up presses go from "6/8" through "2/4" to "C ", each one emitting currentIndexChanged.
    QTest::keyClick(&combo, Qt::Key_Up);
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(combo.currentText(), "C ");
    EXPECT_EQ(chosen.count(), 2);

    // Adding "3/4" twice keeps one entry, placed in order before "6/8". The combo is refilled with
    // all six entries, including "Add new", whose picture index equals its position.
    EXPECT_TRUE(combo.AddTimeSignature(list, "3/4"));
    EXPECT_TRUE(combo.AddTimeSignature(list, "3/4"));
    EXPECT_EQ(list, List({"C|", "C ", "2/4", "3/4", "6/8", "Add new"}));
    ASSERT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.currentText(), "3/4");
    EXPECT_EQ(combo.itemText(5), "Add new");
    EXPECT_EQ(combo.GetItemImage(5), 5);
}

TEST(ComboBoxSuperTest, ItemRecordsAndSymbolLists) {
    ComboBoxSuper combo;
    // "None" gets no picture; the other entries get 145 and 146, counted from 144, and item 1 is
    // selected.
    combo.FillSymbolList("None\tCrescendo\tFortissimo", 1, 144);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_FALSE(HasInk(combo.itemIcon(0), combo.iconSize())) << "None has no picture";
    EXPECT_TRUE(HasInk(combo.itemIcon(2), combo.iconSize()));

    combo.SetItemValue(2, 44);
    combo.SetItemColumnText(2, 1, "ff");
    // Column 0 is the item's own text and is not replaced by this call.
    combo.SetItemColumnText(2, 0, "ignored");
    EXPECT_EQ(combo.GetItemValue(2), 44);
    EXPECT_EQ(combo.GetItemColumnText(2, 1), "ff");
    EXPECT_EQ(combo.GetItemColumnText(2, 0), "Fortissimo");
    // Indexes out of range give 0, -1 and an empty string rather than failing.
    EXPECT_EQ(combo.GetItemValue(9), 0);
    EXPECT_EQ(combo.GetItemImage(-1), -1);
    EXPECT_EQ(combo.GetItemColumnText(9, 0), "");
}

// A combo whose pictures count their drawings.
class CountingCombo : public ComboBoxSuper {
public:
    // Each call of the drawing callback counts one drawing for its item index and paints a small
    // black square, so HasInk finds ink in the icon.
    void Fill(int items) {
        std::vector<QString> texts;
        for (int i = 0; i < items; ++i) texts.push_back(QString("Item %1").arg(i));
        FillWithPictures(texts, QSize(21, 24), [this](Surface& surface, const Rect& cell, int i) {
            ++drawn[i];
            surface.FillRect(Rect(cell.left + 2, cell.top + 2, cell.left + 12, cell.top + 12), MakeRgb(0, 0, 0));
        }, 50);
    }
    // How many times each item's picture was drawn, keyed by item index.
    std::map<int, int> drawn;
};

// Filling draws no picture: the current item's picture is drawn when the
// combo shows, the others when the list opens, each once; the list opened
// with the mouse then works with the keys.
TEST(ComboBoxSuperTest, PicturesAreDrawnWhenFirstShown) {
    QWidget window;
    auto* combo = new CountingCombo;
    combo->setParent(&window);
    combo->Fill(6);
    EXPECT_TRUE(combo->drawn.empty()) << "no picture drawn by the fill";
    combo->setCurrentIndex(2);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testing::kPatienceMs));
    // grab() forces the closed combo to paint, which needs only the current item's picture.
    combo->grab();
    EXPECT_EQ(combo->drawn.size(), 1U) << "only the current item's picture";
    EXPECT_EQ(combo->drawn[2], 1);

    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, testing::kPatienceMs));
    // Grabbing the viewport paints every visible row, and all six items fit.
    list->viewport()->grab();
    EXPECT_EQ(combo->drawn.size(), 6U) << "the open list shows every picture";
    for (const auto& [item, times] : combo->drawn) EXPECT_EQ(times, 1) << item;
    // The icons are read back here and the counts are checked again afterwards, so reading an icon
    // must not draw its picture again.
    for (int i = 0; i < combo->count(); ++i) EXPECT_TRUE(HasInk(combo->itemIcon(i), combo->iconSize())) << i;

    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_FALSE(list->isVisible());
    for (const auto& [item, times] : combo->drawn) EXPECT_EQ(times, 1) << item << " is drawn once";
}

// The list is made when the combo first opens, and draws the items through
// the combo's own drawing: a second column's text beside the first.
TEST(ComboBoxSuperTest, ItsListIsMadeWhenFirstOpenedAndDrawsTheColumns) {
    QWidget window;
    auto* combo = new ComboBoxSuper(&window);
    // Two columns, with the first 40 pixels wide; the second column's text is set on row 1.
    combo->SetColumnCount(2);
    combo->SetColumnWidth(0, 40);
    combo->addItems({"A", "B"});
    combo->SetItemColumnText(1, 1, "WWWWWW");  // on the row not chosen, not lit
    combo->setFixedWidth(200);  // the open list as wide
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testing::kPatienceMs));
    EXPECT_EQ(combo->findChild<QAbstractItemView*>(), nullptr) << "a list made unopened";

    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* list = combo->findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, testing::kPatienceMs));
    const QImage shown = list->viewport()->grab().toImage();
    const QRect row = list->visualRect(list->model()->index(1, 0));
    // Dark text on the list's light rows, right of the first column.
    int ink = 0;
    for (int y = row.top() + 2; y <= row.bottom() - 2; ++y) {
        // The scan starts 48 pixels in, past the 40-pixel first column with a margin, stops 8
        // pixels short of the right edge, and counts dark pixels.
        for (int x = row.left() + 48; x < std::min(row.right(), shown.width()) - 8; ++x) {
            ink += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 20) << "the second column's text is not drawn";
    // The popup is closed before the window is destroyed.
    combo->hidePopup();
}

TEST(NoteShapeComboTest, RefillsOnlyForAnotherStaffKindOrPitch) {
    const std::array<int, 10> grace{32, 40, 48, 56, 64, 72, 80, 88, 96, 104};
    NoteShapeCombo combo;
    // Kind 1 with pitch 5 gives the 11-entry list, in which entry 6 is "Flam".
    combo.FillShapes(1, 5, false, grace);
    ASSERT_EQ(combo.count(), 11);
    EXPECT_EQ(combo.itemText(6), "Flam");
    combo.setCurrentIndex(6);
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentText(), "Drag");
    // The same kind and pitch leave the list alone, so the selection on "Drag" at index 7
    // survives.
    combo.FillShapes(1, 5, false, grace);
    EXPECT_EQ(combo.currentIndex(), 7) << "the same note keeps the list and selection";
    // Kind 0 refills with the 16-entry list whose gracenote entries carry their values.
    combo.FillShapes(0, 5, false, grace);
    ASSERT_EQ(combo.count(), 16);
    EXPECT_EQ(combo.itemText(6), "Gracenote 0 - 32");
    // Another pitch refills the list again: six entries, starting with "Whole", each with a drawn
    // picture.
    combo.FillShapes(0, 21, true, grace);
    ASSERT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.itemText(0), "Whole");
    for (int i = 0; i < combo.count(); ++i) EXPECT_TRUE(HasInk(combo.itemIcon(i), combo.iconSize())) << i;
}

}  // namespace
}  // namespace vantra
