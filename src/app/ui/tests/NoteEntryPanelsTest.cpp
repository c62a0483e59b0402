// The note-entry tools used with the mouse and the keys as a piper would:
// the staff panel's tempo box, the instrument panel's duration toggles and
// hover feedback, the Keyboard page's check of a command string and the
// pictures of the keyboard-map display.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "collection/CCollectionDoc.h"
#include "collection/KeyboardMapTable.h"
#include "collection/ui/CollectionTableModel.h"
#include "collection/ui/CollectionView.h"
#include "controls/ComboBoxSuper.h"
#include "controls/ContextIcons.h"
#include "controls/ListBoxButtonStrip.h"
#include "controls/ListBoxEx.h"
#include "controls/SuperTooltip.h"
#include "input/KeyboardMapFile.h"
#include "input/ui/InstrumentPanel.h"
#include "input/ui/KeyboardPage.h"
#include "platform/qt/tests/EventWaits.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/DrawSettings.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/ui/ShortcutPanelsWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

// A new score with one staff of pipe music, its window up and the shortcut
// pane showing that staff.
struct PanelScore {
    explicit PanelScore(AppHarness& h) {
        view = testing::NewScoreWithStaff(h);
        doc = &view->View().GetDocument();
        staff = doc->m_staffs.GetHead();
        panels = h.App().Frame()->ShortcutPanels();
        h.App().UpdateUi();
        Settle();
    }

    ScoreViewWidget* view = nullptr;
    CVantraDoc* doc = nullptr;
    CStaff* staff = nullptr;
    ShortcutPanelsWidget* panels = nullptr;
};

// The note panel's list of note shapes names the values as the user chose
// (American names here) and shows each gracenote shape with its length.
TEST(NoteEntryPanelsTest, TheNotePanelsShapesShowTheUsersNamesAndGracenoteLengths) {
    AppHarness h;
    h.settings = {{6, "1"}};
    ASSERT_TRUE(h.Start({}));
    PanelScore score(h);
    ASSERT_NE(score.view, nullptr);
    ASSERT_NE(testing::FocusViewWindow(score.view), nullptr);
    testing::TypeKeys(score.view->viewport(), "Ctrl+8 A");
    h.App().UpdateUi();
    Settle();
    ASSERT_NE(score.view->View().CurrentNote(), nullptr) << "the note typed is the current note";
    auto* shapes = score.panels->findChild<QComboBox*>("NoteShape");
    ASSERT_NE(shapes, nullptr);
    ASSERT_EQ(shapes->count(), 16) << "six values and ten gracenote shapes";
    EXPECT_EQ(shapes->itemText(0), "Whole");
    EXPECT_EQ(shapes->itemText(3), "Eighth");
    const auto& lengths = DrawSettings::Current().graceTable;
    ASSERT_GT(lengths[0], 0);
    EXPECT_EQ(shapes->itemText(6), QString("Gracenote 0 - %1").arg(lengths[0]));
    EXPECT_EQ(shapes->itemText(9), QString("Gracenote 3 - %1").arg(lengths[3]));
}

