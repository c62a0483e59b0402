// The keyboard tools used as a piper would: notes entered by clicking the
// instrument panel and changed in the note panel, a repeat set from the bar
// panel, a macro of three keys recorded, given a key on the Keyboard page
// and run, and the keyboard map saved and loaded again.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QHelpEvent>
#include <QElapsedTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/qt/tests/EventWaits.h"
#include "controls/ListBoxEx.h"
#include "input/KeyString.h"
#include "input/KeyboardMapFile.h"
#include "input/ui/InstrumentPanel.h"
#include "input/ui/KeyCaptureEdit.h"
#include "input/ui/KeyboardDialog.h"
#include "input/ui/KeyboardPage.h"
#include "input/ui/MacroRecorderWindow.h"
#include "prefs/TreePropertySheet.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "settings/AppSettings.h"
#include "view/KeymapChart.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/ui/ShortcutPanelsWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Settle;

// The row of an editable list whose own text is text; -1 when none is.
int RowOf(const ListBoxEx* list, const QString& text) {
    for (int row = 0; row < list->Model().Count(); ++row) {
        if (list->GetItemText(row, 0) == text) return row;
    }
    return -1;
}

// Clicks a row of an editable list, scrolled into view first.
void ClickRow(ListBoxEx* list, int row) {
    ASSERT_GE(row, 0);
    list->EnsureVisible(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->RowRect(row).center());
}

// Opens a list and clicks one of its items.
void ChooseItem(QComboBox* combo, int index) { testing::ChooseComboItem(combo, index); }

