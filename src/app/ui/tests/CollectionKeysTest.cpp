// A band secretary keeps the band's tunes in a collection with the keys:
// cells edited without the mouse, rows imported from another collection's
// text that open their tunes, and a word where a tune is not there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "collection/ui/CollectionPanes.h"
#include "platform/qt/tests/EventWaits.h"
#include "collection/CCollectionDoc.h"
#include "collection/CollectionColumn.h"
#include "collection/ui/CollectionTableModel.h"
#include "collection/ui/CollectionView.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::Key;
using testing::Settle;

class CollectionKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        SplashWnd::HideSplashScreen();
        h.App().Frame()->show();
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNewCollection));
        ASSERT_NE(View(), nullptr);
    }
    CollectionView* View() {
        ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
        return frame != nullptr ? frame->Collection() : nullptr;
    }
    const CCollectionRecord& Row(size_t i) { return *View()->Document().Model().Records().at(i); }
    // The collection's table with the focus, as after a click into it.
    QWidget* Table() {
        QWidget* table = View()->Table();
        table->setFocus();
        Settle();
        return table;
    }
    // Types text into whatever holds the focus (a cell's editor once
    // editing has begun), a key at a time.
    static void TypeIntoFocus(const QString& text) {
        for (const QChar c : text) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, c.toLatin1());
        }
        Settle();
    }
    static void PressOnFocus(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        Key(focus, key);
    }
    // A cell's editor holds the focus.
    bool Editing() {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && focus != View()->Table() && View()->Table()->isAncestorOf(focus);
    }
    testing::AppHarness h;
};

// Insert adds a row; with Allow Edit on, F2 opens its cell for editing,
// the typed text goes in and Enter ends the edit without opening anything.
// With editing allowed, a letter typed on a selected cell starts the edit
// with that letter. Without it, F2 edits nothing.
TEST_F(CollectionKeys, F2OrTypingEditsTheSelectedCellAndEnterEndsTheEdit) {
    QWidget* table = Table();
    Key(table, Qt::Key_Insert);
    ASSERT_EQ(View()->Document().Model().RecordCount(), 1u);
    ASSERT_FALSE(View()->AllowEdit());
    Key(table, Qt::Key_F2);
    EXPECT_FALSE(Editing()) << "no editing before Allow Edit";
    EXPECT_FALSE(View()->AllowEdit());

    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kAllowEdit));
    Key(table, Qt::Key_F2);
    ASSERT_TRUE(Editing()) << "F2 edits the cell";
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, table);
    TypeIntoFocus("Caller Herrin");
    PressOnFocus(Qt::Key_Return);
    EXPECT_FALSE(Editing()) << "Enter ends the edit";
    EXPECT_EQ(Row(0).m_title, "Caller Herrin");
    EXPECT_EQ(h.App().GetDocumentCount(), 1) << "Enter opened nothing";
    EXPECT_TRUE(h.ui.Messages().empty()) << h.ui.LastText();

    // Right to the composer; typing there starts the edit at once, with
    // the letter typed.
    Key(View()->Table(), Qt::Key_Right);
    ASSERT_EQ(View()->TableModel()->ColumnAt(View()->Table()->currentIndex().column()), kColComposer)
        << "the current cell stays in the column edited, and Right moves on";
    TypeIntoFocus("Trad");
    ASSERT_TRUE(Editing()) << "a letter on the cell starts the edit";
    PressOnFocus(Qt::Key_Return);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Row(0).m_composer, "Trad");
    EXPECT_EQ(Row(0).m_title, "Caller Herrin");

    // Escape leaves the cell as it was.
    Key(View()->Table(), Qt::Key_F2);
    ASSERT_TRUE(Editing());
    TypeIntoFocus("xyz");
    PressOnFocus(Qt::Key_Escape);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Row(0).m_composer, "Trad");

    // Enter on the row, out of the edit, opens its tune: it names none yet.
    Key(View()->Table(), Qt::Key_Return);
    EXPECT_EQ(h.App().GetDocumentCount(), 1);
    EXPECT_NE(h.ui.LastText().find("\"Caller Herrin\" names no music file"), std::string::npos) << h.ui.LastText();
}