// The help bubble of the staff panel's "Multiple parts" box lies over the
// fields below it, Tempo and Sample among them. It goes as a tooltip goes:
// when the mouse, having passed over the bubble, moves on to the score; at
// the next key; when a dialog opens. (It stayed on screen through all of
// them: nothing but a move off the box itself put it away.)
TEST(NoteEntryPanelsTest, TheHelpBubbleGoesOnAKeyAMouseMoveAwayAndADialog) {
    AppHarness h;
    h.settings = {{129, "200"}, {130, "0"}};  // tips after 200 ms, rich
    ASSERT_TRUE(h.Start({}));
    PanelScore s(h);
    ASSERT_NE(s.view, nullptr);
    MainFrame* window = h.App().Frame();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testing::kPatienceMs));
    auto* parts = s.panels->findChild<QWidget*>("StaffMultipleParts");
    auto* tempo = s.panels->findChild<QWidget*>("StaffTempo");
    ASSERT_TRUE(parts && tempo);
    SuperTooltip* tips = s.panels->Tooltip();
    // The mouse from the score onto the box, resting there until its bubble shows.
    const auto showBubble = [&]() -> SuperTipFrame* {
        QTest::mouseMove(s.view->viewport(), s.view->viewport()->rect().center());
        Settle();
        QTest::mouseMove(parts, QPoint(8, parts->height() / 2));
        static_cast<void>(QTest::qWaitFor([&] { return tips->ShownTip() != nullptr; }, testing::kPatienceMs));
        return tips->ShownTip();
    };

    SuperTipFrame* bubble = showBubble();
    ASSERT_NE(bubble, nullptr) << "no bubble for Multiple parts";
    EXPECT_TRUE(bubble->TitleLabel()->text().contains("Multiple parts"));
    const QRect over = bubble->geometry() & QRect(tempo->mapToGlobal(QPoint(0, 0)), tempo->size());
    EXPECT_FALSE(over.isEmpty()) << "the bubble does not lie over the Tempo field";
    // Down into the bubble over the Tempo field: the main window hears the
    // mouse leave it for the bubble's window, as the window system tells
    // it; the bubble stays while the mouse is on it. Then on to the score.
    QTest::mouseMove(bubble, over.center() - bubble->pos());
    QEvent left(QEvent::Leave);
    QApplication::sendEvent(window->windowHandle(), &left);
    Settle();
    EXPECT_EQ(tips->ShownTip(), bubble) << "the bubble went from under the mouse";
    QTest::mouseMove(s.view->viewport(), s.view->viewport()->rect().center());
    Settle();
    EXPECT_EQ(tips->ShownTip(), nullptr) << "the bubble stayed after the mouse moved away";

    ASSERT_NE(showBubble(), nullptr);
    QTest::keyClick(window->windowHandle(), Qt::Key_Right);
    Settle();
    EXPECT_EQ(tips->ShownTip(), nullptr) << "the bubble stayed after a key";

    // A dialog opens while the mouse rests on the bubble.
    bubble = showBubble();
    ASSERT_NE(bubble, nullptr);
    QTest::mouseMove(bubble, bubble->rect().center());
    QEvent leftAgain(QEvent::Leave);
    QApplication::sendEvent(window->windowHandle(), &leftAgain);
    Settle();
    ASSERT_EQ(tips->ShownTip(), bubble);
    bool shownOverDialog = true;
    testing::WhenNextDialogShows([&](QDialog&) { shownOverDialog = tips->ShownTip() != nullptr; });
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
    EXPECT_FALSE(shownOverDialog) << "the bubble stayed over the dialog";
    EXPECT_EQ(tips->ShownTip(), nullptr);
}

// A tempo typed into the staff panel and applied with Enter is stored as
// typed from 1 to 255 (12 stays 12, though the spin buttons stop at 20);
// 0 and numbers past 255 are held at the ends instead of wrapping round.
TEST(NoteEntryPanelsTest, ATypedTempoIsStoredAsTypedAndNeverWrapsRound) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    PanelScore s(h);
    ASSERT_NE(s.staff, nullptr);
    auto* tempo = s.panels->findChild<QLineEdit*>("StaffTempo");
    ASSERT_NE(tempo, nullptr);
    ASSERT_TRUE(tempo->isEnabled());
    const int doubling = s.staff->m_tempo >> 8;
    struct Case {
        const char* typed;
        int stored;
    } const cases[] = {{"12", 12}, {"0", 1}, {"256", 255}, {"300", 255}, {"250", 250}, {"96", 96}};
    for (const Case& k : cases) {
        tempo->setFocus();
        tempo->selectAll();
        QTest::keyClicks(tempo, k.typed);
        QTest::keyClick(tempo, Qt::Key_Return);
        Settle();
        EXPECT_EQ(s.staff->m_tempo & 0xFF, k.stored) << k.typed;
        EXPECT_EQ(s.staff->m_tempo >> 8, doubling) << k.typed;
        h.App().UpdateUi();
        Settle();
        EXPECT_EQ(tempo->text().toInt(), k.stored) << "the box shows what was stored for " << k.typed;
    }
}

