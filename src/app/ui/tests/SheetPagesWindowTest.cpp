// The pages of the staff, title and bar sheets in the program: a piper
// opens a new score, gives a staff its bar numbers and its tempo mark on the
// Format Options page, a bigger annotation font on the Fonts branch, and
// takes each change back with one Undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/tests/AppTestSupport.h"
#include "prefs/FontPages.h"
#include "prefs/OptionPages.h"
#include "prefs/TreePropertySheet.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

CStaff* FirstMusicStaff(const CVantraDoc& doc) {
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) return staff.get();
    }
    return nullptr;
}

// Clicks a page's entry in the sheet's tree, as the user picks a page.
void ShowPage(QDialog& dialog, const QString& caption) {
    // The cast gives null when the dialog is not a tree-paged sheet. The search matches the whole
    // caption anywhere in the tree, nested branches included, and the first match is the one
    // clicked.
    auto* sheet = qobject_cast<TreePropertySheet*>(&dialog);
    ASSERT_NE(sheet, nullptr);
    const auto items = sheet->Tree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(items.isEmpty()) << caption.toStdString();
    // Scrolling first brings the item's rectangle into the viewport, so the click at its centre
    // lands on the item.
    sheet->Tree()->scrollToItem(items.front());
    QTest::mouseClick(sheet->Tree()->viewport(), Qt::LeftButton, {},
                      sheet->Tree()->visualItemRect(items.front()).center());
    // Settle lets the page switch that the click starts finish before the caller looks for the
    // page's widgets.
    Settle();
}

void Click(QAbstractButton* button) {
    // Only a button the user could press is clicked; on failure the button's text names it.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    // The point is 8 pixels in from the left edge, halfway down the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

using testing::Properties;

class SheetPagesWindowTest : public ::testing::Test {
protected:
    // Starts the app and opens a new score, then inserts a staff; the Staff Properties sheet is
    // queued to be accepted before the command fires, so the insertion goes through.
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        view = testing::NewScoreView(h);
        ASSERT_NE(view, nullptr);
        doc = &view->View().GetDocument();
        testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
        h.App().Router().Action(appcmd::kInsertStaff)->trigger();
        Settle();
        // The staff is looked up only after Settle, because it exists only once the queued sheet
        // and the command have run.
        staff = FirstMusicStaff(*doc);
        ASSERT_NE(staff, nullptr);
    }
    void SelectStaff() {
        // Converts a point 20 logical units right of the staff's left edge and 20 less than its
        // top to device coordinates, then selects there; the assert requires that a staff
        // selection results.
        view->View().SelectStaffAt(
            view->View().LogicalToDevice(Point(staff->m_rect.left + 20, staff->m_rect.top - 20)));
        ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindStaffs);
    }
    void Undo() {
        // The key goes to the viewport as a user's press would; Settle lets the command finish
        // before the model is checked.
        QTest::keyClick(view->viewport(), Qt::Key_Z, Qt::ControlModifier);
        Settle();
    }
    void Redo() {
        QTest::keyClick(view->viewport(), Qt::Key_Y, Qt::ControlModifier);
        Settle();
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    CVantraDoc* doc = nullptr;
    CStaff* staff = nullptr;
};

