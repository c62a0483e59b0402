#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/qt/tests/EventWaits.h"
#include "collection/CCollectionDoc.h"
#include "collection/CollectionColumn.h"
#include "collection/ui/CollectionPanes.h"
#include "collection/ui/CollectionTableModel.h"
#include "collection/ui/CollectionView.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::Settle;

// Three tunes of the shared corpus, copied beside the collection so that the
// collection stores them by bare file name.
const char* const kTunes[] = {
    "bww/pipeband-music/hornpipes/the_walrus/Walrus The.bww",
    "bww/pipeband-music/2-4_marches/caller_herrin/Caller_Herrin'.bww",
    "bww/pipeband-music/airs/23  Abide with Me .bww",
};

class CollectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tune : kTunes) {
            const fs::path source = fs::path(VANTRA_CORPORA_DIR) / tune;
            if (!fs::exists(source)) GTEST_SKIP() << "corpus absent: " << source;
            const fs::path copy = h.folder / source.filename();
            testing::CopyAsOwnFile(source, copy);
            m_tunes.push_back(copy.string());
        }
        ASSERT_TRUE(h.Start({}));
        // The start-up splash would take the first click.
        SplashWnd::HideSplashScreen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ChildFrame* ActiveFrame() { return h.App().Frame()->Documents()->ActiveFrame(); }
    CollectionView* View() { return ActiveFrame() ? ActiveFrame()->Collection() : nullptr; }
    // The tunes in the order the table shows them, one column's texts.
    std::vector<std::string> Shown(int column) {
        if (!View()) {
            ADD_FAILURE() << "no collection window is active";
            return {};
        }
        CollectionTableModel* model = View()->TableModel();
        std::vector<std::string> texts;
        for (int row = 0; row < model->rowCount(); ++row)
            if (CCollectionRecord* record = model->RecordAt(row)) texts.push_back(record->ValueText(column));
        return texts;
    }
    void ClickHeader(int column) {
        QHeaderView* header = View()->Table()->horizontalHeader();
        const int section = View()->TableModel()->SectionOf(column);
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QRect CellRect(int row, int column) {
        CollectionView* view = View();
        return view->Table()->visualRect(view->TableModel()->index(row, view->TableModel()->SectionOf(column)));
    }
    std::vector<std::string> m_tunes;
    testing::AppHarness h;
};

TEST_F(CollectionWindowTest, NewCollectionAddTunesSortEditSaveReopenAndOpenATune) {
    VantraApp& app = h.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewCollection));
    ASSERT_NE(View(), nullptr);
    h.dialogs.openAnswers.push_back(m_tunes);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kAddTunes));
    EXPECT_TRUE(h.ui.Messages().empty()) << h.ui.LastText();
    ASSERT_EQ(View()->Document().Model().RecordCount(), 3u);
    EXPECT_EQ(View()->SelectedRecords().size(), 3u) << "the added rows are selected";
    EXPECT_EQ(h.App().Frame()->StatusPane(2)->text(), "1 - 3 of 3");

    // Sort by title: a click on its heading, a second click turns the order.
    ClickHeader(kColTitle);
    std::vector<std::string> titles = Shown(kColTitle);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end())) << titles[0] << " | " << titles[1] << " | " << titles[2];
    ClickHeader(kColTitle);
    EXPECT_EQ(Shown(kColTitle), std::vector<std::string>(titles.rbegin(), titles.rend()));
    ClickHeader(kColTitle);

    // Edit the category of the first row in place: Allow Edit, then a click
    // on the selected cell opens its drop-down, which takes a typed value.
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kAllowEdit));
    CollectionTable* table = View()->Table();
    const QPoint category = CellRect(0, kColCategory).center();
    const int apart = QApplication::doubleClickInterval() + 100;  // two clicks, not a double click
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, category, apart);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, category, apart);
    // The list opens a moment after the second click.
    QComboBox* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = table->findChild<QComboBox*>()) != nullptr; },
                                testing::kPatienceMs))
        << "the Category cell edits with its list";
    ASSERT_EQ(app.GetDocumentCount(), 1) << "the clicks opened no tune";
    editor->lineEdit()->selectAll();
    QTest::keyClicks(editor->lineEdit(), "competition");
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Shown(kColCategory).front(), "COMPETITION");
    EXPECT_EQ(Shown(kColTitle), titles) << "the order by title holds after the edit";
    EXPECT_EQ(ActiveFrame()->Document()->Title().rfind("* ", 0), 0u) << "the title carries the modified mark";

    // Save, close, reopen: rows, order and edit come back; tunes stay by name.
    const fs::path col = h.folder / "Tunes.col";
    h.dialogs.saveAnswers.push_back({col.string(), 0});
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kFileSave));
    ASSERT_TRUE(fs::exists(col));
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kFileClose));
    ASSERT_EQ(app.GetDocumentCount(), 0);
    ASSERT_NE(app.OpenDocumentFile(col.string()), nullptr);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Shown(kColTitle), titles);
    EXPECT_EQ(Shown(kColCategory).front(), "COMPETITION");
    for (const std::string& file : Shown(kColMusicfile)) EXPECT_EQ(file.find('/'), std::string::npos) << file;

    // Enter on a row opens its tune as a score.
    table = View()->Table();
    const std::string second = Shown(kColMusicfile)[1];
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, CellRect(1, kColTitle).center());
    QTest::keyClick(table, Qt::Key_Return);
    QApplication::processEvents();  // the key binding's command runs queued
    ASSERT_EQ(app.GetDocumentCount(), 2);
    AppDocument* opened = app.ActiveDocument();
    ASSERT_NE(opened->Score(), nullptr);
    EXPECT_TRUE(fs::equivalent(opened->PathName(), h.folder / second)) << opened->PathName();
    h.App().Frame()->resize(1000, 600);
    app.Frame()->Documents()->Activate(app.FrameOf(app.Documents().front()));
    app.Frame()->grab().save(QString::fromStdString((testing::ArtefactFolder() / "collection-window.png").string()));
}