// The staff and bar panels' key lists on a band's line (Insert > Drum
// Staffs under the Pipes): with the caret on the drums they start with
// "None", which they show for the drums' key, greyed, as the Staff
// Properties sheet does; back on the pipes "None" is gone and the pipes'
// key shows. (The panels showed "C" for the drums.)
TEST(NoteEntryPanelsTest, TheStaffAndBarPanelsShowNoneForADrumStaffsKey) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    PanelScore s(h);
    ASSERT_NE(s.staff, nullptr);
    QWidget* keys = s.view->viewport();
    testing::TypeKeys(keys, "Ctrl+8 A B C D");
    h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
    Settle();
    CStaff* drums = s.doc->m_staffs.GetTail();
    ASSERT_TRUE(drums != s.staff && drums->IsDrumStaff());
    ASSERT_EQ(drums->GetKeySignature(), 0);
    s.view->setFocus();
    testing::TypeKeys(keys, "R L R L");
    auto* staffKey = s.panels->findChild<QComboBox*>("StaffKey");
    auto* barKey = s.panels->findChild<QComboBox*>("BarKey");
    ASSERT_NE(staffKey, nullptr);
    ASSERT_NE(barKey, nullptr);
    const auto items = [](const QComboBox& list) {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i) texts << list.itemText(i);
        return texts.join(' ').toStdString();
    };
    const struct {
        const char* where;
        const char* keys;  // from the place before
        const CStaff* staff;
        const char* list;
        const char* shown;
    } places[] = {
        {"on the drums", "", drums, "None C G D A E B F# C#", "None"},
        {"on the pipes", "Up", s.staff, "C G D A E B F# C#", "D"},
        {"on the drums again", "Down", drums, "None C G D A E B F# C#", "None"},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        testing::TypeKeys(keys, place.keys);
        h.App().UpdateUi();
        Settle();
        ASSERT_EQ(s.view->View().CurrentStaff(), place.staff);
        for (const QComboBox* list : {staffKey, barKey}) {
            SCOPED_TRACE(list->objectName().toStdString());
            EXPECT_EQ(items(*list), place.list);
            EXPECT_EQ(list->currentText().toStdString(), place.shown);
            EXPECT_FALSE(list->isEnabled()) << "neither pipes nor drums choose their key here";
        }
    }
}

// The instrument panel on its own, the commands it sends recorded.
class InstrumentPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = std::make_unique<InstrumentPanel>([this](int id) { sent.push_back(id); });
        panel->SetDuration(16, false);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get(), testing::kPatienceMs));
    }
    QToolButton* Toggle(int id) const { return panel->DurationToggle(id); }
    void Point(QWidget* at) {
        QTest::mouseMove(at, at->rect().center());
        QApplication::processEvents();
    }

    static constexpr int kMinim = 28690;
    static constexpr int kCrochet = 28692;
    static constexpr int kQuaver = 28696;
    std::unique_ptr<InstrumentPanel> panel;
    std::vector<int> sent;
};