// Runs body on the modal window that the action opens.
void WithModal(const std::function<void()>& open, const std::function<void(QDialog*)>& body) {
    bool ran = false;
    testing::WhenShown([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
                       [&](QWidget* dialog) {
                           ran = true;
                           body(static_cast<QDialog*>(dialog));
                       });
    open();
    Settle();
    ASSERT_TRUE(ran) << "no modal window opened";
}

// Starts the program on a copy of the default keyboard map (the file its
// Keyboard page saves to), its window up and the splash screen, which
// would take the first click, gone. Returns the map's path.
fs::path StartWithOwnMap(AppHarness& h, const std::function<void(std::string&)>& edit = {}) {
    const fs::path map = h.folder / "keys.map";
    testing::CopyAsOwnFile(fs::path(VANTRA_SOURCE_DIR) / "resources" / "default-keymap.txt", map);
    if (edit) {
        std::string text = testing::ReadAll(map);
        edit(text);
        std::ofstream(map, std::ios::binary | std::ios::trunc) << text;
    }
    h.store.SetString("Settings", "MapFile", map.string());
    if (!h.Start({})) return {};
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return map;
}

struct ScoreWindow {
    explicit ScoreWindow(AppHarness& h) {
        window = h.App().Frame();
        view = testing::NewScoreView(h);
        testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
        h.App().Router().Action(appcmd::kInsertStaff)->trigger();
        Settle();
        doc = &view->View().GetDocument();
        bar = doc->m_staffs.GetHead()->GetFirstBar();
        bar->SetTimeSignature(4, 4);
        testing::ChangedWholeScoreDirectly(*doc);
        panels = window->ShortcutPanels();
    }
    void Refresh(AppHarness& h) {
        h.App().UpdateUi();
        Settle();
    }
    // View > Instrument Panel, the panel then following the score.
    InstrumentPanel* ShowInstruments(AppHarness& h) {
        h.App().Router().Action(appcmd::kInstrumentPanel)->trigger();
        Settle();
        Refresh(h);
        return h.App().Instruments();
    }

    MainFrame* window = nullptr;
    ScoreViewWidget* view = nullptr;
    CVantraDoc* doc = nullptr;
    CBar* bar = nullptr;
    ShortcutPanelsWidget* panels = nullptr;
};

TEST(KeyboardToolsTest, NotesFromTheInstrumentPanelChangedInTheNotePanelAndARepeatFromTheBarPanel) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreWindow s(h);
    InstrumentPanel* instruments = s.ShowInstruments(h);
    ASSERT_TRUE(instruments->isVisible());
    EXPECT_FALSE(instruments->Key(24657)->isEnabled()) << "C is below the chanter";

    // Low G, A, B, C.
    for (int key : {24661, 24662, 24663, 24664}) QTest::mouseClick(instruments->Key(key), Qt::LeftButton);
    Settle();
    ASSERT_EQ(testing::BarPitches(s.bar), (std::vector<int>{4, 5, 6, 7}));

    // The note panel shows the last note; D in its list makes it a D.
    s.Refresh(h);
    auto* value = s.panels->findChild<QComboBox*>("NoteValue");
    ASSERT_EQ(value->currentText(), "C");
    // The pane's lists are made when first opened, here by the click.
    EXPECT_EQ(value->findChild<QAbstractItemView*>(), nullptr) << "the note panel's list was made unopened";
    EXPECT_EQ(s.panels->findChild<QComboBox*>("StaffSample")->findChild<QAbstractItemView*>(), nullptr);
    ChooseItem(value, 5);
    EXPECT_EQ(testing::BarPitches(s.bar), (std::vector<int>{4, 5, 6, 8}));
    // The arrow goes back a note, and the list follows.
    QTest::mouseClick(s.panels->findChild<QToolButton*>("Move1072"), Qt::LeftButton);
    s.Refresh(h);
    EXPECT_EQ(value->currentText(), "B");

    // A right repeat ends the bar; Undo takes it back, and then the D.
    auto* ending = s.panels->findChild<QComboBox*>("BarEnding");
    ChooseItem(ending, 6);
    EXPECT_EQ(s.bar->GetBarLineType(), 6);
    s.view->setFocus();
    QTest::keyClick(s.view->viewport(), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_NE(s.bar->GetBarLineType(), 6);
    QTest::keyClick(s.view->viewport(), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(testing::BarPitches(s.bar), (std::vector<int>{4, 5, 6, 7}));

    s.window->grab().save(QString::fromStdString((testing::ArtefactFolder() / "keyboard-tools-panels.png").string()));

    // A drum sample from the staff panel makes a drum staff, its bars without a key.
    s.view->View().m_pCurStaff = s.doc->m_staffs.GetHead();
    s.Refresh(h);
    auto* sample = s.panels->findChild<QComboBox*>("StaffSample");
    ASSERT_GT(sample->count(), 1);
    int drum = -1;
    for (int i = 0; i < sample->count(); ++i) {
        if (sample->itemText(i).contains("drum", Qt::CaseInsensitive)) drum = i;
    }
    ASSERT_GE(drum, 0);
    ChooseItem(sample, drum);
    const CStaff* staff = s.doc->m_staffs.GetHead();
    EXPECT_EQ(staff->GetKind(), CStaff::kKindDrum);
    EXPECT_EQ(staff->GetFirstBar()->m_key & CBar::kMaskKey, 0);

    // A click on a panel that still shows what the view has left changes
    // nothing: the panel shows the view's objects again.
    s.view->View().m_pCurStaff = nullptr;
    s.view->View().m_pCurBar = nullptr;
    s.view->View().m_pCurNote = nullptr;
    s.panels->findChild<QCheckBox*>("StaffPageBreak")->click();
    EXPECT_FALSE(staff->HasPageBreak());
    EXPECT_FALSE(s.panels->findChild<QCheckBox*>("StaffPageBreak")->isEnabled());
}

// Closes a modal window when a check on it ends, even by a failed ASSERT.
struct RejectWhenDone {
    QDialog* dialog;
    ~RejectWhenDone() { dialog->reject(); }
};

// Play > Record Keyboard, then keys typed on the score.
void RecordKeys(AppHarness& h, ScoreWindow& s, const std::vector<Qt::Key>& keys) {
    h.App().Router().Action(appcmd::kRecordKeyboard)->trigger();
    Settle();
    s.view->setFocus();
    for (Qt::Key key : keys) testing::Key(s.view->viewport(), key);
}

TEST(KeyboardToolsTest, AMacroOfThreeKeysIsRecordedGivenAKeySavedAndRunAgain) {
    AppHarness h;
    const fs::path map = h.folder / "keys.map";
    testing::CopyAsOwnFile(fs::path(VANTRA_SOURCE_DIR) / "resources" / "default-keymap.txt", map);
    h.store.SetString("Settings", "MapFile", map.string());
    ASSERT_TRUE(h.Start({}));
    ScoreWindow s(h);
    QWidget* keys = s.view->viewport();

    h.App().Router().Action(appcmd::kRecordKeyboard)->trigger();
    Settle();
    MacroRecorderWindow* recorder = h.App().MacroWindow();
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(h.App().Router().Query(appcmd::kRecordKeyboard).checked);
    s.view->setFocus();
    for (Qt::Key key : {Qt::Key_G, Qt::Key_A, Qt::Key_B}) {
        QTest::keyClick(keys, key);
        Settle();
    }
    const std::vector<int> typed = testing::BarPitches(s.bar);
    ASSERT_EQ(typed.size(), 3u);
    EXPECT_EQ(recorder->Recorder().Text(), "GAB");

    // Stop: the Keyboard page opens with the macro as a new user command;
    // it gets Ctrl+Shift+6 and OK saves the map.
    WithModal([&] { QTest::mouseClick(recorder->findChild<QPushButton*>("MacroStop"), Qt::LeftButton); },
              [&](QDialog* dialog) {
                  auto* page = dialog->findChild<KeyboardPage*>();
                  ASSERT_NE(page, nullptr);
                  ListBoxEx* commands = page->Commands();
                  ASSERT_GE(commands->CurrentRow(), 0);
                  EXPECT_EQ(page->CommandText(commands->CurrentRow()), "Macro1");
                  auto* capture = page->findChild<KeyCaptureEdit*>("KeyCapture");
                  capture->setFocus();
                  QTest::keyClick(capture, Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
                  EXPECT_EQ(capture->text(), "Ctrl+Shift+6");
                  QTest::mouseClick(page->findChild<QPushButton*>("KeyAssign"), Qt::LeftButton);
                  EXPECT_EQ(page->KeyText(commands->CurrentRow()), "Ctrl+Shift+6");
                  dialog->accept();
              });
    EXPECT_EQ(h.App().MacroWindow(), nullptr);
    EXPECT_EQ(h.App().KeyMapPath(), map);

    // The saved map is the one the program now uses, and it reads back whole.
    const KeyboardMapReadResult read = KeyboardMapFile::Load(map);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.bindings, h.App().KeyTable().Bindings());
    const auto macro = std::find_if(read.bindings.begin(), read.bindings.end(),
                                    [](const KeyBinding& b) { return b.name == "UserDefined.Macro1"; });
    ASSERT_NE(macro, read.bindings.end());
    EXPECT_EQ(macro->command, "GAB");

    // The new key runs the macro: the same three notes once more, one undo step.
    s.view->setFocus();
    QTest::keyClick(keys, Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    std::vector<int> twice = typed;
    twice.insert(twice.end(), typed.begin(), typed.end());
    EXPECT_EQ(testing::BarPitches(s.bar), twice);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(testing::BarPitches(s.bar), typed);

    // The Keyboard page opened again shows the map as loaded from the file.
    WithModal([&] { h.App().Router().Action(appcmd::kKeyboardPage)->trigger(); },
              [&](QDialog* dialog) {
                  auto* page = dialog->findChild<KeyboardPage*>();
                  EXPECT_EQ(page->Model().Bindings(), read.bindings);
                  EXPECT_EQ(page->Model().MapFile(), map);
                  dialog->reject();
              });
}

using testing::ClickMenuItem;

// View > Keyboard Map Score, chosen from the menu: a key bound apart for
// the drums stands on the chart with the staff kind it is for, so "R" reads
// "Rest" (every staff) beside "Right (Drums)", not two commands on one key.
TEST(KeyboardToolsTest, TheKeyboardMapScoreSaysWhichStaffKindACommandIsFor) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreWindow s(h);
    s.window->resize(1100, 800);
    s.window->show();
    SplashWnd::HideSplashScreen();
    s.Refresh(h);
    ASSERT_TRUE(ClickMenuItem(s.window->menuBar(), "&View", "Keyboard Map &Score"));
    Settle();
    // The labels of the chart's "Notes" section, by key.
    std::map<std::string, std::vector<std::string>> byKey;
    bool inNotes = false;
    for (const auto& staff : s.doc->m_staffs) {
        if (staff->IsTitleStaff() && !staff->m_titleText.empty()) inNotes = staff->m_titleText == "Notes";
        if (!inNotes || staff->IsTitleStaff()) continue;
        for (const auto& bar : staff->m_bars) {
            if (bar->m_notes.IsEmpty()) continue;
            const CNote* labelled = bar->m_notes.GetHead();
            byKey[labelled->m_text.substr(1)].push_back(labelled->GetUserText());
        }
    }
    ASSERT_FALSE(byKey.empty()) << "no Notes section was drawn";
    EXPECT_EQ(byKey["R"], (std::vector<std::string>{"Rest", "Right (Drums)"}));
    EXPECT_EQ(byKey["B"], (std::vector<std::string>{"B", "Both (Drums)"}));
    EXPECT_EQ(byKey["Shift+R"], (std::vector<std::string>{"Rest (Drums)"}));
    EXPECT_EQ(byKey["Shift+D"], (std::vector<std::string>{"AltD' (Pipes)", "D (Other)"}));
}

// On the Keyboard page a key that is bound apart for two staff kinds names
// both commands that hold it, each with the staffs it works on: R, pressed
// for a command of every staff, is the rest's on the pipes and the right
// hand tap's on the drums.
TEST(KeyboardToolsTest, TheKeyboardPageNamesEveryCommandThatHoldsAKey) {
    AppHarness h;
    ASSERT_TRUE(StartWithOwnMap(h).empty() == false);
    h.App().Frame()->resize(1100, 800);
    Settle();
    struct Case {
        const char* row;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string said;
    };
    const Case cases[] = {
        {"F'", Qt::Key_R, Qt::NoModifier,
         "Assigned to:  Note.Rest (Pipes, Other)\nand Note.Right (Drums)\nA second key is required"},
        {"F'", Qt::Key_B, Qt::NoModifier,
         "Assigned to:  Note.B (Pipes, Other)\nand Note.Both (Drums)\nA second key is required"},
        {"Rest (Drums)", Qt::Key_R, Qt::NoModifier,
         "Assigned to:  Note.Rest (Pipes, Other)\nand Note.Right (Drums)\nA second key is required"},
        {"G'", Qt::Key_D, Qt::ShiftModifier,
         "Assigned to:  Note.AltD' (Pipes)\nand Note.D (Other)\nA second key is required"},
    };
    std::vector<std::string> said;
    const auto press = [&](KeyboardPage& page) {
        ClickRow(page.Categories(), RowOf(page.Categories(), "Note"));
        ListBoxEx* commands = page.Commands();
        auto* capture = page.findChild<KeyCaptureEdit*>("KeyCapture");
        auto* label = page.findChild<QLabel*>("KeyPressLabel");
        ASSERT_NE(label, nullptr);
        for (const Case& c : cases) {
            const int row = page.FindCommandRow(c.row);
            ASSERT_GE(row, 0) << c.row;
            ClickRow(commands, row);
            QTest::mouseClick(capture, Qt::LeftButton);
            QTest::keyClick(capture, c.key, c.modifiers);
            said.push_back(label->text().toStdString());
        }
    };
    WithModal([&] { ASSERT_TRUE(ClickMenuItem(h.App().Frame()->menuBar(), "&View", "&Keyboard...")); },
              [&](QDialog* dialog) {
                  dialog->resize(900, 700);
                  Settle();
                  if (auto* page = dialog->findChild<KeyboardPage*>()) press(*page);
                  dialog->reject();
              });
    ASSERT_EQ(said.size(), std::size(cases));
    for (size_t i = 0; i < said.size(); ++i) EXPECT_EQ(said[i], cases[i].said) << cases[i].row;
}

// Play > Stop Recording, from the menu or with its key, ends the recording
// and keeps it: the Keyboard page opens with it as a new user command. An
// empty recording opens nothing.
TEST(KeyboardToolsTest, StopRecordingByTheMenuOrItsKeyKeepsTheMacro) {
    enum class Way { Menu, Key };
    struct Case {
        Way way;
        std::vector<Qt::Key> typed;
        std::string macro;  // empty: no page opens
    };
    const Case cases[] = {
        {Way::Menu, {Qt::Key_G, Qt::Key_A, Qt::Key_B}, "GAB"},
        {Way::Key, {Qt::Key_B, Qt::Key_A}, "BA"},
        {Way::Key, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way == Way::Menu ? "by the menu" : "by the key");
        AppHarness h;
        ASSERT_FALSE(StartWithOwnMap(h).empty());
        ScoreWindow s(h);
        RecordKeys(h, s, c.typed);
        ASSERT_NE(h.App().MacroWindow(), nullptr);
        ASSERT_EQ(h.App().MacroWindow()->Recorder().Text(), c.macro);

        QWindow* window = s.window->windowHandle();
        const auto stop = [&] {
            if (c.way == Way::Menu) {
                EXPECT_TRUE(ClickMenuItem(s.window->menuBar(), "&Play", "Stop R&ecording"));
            } else {
                QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
            }
        };
        std::string inserted = "(no page)";
        if (c.macro.empty()) {
            stop();
            Settle();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "an empty recording opens no page";
        } else {
            WithModal(stop, [&](QDialog* dialog) {
                auto* page = dialog->findChild<KeyboardPage*>();
                ASSERT_NE(page, nullptr);
                ASSERT_GE(page->Commands()->CurrentRow(), 0);
                EXPECT_EQ(page->CommandText(page->Commands()->CurrentRow()), "Macro1");
                for (const KeyBinding& b : page->Model().Bindings()) {
                    if (b.name == "UserDefined.Macro1") inserted = b.command;
                }
                dialog->reject();
            });
            EXPECT_EQ(inserted, c.macro);
        }
        EXPECT_EQ(h.App().MacroWindow(), nullptr) << "the recording has ended";
        EXPECT_FALSE(h.App().Router().Query(appcmd::kRecordKeyboard).checked);
    }
}

// A stopped recording's new row opens its name for editing in place, all
// of it selected: what the user types there names the macro in the map.
TEST(KeyboardToolsTest, AStoppedRecordingOpensItsRowsNameForTyping) {
    AppHarness h;
    ASSERT_FALSE(StartWithOwnMap(h).empty());
    ScoreWindow s(h);
    RecordKeys(h, s, {Qt::Key_G, Qt::Key_A});
    ASSERT_NE(h.App().MacroWindow(), nullptr);
    std::string named;
    bool editing = false;
    const auto stop = [&] { QTest::mouseClick(h.App().MacroWindow()->findChild<QPushButton*>("MacroStop"), Qt::LeftButton); };
    WithModal(stop, [&](QDialog* dialog) {
        const RejectWhenDone closer{dialog};
        auto* page = dialog->findChild<KeyboardPage*>();
        ASSERT_NE(page, nullptr);
        ListBoxEx* commands = page->Commands();
        editing = QTest::qWaitFor([commands] { return commands->IsEditing(); }, testing::kPatienceMs);
        ASSERT_TRUE(editing) << "the name of the new row did not open for editing";
        QLineEdit* editor = commands->Editor();
        EXPECT_TRUE(editor->isVisible());
        // The dialog's own focus: the application's follows it only while the
        // dialog is the active window, which a loaded machine may not give yet.
        EXPECT_EQ(dialog->focusWidget(), editor);
        EXPECT_EQ(editor->selectedText(), "Macro1");
        EXPECT_TRUE(commands->RowRect(commands->CurrentRow()).intersects(editor->geometry()))
            << "the editor stands over the macro's row";
        QTest::keyClicks(editor, "Low run");
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(commands->IsEditing());
        EXPECT_EQ(page->CommandText(commands->CurrentRow()), "Low run");
        for (const KeyBinding& b : page->Model().Bindings()) {
            if (b.name.rfind("UserDefined.Low", 0) == 0 || b.name.rfind("UserDefined.Macro", 0) == 0)
                named += b.name + "=" + b.command + ";";
        }
    });
    EXPECT_TRUE(editing);
    EXPECT_EQ(named, "UserDefined.Low_run=GA;");
}

// Over the command list, a row whose command and keys are too long for
// the list shows its command in a tip at the row; a row that fits shows
// none, and the list's use is told where no row is.
TEST(KeyboardToolsTest, ALongRowOfTheCommandListShowsItsCommandInATip) {
    AppHarness h;
    ASSERT_FALSE(StartWithOwnMap(h).empty());
    struct Seen {
        QString row;
        bool shown;
        QString text;
    };
    std::vector<Seen> seen;
    const auto tipAt = [&](ListBoxEx* commands, const QString& row, QPoint at) {
        QWidget* viewport = commands->viewport();
        QToolTip::hideText();
        static_cast<void>(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, testing::kPatienceMs));
        QTest::mouseMove(viewport, at);
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        seen.push_back({row, QToolTip::isVisible(), QToolTip::isVisible() ? QToolTip::text() : QString()});
    };
    WithModal([&] { ASSERT_TRUE(ClickMenuItem(h.App().Frame()->menuBar(), "&View", "&Keyboard...")); },
              [&](QDialog* dialog) {
                  const RejectWhenDone closer{dialog};
                  auto* page = dialog->findChild<KeyboardPage*>();
                  ASSERT_NE(page, nullptr);
                  ClickRow(page->Categories(), RowOf(page->Categories(), "Cursor"));
                  ListBoxEx* commands = page->Commands();
                  const int longRow = page->FindCommandRow("Select After Last Staff");
                  const int shortRow = page->FindCommandRow("Left");
                  ASSERT_GE(longRow, 0);
                  ASSERT_GE(shortRow, 0);
                  // The list just too narrow for the long row's command and keys.
                  const QFontMetrics metrics(commands->font());
                  commands->setFixedWidth(metrics.horizontalAdvance(page->CommandText(longRow)) +
                                          metrics.horizontalAdvance(page->KeyText(longRow)) + 20);
                  Settle();
                  for (int row : {longRow, shortRow}) {
                      commands->EnsureVisible(row);
                      tipAt(commands, page->CommandText(row), commands->RowRect(row).center());
                  }
                  // Play has a few rows: the list's foot holds none.
                  ClickRow(page->Categories(), RowOf(page->Categories(), "Play"));
                  Settle();
                  tipAt(commands, "(below the rows)", QPoint(5, commands->viewport()->height() - 3));
              });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].shown);
    EXPECT_EQ(seen[0].text.toStdString(), "Select After Last Staff");
    EXPECT_FALSE(seen[1].shown) << seen[1].text.toStdString();
    EXPECT_TRUE(seen[2].shown);
    EXPECT_TRUE(seen[2].text.contains("double-click")) << seen[2].text.toStdString();
}