TEST_F(CollectionWindowTest, RowsTravelAsRowDataAndFileListAndPasteIntoAnotherCollection) {
    VantraApp& app = h.App();
    app.ExecuteCommand(appcmd::kNewCollection);
    AppDocument* first = app.ActiveDocument();
    h.dialogs.openAnswers.push_back({m_tunes[0], m_tunes[1]});
    app.ExecuteCommand(appcmd::kAddTunes);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kCopy));
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat(CollectionTableModel::kRowsMimeType));
    const QByteArray rows = mime->data(CollectionTableModel::kRowsMimeType);
    EXPECT_TRUE(rows.endsWith(QByteArray("\r\n\0", 3))) << "lines end in CR LF and one 0x00";
    ASSERT_EQ(mime->urls().size(), 2);
    EXPECT_EQ(mime->urls()[0].toLocalFile().toStdString(), m_tunes[0]) << "the file list names the tunes absolutely";

    app.ExecuteCommand(appcmd::kNewCollection);
    ASSERT_NE(app.ActiveDocument(), first);
    ASSERT_TRUE(app.QueryCommand(appcmd::kPaste).enabled);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kPaste));
    EXPECT_EQ(View()->Document().Model().RecordCount(), 2u);
    EXPECT_EQ(View()->SelectedRecords().size(), 2u) << "pasted rows are selected";
    EXPECT_EQ(View()->Document().Model().Records()[0]->m_musicFile, m_tunes[0]);

    // Cut leaves the rows on the clipboard and takes them out.
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kCut));
    EXPECT_EQ(View()->Document().Model().RecordCount(), 0u);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(CollectionTableModel::kRowsMimeType));
    EXPECT_FALSE(app.QueryCommand(appcmd::kDeleteRow).enabled) << "nothing left to delete";
}

// What a drop onto a collection's table does with the data it carries.
TEST_F(CollectionWindowTest, DropsAddScoreFilesAsTunesAndRowsAsRows) {
    VantraApp& app = h.App();
    app.ExecuteCommand(appcmd::kNewCollection);
    CollectionView* target = View();
    auto drop = [target](QMimeData* mime, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QWidget* viewport = target->Table()->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, keys);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent event(at, Qt::CopyAction, mime, Qt::LeftButton, keys);
        QApplication::sendEvent(viewport, &event);
        const bool taken = event.isAccepted() && event.dropAction() != Qt::IgnoreAction;
        delete mime;
        return taken;
    };
    // Score files from the file manager; a file that is not a score is named.
    const fs::path notes = h.folder / "notes.txt";
    { std::ofstream(notes) << "not music"; }
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QString::fromStdString(m_tunes[0])),
                    QUrl::fromLocalFile(QString::fromStdString(notes.string()))});
    EXPECT_TRUE(drop(files));
    EXPECT_EQ(target->Document().Model().RecordCount(), 1u);
    EXPECT_NE(h.ui.LastText().find("notes.txt"), std::string::npos) << h.ui.LastText();

    // Rows copied from another collection arrive as rows with their files.
    app.ExecuteCommand(appcmd::kNewCollection);
    h.dialogs.openAnswers.push_back({m_tunes[1], m_tunes[2]});
    app.ExecuteCommand(appcmd::kAddTunes);
    app.ExecuteCommand(appcmd::kCopy);
    auto* rows = new QMimeData;
    rows->setData(CollectionTableModel::kRowsMimeType,
                  QApplication::clipboard()->mimeData()->data(CollectionTableModel::kRowsMimeType));
    EXPECT_TRUE(drop(rows));
    ASSERT_EQ(target->Document().Model().RecordCount(), 3u);
    EXPECT_EQ(target->Document().Model().Records()[2]->m_musicFile, m_tunes[2]);
    // A drag from another collection moves the rows; onto its own window a
    // drag copies only with Ctrl.
    CollectionView* source = View();
    ASSERT_NE(source, target);
    const std::vector<CCollectionRecord*> dragged = source->SelectedRecords();
    ASSERT_EQ(dragged.size(), 2u);
    {
        CollectionView::RowDrag underWay(source, {dragged.begin(), dragged.end()});
        EXPECT_TRUE(drop(source->TableModel()->MimeDataOf({dragged.begin(), dragged.end()})));
    }
    EXPECT_EQ(target->Document().Model().RecordCount(), 5u);
    EXPECT_EQ(source->Document().Model().RecordCount(), 0u) << "moved rows leave their collection";
    const std::vector<CCollectionRecord*> own = target->SelectedRecords();
    {
        CollectionView::RowDrag underWay(target, {own.begin(), own.end()});
        EXPECT_FALSE(drop(target->TableModel()->MimeDataOf({own.begin(), own.end()})));
        EXPECT_TRUE(drop(target->TableModel()->MimeDataOf({own.begin(), own.end()}), Qt::ControlModifier));
    }
    EXPECT_EQ(target->Document().Model().RecordCount(), 5u + own.size());
    EXPECT_EQ(app.GetDocumentCount(), 2) << "no drop opened the rows' tunes";
    auto* text = new QMimeData;
    text->setText("MARCH\t2/4\tT\tC\t1\tx.vt3\t0\t\t");
    EXPECT_FALSE(drop(text)) << "plain text is not taken as rows";
    EXPECT_EQ(target->Document().Model().RecordCount(), 5u + own.size());
}