// Ctrl+click latches a duration toggle: it stays pressed until it is
// clicked again, or another toggle is clicked; the latched duration is the
// one the label names.
TEST_F(InstrumentPanelTest, ACtrlClickedToggleStaysPressedUntilClickedAgain) {
    QTest::mouseClick(Toggle(kCrochet), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(sent, (std::vector<int>{kCrochet | 0x100}));
    EXPECT_TRUE(Toggle(kCrochet)->isChecked()) << "the latched toggle stays pressed";
    EXPECT_EQ(panel->LatchedToggle(), kCrochet);

    // A Ctrl+click on another toggle moves the latch there.
    QTest::mouseClick(Toggle(kMinim), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(Toggle(kCrochet)->isChecked());
    EXPECT_TRUE(Toggle(kMinim)->isChecked());
    EXPECT_EQ(panel->LatchedToggle(), kMinim);
    Point(panel->UndoButton());
    EXPECT_EQ(panel->DurationLabel()->text(), "Minim") << "the latched duration is the current one";
    panel->SetDuration(16, false);
    EXPECT_EQ(panel->DurationLabel()->text(), "Minim") << "until the current note's duration changes";
    panel->SetDuration(8, false);
    EXPECT_EQ(panel->DurationLabel()->text(), "Quaver");

    // Clicking the latched toggle releases it.
    QTest::mouseClick(Toggle(kMinim), Qt::LeftButton);
    EXPECT_FALSE(Toggle(kMinim)->isChecked());
    EXPECT_EQ(panel->LatchedToggle(), 0);
    EXPECT_EQ(sent, (std::vector<int>{kCrochet | 0x100, kMinim | 0x100, kMinim | 0x100}));

    // A plain click enters the duration and stays up; it also ends a latch.
    QTest::mouseClick(Toggle(kQuaver), Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(Toggle(kCrochet), Qt::LeftButton);
    EXPECT_FALSE(Toggle(kCrochet)->isChecked());
    EXPECT_FALSE(Toggle(kQuaver)->isChecked());
    EXPECT_EQ(panel->LatchedToggle(), 0);
    EXPECT_EQ(sent.back(), kCrochet);
}

// The pointer over a toggle names its duration in the duration label (in
// the naming in use), over Undo it reads Redo while Shift is held, and the
// label of the button under it lights up.
TEST_F(InstrumentPanelTest, TheButtonUnderThePointerLightsItsLabelAndNamesItsDuration) {
    QLabel* duration = panel->DurationLabel();
    QAbstractButton* undo = panel->UndoButton();
    EXPECT_EQ(duration->text(), "Crochet");
    Point(Toggle(kQuaver));
    EXPECT_EQ(duration->text(), "Quaver");
    EXPECT_TRUE(InstrumentPanel::IsLit(duration));
    EXPECT_EQ(duration->palette().color(QPalette::WindowText), InstrumentPanel::LitColour());

    Point(undo);
    EXPECT_EQ(duration->text(), "Crochet") << "the current duration again";
    EXPECT_FALSE(InstrumentPanel::IsLit(duration));
    EXPECT_NE(duration->palette().color(QPalette::WindowText), InstrumentPanel::LitColour());
    EXPECT_TRUE(InstrumentPanel::IsLit(undo));
    EXPECT_EQ(undo->text(), "Undo");
    QTest::keyPress(panel.get(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(undo->text(), "Redo");
    QTest::mouseClick(undo, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(sent, (std::vector<int>{57644}));
    QTest::keyRelease(panel.get(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(undo->text(), "Undo");

    QToolButton* function = panel->FunctionButton(3);
    Point(function);
    EXPECT_TRUE(InstrumentPanel::IsLit(function));
    EXPECT_EQ(function->palette().color(QPalette::ButtonText), InstrumentPanel::LitColour());
    EXPECT_FALSE(InstrumentPanel::IsLit(undo));
    EXPECT_EQ(undo->text(), "Undo");

    // American names while that naming is in use.
    panel->SetDuration(4, true);
    EXPECT_EQ(duration->text(), "Sixteenth");
    Point(Toggle(kMinim));
    EXPECT_EQ(duration->text(), "Half");
    EXPECT_FALSE(InstrumentPanel::IsLit(function));
}

// The Keyboard page on its own over the program's default keyboard map,
// saving to a map in folder; null when the map cannot be read.
std::unique_ptr<KeyboardPage> ShowKeyboardPage(const testing::TestFolder& folder) {
    const KeyboardMapReadResult map =
        KeyboardMapFile::Load(std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "default-keymap.txt");
    EXPECT_TRUE(map.Ok()) << map.error;
    if (!map.Ok()) return nullptr;
    auto page = std::make_unique<KeyboardPage>(map.bindings, folder / "keys.map");
    page->resize(700, 600);
    page->show();
    page->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(page.get(), testing::kPatienceMs));
    return page;
}

// The Keyboard page's Check button checks a user command's string without
// storing it: a bad string is refused with the reason and its offending
// part selected, a good one is said to be correct; only Update stores.
TEST(NoteEntryPanelsTest, CheckSaysWhetherACommandStringIsRightAndStoresNothing) {
    testing::TestFolder folder;
    std::unique_ptr<KeyboardPage> shown = ShowKeyboardPage(folder);
    ASSERT_NE(shown, nullptr);
    KeyboardPage& page = *shown;
    auto* check = page.findChild<QPushButton*>("UserCheck");
    auto* update = page.findChild<QPushButton*>("UserUpdate");
    auto* text = page.findChild<QLineEdit*>("UserText");
    auto* notice = page.findChild<QLabel*>("KeyAssignNotice");
    ASSERT_TRUE(check && update && text && notice);
    EXPECT_FALSE(check->isEnabled()) << "no user command is selected yet";

    QTest::mouseClick(page.CommandStrip()->GetButton(kListNewRow), Qt::LeftButton);
    QTest::keyClicks(page.Commands()->Editor(), "Double G");
    QTest::keyClick(page.Commands()->Editor(), Qt::Key_Return);
    const std::vector<KeyBinding> added = page.Model().Bindings();
    const auto command = std::find_if(added.begin(), added.end(),
                                      [](const KeyBinding& b) { return b.name == "UserDefined.Double_G"; });
    ASSERT_NE(command, added.end());
    const size_t binding = static_cast<size_t>(command - added.begin());
    ASSERT_TRUE(check->isEnabled());

    // A blank is refused: the box says why, the blank is selected.
    text->setFocus();
    QTest::keyClicks(text, "G A");
    QString said;
    testing::WhenShown([] { return QApplication::activeModalWidget(); },
                       [&](QWidget* box) {
                           said = box->findChild<QLabel*>("qt_msgbox_label")->text();
                           QTest::keyClick(box, Qt::Key_Return);
                       });
    QTest::mouseClick(check, Qt::LeftButton);
    Settle();
    EXPECT_EQ(said, "Invalid format in command string");
    EXPECT_EQ(notice->text(), "Invalid format in command string");
    EXPECT_EQ(text->selectionStart(), 1);
    EXPECT_EQ(text->selectedText(), " ");
    EXPECT_EQ(page.Model().Bindings(), added) << "a refused string is not stored";

    // A good string is said to be correct, and still not stored.
    text->selectAll();
    QTest::keyClicks(text, "[Dot]G(A,B)");
    QTest::mouseClick(check, Qt::LeftButton);
    Settle();
    EXPECT_EQ(notice->text(), "The command string is correct; Update stores it");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no message for a good string";
    EXPECT_EQ(page.Model().Bindings()[binding].command, "");
    EXPECT_EQ(text->text(), "[Dot]G(A,B)");
    EXPECT_EQ(text->cursorPosition(), text->text().size());

    // Update stores it.
    QTest::mouseClick(update, Qt::LeftButton);
    Settle();
    EXPECT_EQ(page.Model().Bindings()[binding].command, "[Dot]G(A,B)");
}

// The user commands of the Keyboard page's UserDefined category, made,
// renamed, reordered and deleted in its editable list: the strip's new
// button and a name typed in place, the staffs chosen from the drop-down
// over the context column, a drag and Alt+Down to reorder, the strip's
// delete. The page's map follows each change; other categories cannot be
// changed so.
TEST(NoteEntryPanelsTest, UserCommandsAreMadeRenamedAndReorderedInTheKeyboardPagesList) {
    testing::TestFolder folder;
    std::unique_ptr<KeyboardPage> shown = ShowKeyboardPage(folder);
    ASSERT_NE(shown, nullptr);
    KeyboardPage& page = *shown;
    int edits = 0;
    QObject::connect(&page, &KeyboardPage::edited, [&] { ++edits; });
    ListBoxEx* list = page.Commands();
    ASSERT_EQ(page.Categories()->CurrentRow(), page.Model().UserDefinedCategory());
    const auto userNames = [&] {
        std::vector<std::string> names;
        for (const KeyBinding& b : page.Model().Bindings()) {
            if (b.name.rfind("UserDefined.", 0) == 0) names.push_back(b.name);
        }
        return names;
    };
    const std::vector<std::string> before = userNames();
    const auto add = [&](const char* name, int context) {
        QTest::mouseClick(page.CommandStrip()->GetButton(kListNewRow), Qt::LeftButton);
        ASSERT_TRUE(list->IsEditing());
        // The new row is no command yet: nothing of another one shows.
        EXPECT_EQ(page.findChild<QLabel*>("KeyCurrent")->text(), "");
        EXPECT_EQ(page.findChild<QLineEdit*>("UserText")->text(), "");
        EXPECT_FALSE(page.findChild<QPushButton*>("UserUpdate")->isEnabled());
        QTest::keyClicks(list->Editor(), name);
        testing::ChooseComboItem(list->EditorCombo(), context);
        QTest::keyClick(list->EditorCombo(), Qt::Key_Return);
        Settle();
    };
    add("Double G", 1);  // Drums
    add("Reel", 3);      // All
    std::vector<std::string> expected = before;
    expected.push_back("UserDefined.Double_G\t(Drums)");
    expected.push_back("UserDefined.Reel");
    ASSERT_EQ(userNames(), expected);
    const int doubling = page.FindCommandRow("Double G");
    const int reel = page.FindCommandRow("Reel");
    ASSERT_GE(doubling, 0);
    EXPECT_EQ(reel, doubling + 1);
    EXPECT_EQ(list->GetItemText(doubling, 0), "Drums");
    EXPECT_EQ(list->Model().GetItemImage(doubling), ContextIcons::kDrums);
    EXPECT_EQ(list->GetItemText(reel, 0), "");

    // Reel dragged above Double G; Alt+Down takes it back.
    const QPoint from = list->RowRect(reel).center();
    const QPoint to(from.x(), list->RowRect(doubling).top() + 2);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(list->viewport(), (from + to) / 2);
    QTest::mouseMove(list->viewport(), to);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
    std::swap(expected[expected.size() - 1], expected[expected.size() - 2]);
    EXPECT_EQ(userNames(), expected);
    EXPECT_EQ(page.CommandText(list->CurrentRow()), "Reel");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    std::swap(expected[expected.size() - 1], expected[expected.size() - 2]);
    EXPECT_EQ(userNames(), expected);
    EXPECT_EQ(page.CommandText(list->CurrentRow()), "Reel");

    // A double click renames Double G and makes it a pipes command.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->ColumnRect(page.FindCommandRow("Double G"), 1).center());
    ASSERT_TRUE(list->IsEditing());
    EXPECT_EQ(list->Editor()->text(), "Double G");
    list->Editor()->selectAll();
    QTest::keyClicks(list->Editor(), "Doubling");
    testing::ChooseComboItem(list->EditorCombo(), 0);
    QTest::keyClick(list->EditorCombo(), Qt::Key_Return);
    Settle();
    expected[expected.size() - 2] = "UserDefined.Doubling\t(Pipes)";
    EXPECT_EQ(userNames(), expected);

    // The strip deletes the selected command.
    ASSERT_EQ(page.CommandText(list->CurrentRow()), "Doubling");
    QTest::mouseClick(page.CommandStrip()->GetButton(kListDeleted), Qt::LeftButton);
    expected.erase(expected.end() - 2);
    EXPECT_EQ(userNames(), expected);
    EXPECT_GE(edits, 6);

    // Another category's commands cannot be moved, renamed or deleted here.
    page.SelectCategory(0);
    const std::vector<KeyBinding> kept = page.Model().Bindings();
    EXPECT_FALSE(page.CommandStrip()->GetButton(kListNewRow)->isEnabled());
    EXPECT_FALSE(page.CommandStrip()->GetButton(kListDeleted)->isEnabled());
    list->SetCurrentRow(1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(1).center());
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(page.Model().Bindings(), kept);
}

// The keyboard-map display (View > Keyboard Map) shows the drums picture
// beside each "(Drums)" binding and the collection picture for each
// collection binding, whose caption is empty; bindings without a context
// show none.
TEST(NoteEntryPanelsTest, TheKeyboardMapShowsThePictureOfEachBindingsContext) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    h.App().Frame()->resize(1000, 700);
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kKeyboardMap));
    Settle();
    ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
    ASSERT_TRUE(frame != nullptr && frame->Collection() != nullptr);
    CollectionTableModel* model = frame->Collection()->TableModel();
    const int section = model->SectionOf(KeyboardMapTable::kContext);
    const std::vector<KeyboardMapRow>& rows = frame->Collection()->Document().KeyboardMap();
    ASSERT_EQ(model->rowCount(), static_cast<int>(rows.size()));
    const QImage drums = ContextIcons::Picture(ContextIcons::kDrums).toImage();
    const QImage collection = ContextIcons::Picture(ContextIcons::kCollection).toImage();
    int drumRows = 0;
    int collectionRows = 0;
    int plainRows = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex cell = model->index(row, section);
        const QString caption = model->data(cell, Qt::DisplayRole).toString();
        const QString command =
            model->data(model->index(row, model->SectionOf(KeyboardMapTable::kCommand)), Qt::DisplayRole)
                .toString();
        const QVariant picture = model->data(cell, Qt::DecorationRole);
        const int context = rows.at(static_cast<size_t>(row)).m_context;  // shown in map order
        if (context == ContextIcons::kDrums) {
            ++drumRows;
            EXPECT_EQ(caption, "(Drums)") << command.toStdString();
            EXPECT_EQ(picture.value<QPixmap>().toImage(), drums) << command.toStdString();
        } else if (context == ContextIcons::kCollection) {
            ++collectionRows;
            EXPECT_EQ(caption, "") << command.toStdString();
            EXPECT_EQ(picture.value<QPixmap>().toImage(), collection) << command.toStdString();
        } else if (context < 0) {
            ++plainRows;
            EXPECT_FALSE(picture.isValid()) << command.toStdString();
        }
    }
    // The column holds the picture and the caption beside it whole.
    QTableView* table = frame->Collection()->Table();
    EXPECT_GE(table->columnWidth(section), 16 + table->fontMetrics().horizontalAdvance("(Drums)") + 12);
    EXPECT_GT(drumRows, 0);
    EXPECT_GT(collectionRows, 0);
    EXPECT_GT(plainRows, 0);
    EXPECT_NE(drums, collection);
}

}  // namespace
}  // namespace vantra