// The Keyboard page in the Preferences: a key removed there is gone from
// the program's keys after OK, and the map file holds the change.
TEST(KeyboardToolsTest, TheKeyboardPageInThePreferencesSavesAndAppliesTheMap) {
    AppHarness h;
    const fs::path map = StartWithOwnMap(h);
    ASSERT_TRUE(h.Started());
    ASSERT_NE(h.App().KeyTable().Binding(0).code, 0u);
    WithModal([&] { h.App().Router().Action(appcmd::kPreferences)->trigger(); },
              [&](QDialog* dialog) {
                  KeyboardPage* page = dialog->findChild<KeyboardPage*>();
                  ASSERT_NE(page, nullptr);
                  page->SelectBinding(0);
                  page->findChild<QPushButton*>("KeyRemove")->click();
                  dialog->accept();
              });
    EXPECT_EQ(h.App().KeyTable().Binding(0).code, 0u);
    const KeyboardMapReadResult read = KeyboardMapFile::Load(map);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.bindings.front().code, 0u);
}

// A single key assigned to a command of one staff kind is stored without
// its context (one key a binding): before Assign, the page says which key
// the command loses and that the new one works on every staff.
TEST(KeyboardToolsTest, TheKeyboardPageSaysWhatAssignChangesBeforeItHappens) {
    AppHarness h;
    const fs::path map = StartWithOwnMap(h);
    ASSERT_TRUE(h.Started());
    std::string row;
    std::string before;
    std::string notice;
    std::string after;
    std::string noticeAfter = "(not read)";
    // The steps on the page; the window closes whatever they find.
    const auto assign = [&](KeyboardPage& page) {
        ClickRow(page.Categories(), RowOf(page.Categories(), "Embellishment"));
        const int flam = page.FindCommandRow("Flam (Drums)");
        ASSERT_GE(flam, 0);
        row = page.CommandText(flam).toStdString();
        ClickRow(page.Commands(), flam);
        before = page.KeyText(flam).toStdString();
        auto* capture = page.findChild<KeyCaptureEdit*>("KeyCapture");
        QTest::mouseClick(capture, Qt::LeftButton);
        QTest::keyClick(capture, Qt::Key_F3);
        auto* said = page.findChild<QLabel*>("KeyAssignNotice");
        ASSERT_NE(said, nullptr);
        EXPECT_TRUE(said->isVisible());
        notice = said->text().toStdString();
        QTest::mouseClick(page.findChild<QPushButton*>("KeyAssign"), Qt::LeftButton);
        const int again = page.FindCommandRow("Flam (Drums)");
        ASSERT_GE(again, 0);
        after = page.KeyText(again).toStdString();
        noticeAfter = said->text().toStdString();
    };
    WithModal([&] { h.App().Router().Action(appcmd::kKeyboardPage)->trigger(); },
              [&](QDialog* dialog) {
                  dialog->resize(900, 700);
                  Settle();
                  if (auto* page = dialog->findChild<KeyboardPage*>()) assign(*page);
                  dialog->accept();
              });
    EXPECT_EQ(row, "Flam (Drums)");
    EXPECT_EQ(before, "Ctrl+E, F");
    EXPECT_NE(notice.find("Assign replaces Ctrl+E, F."), std::string::npos) << notice;
    EXPECT_NE(notice.find("F3 will work on every staff, not only on drum staffs."), std::string::npos) << notice;
    EXPECT_EQ(after, "F3");
    EXPECT_EQ(noticeAfter, "") << "the notice goes once the key is assigned";
    const KeyboardMapReadResult read = KeyboardMapFile::Load(map);
    ASSERT_TRUE(read.Ok()) << read.error;
    const auto flam = std::find_if(read.bindings.begin(), read.bindings.end(),
                                   [](const KeyBinding& b) { return b.name.find("Flam") != std::string::npos; });
    ASSERT_NE(flam, read.bindings.end());
    EXPECT_EQ(FormatKeyCode(flam->code), "F3") << "stored without the drums context, as said";
}