TEST_F(CollectionWindowTest, UpdateCollectionMergesTheActiveScoreIntoEveryCollection) {
    VantraApp& app = h.App();
    app.ExecuteCommand(appcmd::kNewCollection);
    app.ExecuteCommand(appcmd::kNewCollection);
    EXPECT_FALSE(app.QueryCommand(appcmd::kUpdateCollection).enabled) << "no score is active";
    ASSERT_NE(app.OpenDocumentFile(m_tunes[0]), nullptr);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kUpdateCollection));
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kUpdateCollection));
    int collections = 0;
    for (AppDocument* doc : app.Documents()) {
        if (!doc->Collection()) continue;
        ++collections;
        ASSERT_EQ(doc->Collection()->Model().RecordCount(), 1u) << "a second update changes the row it made";
        EXPECT_EQ(doc->Collection()->Model().Records()[0]->m_musicFile, m_tunes[0]);
    }
    EXPECT_EQ(collections, 2);
}

TEST_F(CollectionWindowTest, HeaderMenuAndHeadingDragArrangeColumns) {
    VantraApp& app = h.App();
    app.ExecuteCommand(appcmd::kNewCollection);
    h.dialogs.openAnswers.push_back(m_tunes);
    app.ExecuteCommand(appcmd::kAddTunes);
    CollectionView* view = View();
    auto choose = [view](int column, const QString& text) {
        QMenu* menu = view->BuildHeaderMenu(view->TableModel()->SectionOf(column));
        for (QAction* action : menu->findChildren<QAction*>())
            if (action->text() == text && action->isEnabled()) {
                action->trigger();
                break;
            }
        menu->deleteLater();
    };
    choose(kColCategory, "&Group by this field");
    EXPECT_TRUE(view->GroupByBoxShown());
    CollectionTableModel* model = view->TableModel();
    ASSERT_TRUE(model->IsGroupRow(0));
    EXPECT_EQ(model->DataRowCount(), 3);
    EXPECT_GT(model->rowCount(), 3) << "the tunes and a heading for each category";
    choose(kColComposer, "&Remove column");
    EXPECT_EQ(model->SectionOf(kColComposer), -1);
    // The field chooser lists the hidden columns; a double click shows one again.
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kFieldChooser));
    QListWidget* chooser = app.SharedCollectionPanes()->Chooser();
    ASSERT_TRUE(chooser->isVisible());
    const QList<QListWidgetItem*> composer = chooser->findItems("Composer", Qt::MatchExactly);
    ASSERT_EQ(composer.size(), 1);
    QApplication::processEvents();  // the pane lays out its list once shown
    QTest::mouseClick(chooser->viewport(), Qt::LeftButton, Qt::NoModifier,
                      chooser->visualItemRect(composer.front()).center());
    QTest::mouseDClick(chooser->viewport(), Qt::LeftButton, Qt::NoModifier,
                       chooser->visualItemRect(composer.front()).center());
    EXPECT_NE(model->SectionOf(kColComposer), -1);
    // The filter window keeps the rows that contain the text typed.
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kFilterWindow));
    QLineEdit* filter = app.SharedCollectionPanes()->FilterEdit();
    ASSERT_TRUE(filter->isVisibleTo(app.Frame()));
    QTest::keyClicks(filter, "walrus");
    EXPECT_EQ(model->DataRowCount(), 1);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kFilterWindow));
    EXPECT_EQ(model->DataRowCount(), 3) << "hiding the filter window clears the filter";
    // Dragging a heading moves its column: exports follow the new order.
    QHeaderView* header = view->Table()->horizontalHeader();
    header->moveSection(header->visualIndex(model->SectionOf(kColTitle)), 0);
    QApplication::processEvents();
    EXPECT_EQ(model->ColumnAt(0), kColTitle);
    EXPECT_EQ(header->visualIndex(0), 0) << "the header shows the model's order again";
    choose(kColTitle, "Center");
    EXPECT_EQ(view->Document().Model().Layout().Column(kColTitle)->m_alignment, kAlignCenter);
    EXPECT_EQ(view->Document().Model().RecordsToLines(true).front().rfind("^Title\t<Category\t", 0), 0u)
        << view->Document().Model().RecordsToLines(true).front();
}

