#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <map>

#include "controls/ComboBoxSuper.h"
#include "controls/NoteShapeCombo.h"
#include "controls/logic/TimeSignatureList.h"
#include "platform/Surface.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

std::string List(const std::vector<std::string>& entries) {
    std::string list;
    for (const std::string& e : entries) {
        if (!list.empty()) list += TimeSignatureList::kSeparator;
        list += e;
    }
    return list;
}

// Whether a picture has anything drawn on it.
bool HasInk(const QIcon& icon, QSize size) {
    const QImage image = icon.pixmap(size).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128) return true;
        }
    }
    return false;
}

TEST(ComboBoxSuperTest, TimeSignatureCombosListDrawAndAdd) {
    ComboBoxSuper combo;
    std::string list = List({"C|", "C ", "2/4", "6/8", "Add new"});
    combo.FillTimeSignatures(list, "6/8", false);
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.currentIndex(), 3);
    for (int i = 0; i < combo.count(); ++i) EXPECT_TRUE(HasInk(combo.itemIcon(i), combo.iconSize())) << i;

    // The user steps through the entries with the keys; the page hears each choice.
    QSignalSpy chosen(&combo, &QComboBox::currentIndexChanged);
    QTest::keyClick(&combo, Qt::Key_Up);
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(combo.currentText(), "C ");
    EXPECT_EQ(chosen.count(), 2);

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
    combo.FillSymbolList("None\tCrescendo\tFortissimo", 1, 144);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_FALSE(HasInk(combo.itemIcon(0), combo.iconSize())) << "None has no picture";
    EXPECT_TRUE(HasInk(combo.itemIcon(2), combo.iconSize()));

    combo.SetItemValue(2, 44);
    combo.SetItemColumnText(2, 1, "ff");
    combo.SetItemColumnText(2, 0, "ignored");
    EXPECT_EQ(combo.GetItemValue(2), 44);
    EXPECT_EQ(combo.GetItemColumnText(2, 1), "ff");
    EXPECT_EQ(combo.GetItemColumnText(2, 0), "Fortissimo");
    EXPECT_EQ(combo.GetItemValue(9), 0);
    EXPECT_EQ(combo.GetItemImage(-1), -1);
    EXPECT_EQ(combo.GetItemColumnText(9, 0), "");
}

// A combo whose pictures count their drawings.
class CountingCombo : public ComboBoxSuper {
public:
    void Fill(int items) {
        std::vector<QString> texts;
        for (int i = 0; i < items; ++i) texts.push_back(QString("Item %1").arg(i));
        FillWithPictures(texts, QSize(21, 24), [this](Surface& surface, const Rect& cell, int i) {
            ++drawn[i];
            surface.FillRect(Rect(cell.left + 2, cell.top + 2, cell.left + 12, cell.top + 12), MakeRgb(0, 0, 0));
        }, 50);
    }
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
    combo->grab();
    EXPECT_EQ(combo->drawn.size(), 1U) << "only the current item's picture";
    EXPECT_EQ(combo->drawn[2], 1);

    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, testing::kPatienceMs));
    list->viewport()->grab();
    EXPECT_EQ(combo->drawn.size(), 6U) << "the open list shows every picture";
    for (const auto& [item, times] : combo->drawn) EXPECT_EQ(times, 1) << item;
    for (int i = 0; i < combo->count(); ++i) EXPECT_TRUE(HasInk(combo->itemIcon(i), combo->iconSize())) << i;

    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_FALSE(list->isVisible());
    for (const auto& [item, times] : combo->drawn) EXPECT_EQ(times, 1) << item << " is drawn once";
}

TEST(NoteShapeComboTest, RefillsOnlyForAnotherStaffKindOrPitch) {
    const std::array<int, 10> grace{32, 40, 48, 56, 64, 72, 80, 88, 96, 104};
    NoteShapeCombo combo;
    combo.FillShapes(1, 5, false, grace);
    ASSERT_EQ(combo.count(), 11);
    EXPECT_EQ(combo.itemText(6), "Flam");
    combo.setCurrentIndex(6);
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentText(), "Drag");
    combo.FillShapes(1, 5, false, grace);
    EXPECT_EQ(combo.currentIndex(), 7) << "the same note keeps the list and selection";
    combo.FillShapes(0, 5, false, grace);
    ASSERT_EQ(combo.count(), 16);
    EXPECT_EQ(combo.itemText(6), "Gracenote 0 - 32");
    combo.FillShapes(0, 21, true, grace);
    ASSERT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.itemText(0), "Whole");
    for (int i = 0; i < combo.count(); ++i) EXPECT_TRUE(HasInk(combo.itemIcon(i), combo.iconSize())) << i;
}

}  // namespace
}  // namespace vantra