// Fermata given "T, Ctrl+E" on the Keyboard page while T alone is Tie: the
// page names the command that holds T and says that T now waits for a
// second key; in the score T, Ctrl+E then puts a fermata on the note and T
// alone ties it once the wait is over. Binding Ctrl+E alone, which begins
// the embellishments' pairs, is said likewise.
TEST(KeyboardToolsTest, APairWhoseFirstKeyIsBoundAloneWaitsForItsSecondKey) {
    AppHarness h;
    // A wait long enough that T and Ctrl+E typed one after the other meet
    // within it on a loaded machine.
    h.settings.push_back({299, "3000"});
    ASSERT_FALSE(StartWithOwnMap(h).empty());
    std::vector<std::string> said;
    std::string keyAfter;
    const auto capture = [&](KeyboardPage& page, const char* row, const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>& keys) {
        const int at = page.FindCommandRow(row);
        ASSERT_GE(at, 0) << row;
        ClickRow(page.Commands(), at);
        auto* field = page.findChild<KeyCaptureEdit*>("KeyCapture");
        auto* label = page.findChild<QLabel*>("KeyPressLabel");
        QTest::mouseClick(field, Qt::LeftButton);
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(field, key, modifiers);
            if (key != Qt::Key_Backspace) said.push_back(label->text().toStdString());
        }
    };
    const auto assign = [&](KeyboardPage& page) {
        ClickRow(page.Categories(), RowOf(page.Categories(), "NoteModifier"));
        // Ctrl+E alone, taken back; then T and Ctrl+E.
        capture(page, "Fermata",
                {{Qt::Key_E, Qt::ControlModifier}, {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_T, Qt::NoModifier},
                 {Qt::Key_E, Qt::ControlModifier}});
        auto* assignButton = page.findChild<QPushButton*>("KeyAssign");
        ASSERT_TRUE(assignButton->isEnabled());
        QTest::mouseClick(assignButton, Qt::LeftButton);
        keyAfter = page.KeyText(page.FindCommandRow("Fermata")).toStdString();
    };
    WithModal([&] { ASSERT_TRUE(ClickMenuItem(h.App().Frame()->menuBar(), "&View", "&Keyboard...")); },
              [&](QDialog* dialog) {
                  dialog->resize(900, 700);
                  Settle();
                  if (auto* page = dialog->findChild<KeyboardPage*>()) assign(*page);
                  dialog->accept();
              });
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0],
              "Warning, already first key in a configured two key sequence: Ctrl+E, D (Embellishment.Doubling) and 32 "
              "more.\nCtrl+E alone waits 3 s for a second key.");
    EXPECT_EQ(said[1], "Assigned to:  NoteModifier.Tie\nA second key is required");
    EXPECT_EQ(said[2], "Warning, T alone is NoteModifier.Tie:\nT waits 3 s for a second key before it runs it.");
    EXPECT_EQ(keyAfter, "T, Ctrl+E");

    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    QWidget* keys = view->viewport();
    testing::Key(keys, Qt::Key_A);
    testing::Key(keys, Qt::Key_T);
    testing::Key(keys, Qt::Key_E, Qt::ControlModifier);
    const CBar* bar = view->View().GetDocument().m_staffs.GetHead()->GetFirstBar();
    ASSERT_EQ(bar->m_notes.GetCount(), 1u);
    const CNote* first = bar->m_notes.GetHead();
    EXPECT_TRUE(first->HasFermata()) << "T, Ctrl+E is Fermata";
    EXPECT_FALSE(first->IsTied()) << "T did not tie at once";
    testing::Key(keys, Qt::Key_B);
    testing::Key(keys, Qt::Key_T);
    const CNote* second = bar->m_notes.GetTail();
    EXPECT_FALSE(second->IsTied()) << "T waits for a possible second key";
    QElapsedTimer waited;
    waited.start();
    while (!second->IsTied() && waited.elapsed() < testing::kPatienceMs) QTest::qWait(50);
    EXPECT_TRUE(second->IsTied()) << "T alone ties once the wait is over";
    EXPECT_GE(waited.elapsed(), 1000) << "after the wait, not at once";
    EXPECT_FALSE(second->HasFermata());
}