// The Parts cell edits with a drop-down list: Enter there stores the value
// chosen and ends the edit, as in the text cells, and opens nothing (the
// row names no music file, so an Open Music would have said so).
TEST_F(CollectionKeys, EnterInThePartsListStoresTheValueAndOpensNothing) {
    QWidget* table = Table();
    Key(table, Qt::Key_Insert);
    ASSERT_EQ(View()->Document().Model().RecordCount(), 1u);
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kAllowEdit));
    for (int i = 0; i < 12 && View()->TableModel()->ColumnAt(View()->Table()->currentIndex().column()) != kColParts; ++i) {
        Key(View()->Table(), Qt::Key_Right);
    }
    ASSERT_EQ(View()->TableModel()->ColumnAt(View()->Table()->currentIndex().column()), kColParts);
    const int before = Row(0).m_parts;
    const size_t messages = h.ui.Messages().size();
    Key(View()->Table(), Qt::Key_F2);
    ASSERT_TRUE(Editing());
    auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(list, nullptr) << "the Parts cell edits with a drop-down list";
    ASSERT_FALSE(list->isEditable());
    PressOnFocus(Qt::Key_Down);
    PressOnFocus(Qt::Key_Return);
    EXPECT_FALSE(Editing()) << "Enter ends the edit";
    EXPECT_NE(Row(0).m_parts, before) << "the value chosen is stored";
    EXPECT_EQ(h.App().GetDocumentCount(), 1) << "Enter opened nothing";
    EXPECT_EQ(h.ui.Messages().size(), messages) << h.ui.LastText();
}

// Single-cell focus (Ctrl+F2 in the table, off in a new window): on, the
// current cell alone is selected and the arrows and Tab move it from cell
// to cell, the rows' commands still working on its row; off, whole rows are
// selected again and Tab leaves the cells alone. The command's check
// follows.
// The row menu names the key of each command, the key that runs it in the
// collection's table; Insert, the key named, and the menu's own Delete do
// what they say.
TEST_F(CollectionKeys, TheRowMenuNamesTheKeyOfEachCommand) {
    QWidget* table = Table();
    Key(table, Qt::Key_Insert);
    ASSERT_EQ(View()->Document().Model().RecordCount(), 1u) << "Insert, as the menu names it, adds a row";
    if (Editing()) PressOnFocus(Qt::Key_Escape);
    QWidget* viewport = View()->Table()->viewport();
    const QPoint at = View()->Table()->visualRect(View()->TableModel()->index(0, 0)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    ASSERT_TRUE(View()->HasSelection());

    QStringList items;
    testing::WhenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                       [&items](QWidget* shown) {
                           auto* menu = static_cast<QMenu*>(shown);
                           for (QAction* action : menu->actions()) {
                               if (!action->isSeparator()) items << action->text();
                           }
                           // The menu's own Delete, with the mouse.
                           for (QAction* action : menu->actions()) {
                               if (action->text().startsWith("Delete")) {
                                   QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                                   return;
                               }
                           }
                           menu->close();
                       });
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &click);
    Settle();
    EXPECT_EQ(items, (QStringList{"Cut\tCtrl+X", "Copy\tCtrl+C", "Paste\tCtrl+V", "Insert\tInsert", "Delete\tDelete",
                                  "Open music\tEnter"}));
    EXPECT_EQ(View()->Document().Model().RecordCount(), 0u) << "the menu's Delete took the row";
}

