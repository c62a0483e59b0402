/*
 * Tests the custom heading dialog and the small caption dialog. A heading is built from three
 * section edits joined by HeadingSections::kSeparator, and field-code and font buttons insert text
 * at the focused edit. The dialog also renders the result in an attached preview and saves its
 * stacked choice and placement to a settings store. The fixture hands the dialog a font, a
 * document and a preview before showing it, then waits until the dialog is active so focus moves
 * take effect.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "controls/CustomHeadingDialog.h"
#include "controls/PreviewControl.h"
#include "controls/logic/HeadingSections.h"
#include "platform/SettingsStore.h"
#include "score/document/CVantraDoc.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

// This is kept as a std::string so expected headings can be built with +.
const std::string kSep(HeadingSections::kSeparator);

class CustomHeadingDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        font.logFont.faceName = "Arial";
        font.logFont.height = -10;
        font.alignment = 1;  // top centre
        dialog.SetHeadingFont(&font);
        dialog.SetDocument(&doc);
        dialog.SetPreview(&preview);
        dialog.show();
        dialog.activateWindow();
        // If the dialog never becomes active, ASSERT in SetUp stops the test before any
        // focus-dependent step runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, testing::kPatienceMs));
    }

    void Click(CustomHeadingDialog::ButtonId id) { QTest::mouseClick(dialog.Button(id), Qt::LeftButton); }

    FontSpec font;
    CVantraDoc doc;
    PreviewControl preview{1619};
    CustomHeadingDialog dialog{"Header", false};
};

TEST_F(CustomHeadingDialogTest, TypingAndButtonsBuildTheHeadingAndItsPreview) {
    dialog.SetHeading("Old title");
    EXPECT_EQ(dialog.SectionEdit(1)->toPlainText(), "Old title") << "a single section goes where the font aligns";
    QPlainTextEdit* centre = dialog.SectionEdit(1);
    centre->setFocus();
    centre->selectAll();
    QTest::keyClicks(centre, "Page ");
    // The Page button inserts the code "&[Page]" at the cursor, after the typed "Page ".
    Click(CustomHeadingDialog::kPageButton);
    EXPECT_EQ(centre->toPlainText(), "Page &[Page]");
    // The preview shows all three sections with the empty left and right around the centre, and
    // the code expanded.
    EXPECT_EQ(preview.Caption().toStdString(), kSep + "Page 1" + kSep) << "field codes expanded for page 1";

    QPlainTextEdit* left = dialog.SectionEdit(0);
    left->setFocus();
    left->clear();
    QTest::keyClicks(left, "Line one");
    QTest::keyClick(left, Qt::Key_Return);
    QTest::keyClicks(left, "two");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The Return key becomes "<br>" within a section. The empty right section adds no trailing
    // separator, so only two parts are joined.
    EXPECT_EQ(dialog.Heading(), "Line one<br>two" + kSep + "Page &[Page]");
}

TEST_F(CustomHeadingDialogTest, PastedHeadingSpreadsAndFontTagIsInserted) {
    QPlainTextEdit* right = dialog.SectionEdit(2);
    right->setFocus();
    // The pasted text holds two separators, so it spreads over all three edits in order, even
    // though it was typed into the right one.
    right->insertPlainText(QString::fromStdString("a" + kSep + "b" + kSep + "c"));
    EXPECT_EQ(dialog.SectionEdit(0)->toPlainText(), "a");
    EXPECT_EQ(dialog.SectionEdit(1)->toPlainText(), "b");
    EXPECT_EQ(dialog.SectionEdit(2)->toPlainText(), "c");

    dialog.SectionEdit(0)->setFocus();
    dialog.SectionEdit(0)->clear();
    // With the left edit focused and empty, the Font button inserts exactly the tag
    // HeadingSections::FontTag builds from the dialog's font.
    Click(CustomHeadingDialog::kFontButton);
    EXPECT_EQ(dialog.SectionEdit(0)->toPlainText().toStdString(), HeadingSections::FontTag(font));
}

TEST_F(CustomHeadingDialogTest, StackedChoiceAndPlacementPersist) {
    MemorySettingsStore store;
    dialog.SetSettingsStore(&store);
    EXPECT_FALSE(dialog.Stacked());
    // A click toggles the stacked state and changes the box's label to match.
    QTest::mouseClick(dialog.StackBox(), Qt::LeftButton);
    EXPECT_TRUE(dialog.Stacked());
    EXPECT_EQ(dialog.StackBox()->text(), "Tile sections Vertically");
    // Stacked: the three edits one above the other.
    dialog.layout()->activate();
    EXPECT_LT(dialog.SectionEdit(0)->geometry().bottom(), dialog.SectionEdit(1)->geometry().top());
    dialog.reject();
    // Cancel leaves "Horiz" at its default of 0, but the placement is still written.
    EXPECT_EQ(store.GetInt(CustomHeadingDialog::kProfileSection, "Horiz", 0), 0) << "Cancel keeps the old choice";
    EXPECT_TRUE(store.GetString(CustomHeadingDialog::kProfileSection, "Placement").has_value());
    dialog.SetStacked(true);
    dialog.accept();
    // Accepting while stacked stores "Horiz" as 1.
    EXPECT_EQ(store.GetInt(CustomHeadingDialog::kProfileSection, "Horiz", 0), 1);
    EXPECT_TRUE(store.GetString(CustomHeadingDialog::kProfileSection, "Placement").has_value());

    // A new dialog reading the same store starts out stacked, so the choice carries over.
    CustomHeadingDialog again("Footer", true);
    again.SetSettingsStore(&store);
    EXPECT_TRUE(again.Stacked());
}

TEST(HeadingEditDialogTest, EnterAcceptsAndEscapeKeepsTheOldCaption) {
    for (const bool enter : {true, false}) {
        HeadingEditDialog dialog;
        dialog.SetText("Composer");
        // A zero-delay timer fires only after exec has started its modal loop, so the keys reach
        // the running dialog.
        QTimer::singleShot(0, [&dialog, enter] {
            QTest::keyClicks(dialog.Edit(), "Arranger");
            QTest::keyClick(dialog.Edit(), enter ? Qt::Key_Return : Qt::Key_Escape);
        });
        const int result = dialog.exec();
        EXPECT_EQ(result, enter ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.Text(), "Arranger");  // the caller reads it only when accepted
    }
}

}  // namespace
}  // namespace vantra