// Preferences' Keyboard page warns at length of a key that begins many
// pairs: the warning wraps where it stands, so the sheet keeps its width
// and its page tree every page name whole, and the width kept for the next
// sheet (setting 315) shows them too. A width an earlier sheet stored too
// narrow opens as wide as the names.
// The width a tree's items need, as the tree measures its column for them.
struct ColumnNeeds : QTreeWidget {
    using QTreeWidget::sizeHintForColumn;
};
int NamesWidth(const QTreeWidget* tree) { return (tree->*(&ColumnNeeds::sizeHintForColumn))(0); }

TEST(KeyboardToolsTest, TheKeyboardPagesLongWarningLeavesThePageTreeReadable) {
    AppHarness h;
    h.settings.push_back({299, "3000"});
    h.settings.push_back({315, "20"});
    ASSERT_FALSE(StartWithOwnMap(h).empty());
    int names = 0;
    WithModal([&] { h.App().Router().Action(appcmd::kPreferences)->trigger(); },
              [&](QDialog* dialog) {
                  auto* sheet = qobject_cast<TreePropertySheet*>(dialog);
                  ASSERT_NE(sheet, nullptr);
                  QTreeWidget* tree = sheet->Tree();
                  tree->expandAll();
                  Settle();
                  names = NamesWidth(tree);
                  EXPECT_GE(tree->viewport()->width(), names) << "the tree opens wide enough for its names";
                  const auto keyboard = tree->findItems("Keyboard", Qt::MatchExactly | Qt::MatchRecursive);
                  ASSERT_EQ(keyboard.size(), 1);
                  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(keyboard.front()).center());
                  auto* page = dialog->findChild<KeyboardPage*>();
                  ASSERT_NE(page, nullptr);
                  ASSERT_TRUE(page->isVisible());
                  const int width = dialog->width();
                  ClickRow(page->Categories(), RowOf(page->Categories(), "NoteModifier"));
                  ClickRow(page->Commands(), page->FindCommandRow("Fermata"));
                  auto* field = page->findChild<KeyCaptureEdit*>("KeyCapture");
                  QTest::mouseClick(field, Qt::LeftButton);
                  QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
                  Settle();
                  const QLabel* said = page->findChild<QLabel*>("KeyPressLabel");
                  EXPECT_TRUE(said->text().startsWith("Warning, already first key")) << said->text().toStdString();
                  EXPECT_EQ(dialog->width(), width) << "the warning does not widen the sheet";
                  EXPECT_LE(said->geometry().right(), page->width()) << "the warning stays on its page";
                  EXPECT_GE(tree->viewport()->width(), names) << "the tree keeps its names whole";
                  dialog->reject();
              });
    ASSERT_GT(names, 20);
    EXPECT_GE(h.App().Settings().GetSettingInt(315), names) << "the next sheet opens with the names whole";
}