TEST_F(CollectionKeys, SingleCellFocusMovesBetweenCellsWithArrowsAndTab) {
    QWidget* table = Table();
    for (int i = 0; i < 3; ++i) Key(table, Qt::Key_Insert);
    ASSERT_EQ(View()->Document().Model().RecordCount(), 3u);
    CollectionTable* cells = View()->Table();
    QItemSelectionModel* selection = cells->selectionModel();
    const int columns = View()->TableModel()->columnCount();
    auto column = [&] { return cells->currentIndex().column(); };
    auto row = [&] { return cells->currentIndex().row(); };
    auto state = [&] { return h.App().QueryCommand(appcmd::kSingleCellFocus); };
    ASSERT_TRUE(state().enabled);
    ASSERT_FALSE(state().checked) << "a new window starts with whole rows";
    ASSERT_EQ(selection->selectedIndexes().size(), columns);

    Key(table, Qt::Key_F2, Qt::ControlModifier);
    ASSERT_TRUE(state().checked);
    EXPECT_EQ(selection->selectedIndexes(), QModelIndexList{cells->currentIndex()}) << "one cell, the current one";
    const int start = column();
    const int startRow = row();
    ASSERT_LT(start + 2, columns);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int column;
    } moves[] = {{Qt::Key_Right, Qt::NoModifier, start + 1},
                 {Qt::Key_Tab, Qt::NoModifier, start + 2},
                 {Qt::Key_Backtab, Qt::ShiftModifier, start + 1},
                 {Qt::Key_Left, Qt::NoModifier, start}};
    for (const auto& move : moves) {
        Key(cells, move.key, move.modifiers);
        EXPECT_EQ(column(), move.column) << QKeySequence(move.key).toString().toStdString();
        EXPECT_EQ(row(), startRow);
        EXPECT_EQ(selection->selectedIndexes(), QModelIndexList{cells->currentIndex()});
        EXPECT_EQ(cells, QApplication::focusWidget()) << "the keys stay in the table";
    }
    // Tab from the last cell goes on to the first cell of the next row.
    cells->setCurrentIndex(View()->TableModel()->index(0, columns - 1));
    Key(cells, Qt::Key_Tab);
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(column(), 0);
    EXPECT_EQ(View()->StatusText(), "2 of 3") << "the row of the cell counts as selected";
    Key(cells, Qt::Key_Delete);
    ASSERT_EQ(View()->Document().Model().RecordCount(), 2u) << "Delete takes the cell's row";

    cells->setCurrentIndex(View()->TableModel()->index(0, 1));
    Key(cells, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_FALSE(state().checked);
    EXPECT_EQ(selection->selectedIndexes().size(), columns) << "the whole row is selected again";
    EXPECT_TRUE(selection->isRowSelected(0, QModelIndex()));
    Key(cells, Qt::Key_Tab);
    EXPECT_EQ(column(), 1) << "Tab moves between cells only with single-cell focus";
    EXPECT_EQ(row(), 0);
}

// Editing on a single click (Shift+F2 in the table, no menu item): Allow
// Edit turns it on and off with itself. On, a click on any cell edits it,
// while a double click still opens the row's tune; off, a click on a cell
// of another row only selects it and F2 still edits. Without Allow Edit it
// is greyed and unchecked, and a new window starts with both off.
TEST_F(CollectionKeys, EditingOnASingleClickFollowsAllowEdit) {
    QWidget* table = Table();
    for (int i = 0; i < 4; ++i) Key(table, Qt::Key_Insert);
    ASSERT_EQ(View()->Document().Model().RecordCount(), 4u);
    CollectionTable* cells = View()->Table();
    CollectionTableModel* model = View()->TableModel();
    const int composer = model->SectionOf(kColComposer);
    ASSERT_GE(composer, 0);
    const int apart = QApplication::doubleClickInterval() + 100;  // single clicks, never a double click
    auto click = [&](int row) {
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier,
                          cells->visualRect(model->index(row, composer)).center(), apart);
        Settle();
    };
    // Whether a cell's editor opens on the row's Composer cell: the edit
    // starts once the double-click time has passed.
    auto opens = [&](int row) {
        if (!QTest::qWaitFor([&] { return Editing(); }, apart + 500)) return false;
        return cells->currentIndex() == model->index(row, composer);
    };
    auto onClick = [&] { return h.App().QueryCommand(appcmd::kEditOnClick); };
    auto allowEdit = [&] { ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kAllowEdit)); };

    EXPECT_FALSE(onClick().enabled) << "a new window starts with editing off";
    EXPECT_FALSE(onClick().checked);
    click(0);
    EXPECT_FALSE(opens(0)) << "no editing before Allow Edit";

    allowEdit();
    EXPECT_TRUE(onClick().enabled);
    EXPECT_TRUE(onClick().checked) << "Allow Edit turns editing on a single click on";
    click(1);
    ASSERT_TRUE(opens(1)) << "a single click on a cell of a row not selected edits it";
    TypeIntoFocus("Trad");
    PressOnFocus(Qt::Key_Return);
    EXPECT_EQ(model->RecordAt(1)->m_composer, "Trad");

    // A double click opens the row's tune (it names none) and edits nothing.
    ASSERT_TRUE(h.ui.Messages().empty()) << h.ui.LastText();
    // As the window system delivers one: press, release, press and double
    // click, release.
    const QPoint at = cells->visualRect(model->index(2, composer)).center();
    QTest::mouseClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier, at, apart);
    QTest::mousePress(cells->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(cells->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    EXPECT_NE(h.ui.LastText().find("names no music file"), std::string::npos) << h.ui.LastText();
    EXPECT_FALSE(opens(2)) << "the double click opened no editor";

    Key(cells, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(onClick().enabled);
    EXPECT_FALSE(onClick().checked);
    click(3);
    EXPECT_FALSE(opens(3)) << "with editing on a single click off, a click only selects";
    EXPECT_TRUE(cells->selectionModel()->isRowSelected(3, QModelIndex()));
    Key(cells, Qt::Key_F2);
    ASSERT_TRUE(opens(3)) << "F2 edits the current cell";
    PressOnFocus(Qt::Key_Escape);

    // Allow Edit off: greyed and unchecked, clicks edit nothing; on again,
    // editing on a single click is on again.
    allowEdit();
    EXPECT_FALSE(onClick().enabled);
    EXPECT_FALSE(onClick().checked);
    click(0);
    EXPECT_FALSE(opens(0));
    Key(cells, Qt::Key_F2);
    EXPECT_FALSE(Editing()) << "F2 edits nothing without Allow Edit";
    allowEdit();
    EXPECT_TRUE(onClick().checked);
    click(2);
    EXPECT_TRUE(opens(2));
    PressOnFocus(Qt::Key_Escape);

    // Each window starts with its own editing off.
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNewCollection));
    EXPECT_FALSE(View()->AllowEdit());
    EXPECT_FALSE(onClick().enabled);
    EXPECT_FALSE(onClick().checked);
}