// The filter bar and the field chooser are the main window's, shared by
// every collection window: the text typed into the bar filters both open
// collections; hidden, the bar filters neither and keeps its text, which
// filters again when the bar shows; the field chooser lists the hidden
// columns of the collection in use; closing a collection window while the
// bar shows hides it and clears the other collection's filter.
TEST_F(CollectionWindowTest, TwoCollectionsShareTheFilterBarAndTheFieldChooser) {
    VantraApp& app = h.App();
    MainFrame* window = app.Frame();
    window->resize(1000, 700);
    window->show();
    std::vector<CollectionView*> views;
    std::vector<ChildFrame*> frames;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewCollection));
        h.dialogs.openAnswers.push_back(m_tunes);
        ASSERT_TRUE(app.ExecuteCommand(appcmd::kAddTunes));
        views.push_back(View());
        frames.push_back(ActiveFrame());
    }
    const auto rows = [&] {
        return std::vector<int>{views[0]->TableModel()->DataRowCount(), views[1]->TableModel()->DataRowCount()};
    };
    ASSERT_EQ(rows(), (std::vector<int>{3, 3}));
    CollectionPanes* panes = app.SharedCollectionPanes();
    QLineEdit* filter = panes->FilterEdit();

    ASSERT_TRUE(testing::ClickMenuItem(window->menuBar(), "&Collection", "&Filter Window"));
    Settle();
    ASSERT_TRUE(panes->FilterShown());
    EXPECT_TRUE(views[1]->Document().Model().Layout().m_filterShown);
    // Shown for the first time, the bar is drawn in the menus' theme as the
    // window's other bars are.
    QToolBar* filterBar = nullptr;
    for (QWidget* w = filter; w != nullptr && filterBar == nullptr; w = w->parentWidget()) {
        filterBar = qobject_cast<QToolBar*>(w);
    }
    ASSERT_NE(filterBar, nullptr);
    QToolBar* shownFromTheStart = nullptr;
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (bar != filterBar && !bar->isHidden() && shownFromTheStart == nullptr) shownFromTheStart = bar;
    }
    ASSERT_NE(shownFromTheStart, nullptr);
    EXPECT_FALSE(filterBar->styleSheet().isEmpty());
    EXPECT_EQ(filterBar->styleSheet(), shownFromTheStart->styleSheet());
    QTest::mouseClick(filter, Qt::LeftButton);
    QTest::keyClicks(filter, "walrus");
    EXPECT_EQ(rows(), (std::vector<int>{1, 1})) << "both collections are filtered";

    ASSERT_TRUE(testing::ClickMenuItem(window->menuBar(), "&Collection", "&Filter Window"));
    Settle();
    EXPECT_FALSE(panes->FilterShown());
    EXPECT_EQ(rows(), (std::vector<int>{3, 3})) << "a hidden bar filters nothing";
    ASSERT_TRUE(testing::ClickMenuItem(window->menuBar(), "&Collection", "&Filter Window"));
    Settle();
    EXPECT_EQ(filter->text(), "walrus") << "the bar keeps its text";
    EXPECT_EQ(rows(), (std::vector<int>{1, 1}));

    // The field chooser follows the collection in use.
    QMenu* menu = views[1]->BuildHeaderMenu(views[1]->TableModel()->SectionOf(kColComposer));
    for (QAction* action : menu->findChildren<QAction*>())
        if (action->text() == "&Remove column") action->trigger();
    menu->deleteLater();
    ASSERT_TRUE(testing::ClickMenuItem(window->menuBar(), "&Collection", "Field &Chooser"));
    Settle();
    ASSERT_TRUE(panes->FieldChooserShown());
    EXPECT_EQ(panes->Chooser()->findItems("Composer", Qt::MatchExactly).size(), 1);
    window->Documents()->Activate(frames[0]);
    Settle();
    EXPECT_TRUE(panes->Chooser()->findItems("Composer", Qt::MatchExactly).isEmpty())
        << "the first collection shows its composers";

    // Closing the second window while the bar shows.
    views[1]->Document().SetModifiedFlag(false);
    window->Documents()->Activate(frames[1]);
    Settle();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kFileClose));
    Settle();
    EXPECT_FALSE(panes->FilterShown());
    EXPECT_EQ(views[0]->TableModel()->DataRowCount(), 3) << "the other collection's filter is cleared";
}