TEST_F(SheetPagesWindowTest, FormatOptionsGivesAStaffBarNumbersAndATempoMarkInOneUndoStep) {
    ASSERT_EQ(staff->m_kind, CStaff::kKindPipe);
    // The exact options and notations text are kept so Undo and Redo can be compared against them.
    // Bit 0x10 must start clear, or setting it would change nothing.
    const uint32_t options = staff->m_options;
    ASSERT_FALSE(options & 0x10);
    const std::string notations = staff->m_titleText;
    SelectStaff();
    Properties(*view, [](QDialog& sheet) {
        ShowPage(sheet, "Format Options");
        auto* page = sheet.findChild<FormatOptionsPage*>();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isVisible());
        // A pipe staff: the drum boxes and slurs are off, the level beams on.
        EXPECT_FALSE(page->FlagBox(0x4)->isEnabled());
        EXPECT_FALSE(page->FlagBox(0x100)->isEnabled());
        EXPECT_TRUE(page->FlagBox(0x400)->isEnabled());
        EXPECT_FALSE(page->FlagBox(0x2000)->isVisible()) << "an application option in a staff sheet";
        // The Notations buttons show a picture each, 18 x 18, the two apart.
        const QImage tempo = page->TempoButton()->icon().pixmap(18).toImage();
        const QImage barNumber = page->BarNumberButton()->icon().pixmap(18).toImage();
        EXPECT_EQ(page->TempoButton()->iconSize(), QSize(18, 18));
        // Counts pixels whose alpha is over 128, that is more than half opaque; more than 10 such
        // pixels means the icon draws something and is not blank.
        const auto inked = [](const QImage& image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
            }
            return count;
        };
        EXPECT_GT(inked(tempo), 10);
        EXPECT_GT(inked(barNumber), 10);
        EXPECT_NE(tempo, barNumber);
        Click(page->FlagBox(0x10));  // Print bar numbers
        Click(page->TempoButton());
        EXPECT_EQ(page->NotationsEdit()->toPlainText(), "&[Tempo]");
        EXPECT_TRUE(page->NotationsEdit()->hasFocus()) << "the text goes on where the code went in";
    });
    // The sheet's OK adds the bar-number bit to the old options, keeping every other bit, and
    // stores the tempo code as the staff's text.
    EXPECT_EQ(staff->m_options, options | 0x10);
    EXPECT_EQ(staff->m_titleText, "&[Tempo]");
    EXPECT_TRUE(doc->IsModified());

    // One Undo restores both the option and the text, so both were recorded as a single step; Redo
    // brings both back.
    Undo();
    EXPECT_EQ(staff->m_options, options);
    EXPECT_EQ(staff->m_titleText, notations);
    Redo();
    EXPECT_EQ(staff->m_options, options | 0x10);
    EXPECT_EQ(staff->m_titleText, "&[Tempo]");
}

TEST_F(SheetPagesWindowTest, AltClickOnTempoWritesTheLongFormAndTypedLinesAreJoined) {
    SelectStaff();
    Properties(*view, [](QDialog& sheet) {
        ShowPage(sheet, "Format Options");
        auto* page = sheet.findChild<FormatOptionsPage*>();
        ASSERT_NE(page, nullptr);
        // With Alt held, the tempo button writes its long form. Return then starts a new line,
        // which the stored text shows as <br> before the bar-number code.
        QTest::mouseClick(page->TempoButton(), Qt::LeftButton, Qt::AltModifier);
        QTest::keyClick(page->NotationsEdit(), Qt::Key_Return);
        QTest::mouseClick(page->BarNumberButton(), Qt::LeftButton);
    });
    EXPECT_EQ(staff->m_titleText, "&[Tempo+<font face=VTSymbols size=6pt>%c</font> = %d]<br>&[Barno]");
}

TEST_F(SheetPagesWindowTest, TheAnnotationFontPageGivesTheStaffABiggerFontUntilUndone) {
    const FontSpec before = staff->m_fonts[CStaff::kFontAnnotation];
    const FontSpec chord = staff->m_fonts[CStaff::kFontChord];
    // The height must not already be -14, or the test would pass without the page doing anything;
    // the typed size 14 is expected back as height -14.
    ASSERT_NE(before.logFont.height, -14);
    SelectStaff();
    Properties(*view, [](QDialog& sheet) {
        ShowPage(sheet, "Annotation");
        auto* page = qobject_cast<FontPage*>(
            qobject_cast<TreePropertySheet*>(&sheet)->Page(qobject_cast<TreePropertySheet*>(&sheet)->ActivePage()));
        ASSERT_NE(page, nullptr);
        // The size typed into the size box over what it held.
        QLineEdit* size = page->SizeBox()->lineEdit();
        QTest::mouseClick(size, Qt::LeftButton);
        // Ctrl+A selects the old size so that the typed 14 replaces it rather than being appended.
        QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(size, "14");
        EXPECT_EQ(page->SizeBox()->currentText(), "14");
    });
    EXPECT_EQ(staff->m_fonts[CStaff::kFontAnnotation].logFont.height, -14);
    // The chord font is compared whole, which shows the sheet applied only the page that changed.
    EXPECT_EQ(staff->m_fonts[CStaff::kFontChord], chord) << "only the page that changed is applied";
    Undo();
    EXPECT_EQ(staff->m_fonts[CStaff::kFontAnnotation], before);
}

}  // namespace
}  // namespace vantra
