/*
 * Drives the preferences pages through Qt Test the way a user would: clicking samples, check boxes
 * and spin buttons, typing into fields, and sending Enter and Leave events for tips. Each test
 * then checks both the widgets and the values the page writes, either into its value records or
 * into a ConfigSettingsTable. Each test builds its own settings table, seeds the entries it
 * depends on, loads value structs from it and builds the page around them. Pages are usually shown
 * before the test acts on them, because several checks depend on visibility or on laid-out sizes.
 * The dialog that would block is answered inline through the page's runNewTimeSignature hook.
 * Painted output is captured with MeasuredRecording rather than read back from the screen.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "controls/ComboBoxSuper.h"
#include "controls/ContextIcons.h"
#include "controls/EditSpin.h"
#include "controls/PreviewControl.h"
#include "controls/SampleBox.h"
#include "controls/SuperTooltip.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/tests/EventWaits.h"
#include "prefs/FontPages.h"
#include "prefs/FormatPage.h"
#include "prefs/GeneralPage.h"
#include "prefs/HeadingsPage.h"
#include "prefs/NewTimeSignatureDialog.h"
#include "prefs/OptionPages.h"
#include "prefs/TreePropertySheet.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {
namespace {

// A minimal page that counts how often the sheet activates and applies it, so tests can tell which
// pages an Apply or OK reached. Its id is 0, and only its caption decides where it is filed in the
// tree.
class PlainPage : public PropertyPage {
public:
    explicit PlainPage(const QString& caption) : PropertyPage(0, caption) {}
    void OnSetActive() override { ++shown; }
    void OnApply() override { ++applied; }
    int shown = 0;
    int applied = 0;
};

// Searches the whole tree, nested items included, for an exact caption. It returns the first hit,
// or nullptr when nothing matches. The captions used here are unique, so the first hit is the only
// one.
QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

TEST(TreePropertySheetTest, CaptionsFilePagesUnderTheirBranches) {
    TreePropertySheet sheet(QStringLiteral("Test"));
    std::vector<PlainPage*> pages;
    // Captions use :: to nest. These seven give four top-level items (General, Fonts, Format and
    // Other), with Title and Staff under Fonts, Options under Format and Leaf under Other.
    for (const char* caption : {"General", "Fonts", "Fonts::Title", "Fonts::Staff", "Format", "Format::Options",
                                "Other::Leaf"}) {
        pages.push_back(new PlainPage(QString::fromUtf8(caption)));
        sheet.AddPage(pages.back());
    }
    QTreeWidget* tree = sheet.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    QTreeWidgetItem* fonts = FindItem(tree, QStringLiteral("Fonts"));
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->childCount(), 2);
    // A branch that is also a page (Fonts, Format) is expected to be open. Other exists only as
    // the parent of Other::Leaf and is expected to stay closed.
    EXPECT_TRUE(fonts->isExpanded());
    EXPECT_TRUE(FindItem(tree, QStringLiteral("Format"))->isExpanded());
    EXPECT_FALSE(FindItem(tree, QStringLiteral("Other"))->isExpanded());
    // Every page shows the tree's page picture; a branch without a page of
    // its own shows a folder.
    const QImage pagePicture = sheet.style()->standardIcon(QStyle::SP_FileIcon).pixmap(16).toImage();
    const QImage folderPicture = sheet.style()->standardIcon(QStyle::SP_DirIcon).pixmap(16).toImage();
    // The two pictures must differ, or the checks below could not tell a page from a folder.
    ASSERT_NE(pagePicture, folderPicture);
    for (const char* caption : {"General", "Fonts", "Title", "Staff", "Options", "Leaf"}) {
        EXPECT_EQ(FindItem(tree, QString::fromUtf8(caption))->icon(0).pixmap(16).toImage(), pagePicture) << caption;
    }
    EXPECT_EQ(FindItem(tree, QStringLiteral("Other"))->icon(0).pixmap(16).toImage(), folderPicture);

    // Page indices follow the order of AddPage, 0 to 6 here, so 9 is out of range and falls back
    // to 0.
    sheet.SetActivePage(9);
    EXPECT_EQ(sheet.ActivePage(), 0) << "an index the sheet has no page for shows the first";
    // The width is requested before the sheet is shown and must hold once the layout settles,
    // within 2 pixels. The qWaitFor result is discarded because the EXPECT_NEAR after it reports
    // any miss.
    sheet.SetTreeWidth(150);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, testing::kPatienceMs));
    static_cast<void>(QTest::qWaitFor([&] { return std::abs(sheet.Tree()->width() - 150) <= 2; }, testing::kPatienceMs));
    EXPECT_NEAR(sheet.Tree()->width(), 150, 2) << "the width asked for before the sheet showed";
    // Choosing a page in the tree shows it; a branch without a page says what to do.
    tree->setCurrentItem(FindItem(tree, QStringLiteral("Staff")));
    // Staff is the fourth page added, so selecting its item makes index 3 active and runs its
    // OnSetActive.
    EXPECT_EQ(sheet.ActivePage(), 3);
    EXPECT_GE(pages[3]->shown, 1);
    tree->setCurrentItem(FindItem(tree, QStringLiteral("Other")));
    // Selecting a branch that has no page puts a label in the stacked widget instead of a page.
    auto* stack = sheet.findChild<QStackedWidget*>();
    auto* hint = qobject_cast<QLabel*>(stack->currentWidget());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("Select a sub-page"));

    // A width changed after showing is read back through TreeWidth, and the sheet must stay at
    // least kMinWidth wide.
    sheet.SetTreeWidth(170);
    static_cast<void>(QTest::qWaitFor([&] { return std::abs(sheet.TreeWidth() - 170) <= 2; }, testing::kPatienceMs));
    EXPECT_NEAR(sheet.TreeWidth(), 170, 2);
    EXPECT_GE(sheet.width(), TreePropertySheet::kMinWidth);

    // Apply takes the active page only; OK takes every page.
    pages[1]->SetModified();
    ASSERT_TRUE(sheet.ApplyButton()->isEnabled());
    sheet.SetActivePage(1);
    QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(pages[1]->applied, 1);
    EXPECT_EQ(pages[0]->applied, 0);
    // accept() acts as OK and must apply every page at least once. Page 1 was already applied, so
    // its count may reach 2.
    sheet.accept();
    for (PlainPage* page : pages) EXPECT_GE(page->applied, 1);
}

// The title font record used by the font page tests. It has a face that is not installed, a
// negative height of 18, weight 800 and alignment 1, so the page must keep values it cannot match
// to an installed font.
FontSpec TitleRecord() {
    FontSpec r;
    r.logFont.faceName = "No Such Face";
    r.logFont.height = -18;
    r.logFont.weight = 800;
    r.alignment = 1;
    return r;
}

TEST(FontPageTest, SampleClicksChooseTheAlignmentAndEditsReachTheRecord) {
    ConfigSettingsTable table;
    FontSpec record = TitleRecord();
    FontPage page(811, QStringLiteral("Title"), record, 0x0000FF, table);
    page.resize(420, 360);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
    EXPECT_EQ(page.FaceBox()->currentText(), QStringLiteral("No Such Face")) << "a missing face is kept";
    EXPECT_EQ(page.StyleBox()->currentText(), QStringLiteral("Bold"));
    SampleBox* sample = page.Sample();
    // A click three pixels inside the sample's bottom-right corner chooses the Bottom-Right
    // alignment, which the record stores as 8.
    QTest::mouseClick(sample, Qt::LeftButton, {}, QPoint(sample->width() - 3, sample->height() - 3));
    EXPECT_EQ(page.AlignmentBox()->currentText(), QStringLiteral("Bottom-Right"));
    EXPECT_EQ(record.alignment, 8);

    // Selecting all first makes the typed 11 replace the old size. The record takes it as height
    // -11, keeping the negative sign of the original -18.
    page.SizeBox()->setFocus();
    page.SizeBox()->lineEdit()->selectAll();
    QTest::keyClicks(page.SizeBox()->lineEdit(), QStringLiteral("11"));
    EXPECT_EQ(record.logFont.height, -11);
    // Choosing Italic is expected to write weight 500 with italic set, while the unmatched face
    // name stays as it was.
    page.StyleBox()->setCurrentText(QStringLiteral("Italic"));
    EXPECT_EQ(record.logFont.weight, 500);
    EXPECT_EQ(record.logFont.italic, 1);
    EXPECT_EQ(record.logFont.faceName, "No Such Face");
    EXPECT_TRUE(page.IsFontChanged());
}

TEST(FontPageTest, HeaderPageHasNoAlignmentAndSavesNone) {
    ConfigSettingsTable table;
    FontSpec record = TitleRecord();
    // The record starts at alignment 5 so the test can see the Header page clear it to 0 instead
    // of keeping it.
    record.alignment = 5;
    FontPage page(811, QStringLiteral("Header"), record, 0, table);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
    EXPECT_FALSE(page.AlignmentBox()->isVisible());
    // On the Title page a click on the sample writes an alignment. Here neither that click nor a
    // style change may leave anything but 0.
    QTest::mouseClick(page.Sample(), Qt::LeftButton, {}, QPoint(2, 2));
    page.StyleBox()->setCurrentText(QStringLiteral("Regular"));
    EXPECT_EQ(record.alignment, 0);
}

TEST(FontTablePageTest, ThePreviewOptionIsWrittenAtOnce) {
    ConfigSettingsTable table;
    // Setting 13 starts at 0. The click on the page's first check box must write 1 into the table
    // at once, without any OnApply.
    table.SetSettingInt(13, 0, 0);
    FontTablePage page(814, table);
    auto* box = page.findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    EXPECT_EQ(table.GetSettingInt(13), 1);
}

// Ticking the preview option on the Fonts page and going to a font page
// shows the face names in their faces and the styles as they look;
// unticking it shows them plain again. The staff page never previews.
bool StyleDrawn(const QComboBox* styles, const QString& name, bool italic, bool bold) {
    // Looks up a style entry by name and compares the font stored in its FontRole data. A missing
    // name gives index -1, and the i >= 0 clause then makes the result false whatever font the
    // lookup returned.
    const int i = styles->findText(name);
    const QFont font = styles->itemData(i, Qt::FontRole).value<QFont>();
    return i >= 0 && font.italic() == italic && font.bold() == bold;
}

TEST(FontPageTest, ThePreviewOptionShowsFacesAndStylesAsTheyLook) {
    ConfigSettingsTable table;
    // All three pages share one table. The option ticked on the Fonts page is therefore what the
    // font pages read when they next become active.
    table.SetSettingInt(13, 0, 0);
    TreePropertySheet sheet(QStringLiteral("Preferences"));
    auto* fonts = new FontTablePage(814, table);
    FontSpec title = TitleRecord();
    FontSpec staff = TitleRecord();
    auto* titlePage = new FontPage(811, QStringLiteral("Title"), title, 0, table);
    auto* staffPage = new FontPage(811, QStringLiteral("Staff"), staff, 0, table);
    sheet.AddPage(fonts);
    sheet.AddPage(titlePage);
    sheet.AddPage(staffPage);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, testing::kPatienceMs));
    auto* faces = qobject_cast<ComboBoxSuper*>(titlePage->FaceBox());
    ASSERT_NE(faces, nullptr);
    auto show = [&](const char* caption) {
        sheet.Tree()->setCurrentItem(FindItem(sheet.Tree(), QString::fromUtf8(caption)));
    };

    // With the option off, the face list draws plain text, and even Bold Italic carries neither
    // italic nor bold in its FontRole font.
    show("Title");
    EXPECT_EQ(faces->GetDrawMode(), ComboBoxSuper::kText);
    EXPECT_TRUE(StyleDrawn(titlePage->StyleBox(), "Bold Italic", false, false));

    show("Fonts");
    auto* box = fonts->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    // The tick is made on the Fonts page. It only shows on Title after switching back there, which
    // runs Title's OnSetActive.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    show("Title");
    EXPECT_EQ(faces->GetDrawMode(), ComboBoxSuper::kFacePreview);
    EXPECT_TRUE(StyleDrawn(titlePage->StyleBox(), "Regular", false, false));
    EXPECT_TRUE(StyleDrawn(titlePage->StyleBox(), "Italic", true, false));
    EXPECT_TRUE(StyleDrawn(titlePage->StyleBox(), "Bold", false, true));
    EXPECT_TRUE(StyleDrawn(titlePage->StyleBox(), "Bold Italic", true, true));
    show("Staff");
    // On the Staff page only the Regular entry is checked.
    EXPECT_TRUE(StyleDrawn(staffPage->StyleBox(), "Regular", false, false));

    show("Fonts");
    // Unticking the option and returning to Title brings back plain text drawing for both lists.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    show("Title");
    EXPECT_EQ(faces->GetDrawMode(), ComboBoxSuper::kText);
    EXPECT_TRUE(StyleDrawn(titlePage->StyleBox(), "Bold Italic", false, false));
}

// One attempt at the new time signature dialog: the beats text to type, the note value to pick,
// and whether to press Add or cancel.
struct NewSignatureAnswer {
    const char* beats;
    const char* value;
    bool add;
};

// Answers the dialog as a user would: types the beats, picks the value, presses Add (or Cancel).
int Answer(NewTimeSignatureDialog& dialog, const std::vector<NewSignatureAnswer>& tries) {
    // Tries run in order against the same dialog. Each one clears the beats field first, so text
    // from a refused try does not carry over. A try with add set to false ends the run as Cancel
    // without calling accept.
    for (const NewSignatureAnswer& t : tries) {
        dialog.BeatsEdit()->clear();
        QTest::keyClicks(dialog.BeatsEdit(), QString::fromUtf8(t.beats));
        dialog.NoteValueBox()->setCurrentText(QString::fromUtf8(t.value));
        if (!t.add) return QDialog::Rejected;
        // A refused try leaves result() short of Accepted. It must then show a non-empty problem
        // text, and the loop moves on to the next try.
        dialog.accept();
        if (dialog.result() == QDialog::Accepted) return QDialog::Accepted;
        EXPECT_FALSE(dialog.Problem()->text().isEmpty()) << t.beats << "/" << t.value;
    }
    // When every try is refused, the run counts as Cancel.
    return QDialog::Rejected;
}

TEST(FormatPageTest, AddNewTimeSignatureRefusesBadInputAndCancelKeepsTheSignature) {
    ConfigSettingsTable table;
    FormatPageValues values = FormatPageValues::Load(table);
    const std::string before = values.timeSignature;
    int kind = 0;
    FormatPage page(values, &kind);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
    ComboBoxSuper* list = page.TimeSignatureBox();
    const QString shown = list->currentText();
    // Add new is always the last entry, so its index is count - 1.
    const int addNew = list->count() - 1;
    ASSERT_EQ(list->itemText(addNew), QStringLiteral("Add new"));

    // The hook replaces running the dialog modally, so the test answers it inline. Here 0/4,
    // empty/8 and 100/4 are each refused, and 7/8 is then cancelled.
    page.runNewTimeSignature = [](NewTimeSignatureDialog& d) {
        return Answer(d, {{"0", "4", true}, {"", "8", true}, {"100", "4", true}, {"7", "8", false}});
    };
    list->setCurrentIndex(addNew);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // test emits it to start the Add new path.
    emit list->activated(addNew);
    // After the cancel, the list goes back to the entry shown before and the stored signature is
    // unchanged.
    EXPECT_EQ(list->currentText(), shown);
    EXPECT_EQ(values.timeSignature, before);

    // A valid 5/8 on the first try must be accepted, selected, stored, added to the signature
    // list, and must mark the page modified.
    page.runNewTimeSignature = [](NewTimeSignatureDialog& d) { return Answer(d, {{"5", "8", true}}); };
    list->setCurrentIndex(addNew);
    emit list->activated(addNew);
    EXPECT_EQ(list->currentText(), QStringLiteral("5/8"));
    EXPECT_EQ(values.timeSignature, "5/8");
    EXPECT_NE(values.timeSignatureList.find("5/8"), std::string::npos);
    EXPECT_TRUE(page.IsModified());
}

// The dialog's two fields and their labels carry rich tips with titles,
// shown after the delay the page's tips use, and none while tips are off.
TEST(FormatPageTest, TheNewTimeSignatureDialogsTipsFollowThePagesSettings) {
    ConfigSettingsTable table;
    FormatPageValues values = FormatPageValues::Load(table);
    int kind = 0;
    FormatPage page(values, &kind);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
    ComboBoxSuper* list = page.TimeSignatureBox();
    const int addNew = list->count() - 1;
    // Sends Enter to bring up the tip over a widget and waits up to 300 ms for it, then reads its
    // title. It then sends Leave and hides the tip so the next probe starts with none showing. An
    // empty result means no tip came up.
    auto tipTitle = [](NewTimeSignatureDialog& d, QWidget* over) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(over, &enter);
        const bool shown = QTest::qWaitFor([&] { return d.Tooltip()->ShownTip() != nullptr; }, 300);
        const QString title = shown ? d.Tooltip()->ShownTip()->TitleLabel()->text() : QString();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(over, &leave);
        d.Tooltip()->HideTip();
        return title;
    };
    // Finds the label whose buddy is the given field, or returns nullptr.
    auto labelOf = [](NewTimeSignatureDialog& d, QWidget* field) -> QWidget* {
        for (QLabel* label : d.findChildren<QLabel*>()) {
            if (label->buddy() == field) return label;
        }
        return nullptr;
    };
    // A 20 ms delay fits well inside the 300 ms wait, and the dialog must report the same delay,
    // taken from the page.
    page.Tooltip()->Setup(20, SuperTipStyle::Rich);
    int runs = 0;
    page.runNewTimeSignature = [&](NewTimeSignatureDialog& d) {
        ++runs;
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d, testing::kPatienceMs));
        EXPECT_EQ(d.Tooltip()->Delay(), 20);
        EXPECT_TRUE(tipTitle(d, d.BeatsEdit()).contains("Beats Per Bar"));
        EXPECT_TRUE(tipTitle(d, d.NoteValueBox()).contains("Beat Size"));
        QWidget* beatsLabel = labelOf(d, d.BeatsEdit());
        QWidget* valueLabel = labelOf(d, d.NoteValueBox());
        EXPECT_NE(beatsLabel, nullptr);
        EXPECT_NE(valueLabel, nullptr);
        if (beatsLabel) { EXPECT_TRUE(tipTitle(d, beatsLabel).contains("Beats Per Bar")); }
        if (valueLabel) { EXPECT_TRUE(tipTitle(d, valueLabel).contains("Beat Size")); }
        // Returning Rejected leaves the page's signature as it was.
        return int(QDialog::Rejected);
    };
    list->setCurrentIndex(addNew);
    emit list->activated(addNew);
    EXPECT_EQ(runs, 1);

    // A delay of 0 turns tips off, so the same probe must now come back empty.
    page.Tooltip()->Setup(0, SuperTipStyle::Rich);
    page.runNewTimeSignature = [&](NewTimeSignatureDialog& d) {
        ++runs;
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d, testing::kPatienceMs));
        EXPECT_TRUE(tipTitle(d, d.BeatsEdit()).isEmpty()) << "tips are off";
        return int(QDialog::Rejected);
    };
    list->setCurrentIndex(addNew);
    emit list->activated(addNew);
    EXPECT_EQ(runs, 2);
}

TEST(FormatPageTest, KeyListFollowsTheScoreKind) {
    ConfigSettingsTable table;
    FormatPageValues values = FormatPageValues::Load(table);
    int kind = 0;
    FormatPage page(values, &kind);
    // The page is built but not shown. Before any OnSetActive, the key box is enabled and holds
    // the stored key.
    EXPECT_TRUE(page.KeyBox()->isEnabled()) << "the first showing keeps the stored key";
    // The page reads kind through the pointer each time it becomes active. Kind 1 forces the key
    // to None and disables the box.
    kind = 1;
    page.OnSetActive();
    EXPECT_EQ(page.KeyBox()->currentText(), QStringLiteral("None"));
    EXPECT_FALSE(page.KeyBox()->isEnabled());
    // Back at kind 0, the list shows D, which is stored as keyIndex 2, and the box is still
    // expected to be disabled.
    kind = 0;
    page.OnSetActive();
    EXPECT_EQ(page.KeyBox()->currentText(), QStringLiteral("D"));
    EXPECT_EQ(values.keyIndex, 2);
    EXPECT_FALSE(page.KeyBox()->isEnabled());
}

TEST(FormatOptionsPageTest, BoxesWriteTheFlagsWordAndTheSharpsFollowTheKeySignature) {
    ConfigSettingsTable table;
    // The flags word starts as 0x11, and setting 97 starts at 1.
    table.SetSettingInt(99, 0x1 | 0x10, 0);
    table.SetSettingInt(97, 1, 0);
    FormatOptionsValues values = FormatOptionsValues::Load(table);
    FormatOptionsPage page(values);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
    // The box for 0x1 is expected to be disabled and unticked even though its bit is set in the
    // stored word.
    EXPECT_FALSE(page.FlagBox(0x1)->isEnabled());
    EXPECT_FALSE(page.FlagBox(0x1)->isChecked());
    EXPECT_TRUE(page.FlagBox(0x10)->isChecked());
    QCheckBox* showKey = nullptr;
    QCheckBox* sharps = nullptr;
    // The two boxes are found by the control id each widget carries in its kControlIdProperty
    // property.
    for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
        const int id = box->property(ResizablePage::kControlIdProperty).toInt();
        if (id == 1569) showKey = box;
        if (id == 1570) sharps = box;
    }
    ASSERT_TRUE(showKey && sharps);
    // The sharps box stays disabled until the show-key box is ticked.
    EXPECT_FALSE(sharps->isEnabled());
    QTest::mouseClick(showKey, Qt::LeftButton, {}, QPoint(5, showKey->height() / 2));
    EXPECT_TRUE(sharps->isEnabled());
    // Starting from 0x11, the test ticks 0x400 and unticks 0x10. The expected word is 0x400,
    // because the disabled 0x1 box reads unticked and its bit is not written back either.
    QTest::mouseClick(page.FlagBox(0x400), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(page.FlagBox(0x10), Qt::LeftButton, {}, QPoint(5, 5));
    values.Apply(table);
    EXPECT_EQ(table.GetSettingInt(99), 0x400);
    EXPECT_EQ(table.GetSettingInt(97), 0);
}

TEST(SoundPageTest, MetronomeAndDrumSampleRulesShowOnThePage) {
    ConfigSettingsTable table;
    // Seeds the settings the page loads. Setting 108 holds 25, which comes back below as the
    // openness of the first sample.
    table.SetSettingInt(108, 25, 0);
    table.SetSettingInt(117, 1, 0);
    table.SetSettingInt(296, 0, 0);
    table.SetSettingInt(115, 0, 0);
    table.SetSettingInt(111, 0, 0);
    SoundPageValues values = SoundPageValues::Load(table);
    int kind = -1;
    // Library entries are a kind and a name separated by a tab. The page reports the current
    // sample's kind through the pointer, moving it from -1 to 0 for the first entry, a Pipes
    // sample.
    SoundPage page(values, {"Pipes\tChanter", "Drums\tSnare"}, {"Card"}, &kind);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(page.LeadInEdit()->isEnabled());
    // Ticking the metronome enables the lead-in field and fills it with 1.
    QTest::mouseClick(page.MetronomeBox(), Qt::LeftButton, {}, QPoint(5, page.MetronomeBox()->height() / 2));
    EXPECT_EQ(page.LeadInEdit()->text(), QStringLiteral("1"));
    EXPECT_TRUE(page.LeadInEdit()->isEnabled());
    EXPECT_EQ(values.metronomeSample, 0);
    // Unticking strict tempo turns the metronome off and disables it.
    QTest::mouseClick(page.StrictTempoBox(), Qt::LeftButton, {}, QPoint(5, page.StrictTempoBox()->height() / 2));
    EXPECT_FALSE(page.MetronomeBox()->isChecked());
    EXPECT_FALSE(page.MetronomeBox()->isEnabled());
    EXPECT_EQ(values.leadInBeats, 0);

    page.SampleBox()->setFocus();
    // Down moves to the Drums sample, kind 1, where openness reads 0 and is disabled. Up returns
    // to the Pipes sample, which shows 25 again and stores it.
    QTest::keyClick(page.SampleBox(), Qt::Key_Down);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(page.OpennessEdit()->text(), QStringLiteral("0"));
    EXPECT_FALSE(page.OpennessEdit()->isEnabled());
    QTest::keyClick(page.SampleBox(), Qt::Key_Up);
    EXPECT_EQ(page.OpennessEdit()->text(), QStringLiteral("25"));
    EXPECT_EQ(values.openness, 25);
}

// The sample lists show each sample's kind as a picture before its name, and
// the chosen item of each list (sample, metronome sample, output device) is
// drawn bold; the lists follow a sample added on the Samples page.
QImage ItemPicture(const QComboBox* list, int index) {
    // Renders an item's icon at 16 by 16 and converts it to ARGB32, so it can be compared pixel
    // for pixel with the expected kind's picture whatever format each pixmap used.
    return list->itemIcon(index).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool ItemBold(const QComboBox* list, int index) {
    // Reads bold from the FontRole data the page sets on the item. An item with no FontRole data
    // yields a default font, which is not bold.
    return list->itemData(index, Qt::FontRole).value<QFont>().bold();
}

TEST(SoundPageTest, SampleListsShowEachKindsPictureAndTheChosenItemBold) {
    ConfigSettingsTable table;
    table.SetSettingInt(111, 1, 0);
    table.SetSettingInt(117, 1, 0);
    table.SetSettingInt(296, 1, 0);
    table.SetSettingInt(297, 3, 0);
    table.SetSettingInt(107, 1, 0);
    SoundPageValues values = SoundPageValues::Load(table);
    int kind = -1;
    // The kinds here appear in the order Pipes, Drums, Other, so item i should show
    // ContextIcons::Picture(i).
    std::vector<std::string> library = {"Pipes\tChanter", "Drums\tSnare", "Other\tClick"};
    SoundPage page(values, library, {"Card"}, &kind);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
    for (QComboBox* list : {page.SampleBox(), page.MetronomeSampleBox()}) {
        ASSERT_EQ(list->count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(list->itemIcon(i).isNull()) << i;
            EXPECT_EQ(ItemPicture(list, i), ContextIcons::Picture(i).toImage().convertToFormat(QImage::Format_ARGB32))
                << "item " << i << " shows the picture of another kind";
        }
    }
    // Bold must mark the items the seeded settings chose: sample 1, metronome sample 2 and device
    // 1.
    EXPECT_TRUE(ItemBold(page.SampleBox(), 1));
    EXPECT_FALSE(ItemBold(page.SampleBox(), 0));
    EXPECT_TRUE(ItemBold(page.MetronomeSampleBox(), 2));
    EXPECT_FALSE(ItemBold(page.MetronomeSampleBox(), 0));
    EXPECT_TRUE(ItemBold(page.DeviceBox(), 1));
    EXPECT_FALSE(ItemBold(page.DeviceBox(), 0));

    // Choosing another default sample moves the bold to it.
    page.SampleBox()->setFocus();
    QTest::keyClick(page.SampleBox(), Qt::Key_Up);
    EXPECT_EQ(values.defaultSample, 0);
    EXPECT_TRUE(ItemBold(page.SampleBox(), 0));
    EXPECT_FALSE(ItemBold(page.SampleBox(), 1));
    page.DeviceBox()->setFocus();
    QTest::keyClick(page.DeviceBox(), Qt::Key_Up);
    EXPECT_EQ(values.outputDevice, 0);
    EXPECT_TRUE(ItemBold(page.DeviceBox(), 0));
    EXPECT_FALSE(ItemBold(page.DeviceBox(), 1));

    // A sample added meanwhile is offered the next time the page shows.
    page.SetSampleSource([&library] { return library; });
    library.push_back("Drums\tBass drum");
    page.OnSetActive();
    ASSERT_EQ(page.SampleBox()->count(), 4);
    // Only the part after the tab becomes the item text, and the Drums part selects picture 1.
    EXPECT_EQ(page.SampleBox()->itemText(3), QStringLiteral("Bass drum"));
    EXPECT_EQ(ItemPicture(page.SampleBox(), 3), ContextIcons::Picture(1).toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(page.MetronomeSampleBox()->count(), 4);
    // Reloading the list keeps the chosen default sample at index 0, still bold.
    EXPECT_EQ(page.SampleBox()->currentIndex(), 0);
    EXPECT_TRUE(ItemBold(page.SampleBox(), 0));
}

// Resting the pointer on an option of a Preferences page brings up its tip
// with the option's title: the playback options of the Sound page, the
// application-wide boxes of Format Options and the Custom buttons of the
// Headings page as much as the fields above them.
QWidget* ControlWithId(QWidget& page, int id) {
    // Returns the first descendant whose kControlIdProperty equals the id, or nullptr. Widgets
    // without the property read as 0, so 0 would match any of them.
    for (QWidget* w : page.findChildren<QWidget*>()) {
        if (w->property(ResizablePage::kControlIdProperty).toInt() == id) return w;
    }
    return nullptr;
}

// For each id, the control must be registered with the page's tooltip. An Enter event must then
// bring up, within the patience limit, a tip whose title contains the expected text. Leave and
// HideTip close each tip before the next probe. An ASSERT failure returns from this helper only,
// so the calling test moves on to its next page.
void ExpectTipsOnThePage(PropertyPage& page, const std::vector<std::pair<int, QString>>& tips) {
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
    page.Tooltip()->Setup(20, SuperTipStyle::Rich);
    for (const auto& [id, title] : tips) {
        QWidget* control = ControlWithId(page, id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(page.Tooltip()->HasTool(control)) << id;
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(control, &enter);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.Tooltip()->ShownTip() != nullptr; }, testing::kPatienceMs))
            << "no tip for " << id;
        EXPECT_TRUE(page.Tooltip()->ShownTip()->TitleLabel()->text().contains(title)) << id;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        page.Tooltip()->HideTip();
    }
}

TEST(PreferencesTipsTest, EveryOptionOfTheSoundFormatOptionsAndHeadingsPagesHasItsTip) {
    ConfigSettingsTable table;
    SoundPageValues sound = SoundPageValues::Load(table);
    int kind = 0;
    SoundPage soundPage(sound, {"Pipes\tChanter", "Drums\tSnare"}, {"Card"}, &kind);
    ExpectTipsOnThePage(soundPage, {{1542, "Play Sound"},
                                    {1799, "Gracenote Tempo"},
                                    {1800, "Tab Groups"},
                                    {1801, "Strict Tempo"},
                                    {1803, "Metronome"},
                                    {1804, "Metronome Sample"},
                                    {1805, "Lead-in Beats"},
                                    {1797, "Tempo"}});

    FormatOptionsValues format = FormatOptionsValues::Load(table);
    FormatOptionsPage formatPage(format);
    ExpectTipsOnThePage(formatPage, {{1585, "Classic Tooltip"},
                                     {1586, "Disable hot spots"},
                                     {1587, "Alternate Selection"},
                                     {1588, "Shade Selection"},
                                     {1834, "Disable Beam Hot Spots"},
                                     {1575, "Bar Numbers"}});

    HeadingsPageValues headings = HeadingsPageValues::ForPreferences(table);
    FontSpec header;
    FontSpec footer;
    HeadingsPage headingsPage(847, headings, nullptr, &header, &footer, Rect(150, 150, 150, 150), Size(2100, 2970));
    ExpectTipsOnThePage(headingsPage, {{1614, "Custom Header"}, {1615, "Custom Footer"}, {1616, "Predefined Header"}});
    // The Custom buttons show a page with the heading's band, each its own.
    auto* customHeader = headingsPage.findChild<QPushButton*>(QStringLiteral("customHeader"));
    auto* customFooter = headingsPage.findChild<QPushButton*>(QStringLiteral("customFooter"));
    ASSERT_TRUE(customHeader && customFooter);
    // Pixel 7,7 lies near the middle of the 16-pixel picture and must be fully opaque, showing
    // that the page drawing covers it.
    const QImage headerPicture = customHeader->icon().pixmap(16).toImage();
    EXPECT_FALSE(customHeader->icon().isNull());
    EXPECT_NE(headerPicture, customFooter->icon().pixmap(16).toImage());
    EXPECT_EQ(qAlpha(headerPicture.pixel(7, 7)), 255) << "the page is drawn";
}

// Resting the pointer on a field's label shows the field's tip, on every
// page whose fields stand beside labels.
QLabel* LabelWithText(QWidget& page, const QString& text) {
    // Compares a label's raw text exactly, so the leading spaces and & mnemonic markers in the
    // captions below must be written as they stand.
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (label->text() == text) return label;
    }
    return nullptr;
}

// Works like ExpectTipsOnThePage but enters through the label instead of the field, so each label
// must bring up its field's tip.
void ExpectLabelTips(PropertyPage& page, const std::vector<std::pair<QString, QString>>& tips) {
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
    page.Tooltip()->Setup(20, SuperTipStyle::Rich);
    for (const auto& [text, title] : tips) {
        QLabel* label = LabelWithText(page, text);
        ASSERT_NE(label, nullptr) << text.toStdString();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(label, &enter);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.Tooltip()->ShownTip() != nullptr; }, testing::kPatienceMs))
            << "no tip on the label " << text.toStdString();
        EXPECT_TRUE(page.Tooltip()->ShownTip()->TitleLabel()->text().contains(title)) << text.toStdString();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        page.Tooltip()->HideTip();
    }
}

TEST(PreferencesTipsTest, EachLabelShowsTheTipOfTheFieldItNames) {
    ConfigSettingsTable table;
    GeneralPageValues general = GeneralPageValues::Load(table);
    GeneralPage generalPage(general, nullptr);
    ExpectLabelTips(generalPage, {{" Tooltip help delay time", "Tooltip Delay Time"},
                                  {" Two key command delay time", "Two Key Timer"},
                                  {" MRU Tunes to load at startup", "Load Last Tunes"},
                                  {" Menu display format", "Menu Theme"},
                                  {" Highlight beat", "Beat Colour"},
                                  {"Language", "Default Language"}});

    FormatPageValues format = FormatPageValues::Load(table);
    int kind = 0;
    FormatPage formatPage(format, &kind);
    ExpectLabelTips(formatPage, {{" Top", "Top Margin"},
                                 {"Bottom", "Bottom Margin"},
                                 {" Left", "Left Margin"},
                                 {"Right", "Right Margin"},
                                 {" Default time signature", "Timesignature"},
                                 {" Bars to add to new staff line", "Bars to Add"}});

    SoundPageValues sound = SoundPageValues::Load(table);
    // An empty device list is enough here, since only labels are probed.
    SoundPage soundPage(sound, {"Pipes\tChanter"}, {}, &kind);
    ExpectLabelTips(soundPage, {{" Default sample", "Sound Sample"},
                                {" Openness of grace notes", "Open Gracing"},
                                {" Doubling Tempo", "Doubling Tempo"}});

    GracenotePageValues grace = GracenotePageValues::Load(table);
    GracenotesPage gracePage(grace);
    ExpectLabelTips(gracePage, {{" &Default gracenote value", "Gracenote Value"}, {" &4", "Shape 4"}});
}

// The spin buttons step by the page's steps and keep to its limits; typed
// values are taken as they are.
TEST(PreferencesSpinTest, SpinButtonsStepWithinTheLimitsAndTypedValuesStay) {
    ConfigSettingsTable table;
    GracenotePageValues grace = GracenotePageValues::Load(table);
    GracenotesPage gracePage(grace);
    gracePage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gracePage, testing::kPatienceMs));
    // Duration field 3 is expected to step by 5 within 1 to 2000: 1 up gives 6, 4 down stops at 1,
    // and both 1998 up and 2000 up stop at 2000.
    EditSpin* edit = gracePage.DurationEdit(3);
    auto click = [](QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); };
    const struct {
        const char* typed;
        bool up;
        const char* shown;
    } steps[] = {{"1", true, "6"}, {"4", false, "1"}, {"1998", true, "2000"}, {"2000", true, "2000"}};
    for (const auto& step : steps) {
        edit->setText(QString::fromUtf8(step.typed));
        click(step.up ? edit->UpButton() : edit->DownButton());
        EXPECT_EQ(edit->text(), QString::fromUtf8(step.shown)) << step.typed << (step.up ? " up" : " down");
    }
    EXPECT_EQ(grace.durations[3], 2000);
    edit->clear();
    // Typing bypasses the limits, so 5000 goes straight into durations[3].
    QTest::keyClicks(edit, QStringLiteral("5000"));
    EXPECT_EQ(grace.durations[3], 5000) << "only the spin keeps to the limits";

    GeneralPageValues general = GeneralPageValues::Load(table);
    GeneralPage generalPage(general, nullptr);
    generalPage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&generalPage, testing::kPatienceMs));
    EditSpin* delay = nullptr;
    for (EditSpin* spin : generalPage.findChildren<EditSpin*>()) {
        // The tooltip delay spin is the one carrying control id 1531.
        if (spin->property(ResizablePage::kControlIdProperty).toInt() == 1531) delay = spin;
    }
    ASSERT_NE(delay, nullptr);
    // One click up turns 1.5 into 1.7. Forty more clicks are enough to reach the top and stay at
    // 6.0, the value also stored in tooltipDelaySeconds.
    delay->setText(QStringLiteral("1.5"));
    click(delay->UpButton());
    EXPECT_EQ(delay->text(), QStringLiteral("1.7"));
    for (int i = 0; i < 40; ++i) click(delay->UpButton());
    EXPECT_EQ(delay->text(), QStringLiteral("6.0"));
    EXPECT_FLOAT_EQ(general.tooltipDelaySeconds, 6.0f);
}

TEST(HeadingsPageTest, TypedSeparatorsAndStoredHeadings) {
    ConfigSettingsTable table;
    HeadingsPageValues values = HeadingsPageValues::ForPreferences(table);
    FontSpec header;
    FontSpec footer;
    HeadingsPage page(847, values, nullptr, &header, &footer, Rect(150, 150, 150, 150), Size(2100, 2970));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
    QComboBox* combo = page.HeaderBox();
    const int itemsBefore = combo->count();
    combo->setFocus();
    combo->lineEdit()->clear();
    // keyClicks types a backslash followed by t. The field turns that pair into U+00B8, and the
    // values hold the same character as UTF-8.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Left\\tMiddle"));
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("Left") + QChar(0xB8) + QStringLiteral("Middle"));
    EXPECT_EQ(values.header.Current(), "Left\xC2\xB8Middle");
    // OnApply adds the new heading to the list, and values.Apply then writes it to setting 183.
    page.OnApply();
    EXPECT_EQ(combo->count(), itemsBefore + 1) << "the new heading joins the list";
    values.Apply(table);
    EXPECT_EQ(table.GetSettingString(183), "Left\xC2\xB8Middle");
}

// Each heading's list and Custom button sit in a box of their own above
// that heading's preview: the two previews no longer meet around the
// fields, where these read as written over the middle of one page.
TEST(HeadingsPageTest, EachHeadingsFieldsSitAboveItsOwnPreview) {
    ConfigSettingsTable table;
    HeadingsPageValues values = HeadingsPageValues::ForPreferences(table);
    FontSpec header;
    FontSpec footer;
    HeadingsPage page(853, values, nullptr, &header, &footer, Rect(150, 150, 150, 150), Size(2100, 2970));
    // Maps each widget's rectangle into page coordinates, so widgets in different boxes can be
    // compared.
    auto rectOf = [&page](QWidget* w) { return QRect(w->mapTo(&page, QPoint(0, 0)), w->size()); };
    // Checked both at the smallest size the layout allows and at a roomier 640 by 560.
    for (const QSize size : {page.minimumSizeHint(), QSize(640, 560)}) {
        page.resize(size);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
        // processEvents lets the layout settle after the resize, before any geometry is read.
        QApplication::processEvents();
        const std::pair<QComboBox*, PreviewControl*> headings[] = {{page.HeaderBox(), page.HeaderPreview()},
                                                                   {page.FooterBox(), page.FooterPreview()}};
        for (const auto& [list, preview] : headings) {
            EXPECT_LT(rectOf(list).bottom(), rectOf(preview).top()) << list->objectName().toStdString();
            EXPECT_EQ(list->parentWidget(), preview->parentWidget()) << "one box holds a heading's field and preview";
            EXPECT_GT(preview->height(), 20);
        }
        EXPECT_NE(page.HeaderPreview()->parentWidget(), page.FooterPreview()->parentWidget())
            << "the two previews never join into one page with fields over its middle";
    }
}

// The footer typed on the Headings page with a long right-hand part: the
// preview sets its parts apart as the print does, the centre part clear of
// the right one instead of drawn over it.
TEST(HeadingsPageTest, TheFootersPreviewSetsALongRightPartApartFromTheCentre) {
    ConfigSettingsTable table;
    HeadingsPageValues values = HeadingsPageValues::ForPreferences(table);
    FontSpec header;
    FontSpec footer;
    footer.logFont.faceName = "Arial";
    footer.logFont.height = 12;
    HeadingsPage page(853, values, nullptr, &header, &footer, Rect(150, 150, 150, 150), Size(2100, 2970));
    page.resize(640, 560);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
    QComboBox* combo = page.FooterBox();
    combo->setFocus();
    combo->lineEdit()->clear();
    // Backslash-t separates the three parts. The long right-hand part is the one that could reach
    // into the centre.
    QTest::keyClicks(combo->lineEdit(),
                     QStringLiteral("Left\\tCentre\\tthe Pipes and Drums of the Royal Burgh of Dunfermline"));
    QApplication::processEvents();
    PreviewControl* preview = page.FooterPreview();
    // Paints the preview offscreen. MeasuredRecording wraps a QtSurface on an image and records
    // each text call with its ink rectangle, so overlap is measured on what was drawn rather than
    // on widget geometry.
    QImage probe(preview->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface real(painter, QtSurface::DeviceMapping(*preview), false);
    MeasuredRecording drawing(real, QtSurface::DeviceMapping(*preview), false,
                              Size(preview->width(), preview->height()));
    preview->PaintOn(drawing);
    std::vector<Rect> centre, right;
    // Texts containing Centre belong to the centre part, and those with neither Centre nor Left to
    // the right part. Calls with empty ink draw nothing and are skipped.
    for (const auto& call : drawing.Texts()) {
        Rect ink = drawing.Ink(call).Normalized();
        if (ink.IsRectEmpty()) continue;
        if (call.text.find("Centre") != std::string::npos) {
            centre.push_back(ink);
        } else if (call.text.find("Left") == std::string::npos) {
            right.push_back(ink);
        }
    }
    ASSERT_FALSE(centre.empty());
    ASSERT_FALSE(right.empty());
    for (const Rect& c : centre) {
        for (const Rect& r : right) {
            Rect both;
            // IntersectRect returns true when the two rectangles overlap, so every pair of a
            // centre and a right rectangle must be disjoint.
            EXPECT_FALSE(both.IntersectRect(c, r))
                << "the centre part at " << c.left << "," << c.top << " is drawn over the right part at "
                << r.left << "," << r.top;
        }
    }
}

}  // namespace
}  // namespace vantra