// The headings of the music-file and check columns carry a picture beside
// their captions, wherever the columns stand; the keyboard map's have none.
TEST_F(CollectionWindowTest, TheMusicFileAndCheckHeadingsShowTheirPictures) {
    VantraApp& app = h.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewCollection));
    ASSERT_NE(View(), nullptr);
    CollectionTableModel* model = View()->TableModel();
    auto picture = [&](int column) {
        return model->headerData(model->SectionOf(column), Qt::Horizontal, Qt::DecorationRole).value<QIcon>();
    };
    EXPECT_FALSE(picture(kColMusicfile).isNull());
    EXPECT_FALSE(picture(kColCheck).isNull());
    EXPECT_NE(picture(kColMusicfile).pixmap(16).toImage(), picture(kColCheck).pixmap(16).toImage());
    for (int column : {kColCategory, kColSignature, kColTitle, kColComposer, kColParts})
        EXPECT_TRUE(picture(column).isNull()) << column;

    ASSERT_TRUE(app.ExecuteCommand(appcmd::kKeyboardMap));
    ASSERT_NE(View(), nullptr);
    for (int section = 0; section < View()->TableModel()->columnCount(); ++section)
        EXPECT_FALSE(View()->TableModel()->headerData(section, Qt::Horizontal, Qt::DecorationRole).isValid()) << section;
}

TEST_F(CollectionWindowTest, KeyboardMapShowsTheBindingsReadOnly) {
    VantraApp& app = h.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kKeyboardMap));
    CollectionView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(app.ActiveDocument()->Title(), "Keyboard Map");
    EXPECT_EQ(view->TableModel()->columnCount(), 5);
    EXPECT_EQ(view->TableModel()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Command Definition");
    EXPECT_EQ(view->TableModel()->DataRowCount(), app.KeyTable().Count());
    EXPECT_GT(view->TableModel()->DataRowCount(), 0);
    for (int id : {appcmd::kFileSave, appcmd::kFileSaveAs, appcmd::kInsertRow, appcmd::kAllowEdit,
                   appcmd::kSingleCellFocus, appcmd::kPaste})
        EXPECT_FALSE(app.QueryCommand(id).enabled) << id;
    EXPECT_TRUE(app.QueryCommand(appcmd::kExportCollection).enabled);
    EXPECT_TRUE(app.QueryCommand(appcmd::kPrint).enabled);
    EXPECT_NE(view->Printout().find("Command Definition"), std::string::npos);
    EXPECT_FALSE(view->TableModel()->flags(view->TableModel()->index(0, 2)) & Qt::ItemIsEditable);
}

// The Category and Signature cells, once opened for editing, take what is
// typed on the keyboard; Enter ends the edit instead of opening the tune.
TEST_F(CollectionWindowTest, CategoryAndSignatureCellsAreEditedFromTheKeyboard) {
    VantraApp& app = h.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewCollection));
    h.dialogs.openAnswers.push_back(m_tunes);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kAddTunes));
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kAllowEdit));
    // The window is up and active, so that the keyboard focus is somewhere.
    app.Frame()->show();
    app.Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Frame(), testing::kPatienceMs));
    CollectionTable* table = View()->Table();
    const int apart = QApplication::doubleClickInterval() + 100;
    const struct {
        int column;
        const char* typed;
        const char* shown;
    } cells[] = {{kColCategory, "reel", "REEL"}, {kColSignature, "6/8", "6/8"}};
    for (const auto& cell : cells) {
        const QPoint at = CellRect(0, cell.column).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at, apart);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at, apart);
        // The list opens a moment after the second click and takes the
        // keyboard focus; the previous cell's list may still be on its way
        // out, so the one wanted is the list that has the focus.
        QWidget* focus = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                focus = QApplication::focusWidget();
                for (QComboBox* editor : table->findChildren<QComboBox*>())
                    if (focus && (focus == editor || editor->isAncestorOf(focus))) return true;
                return false;
            },
            testing::kPatienceMs))
            << "the cell edits with its list, which has the keyboard focus";
        // The keys go where a user's keys go: to the widget with the focus.
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, cell.typed);
        QTest::keyClick(focus, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(Shown(cell.column).front(), cell.shown) << cell.typed;
        EXPECT_EQ(app.GetDocumentCount(), 1) << "Enter ended the edit and opened no tune";
        const QString status = h.App().Frame()->StatusPane(0)->text();
        EXPECT_FALSE(status.contains("not assigned")) << status.toStdString();
    }
}