// Writes a tune file (a BWW tune with a title) and returns its path.
fs::path WriteTune(const fs::path& path) {
    fs::create_directories(path.parent_path());
    return testing::WriteBwwTune(path, path.stem().string(), {"& sharpf sharpc 2_4 LA_4 B_4 !t"});
}

// Rows exported beside another collection name its tunes relative to that
// collection's folder. Imported here (unsaved, or saved in another folder)
// they open their tunes from the folder of the text they came from; a row
// whose tune is not there says which file was looked for.
TEST_F(CollectionKeys, ImportedRowsOpenTheirTunesFromTheTextFilesFolder) {
    const fs::path band = h.folder.Path() / "Band";
    WriteTune(band / "tunes" / "Caller Herrin.bww");
    const fs::path text = band / "Band Tunes.txt";
    std::ofstream(text, std::ios::binary)
        << "MARCH\t2/4\tCaller Herrin\tTrad\t2\ttunes/Caller Herrin.bww\t0\t\t\r\n"
        << "REEL\t2/2\tMissing Reel\tTrad\t2\ttunes/Missing Reel.bww\t0\t\t\r\n";

    struct Case {
        const char* name;
        fs::path savedAs;  // empty: the collection stays unsaved
    };
    const std::vector<Case> cases = {{"unsaved", {}}, {"saved in another folder", h.folder.Path() / "Secretary" / "Set.col"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.savedAs.empty()) {
            fs::create_directories(c.savedAs.parent_path());
            ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNewCollection));
            h.dialogs.saveAnswers.push_back({c.savedAs.string(), 0});
            ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSave));
        }
        h.dialogs.openAnswers.push_back({text.string()});
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kImportCollection));
        ASSERT_EQ(View()->Document().Model().RecordCount(), 2u);
        const int before = h.App().GetDocumentCount();

        // The first row: Enter opens its tune.
        CollectionTableModel* model = View()->TableModel();
        const int callerRow = model->RowOf(View()->Document().Model().Records()[0].get());
        QTest::mouseClick(View()->Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          View()->Table()->visualRect(model->index(callerRow, model->SectionOf(kColTitle))).center());
        Key(View()->Table(), Qt::Key_Return);
        ASSERT_EQ(h.App().GetDocumentCount(), before + 1) << h.ui.LastText();
        EXPECT_TRUE(fs::equivalent(h.App().ActiveDocument()->PathName(), band / "tunes" / "Caller Herrin.bww"));
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileClose));

        // The second row's tune is not there: the message names the file.
        const size_t messages = h.ui.Messages().size();
        const int missingRow = model->RowOf(View()->Document().Model().Records()[1].get());
        QTest::mouseClick(View()->Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          View()->Table()->visualRect(model->index(missingRow, model->SectionOf(kColTitle))).center());
        Key(View()->Table(), Qt::Key_Return);
        EXPECT_EQ(h.App().GetDocumentCount(), before);
        ASSERT_EQ(h.ui.Messages().size(), messages + 1) << "one message says why";
        const std::string looked = (band / "tunes" / "Missing Reel.bww").string();
        EXPECT_NE(h.ui.LastText().find(looked), std::string::npos) << h.ui.LastText();
        EXPECT_NE(h.ui.LastText().find("Missing Reel"), std::string::npos) << h.ui.LastText();
    }
}