TEST(KeyboardToolsTest, TheShortcutPaneKeepsItsOpenGroupsForTheNextStart) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    Settle();
    ShortcutPanelsWidget* panels = h.App().Frame()->ShortcutPanels();
    EXPECT_EQ(panels->ExpandedGroups(), 0x7) << "all three groups are open at first";
    QToolButton* barHeader = nullptr;
    for (QToolButton* b : panels->findChildren<QToolButton*>()) {
        if (b->text() == "Bar shortcut") barHeader = b;
    }
    ASSERT_NE(barHeader, nullptr);
    QTest::mouseClick(barHeader, Qt::LeftButton);
    EXPECT_FALSE(panels->findChild<QWidget*>("BarPanel")->isVisible());
    ASSERT_TRUE(h.App().Frame()->close());
    EXPECT_EQ(h.store.GetString("Settings", "ShortcutGroups").value_or(""), "5");

    AppHarness again;
    again.store.SetString("Settings", "ShortcutGroups", "5");
    ASSERT_TRUE(again.Start({}));
    EXPECT_EQ(again.App().Frame()->ShortcutPanels()->ExpandedGroups(), 0x5);
}

// View > Keyboard Map Score appends the program's keyboard map to the
// active score as a chart: a bar for every entry, labelled with its key.
TEST(KeyboardToolsTest, TheKeyboardMapScoreCommandDrawsTheMapIntoTheScore) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreWindow w(h);
    const size_t tuneStaffs = w.doc->m_staffs.GetCount();
    QAction* action = h.App().Router().Action(appcmd::kKeyboardMapScore);
    w.Refresh(h);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    Settle();

    const KeyBindingTable& table = h.App().KeyTable();
    ASSERT_GT(table.Count(), 0);
    auto pos = w.doc->m_staffs.FindIndex(tuneStaffs);
    ASSERT_TRUE(pos);
    CStaff* heading = w.doc->m_staffs.GetAt(pos);
    EXPECT_EQ(heading->m_titleText, "Keyboard Map");
    EXPECT_EQ(w.view->View().CurrentStaff(), heading);
    EXPECT_FALSE(w.view->View().CanUndo());
    EXPECT_TRUE(w.doc->IsModified());
    // Every entry of the map is labelled once in the list of all entries,
    // after the section title "User Defined Shortcuts", on its bar's first
    // note.
    std::vector<std::string> names;
    bool inList = false;
    for (const auto& staff : w.doc->m_staffs) {
        if (staff->IsTitleStaff() && staff->m_titleText == "User Defined Shortcuts") inList = true;
        if (!inList || staff->IsTitleStaff()) continue;
        for (const auto& bar : staff->m_bars) {
            for (const auto& note : bar->m_notes)
                if (!note->GetUserText().empty()) names.push_back(note->GetUserText());
        }
    }
    ASSERT_EQ(names.size(), static_cast<size_t>(table.Count()));
    EXPECT_EQ(names.front(), "G");
    EXPECT_EQ(names.back(), KeymapChart::BarFor(table, table.Count() - 1).name);
}