// Tunes read from BWW files whose categories carry blanks ("  March ")
// fall into one group with the others; the row counter counts tunes, not
// the headings of the groups, and an empty collection has no first row.
TEST_F(CollectionWindowTest, ImportedCategoriesLoseTheirBlanksAndTheCounterCountsTunes) {
    VantraApp& app = h.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewCollection));
    EXPECT_EQ(h.App().Frame()->StatusPane(2)->text(), "0 of 0");
    std::vector<std::string> files;
    const char* categories[] = {"March", "  March ", "Reel"};
    for (int i = 0; i < 3; ++i) {
        const fs::path file = h.folder / ("tune" + std::to_string(i) + ".bww");
        std::ofstream(file, std::ios::binary) << "Bagpipe Reader:1.0\r\n\"Tune " << i << "\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n\""
                                             << categories[i] << "\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)\r\n"
                                             << "& sharpf sharpc 2_4 LA_4 B_4 !t\r\n";
        files.push_back(file.string());
    }
    h.dialogs.openAnswers.push_back(files);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kAddTunes));
    CollectionView* view = View();
    QMenu* menu = view->BuildHeaderMenu(view->TableModel()->SectionOf(kColCategory));
    for (QAction* action : menu->findChildren<QAction*>()) {
        if (action->text() == "&Group by this field") action->trigger();
    }
    menu->deleteLater();
    CollectionTableModel* model = view->TableModel();
    int headings = 0;
    for (int row = 0; row < model->rowCount(); ++row) headings += model->IsGroupRow(row) ? 1 : 0;
    EXPECT_EQ(headings, 2) << "MARCH and REEL";
    std::vector<std::string> shown = Shown(kColCategory);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"MARCH", "MARCH", "REEL"}));
    int firstTune = 0;
    while (model->IsGroupRow(firstTune)) ++firstTune;
    QTest::mouseClick(view->Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->Table()->visualRect(model->index(firstTune, model->SectionOf(kColTitle))).center());
    EXPECT_EQ(h.App().Frame()->StatusPane(2)->text(), "1 of 3");
}

// File > New > Music Document and Music Collection from the keyboard: each
// kind counts its own windows, so that the first collection is
// "Collection1" whatever scores were made before it.
TEST_F(CollectionWindowTest, NewWindowsAreNumberedByTheirKind) {
    MainFrame* window = testing::ShowActiveMainWindow(h);
    const struct {
        Qt::Key item;
        const char* title;
    } made[] = {{Qt::Key_D, "Vantra1"}, {Qt::Key_C, "Collection1"}, {Qt::Key_D, "Vantra2"}, {Qt::Key_C, "Collection2"}};
    for (const auto& m : made) {
        ASSERT_TRUE(testing::ChooseByMenuKeys(*window, Qt::Key_F, {Qt::Key_N, m.item})) << m.title;
        ASSERT_NE(h.App().ActiveDocument(), nullptr);
        EXPECT_EQ(h.App().ActiveDocument()->Title(), m.title);
    }
}

// Collection > Add Tunes from the keyboard (Alt+C, A) over a batch: a tune,
// a tune with a line the reader skips, a title without notes and a file
// that is no score. One message tells it all (the file that added nothing,
// what reading the others told); reading each file used to bring up boxes
// of its own, one saying the file "holds no music" and another that it was
// "Opened ... with gaps", though nothing opened and its tune was added.
TEST_F(CollectionWindowTest, AddTunesTellsWhatReadingTheFilesFoundInOneMessage) {
    MainFrame* window = testing::ShowActiveMainWindow(h);
    ASSERT_TRUE(testing::ChooseByMenuKeys(*window, Qt::Key_F, {Qt::Key_N, Qt::Key_C}));
    ASSERT_NE(View(), nullptr);
    const char* const kTitleLine = ",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n";
    const fs::path gaps = h.folder / "gaps.bww";
    std::ofstream(gaps, std::ios::binary) << "Bagpipe Reader:1.0\r\n\"Gaps March\"" << kTitleLine
                                          << "\"Unclosed quote\r\n& sharpf sharpc 2_4 LA_4 B_4 !t\r\n";
    const fs::path bare = h.folder / "bare.bww";
    std::ofstream(bare, std::ios::binary) << "Bagpipe Reader:1.0\r\n\"Bare Title\"" << kTitleLine
                                          << "& sharpf sharpc 2_4 !t\r\n";
    const fs::path notes = h.folder / "notes.txt";
    std::ofstream(notes) << "not music";
    h.dialogs.openAnswers.push_back({m_tunes[0], gaps.string(), bare.string(), notes.string()});
    const size_t before = h.ui.Messages().size();
    ASSERT_TRUE(testing::ChooseByMenuKeys(*window, Qt::Key_C, {Qt::Key_A}));

    const std::vector<std::string> titles = Shown(kColTitle);
    for (const char* added : {"Gaps March", "Bare Title", "The Walrus"})
        EXPECT_EQ(std::count(titles.begin(), titles.end(), added), 1) << added << " is a row";
    const std::vector<ScriptedUiServices::ShownMessage> messages = h.ui.Messages();
    ASSERT_EQ(messages.size(), before + 1) << "one message for the batch";
    const std::string& told = messages.back().text;
    EXPECT_NE(told.find(notes.string() + ": not a score file"), std::string::npos) << told;
    EXPECT_NE(told.find("Line 3, column 1"), std::string::npos) << "the line skipped in gaps.bww: " << told;
    EXPECT_NE(told.find(bare.string() + " holds no music"), std::string::npos) << told;
    EXPECT_EQ(told.find(m_tunes[0]), std::string::npos) << "the tune read whole is not named: " << told;
    EXPECT_EQ(h.App().GetDocumentCount(), 1) << "no file was opened in a window";
}