// Enter in the filter bar opens what the filter found: the one tune left,
// the selected tune among several, the first shown when none is selected,
// and nothing, without a message, when the filter left no tune.
TEST_F(CollectionKeys, EnterInTheFilterBarOpensTheTuneFound) {
    const fs::path folder = h.folder.Path() / "Set";
    std::vector<std::string> tunes;
    for (const char* title : {"Caller Herrin", "Corn Rigs", "Corn Reel"})
        tunes.push_back(WriteTune(folder / (std::string(title) + ".bww")).string());
    h.dialogs.openAnswers.push_back(tunes);
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kAddTunes));
    ASSERT_EQ(View()->Document().Model().RecordCount(), 3u);
    ChildFrame* collection = h.App().Frame()->Documents()->ActiveFrame();
    CollectionTableModel* model = View()->TableModel();
    ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Collection", "&Filter Window"));
    Settle();
    QLineEdit* filter = h.App().SharedCollectionPanes()->FilterEdit();
    ASSERT_TRUE(filter->isVisible());
    h.App().Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.App().Frame(), testing::kPatienceMs));

    // The title of the row shown at a place of the table.
    const auto titleAt = [&](int row) {
        const CCollectionRecord* record = model->RecordAt(row);
        return record != nullptr ? record->ValueText(kColTitle) : std::string();
    };
    const struct Case {
        const char* typed;
        int clickedRow;  // the row clicked before Enter; -1: none
        int rowsLeft;
        bool opens;
    } cases[] = {
        {"Herrin", -1, 1, true},
        {"Corn", -1, 2, true},
        {"Corn", 1, 2, true},
        {"Strathspey", -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.clickedRow >= 0 ? ", a row clicked" : ""));
        h.App().Frame()->Documents()->Activate(collection);
        Settle();
        View()->Table()->clearSelection();
        QTest::mouseClick(filter, Qt::LeftButton);
        filter->selectAll();
        QTest::keyClicks(filter, c.typed);
        Settle();
        ASSERT_EQ(model->DataRowCount(), c.rowsLeft);
        if (c.clickedRow >= 0) {
            QTest::mouseClick(View()->Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              View()->Table()->visualRect(model->index(c.clickedRow, model->SectionOf(kColTitle))).center());
            QTest::mouseClick(filter, Qt::LeftButton);
            Settle();
        }
        const std::string expected = titleAt(c.clickedRow >= 0 ? c.clickedRow : 0);
        ASSERT_TRUE(filter->hasFocus());
        const int before = h.App().GetDocumentCount();
        const size_t messages = h.ui.Messages().size();
        Key(filter, Qt::Key_Return);
        EXPECT_EQ(h.ui.Messages().size(), messages) << h.ui.LastText();
        if (!c.opens) {
            EXPECT_EQ(h.App().GetDocumentCount(), before) << "no tune is left to open";
            continue;
        }
        ASSERT_EQ(h.App().GetDocumentCount(), before + 1) << "Enter opened no tune";
        EXPECT_EQ(h.App().ActiveDocument()->PathName(), (folder / (expected + ".bww")).string());
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileClose));
    }
}

}  // namespace
}  // namespace vantra