// View > Keyboard Map Score on a drum score: each bar of the chart holds
// what its entry types, on the staff the entry is for: the bar labelled G a
// low G, the rest a rest, the right hand tap a tap on a drum staff, the tie
// two tied low As, End repeat a rest and an end-repeat line. New staffs of
// the score stay drum staffs.
TEST(KeyboardToolsTest, TheKeyboardMapScoreTypesEachEntryOnTheStaffItIsFor) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreView(h);
    ASSERT_NE(view, nullptr);
    CVantraDoc& doc = view->View().GetDocument();
    doc.m_defaultFormat.kind = CStaff::kKindDrum;
    testing::WhenNextDialogShows();
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
    ASSERT_TRUE(doc.m_staffs.GetTail()->IsDrumStaff());
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    h.App().UpdateUi();
    Settle();
    ASSERT_TRUE(ClickMenuItem(h.App().Frame()->menuBar(), "&View", "Keyboard Map &Score"));
    Settle();
    view->viewport()->repaint();
    Settle();
    // The first bar labelled with each name (the sections come before the
    // list of every entry): its staff's kind and its notes.
    std::map<std::string, std::string> shown;
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) {
            if (bar->m_notes.IsEmpty()) continue;
            const std::string label = bar->m_notes.GetHead()->GetUserText();
            if (label.empty() || shown.count(label) != 0) continue;
            std::string text = staff->IsDrumStaff() ? "drum" : staff->IsPipeStaff() ? "pipe" : "other";
            for (const auto& note : bar->m_notes)
                text += " " + std::to_string(note->m_pitch) + (note->IsTied() ? "-" : "");
            if (bar->GetBarLineType() == 6) text += " :|";
            shown[label] = text;
        }
    }
    EXPECT_EQ(shown["G"], "pipe 4");
    EXPECT_EQ(shown["Rest"], "pipe 21");
    EXPECT_EQ(shown["Right (Drums)"], "drum 7");
    EXPECT_EQ(shown["Tie"], "pipe 5- 5");
    EXPECT_EQ(shown["End repeat"], "pipe 21 :|");
    EXPECT_EQ(doc.m_defaultFormat.kind, CStaff::kKindDrum) << "new staffs of the score are drums still";
}

using testing::GiveFunctionButtonTheDot;

// The keyboard map's binding number of NoteModifier.Dot, -1 without one.
int DotBinding(AppHarness& h) {
    int dot = -1;
    for (int i = 0; i < h.App().KeyTable().Count(); ++i) {
        if (h.App().KeyTable().Binding(i).name == "NoteModifier.Dot") dot = i;
    }
    return dot;
}

// The instrument panel's function buttons: a right click gives a button a
// command from its menu, a click runs it on the current note, Shift shows
// another bank; keys typed on the panel enter notes as in the score.
TEST(KeyboardToolsTest, InstrumentFunctionButtonsAreAssignedByMenuAndRunOnTheScore) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreWindow s(h);
    InstrumentPanel* instruments = s.ShowInstruments(h);
    QToolButton* button = instruments->FunctionButton(0);
    ASSERT_TRUE(button->text().isEmpty());

    ASSERT_TRUE(GiveFunctionButtonTheDot(button));
    EXPECT_EQ(button->text(), "Dot");
    const int dot = DotBinding(h);
    ASSERT_GT(dot, 0);
    EXPECT_EQ(h.App().Settings().Flags(320), static_cast<uint32_t>(dot));

    // A key typed on the panel enters a note as it would in the score.
    instruments->activateWindow();
    instruments->setFocus();
    QTest::keyClick(instruments, Qt::Key_A);
    Settle();
    ASSERT_EQ(testing::BarPitches(s.bar), (std::vector<int>{5}));

    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(s.bar->m_notes.GetHead()->IsDotted());

    // Shift alone shows bank 10, where nothing is assigned yet.
    QTest::keyPress(instruments, Qt::Key_Shift, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(instruments->Bank(), 10);
    EXPECT_TRUE(button->text().isEmpty());
    QTest::keyRelease(instruments, Qt::Key_Shift, Qt::NoModifier);
    Settle();
    EXPECT_EQ(instruments->Bank(), 0);
    EXPECT_EQ(button->text(), "Dot");
}

// A command given to a function button is kept in the configuration file
// as soon as the panel is hidden, not only when the program ends.
TEST(KeyboardToolsTest, HidingTheInstrumentPanelSavesItsFunctionButtons) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreWindow s(h);
    InstrumentPanel* instruments = s.ShowInstruments(h);
    ASSERT_TRUE(GiveFunctionButtonTheDot(instruments->FunctionButton(0)));
    const int dot = DotBinding(h);
    ASSERT_GT(dot, 0);

    h.App().Router().Action(appcmd::kInstrumentPanel)->trigger();
    Settle();
    ASSERT_FALSE(instruments->isVisible());
    AppSettings saved;
    saved.InitPaths(std::filesystem::path(VANTRA_SOURCE_DIR) / "resources", h.folder / "data");
    saved.ApplyConfiguration();
    EXPECT_EQ(saved.Settings().Flags(320), static_cast<uint32_t>(dot));
}

// The note panel's beat duration: typing changes nothing until Enter.
TEST(KeyboardToolsTest, TheNotePanelsBeatDurationAppliesOnEnter) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreWindow s(h);
    InstrumentPanel* instruments = s.ShowInstruments(h);
    QTest::mouseClick(instruments->Key(24662), Qt::LeftButton);
    s.Refresh(h);
    CNote* note = s.bar->m_notes.GetHead();
    ASSERT_NE(note, nullptr);
    const uint16_t automatic = note->m_playLength;
    auto* edit = s.panels->findChild<QLineEdit*>("NoteBeatDuration");
    ASSERT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->text().toInt(), automatic);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "777");
    EXPECT_EQ(note->m_playLength, automatic);
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    EXPECT_EQ(note->m_playLength, 777);
    EXPECT_NE(note->m_flags & CNote::kFlagManualPlayLength, 0u);
}