// Import Text adds rows: the collection's tab shows it has changed.
TEST_F(CollectionWindowTest, ImportTextMarksTheCollectionsTabChanged) {
    VantraApp& app = h.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewCollection));
    const fs::path text = h.folder / "tunes.txt";
    std::ofstream(text, std::ios::binary) << "MARCH\t2/4\tThe Barren Rocks of Aden\tA. MacKellar\t2\taden.vt3\t0\t\t\r\n";
    h.dialogs.openAnswers.push_back({text.string()});
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kImportCollection));
    ASSERT_EQ(View()->Document().Model().RecordCount(), 1u);
    QTabWidget* group = nullptr;
    for (QTabWidget* tabs : app.Frame()->Documents()->findChildren<QTabWidget*>()) {
        if (tabs->indexOf(ActiveFrame()) >= 0) group = tabs;
    }
    ASSERT_NE(group, nullptr);
    const QString tab = group->tabText(group->indexOf(ActiveFrame()));
    EXPECT_TRUE(tab.startsWith("* ")) << tab.toStdString();
}

// On paper a tune is a line or two: its file's name, not the folders it
// lies in, however deep they are.
TEST_F(CollectionWindowTest, APrintedListKeepsEachTuneToALineOrTwo) {
    VantraApp& app = h.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewCollection));
    const fs::path deep = h.folder / "Pipe Band Music" / "Competition Sets 2024" / "Grade Four" / "Marches";
    fs::create_directories(deep);
    std::vector<std::string> copies;
    for (const std::string& tune : m_tunes) {
        const fs::path copy = deep / fs::path(tune).filename();
        testing::CopyAsOwnFile(tune, copy);
        copies.push_back(copy.string());
    }
    h.dialogs.openAnswers.push_back(copies);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kAddTunes));
    QTextDocument page;
    page.setHtml(QString::fromStdString(View()->Printout()));
    page.setTextWidth(QPageSize(QPageSize::A4).sizePixels(96).width() - 2 * 96);  // an inch of margin a side
    page.documentLayout()->documentSize();
    QTextTable* table = nullptr;
    for (QTextFrame* frame : page.rootFrame()->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(frame)) table = t;
    }
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 4) << "a heading row and three tunes";
    for (int row = 1; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            int lines = 0;
            for (QTextBlock block = cell.firstCursorPosition().block();
                 block.isValid() && block.position() <= cell.lastCursorPosition().position(); block = block.next()) {
                lines += block.layout()->lineCount();
            }
            EXPECT_LE(lines, 2) << "row " << row << ", column " << column << ": "
                                << cell.firstCursorPosition().block().text().toStdString();
        }
    }
}

// What the printout of a collection window gives on a printer's page, laid
// out as QTextDocument::print lays out a page of its own: 2 cm a side in
// pixels of 96 dpi inside the printer's margins (2 mm when it has none).
struct PrintedList {
    // Each word broken inside (a heading's too) though it would fit whole
    // were the other columns only as wide as their widest words, give or
    // take the few pixels a column keeps to spare, as "before | after".
    QStringList brokenNeedlessly;
    int broken = 0;        // the words broken inside
    bool onPage = false;   // the table stays within the page's width
};

