/*
 * Drives the document's property sheets through their real Qt widgets and checks what they write
 * back into the document and into the settings store. Each test builds a document with the
 * sheettest fixtures and queues the user's actions with WhenSheetShows. It then calls a
 * DocumentSheets Edit method, whose modal sheet runs the queued lambda; the lambda presses OK or
 * Cancel, so the Edit call returns and the test inspects the bar, staff, title or default format.
 * MemorySheetSettings keeps the remembered page and tree width for the whole test, so a second
 * sheet run sees what the first one stored.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <map>

#include "controls/ComboBoxSuper.h"
#include "controls/EditSpin.h"
#include "prefs/BarPages.h"
#include "prefs/FontPages.h"
#include "prefs/OptionPages.h"
#include "prefs/DocumentSheets.h"
#include "prefs/StaffPage.h"
#include "prefs/TitlePage.h"
#include "prefs/TreePropertySheet.h"
#include "prefs/logic/SheetSettings.h"
#include "prefs/logic/tests/SheetFixtures.h"
#include "score/layout/PageLayout.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

using sheettest::AddMusicStaff;
using sheettest::BarOf;

// Keeps every setting in one of two maps for the life of the fixture; a key never set reads as 0
// or an empty string, so a sheet starts from nothing but what SetUp seeds.
class MemorySheetSettings : public SheetSettings {
public:
    int GetInt(int n) const override {
        auto it = m_ints.find(n);
        return it != m_ints.end() ? it->second : 0;
    }
    std::string GetString(int n) const override {
        auto it = m_texts.find(n);
        return it != m_texts.end() ? it->second : std::string();
    }
    void SetInt(int n, int value) override { m_ints[n] = value; }
    void SetString(int n, const std::string& text) override { m_texts[n] = text; }

    // Public so tests can seed values and read back what the sheet stored; reading through
    // operator[] inserts a 0 for a missing key.
    std::map<int, int> m_ints;
    std::map<int, std::string> m_texts;
};

// Runs act on the sheet once it shows, then presses OK or Cancel.
void WhenSheetShows(std::function<void(TreePropertySheet&)> act, bool ok) {
    // A zero-delay timer fires only once an event loop runs, which is the modal sheet's loop
    // inside the Edit call, so this must be queued before that call blocks.
    QTimer::singleShot(0, [act = std::move(act), ok] {
        auto* sheet = qobject_cast<TreePropertySheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        sheet->activateWindow();
        // The sheet must be the active window before simulated key and mouse clicks are sent, or
        // they would go elsewhere.
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet, testing::kPatienceMs));
        act(*sheet);
        // The Edit methods return true after OK and false after Cancel, as every test checks.
        if (ok) {
            sheet->accept();
        } else {
            sheet->reject();
        }
    });
}

// Gives null when the current page is not a T, since qobject_cast yields null on a type mismatch;
// tests assert on it to check which page is showing.
template <typename T>
T* ActivePage(TreePropertySheet& sheet) {
    return qobject_cast<T*>(sheet.Page(sheet.ActivePage()));
}

void ClickItem(TreePropertySheet& sheet, const QString& text) {
    // Matches the caption exactly at any depth of the tree; a missing item fails with the caption
    // in the message.
    const QList<QTreeWidgetItem*> items = sheet.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    const QRect r = sheet.Tree()->visualItemRect(items.front());
    // Clicks the item's centre on the viewport as a user would, so the sheet's own selection
    // handling switches the page.
    QTest::mouseClick(sheet.Tree()->viewport(), Qt::LeftButton, {}, r.center());
}

void Click(QAbstractButton* button) {
    // Clicks 8 pixels in from the left edge at half the button's height rather than at its centre.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

class SheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Supplies the entries the time-signature combos offer, such as "6/8", which tests look up
        // by text.
        settings.m_texts[SheetSettings::kTimeSignatureList] = "C|\xC2\xB8" "C \xC2\xB8" "2/4\xC2\xB8" "3/4\xC2\xB8" "6/8\xC2\xB8" "Add new";
        // A nonzero tree width to start from; the first test checks that a positive width is
        // stored again after OK.
        settings.m_ints[SheetSettings::kTreeWidth] = 140;
    }
    // Each test builds its own DocumentSheets over these two, giving it the document and a pointer
    // to the settings.
    CVantraDoc doc;
    MemorySheetSettings settings;
};

TEST_F(SheetsTest, BarSheetRemembersItsPageAndAppliesBothPagesOnOk) {
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 2);
    CBar& bar = BarOf(staff, 0);
    bar.m_flags = CBar::kBarLineSingle;
    DocumentSheets sheets(doc, &settings, nullptr);
    WhenSheetShows([](TreePropertySheet& sheet) {
        // No page index is stored yet, and GetInt reads a missing key as 0, so the sheet opens on
        // its first page.
        ASSERT_EQ(sheet.ActivePage(), 0);
        auto* page = ActivePage<BarPage>(sheet);
        Click(page->Box(1640));  // show clef: also automatic bar size
        EXPECT_TRUE(page->Box(1638)->isChecked());
        page->BarLineCombo()->setCurrentIndex(CBar::kBarLineRightRepeat);
        ClickItem(sheet, "Symbols");
        auto* symbols = ActivePage<BarSymbolsPage>(sheet);
        ASSERT_NE(symbols, nullptr);
        Click(symbols->Box(4));  // D.S.
        Click(symbols->Box(7));  // al coda
        EXPECT_TRUE(symbols->Box(4)->isChecked());
    }, true);
    ASSERT_TRUE(sheets.EditBarProperties(bar));
    // Only the bits under 0xFF0000 are compared, so the bar-line and clef changes made on the
    // first page do not enter this check.
    EXPECT_EQ(bar.m_flags & 0xFF0000u, CBar::kFlagDalSegno | CBar::kFlagAlCoda);
    EXPECT_TRUE(bar.ShowsClef());
    EXPECT_TRUE(bar.IsAutoSize());
    EXPECT_EQ(bar.GetBarLineType(), CBar::kBarLineRightRepeat);
    EXPECT_TRUE(doc.IsModified());
    // The Symbols page, index 1, was the one showing when OK was pressed.
    EXPECT_EQ(settings.m_ints[SheetSettings::kBarSheetPage], 1);
    EXPECT_GT(settings.m_ints[SheetSettings::kTreeWidth], 0);

    // The next run opens on the page shown last.
    WhenSheetShows([](TreePropertySheet& sheet) { EXPECT_EQ(sheet.ActivePage(), 1); }, false);
    // The second run only checks the opening page and cancels, so the call returns false.
    EXPECT_FALSE(sheets.EditBarProperties(bar));
}

// The bar-line list shows each bar line's picture beside its name, and no
// two pictures are alike.
TEST_F(SheetsTest, BarLineListShowsThePictureOfEachBarLine) {
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 1);
    DocumentSheets sheets(doc, &settings, nullptr);
    WhenSheetShows([](TreePropertySheet& sheet) {
        QComboBox* list = ActivePage<BarPage>(sheet)->BarLineCombo();
        // Nine bar-line entries, each drawn at 18 by 17 pixels.
        ASSERT_EQ(list->count(), 9);
        EXPECT_EQ(list->iconSize(), QSize(18, 17));
        std::vector<QImage> pictures;
        for (int i = 0; i < list->count(); ++i) {
            SCOPED_TRACE(list->itemText(i).toStdString());
            const QIcon icon = list->itemIcon(i);
            ASSERT_FALSE(icon.isNull());
            pictures.push_back(icon.pixmap(QSize(18, 17)).toImage());
            // Compares the newest picture with every earlier one, so the nine entries give 36
            // comparisons in all; j names the entry it matched.
            for (size_t j = 0; j + 1 < pictures.size(); ++j) EXPECT_NE(pictures[j], pictures.back()) << j;
        }
    }, false);
    EXPECT_FALSE(sheets.EditBarProperties(BarOf(staff, 0)));
}

// "None" heads the bar's time-signature list: chosen (Home in the list) it
// hides the signature and keeps the bar's 6/8 count; the sheet opens on it
// again, and choosing 6/8 shows the signature once more.
TEST_F(SheetsTest, BarTimeSignatureNoneKeepsTheCountAndSixEightShowsItAgain) {
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 1);
    CBar& bar = BarOf(staff, 0);
    bar.m_timeSigKind = kTimeSigSixEight;
    bar.SetTimeSignature(6, 8);
    bar.SetShowTimeSignature(true);
    // Kept so the test can show that choosing "None" leaves the bar's length untouched.
    const int capacity = bar.m_capacity;
    DocumentSheets sheets(doc, &settings, nullptr);
    WhenSheetShows([](TreePropertySheet& sheet) {
        auto* page = ActivePage<BarPage>(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->TimeCombo()->itemText(0), "None");
        EXPECT_EQ(page->TimeCombo()->currentText(), "6/8");
        page->TimeCombo()->setFocus();
        // Home moves the focused combo to its first entry, "None".
        QTest::keyClick(page->TimeCombo(), Qt::Key_Home);
        EXPECT_EQ(page->TimeCombo()->currentText(), "None");
    }, true);
    ASSERT_TRUE(sheets.EditBarProperties(bar));
    // The kind becomes none while the 6/8 count and the capacity stay as they were, so the bar
    // keeps its length and draws no signature.
    EXPECT_EQ(bar.m_timeSigKind, kTimeSigNone);
    EXPECT_EQ(bar.m_beats, 6);
    EXPECT_EQ(bar.m_beatUnit, 8);
    EXPECT_EQ(bar.m_capacity, capacity);
    EXPECT_FALSE(bar.DrawsTimeSignature());

    WhenSheetShows([](TreePropertySheet& sheet) {
        auto* page = ActivePage<BarPage>(sheet);
        ASSERT_NE(page, nullptr);
        // The combo shows "None" from the bar's kind, although the bar still holds 6 over 8.
        EXPECT_EQ(page->TimeCombo()->currentText(), "None");
        page->TimeCombo()->setCurrentIndex(page->TimeCombo()->findText("6/8"));
    }, true);
    ASSERT_TRUE(sheets.EditBarProperties(bar));
    EXPECT_EQ(bar.m_timeSigKind, kTimeSigSixEight);
    EXPECT_TRUE(bar.DrawsTimeSignature());
}

// The staff sheet offers "None" too: the format it sets keeps its count.
TEST_F(SheetsTest, StaffTimeSignatureNoneGoesIntoTheFormat) {
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 1);
    // A 9/8 default format, so the test can see that choosing "None" changes only the kind.
    doc.m_defaultFormat.timeSigKind = kTimeSigNineEight;
    doc.m_defaultFormat.beats = 9;
    doc.m_defaultFormat.beatUnit = 8;
    DocumentSheets sheets(doc, &settings, nullptr);
    WhenSheetShows([](TreePropertySheet& sheet) {
        auto* page = ActivePage<StaffPage>(sheet);
        ASSERT_NE(page, nullptr);
        page->TimeCombo()->setCurrentIndex(page->TimeCombo()->findText("None"));
    }, true);
    ASSERT_TRUE(sheets.EditStaffProperties(staff, false));
    // Choosing a signature marks the time signature for applying, even when the choice is "None".
    EXPECT_TRUE(doc.m_formatApplyMask & PageLayout::kApplyTimeSignature);
    EXPECT_EQ(doc.m_defaultFormat.timeSigKind, kTimeSigNone);
    EXPECT_EQ(doc.m_defaultFormat.beats, 9);
    EXPECT_EQ(doc.m_defaultFormat.beatUnit, 8);
}

TEST_F(SheetsTest, CancelChangesNothing) {
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 1);
    CBar& bar = BarOf(staff, 0);
    // Taken before the sheet runs, so the check after Cancel compares against the untouched flags.
    const uint32_t flags = bar.m_flags;
    DocumentSheets sheets(doc, &settings, nullptr);
    WhenSheetShows([](TreePropertySheet& sheet) { Click(ActivePage<BarPage>(sheet)->Box(1640)); }, false);
    EXPECT_FALSE(sheets.EditBarProperties(bar));
    EXPECT_EQ(bar.m_flags, flags);
    // A title staff added afterwards runs a second cancelled sheet; IsModified staying false
    // covers both runs.
    CStaff& title = *doc.AddStaff(std::make_unique<CStaff>());
    title.m_flags = CStaff::kFlagTitle;
    title.m_titleText = "Kept";
    WhenSheetShows([](TreePropertySheet& sheet) {
        QTest::keyClicks(ActivePage<TitlePage>(sheet)->TitleEdit(), "Lost");
    }, false);
    EXPECT_FALSE(sheets.EditTitleProperties(title));
    EXPECT_EQ(title.m_titleText, "Kept");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SheetsTest, TitleTypedOnTwoLinesWithComposerAlignment) {
    CStaff& title = *doc.AddStaff(std::make_unique<CStaff>());
    title.m_flags = CStaff::kFlagTitle;
    title.m_categoryText = "PIOBAIREACHD";
    // Overwritten on OK: the height typed as "8.5" comes back as 85, ten times the typed number.
    title.m_lineSpace = 200.0f;
    DocumentSheets sheets(doc, &settings, nullptr);
    WhenSheetShows([](TreePropertySheet& sheet) {
        auto* page = ActivePage<TitlePage>(sheet);
        // The staff's own category leads the category list and is selected.
        EXPECT_EQ(page->CategoryCombo()->itemText(0), "PIOBAIREACHD");
        EXPECT_EQ(page->CategoryCombo()->currentIndex(), 0);
        QTest::keyClicks(page->TitleEdit(), "The Brave");
        // Return in the title edit starts a second line, which the title text stores as "<br>".
        QTest::keyClick(page->TitleEdit(), Qt::Key_Return);
        QTest::keyClicks(page->TitleEdit(), "Highlander");
        // Clicking into the composer edit makes the composer's font the current one, so the
        // alignment button below applies to it and the title keeps alignment 0.
        QTest::mouseClick(page->ComposerEdit()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClicks(page->ComposerEdit(), "J. Smith");
        Click(page->AlignmentButton(8));
        EXPECT_EQ(page->CurrentFont(), TitleSheet::kComposerFont);
        page->CategoryCombo()->setCurrentIndex(page->CategoryCombo()->findText("REEL"));
        page->HeightEdit()->setText("8.5");
    }, true);
    ASSERT_TRUE(sheets.EditTitleProperties(title));
    EXPECT_EQ(title.m_titleText, "The Brave<br>Highlander");
    EXPECT_EQ(title.m_composerText, "J. Smith");
    EXPECT_EQ(title.m_categoryText, "REEL");
    EXPECT_EQ(title.m_fonts[CStaff::kFontComposer].alignment, 8);
    EXPECT_EQ(title.m_fonts[CStaff::kFontTitle].alignment, 0);
    EXPECT_FLOAT_EQ(title.m_lineSpace, 85.0f);
}

TEST_F(SheetsTest, StaffSheetSetsTheDefaultsAndTheMask) {
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindOther, 2);
    // With a key word of 0x10, choosing entry 1 is expected to leave 0x11 in the default format.
    staff.m_key = 0x10;
    DocumentSheets sheets(doc, &settings, nullptr);
    WhenSheetShows([](TreePropertySheet& sheet) {
        auto* page = ActivePage<StaffPage>(sheet);
        EXPECT_FALSE(page->Box(1630)->isEnabled());  // one staff: no multiple parts
        EXPECT_TRUE(page->KeyCombo()->isEnabled());
        page->TimeCombo()->setCurrentIndex(page->TimeCombo()->findText("6/8"));
        page->KeyCombo()->setCurrentIndex(1);  // G
        Click(page->Box(1631));                // page break
    }, true);
    ASSERT_TRUE(sheets.EditStaffProperties(staff, false));
    // Exactly three apply bits, one for each kind of change made: time signature, key, and the
    // page-break flag.
    EXPECT_EQ(doc.m_formatApplyMask,
              PageLayout::kApplyTimeSignature | PageLayout::kApplyKeyAndKind | PageLayout::kApplyStaffFlags);
    EXPECT_EQ(doc.m_defaultFormat.beats, 6);
    EXPECT_EQ(doc.m_defaultFormat.beatUnit, 8);
    EXPECT_EQ(doc.m_defaultFormat.key, 0x11);
    EXPECT_TRUE(doc.m_defaultFormat.staffFlags & CStaff::kFlagPageBreak);
}

TEST_F(SheetsTest, DrumStaffOpensWithNoKey) {
    CStaff& drum = AddMusicStaff(doc, CStaff::kKindDrum, 1);
    // A key of 0 shows as "None", and the key combo stays disabled for a drum staff.
    drum.m_key = 0;
    DocumentSheets sheets(doc, &settings, nullptr);
    WhenSheetShows([](TreePropertySheet& sheet) {
        auto* page = ActivePage<StaffPage>(sheet);
        EXPECT_EQ(page->KeyCombo()->itemText(0), "None");
        EXPECT_EQ(page->KeyCombo()->currentIndex(), 0);
        EXPECT_FALSE(page->KeyCombo()->isEnabled());
        EXPECT_TRUE(page->Box(1630)->isEnabled());  // several staffs selected
    }, false);
    EXPECT_FALSE(sheets.EditStaffProperties(drum, true));
    // A cancelled staff sheet sets no apply bits.
    EXPECT_EQ(doc.m_formatApplyMask, 0u);
}

// Every page of a sheet: a label's mnemonic is drawn underlined only with a
// buddy to take the focus; without one Qt draws the ampersand itself.
void ExpectNoDrawnAmpersands(TreePropertySheet& sheet) {
    for (int i = 0; i < sheet.PageCount(); ++i) {
        for (QLabel* label : sheet.Page(i)->findChildren<QLabel*>()) {
            // Escaped ampersands ("&&") are removed first, so only a lone ampersand counts as a
            // mnemonic; rich-text labels are skipped, since there an ampersand belongs to the
            // markup.
            const QString text = QString(label->text()).remove(QStringLiteral("&&"));
            if (!text.contains('&') || label->textFormat() == Qt::RichText) continue;
            // The failure names the page's caption and the label's text.
            EXPECT_NE(label->buddy(), nullptr) << sheet.Page(i)->Caption().toStdString() << ": "
                                               << label->text().toStdString();
        }
    }
}

TEST_F(SheetsTest, TitleFontPagesChangeTheTitleFontsAndKeepTheAlignmentsSetOnTheTitlePage) {
    CStaff& title = *doc.AddStaff(std::make_unique<CStaff>());
    title.m_flags = CStaff::kFlagTitle;
    title.m_lineSpace = 200.0f;
    title.m_fonts[CStaff::kFontTitle].logFont.faceName = "Liberation Serif";
    title.m_fonts[CStaff::kFontTitle].logFont.weight = 500;
    title.m_fonts[CStaff::kFontComposer].alignment = 0;
    // A copy of the category font, to show it is untouched by changes on the other font pages.
    const FontSpec category = title.m_fonts[CStaff::kFontCategory];
    DocumentSheets sheets(doc, &settings, nullptr);
    WhenSheetShows([](TreePropertySheet& sheet) {
        ExpectNoDrawnAmpersands(sheet);
        auto* page = ActivePage<TitlePage>(sheet);
        ASSERT_NE(page, nullptr);
        QTest::mouseClick(page->ComposerEdit()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        Click(page->AlignmentButton(8));
        ClickItem(sheet, "Composer");
        auto* composer = ActivePage<FontPage>(sheet);
        ASSERT_NE(composer, nullptr);
        // The alignment set on the title page shows on the Composer font page before OK, so both
        // pages work on the same pending font.
        EXPECT_EQ(composer->AlignmentBox()->currentIndex(), 8) << "the title page's alignment shows here";
        Click(composer->findChildren<QCheckBox*>().at(1));  // Underline
        ClickItem(sheet, "Title");
        auto* titleFont = ActivePage<FontPage>(sheet);
        ASSERT_NE(titleFont, nullptr);
        titleFont->StyleBox()->setFocus();
        // End picks the last style; after OK the test expects weight 800 and italic, while the
        // face name stays as it was.
        QTest::keyClick(titleFont->StyleBox(), Qt::Key_End);  // Bold Italic
        EXPECT_EQ(titleFont->StyleBox()->currentText(), "Bold Italic");
    }, true);
    ASSERT_TRUE(sheets.EditTitleProperties(title));
    const FontSpec& titleFont = title.m_fonts[CStaff::kFontTitle];
    EXPECT_EQ(titleFont.logFont.weight, 800);
    EXPECT_TRUE(titleFont.logFont.italic);
    EXPECT_EQ(titleFont.logFont.faceName, "Liberation Serif");
    EXPECT_EQ(title.m_fonts[CStaff::kFontComposer].alignment, 8);
    EXPECT_TRUE(title.m_fonts[CStaff::kFontComposer].logFont.underline);
    EXPECT_EQ(title.m_fonts[CStaff::kFontCategory], category);
}

// The bar's own tempo on the Sound page; reopened, the sheet offers the
// staff's settings back, and taking them makes the bar play as its staff.
TEST_F(SheetsTest, BarSoundPageGivesABarItsOwnTempoAndSetToStaffTakesItBack) {
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 2);
    staff.m_tempo = 80;
    staff.m_beating = 50;
    staff.m_instrument = 1;
    CBar& bar = BarOf(staff, 1);
    // The bar starts with its staff's sound settings, so the staff-settings button opens disabled.
    bar.CopyStaffSoundSettings();
    DocumentSheets sheets(doc, &settings, nullptr);
    // Gives the Sound page its sample list, two tab-separated entries.
    sheets.SetSampleDescriptions({"Pipes\tHighland pipes", "Drums\tSnare"});
    WhenSheetShows([](TreePropertySheet& sheet) {
        ExpectNoDrawnAmpersands(sheet);
        ClickItem(sheet, "Sound");
        auto* page = ActivePage<SoundPage>(sheet);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->StaffSettingsButton()->isVisible());
        EXPECT_FALSE(page->StaffSettingsButton()->isEnabled()) << "the bar plays as its staff";
        EXPECT_EQ(page->TempoEdit()->text(), "80");
        page->TempoEdit()->selectAll();
        QTest::keyClicks(page->TempoEdit(), "96");
        // Once the tempo differs from the staff's, the button is offered.
        EXPECT_TRUE(page->StaffSettingsButton()->isEnabled());
    }, true);
    ASSERT_TRUE(sheets.EditBarProperties(bar));
    // Only the low byte of the stored tempo is compared.
    EXPECT_EQ(bar.m_tempo & 0xFF, 96);
    EXPECT_TRUE(bar.HasOwnSettings());
    EXPECT_EQ(bar.m_instrument, 1) << "the sample stays";
    EXPECT_EQ(bar.m_beating, 50);
    // The other bar keeps playing as its staff.
    EXPECT_FALSE(BarOf(staff, 0).HasOwnSettings());

    WhenSheetShows([](TreePropertySheet& sheet) {
        auto* page = ActivePage<SoundPage>(sheet);
        // The remembered page brings the second run straight to the Sound page.
        ASSERT_NE(page, nullptr) << "the sheet opens on the page shown last";
        ASSERT_TRUE(page->StaffSettingsButton()->isEnabled()) << "the bar has settings of its own";
        // The button puts the staff's tempo of 80 back into the edit and disables itself again.
        QTest::mouseClick(page->StaffSettingsButton(), Qt::LeftButton);
        EXPECT_EQ(page->TempoEdit()->text(), "80");
        EXPECT_FALSE(page->StaffSettingsButton()->isEnabled());
    }, true);
    ASSERT_TRUE(sheets.EditBarProperties(bar));
    EXPECT_EQ(bar.m_tempo, staff.m_tempo);
    EXPECT_FALSE(bar.HasOwnSettings());
}

// A drum staff's Format Options page: the pipe options are off, the drum
// ones on; the Sound page's pipe sample makes it a pipe staff, and the
// page, shown again, clears the drum options it no longer offers.
TEST_F(SheetsTest, StaffFormatOptionsFollowTheScoreTypeTheSoundPageChooses) {
    CStaff& drum = AddMusicStaff(doc, CStaff::kKindDrum, 1);
    drum.m_key = 0;
    // Two option bits: 0x4 is expected to be cleared once the staff turns to pipes, and 0x80 to
    // survive.
    drum.m_options = 0x4 | 0x80;
    // The second of the two sample descriptions set below; Up then moves to the first.
    drum.m_instrument = 2;
    DocumentSheets sheets(doc, &settings, nullptr);
    sheets.SetSampleDescriptions({"Pipes\tHighland pipes", "Drums\tSnare"});
    WhenSheetShows([](TreePropertySheet& sheet) {
        ExpectNoDrawnAmpersands(sheet);
        ClickItem(sheet, "Format Options");
        auto* format = ActivePage<FormatOptionsPage>(sheet);
        ASSERT_NE(format, nullptr);
        EXPECT_FALSE(format->ShowKeyBox()->isEnabled());
        EXPECT_FALSE(format->SharpsBox()->isEnabled());
        EXPECT_TRUE(format->FlagBox(0x4)->isEnabled());
        EXPECT_TRUE(format->FlagBox(0x4)->isChecked());
        ClickItem(sheet, "Sound");
        auto* sound = ActivePage<SoundPage>(sheet);
        ASSERT_NE(sound, nullptr);
        // A staff's Sound page has no such button at all, so the pointer is null.
        EXPECT_FALSE(sound->StaffSettingsButton()) << "a staff's Sound page has no staff to go back to";
        sound->SampleBox()->setFocus();
        QTest::keyClick(sound->SampleBox(), Qt::Key_Up);  // the pipes
        ClickItem(sheet, "Format Options");
        // The Format Options page, shown again, already follows the sample chosen on the Sound
        // page before OK.
        EXPECT_TRUE(format->ShowKeyBox()->isEnabled());
        EXPECT_FALSE(format->FlagBox(0x4)->isEnabled());
        EXPECT_FALSE(format->FlagBox(0x4)->isChecked()) << "a pipe staff has no five-line drum staff";
        EXPECT_TRUE(format->FlagBox(0x80)->isChecked()) << "only the two drum-staff options are cleared";
    }, true);
    ASSERT_TRUE(sheets.EditStaffProperties(drum, false));
    EXPECT_EQ(doc.m_defaultFormat.kind, CStaff::kKindPipe);
    // Of the two option bits, only 0x80 reaches the document's format flags.
    EXPECT_EQ(doc.m_formatFlags, 0x80u);
    EXPECT_TRUE(doc.m_formatApplyMask & PageLayout::kApplyOptions);
    EXPECT_TRUE(doc.m_formatApplyMask & PageLayout::kApplyInstrument);
}

}  // namespace
}  // namespace vantra
