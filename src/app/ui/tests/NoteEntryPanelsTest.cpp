// The note-entry tools used with the mouse and the keys as a piper would:
// the staff panel's tempo box, the instrument panel's duration toggles and
// hover feedback, the Keyboard page's check of a command string and the
// pictures of the keyboard-map display.
#include <QApplication>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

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
#include "controls/ContextIcons.h"
#include "input/KeyboardMapFile.h"
#include "input/ui/InstrumentPanel.h"
#include "input/ui/KeyboardPage.h"
#include "platform/qt/tests/EventWaits.h"
#include "score/document/CVantraDoc.h"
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

// The Keyboard page's Check button checks a user command's string without
// storing it: a bad string is refused with the reason and its offending
// part selected, a good one is said to be correct; only Update stores.
TEST(NoteEntryPanelsTest, CheckSaysWhetherACommandStringIsRightAndStoresNothing) {
    testing::TestFolder folder;
    const KeyboardMapReadResult map =
        KeyboardMapFile::Load(std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "default-keymap.txt");
    ASSERT_TRUE(map.Ok()) << map.error;
    KeyboardPage page(map.bindings, folder / "keys.map");
    page.resize(640, 560);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page, testing::kPatienceMs));
    auto* check = page.findChild<QPushButton*>("UserCheck");
    auto* update = page.findChild<QPushButton*>("UserUpdate");
    auto* text = page.findChild<QLineEdit*>("UserText");
    auto* notice = page.findChild<QLabel*>("KeyAssignNotice");
    ASSERT_TRUE(check && update && text && notice);
    EXPECT_FALSE(check->isEnabled()) << "no user command is selected yet";

    QTest::mouseClick(page.findChild<QPushButton*>("UserNew"), Qt::LeftButton);
    const std::vector<KeyBinding> added = page.Model().Bindings();
    const auto command = std::find_if(added.begin(), added.end(),
                                      [](const KeyBinding& b) { return b.name == "UserDefined.Command"; });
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
            model->data(model->index(row, model->SectionOf(KeyboardMapTable::kCommand)), Qt::DisplayRole).toString();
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
    EXPECT_GT(drumRows, 0);
    EXPECT_GT(collectionRows, 0);
    EXPECT_GT(plainRows, 0);
    EXPECT_NE(drums, collection);
}

}  // namespace
}  // namespace vantra