PrintedList PrintList(const CollectionView& view, QPagedPaintDevice& printer) {
    QTextDocument page;
    page.setHtml(QString::fromStdString(view.Printout(&printer)));
    if (printer.pageLayout().margins().isNull()) printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    page.documentLayout()->setPaintDevice(&printer);
    QTextFrameFormat margins = page.rootFrame()->frameFormat();
    margins.setMargin(static_cast<int>(2 / 2.54 * 96));
    page.rootFrame()->setFrameFormat(margins);
    page.setPageSize(QSizeF(printer.width(), printer.height()));
    page.documentLayout()->documentSize();
    PrintedList printed;
    printed.onPage = page.idealWidth() <= printer.width() + 1;
    QTextTable* table = nullptr;
    for (QTextFrame* frame : page.rootFrame()->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(frame)) table = t;
    }
    if (table == nullptr) return printed;
    // A cell's text, the width of a piece of it as printed and where its
    // lines may break: after a space, a hyphen or a slash (and a file's
    // extension may go to the next line after a space).
    struct Cell {
        QTextBlock block;
        QString text;
        QFontMetricsF metrics;
        QTextBoundaryFinder breaks;
    };
    const auto cellAt = [&](int row, int column) {
        const QTextBlock block = table->cellAt(row, column).firstCursorPosition().block();
        const QFont font = block.begin().atEnd() ? block.charFormat().font() : block.begin().fragment().charFormat().font();
        return Cell{block, block.text(), QFontMetricsF(font, &printer), QTextBoundaryFinder(QTextBoundaryFinder::Line, block.text())};
    };
    // The widest word of each column, its heading's included, and the room
    // the columns' lines have together.
    std::vector<double> widestWord(static_cast<size_t>(table->columns()), 0.0);
    double room = 0;
    for (int column = 0; column < table->columns(); ++column) {
        room += table->cellAt(1, column).firstCursorPosition().block().layout()->lineAt(0).width();
        for (int row = 0; row < table->rows(); ++row) {
            Cell cell = cellAt(row, column);
            for (qsizetype from = 0, to = 0; from < cell.text.size(); from = to) {
                cell.breaks.setPosition(from);
                to = cell.breaks.toNextBoundary();
                if (to <= from) break;
                double& widest = widestWord[static_cast<size_t>(column)];
                widest = std::max(widest, cell.metrics.horizontalAdvance(cell.text.mid(from, to - from).trimmed()));
            }
        }
    }
    const double words = std::accumulate(widestWord.begin(), widestWord.end(), 0.0);
    const double spare = 4 * printer.logicalDpiX() / 96.0 * table->columns();
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            Cell cell = cellAt(row, column);
            const QTextLayout* layout = cell.block.layout();
            for (int i = 0; i + 1 < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int at = line.textStart() + line.textLength();
                cell.breaks.setPosition(at);
                if (cell.breaks.isAtBoundary() || cell.text[at - 1].isSpace()) continue;
                ++printed.broken;
                const int from = static_cast<int>(cell.breaks.toPreviousBoundary());
                cell.breaks.setPosition(at);
                const int to = static_cast<int>(cell.breaks.toNextBoundary());
                const double word = cell.metrics.horizontalAdvance(cell.text.mid(from, to - from).trimmed());
                const double others = words - widestWord[static_cast<size_t>(column)];
                if (word + others + spare <= room) printed.brokenNeedlessly << cell.text.left(at) + " | " + cell.text.mid(at);
            }
        }
    }
    return printed;
}

// The printed list of every tune of the corpus wraps each cell at its word
// breaks, on A4 and Letter, with the window's columns and with every column
// shown: a line ends inside a word only when that word is wider than its
// column. (File names broke mid-word, ".bw" on one line and "w" on the
// next, while whole words fitted the column.)
TEST_F(CollectionWindowTest, APrintedListWrapsAtWordBreaks) {
    const std::vector<fs::path> corpus = testing::CorpusBwwTunes();
    ASSERT_FALSE(corpus.empty());
    VantraApp& app = h.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewCollection));
    std::vector<std::string> tunes;
    for (const fs::path& tune : corpus) tunes.push_back(tune.string());
    h.dialogs.openAnswers.push_back(tunes);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kAddTunes));
    ASSERT_GE(View()->Document().Model().RecordCount(), corpus.size()) << "a file of several tunes gives a row to each";

    const fs::path pdf = testing::ArtefactFolder() / "printed-list.pdf";
    for (const bool allColumns : {false, true}) {
        if (allColumns) {
            for (int column = 0; column < kCollectionColumnCount; ++column) {
                View()->Document().Model().Layout().SetVisible(column, true);
            }
        }
        // A4 and Letter at a printer's resolution without margins, and A4
        // as Print Preview's printer has it, at the screen's resolution with
        // margins of 10 mm.
        struct Paper {
            QPageSize::PageSizeId size;
            bool preview;
        };
        for (const Paper paper : {Paper{QPageSize::A4, false}, Paper{QPageSize::Letter, false}, Paper{QPageSize::A4, true}}) {
            SCOPED_TRACE(std::string(allColumns ? "every column, " : "the window's columns, ") +
                         QPageSize::name(paper.size).toStdString() + (paper.preview ? ", preview" : ""));
            QPrinter printer(paper.preview ? QPrinter::ScreenResolution : QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            printer.setPageLayout(QPageLayout(QPageSize(paper.size), QPageLayout::Portrait,
                                              paper.preview ? QMarginsF(10, 10, 10, 10) : QMarginsF()));
            const PrintedList printed = PrintList(*View(), printer);
            EXPECT_TRUE(printed.onPage) << "the table runs off the page";
            EXPECT_TRUE(printed.brokenNeedlessly.isEmpty())
                << printed.brokenNeedlessly.size() << " of " << printed.broken
                << " words broken inside, which would fit whole, first: "
                << printed.brokenNeedlessly.mid(0, 5).join("; ").toStdString();
        }
    }
}

}  // namespace
}  // namespace vantra