// The Select commands and the entry-state reset have their rows on the
// Keyboard page, where each is given a key; the Select commands run with
// it. Select Tune takes the staffs from the caret's on, Select All every
// staff, Select at Caret the note (or bar) at the caret; their "then
// Properties" forms open the sheet of what they selected.
TEST(KeyboardToolsTest, EverySelectCommandIsBoundOnTheKeyboardPageAndRuns) {
    AppHarness h;
    ASSERT_FALSE(StartWithOwnMap(h).empty());
    struct Case {
        const char* row;
        Qt::Key key;
        const char* sheet;  // the sheet it opens, or none
    };
    const Case cases[] = {
        {"Select Tune", Qt::Key_1, nullptr},
        {"Select at Caret", Qt::Key_2, nullptr},
        {"Select All then Properties", Qt::Key_3, "Staff Properties"},
        {"Select Tune then Properties", Qt::Key_4, "Staff Properties"},
        {"Select at Caret then Properties", Qt::Key_5, "Bar Properties"},
        {"Reset entry state", Qt::Key_6, nullptr},
    };
    constexpr Qt::KeyboardModifiers kHeld = Qt::ControlModifier | Qt::AltModifier;
    std::vector<std::string> missing;
    const auto assign = [&](KeyboardPage& page) {
        ClickRow(page.Categories(), RowOf(page.Categories(), "Edit"));
        auto* capture = page.findChild<KeyCaptureEdit*>("KeyCapture");
        for (const Case& c : cases) {
            const int row = page.FindCommandRow(c.row);
            if (row < 0) {
                missing.push_back(c.row);
                continue;
            }
            ClickRow(page.Commands(), row);
            QTest::mouseClick(capture, Qt::LeftButton);
            QTest::keyClick(capture, c.key, kHeld);
            QTest::mouseClick(page.findChild<QPushButton*>("KeyAssign"), Qt::LeftButton);
        }
    };
    WithModal([&] { ASSERT_TRUE(ClickMenuItem(h.App().Frame()->menuBar(), "&View", "&Keyboard...")); },
              [&](QDialog* dialog) {
                  dialog->resize(900, 700);
                  Settle();
                  if (auto* page = dialog->findChild<KeyboardPage*>()) assign(*page);
                  dialog->accept();
              });
    EXPECT_TRUE(missing.empty()) << "no row for " << ::testing::PrintToString(missing);

    // Two staffs, the caret on the second one's note.
    ScoreWindow s(h);
    QWidget* keys = s.view->viewport();
    ASSERT_TRUE(ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", "D&uplicate Staff"));
    Settle();
    testing::TypeKeys(keys, "Escape Ctrl+8 A");
    const CStaff* second = s.view->View().CurrentStaff();
    ASSERT_EQ(second, s.doc->m_staffs.GetTail());
    ASSERT_GE(s.doc->m_staffs.GetCount(), 2u);
    const CNote* note = s.view->View().CurrentNote();
    ASSERT_NE(note, nullptr);
    const ViewSelection& selection = s.view->View().Selection();
    const auto press = [&](const Case& c, const char* sheet) {
        std::string shown;
        QPointer<QTimer> watch =
            testing::WhenShown([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
                               [&](QWidget* dialog) {
                                   shown = dialog->windowTitle().toStdString();
                                   static_cast<QDialog*>(dialog)->reject();
                               });
        testing::Key(keys, c.key, kHeld);
        Settle();
        // A command that opens no sheet leaves no watch behind for a later one.
        if (watch) watch->stop();
        EXPECT_EQ(shown, sheet != nullptr ? sheet : "") << c.row;
    };

    // The reset is bound like the others (what it resets waits on no screen).
    bool resetBound = false;
    for (int i = 0; i < h.App().KeyTable().Count(); ++i) {
        const KeyBinding& binding = h.App().KeyTable().Binding(i);
        if (binding.name.rfind("Edit.Reset_entry_state", 0) == 0) resetBound = FormatKeyCode(binding.code) == "Ctrl+Alt+6";
    }
    EXPECT_TRUE(resetBound);

    // What stands at the caret first (the note, or its bar): a staff
    // selection leaves no current note behind it.
    press(cases[1], nullptr);
    const bool onNote = selection.kind == CVantraView::kKindNotes && selection.first == note;
    EXPECT_TRUE(onNote || (selection.kind == CVantraView::kKindBars && selection.first == note->GetBar()));
    testing::TypeKeys(keys, "Escape");
    press(cases[4], onNote ? "Note Properties" : "Bar Properties");
    testing::TypeKeys(keys, "Escape");
    press(cases[0], nullptr);
    EXPECT_EQ(selection.kind, CVantraView::kKindStaffs);
    EXPECT_EQ(selection.first, second) << "from the caret's staff on";
    EXPECT_EQ(selection.count, 1);
    testing::TypeKeys(keys, "Escape");
    for (const Case* c : {&cases[2], &cases[3]}) {
        press(*c, c->sheet);
        testing::TypeKeys(keys, "Escape");
    }

}

// The entry-state reset, bound to a key in the user's keyboard map, drops
// what was pressed for the next note: a tie pressed at a bar's start and an
// embellishment waiting for its melody note. The next note is then typed
// plain; without the reset the same keys give it the tie or the gracenotes.
TEST(KeyboardToolsTest, TheEntryStateResetKeyDropsWhatWaitsForTheNextNote) {
    struct Case {
        const char* waiting;  // the keys pressed before the note
        bool reset;
        bool tied;    // what the note typed next comes with: a tie,
        bool graced;  // gracenotes before it
    };
    const Case cases[] = {
        {"T", false, true, false},
        {"T", true, false, false},
        {"Ctrl+E S", false, false, true},
        {"Ctrl+E S", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.waiting) + (c.reset ? ", then the reset" : ""));
        AppHarness h;
        ASSERT_FALSE(StartWithOwnMap(h, [](std::string& map) {
                         const std::string unbound = "Edit.Reset_entry_state\t-\t";
                         const size_t at = map.find(unbound);
                         ASSERT_NE(at, std::string::npos);
                         map.replace(at, unbound.size(), "Edit.Reset_entry_state\tCtrl+Alt+6\t");
                     }).empty());
        ScoreWindow s(h);
        QWidget* keys = s.view->viewport();
        s.view->setFocus();
        ASSERT_EQ(s.view->View().CurrentNote(), nullptr) << "the caret at the start of the first bar";
        const size_t before = s.bar->m_notes.GetCount();
        testing::TypeKeys(keys, c.waiting);
        ASSERT_EQ(s.bar->m_notes.GetCount(), before) << "what was pressed waits for the note";
        if (c.reset) testing::Key(keys, Qt::Key_6, Qt::ControlModifier | Qt::AltModifier);
        testing::TypeKeys(keys, "B");
        const size_t added = s.bar->m_notes.GetCount() - before;
        EXPECT_EQ(added > 1, c.graced) << added << " notes typed";
        const CNote* typed = s.bar->m_notes.GetTail();
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->m_pitch, 6) << "the B typed last";
        EXPECT_FALSE(typed->IsGraceNote());
        EXPECT_EQ(typed->IsTied() != 0, c.tied);
    }
}

}  // namespace
}  // namespace vantra
