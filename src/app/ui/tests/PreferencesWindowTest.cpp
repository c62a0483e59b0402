// Edit > Preferences and a score's Header & Footer sheet, driven as a user
// would: the command from its menu, the pages through the tree, values typed
// and chosen, OK; then the program is started again on the same
// configuration.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/MenuTheme.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "controls/ComboBoxSuper.h"
#include "controls/EditSpin.h"
#include "controls/ListBoxButtonStrip.h"
#include "controls/ListBoxEx.h"
#include "controls/SuperTooltip.h"
#include "input/ui/KeyboardPage.h"
#include "playback/CSample.h"
#include "playback/ui/SamplesPage.h"
#include "prefs/FontPages.h"
#include "prefs/HostedPage.h"
#include "prefs/FormatPage.h"
#include "prefs/NewTimeSignatureDialog.h"
#include "prefs/HeadingsPage.h"
#include "prefs/OptionPages.h"
#include "prefs/TreePropertySheet.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "settings/AppSettings.h"
#include "settings/ConfigSettingsTable.h"
#include "platform/qt/tests/EventWaits.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/CVantraView.h"
#include "view/ui/ShortcutPanelsWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;

// Runs drive on the modal sheet the command opens, then closes the sheet
// with the button drive returns (a failing step still closes it).
void WithSheet(QAction* command, const std::function<QDialogButtonBox::StandardButton(TreePropertySheet&)>& drive) {
    // The start-up splash takes the first key or click for itself.
    SplashWnd::HideSplashScreen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<TreePropertySheet*>(QApplication::activeModalWidget());
        if (!sheet || !QTest::qWaitForWindowExposed(sheet, testing::kPatienceMs)) return;
        driven = true;
        const auto button = drive(*sheet);
        QTest::mouseClick(sheet->Buttons()->button(button), Qt::LeftButton);
        if (sheet->isVisible()) sheet->reject();
    });
    command->trigger();
    EXPECT_TRUE(driven) << "the command opened no sheet";
}

// Shows the page the tree lists under text, walking the tree with the arrow keys.
template <typename Page>
Page* ShowPage(TreePropertySheet& sheet, const char* text) {
    QTreeWidget* tree = sheet.Tree();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Home);
    for (int step = 0; step < 40 && tree->currentItem(); ++step) {
        if (tree->currentItem()->text(0) == QString::fromUtf8(text)) {
            return qobject_cast<Page*>(sheet.Page(sheet.ActivePage()));
        }
        QTest::keyClick(tree, Qt::Key_Down);
    }
    return nullptr;
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

EditSpin* FieldWithId(QWidget* page, int id) {
    for (EditSpin* edit : page->findChildren<EditSpin*>()) {
        if (edit->property(ResizablePage::kControlIdProperty).toInt() == id) return edit;
    }
    return nullptr;
}

// Moves a drop-down list to the entry text with the arrow keys.
void ChooseWithKeys(QComboBox* box, const QString& text) {
    const int target = box->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    box->setFocus();
    while (box->currentIndex() < target) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > target) QTest::keyClick(box, Qt::Key_Up);
}

TEST(PreferencesWindowTest, ChangedPreferencesSurviveARestartAndReachNewScores) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    AppDocument* open = h.App().NewDocument(DocumentKind::Score);
    ASSERT_NE(open, nullptr);
    const PageSettings openPage = open->Score()->m_pageSettings;
    QAction* preferences = h.App().Router().Action(appcmd::kPreferences);
    ASSERT_NE(preferences, nullptr);
    emit h.App().Frame()->TopMenu("&Edit")->aboutToShow();
    ASSERT_TRUE(preferences->isEnabled());

    WithSheet(preferences, [](TreePropertySheet& sheet) {
        auto* title = ShowPage<FontPage>(sheet, "Title");
        EXPECT_NE(title, nullptr);
        if (!title) return QDialogButtonBox::Cancel;
        Retype(title->SizeBox()->lineEdit(), QStringLiteral("24"));
        title->StyleBox()->setFocus();
        ChooseWithKeys(title->StyleBox(), QStringLiteral("Italic"));

        auto* format = ShowPage<FormatPage>(sheet, "Format");
        EXPECT_NE(format, nullptr);
        if (!format) return QDialogButtonBox::Cancel;
        Retype(FieldWithId(format, 1560), QStringLiteral("20"));
        ChooseWithKeys(format->TimeSignatureBox(), QStringLiteral("6/8"));

        QWidget* grace = ShowPage<QWidget>(sheet, "Gracenotes");
        EXPECT_NE(grace, nullptr);
        if (!grace) return QDialogButtonBox::Cancel;
        Retype(grace->findChild<QLineEdit*>(QStringLiteral("grace0")), QStringLiteral("55"));
        Retype(grace->findChild<QLineEdit*>(QStringLiteral("grace9")), QStringLiteral("5000"));
        return QDialogButtonBox::Ok;
    });
    EXPECT_TRUE(h.ui.Messages().empty());
    // The sheet remembers the page it closed on.
    EXPECT_EQ(h.App().Settings().GetSettingInt(314), 13);

    // The open score takes the title font for titles inserted from now on;
    // its page keeps its margins.
    EXPECT_EQ(open->Score()->m_titleFonts[0].logFont.height, -24);
    EXPECT_EQ(open->Score()->m_pageSettings.margins.top, openPage.margins.top);
    EXPECT_NE(open->Score()->m_pageSettings.margins.top, 200);

    // A score made now already takes the new defaults.
    AppDocument* before = h.App().NewDocument(DocumentKind::Score);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->Score()->m_titleFonts[0].logFont.height, -24);

    ASSERT_TRUE(h.Restart());
    const ConfigSettingsTable& settings = h.App().Settings();
    EXPECT_EQ(settings.GetSettingInt(17), 24);
    EXPECT_EQ(settings.GetSettingInt(18), 500) << "italic, no longer bold";
    EXPECT_EQ(settings.GetSettingInt(19), 1);
    EXPECT_EQ(settings.GetSettingInt(89), 20);
    EXPECT_EQ(settings.GetSettingString(103), "6/8");
    EXPECT_EQ(settings.GetSettingInt(118), 55);
    EXPECT_EQ(settings.GetSettingInt(127), 5000) << "only the spin keeps to the limits";

    AppDocument* doc = h.App().NewDocument(DocumentKind::Score);
    ASSERT_NE(doc, nullptr);
    const CVantraDoc& score = *doc->Score();
    EXPECT_EQ(score.m_titleFonts[0].logFont.height, -24);
    EXPECT_EQ(score.m_titleFonts[0].logFont.italic, 1);
    EXPECT_EQ(score.m_defaultFormat.beats, 6);
    EXPECT_EQ(score.m_defaultFormat.beatUnit, 8);
    EXPECT_EQ(score.m_pageSettings.margins.top, 200);
}

TEST(PreferencesWindowTest, CancelKeepsTheSettingsButRemembersThePage) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    const ConfigSettingsTable before = h.App().Settings();
    int sampleRows = -1;
    WithSheet(h.App().Router().Action(appcmd::kPreferences), [&](TreePropertySheet& sheet) {
        // The Samples page of the sample library is one of the sheet's pages.
        if (auto* samples = ShowPage<HostedPage>(sheet, "Samples")) {
            if (auto* page = qobject_cast<SamplesPage*>(samples->Content())) sampleRows = page->List()->Model().Count();
        }
        if (auto* grace = ShowPage<QWidget>(sheet, "Gracenotes")) {
            Retype(grace->findChild<QLineEdit*>(QStringLiteral("grace0")), QStringLiteral("99"));
        }
        return QDialogButtonBox::Cancel;
    });
    EXPECT_GT(sampleRows, 0);
    ConfigSettingsTable after = h.App().Settings();
    EXPECT_EQ(after.GetSettingInt(118), before.GetSettingInt(118));
    EXPECT_EQ(after.GetSettingInt(314), 13);
    after.SetEntry(314, before.Name(314), before.Flags(314), before.GetSettingString(314));
    after.SetEntry(315, before.Name(315), before.Flags(315), before.GetSettingString(315));
    EXPECT_FALSE(after.GetSettingString(313).empty()) << "where the sheet was closed";
    after.SetEntry(313, before.Name(313), before.Flags(313), before.GetSettingString(313));
    EXPECT_EQ(after, before) << "nothing but the page, the tree width and the sheet's place changed";
}

// The description of the sample the playback loads for a sample number
// from the library at path.
std::string PlayedSample(const std::filesystem::path& path, int number) {
    CSample sample(number);
    std::string error;
    int count = 0;
    EXPECT_TRUE(sample.Load(path, number, error, count)) << error;
    return sample.GetDescription();
}

// Shows the Samples page of the sheet and moves the first of its three
// samples to the end with Alt+Down; null when the sheet has no such page.
SamplesPage* MoveFirstSampleLast(TreePropertySheet& sheet) {
    auto* hosted = ShowPage<HostedPage>(sheet, "Samples");
    auto* samples = hosted != nullptr ? qobject_cast<SamplesPage*>(hosted->Content()) : nullptr;
    EXPECT_NE(samples, nullptr);
    if (samples == nullptr) return nullptr;
    ListBoxEx* list = samples->List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(0).center());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    return samples;
}

// A score's staffs play samples of the library by number. The first sample
// moved to the end of the Samples page with Alt+Down and OK: every staff and
// bar plays the sample it played before, read by the playback from the
// library saved. Before, they kept their numbers and played other samples:
// the pipes the drums, the drums the metronome.
TEST(PreferencesWindowTest, SamplesReorderedOnTheSamplesPageStillPlayForTheSameStaffs) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().OpenDocumentFile(std::string(VANTRA_SOURCE_DIR) + "/tools/render/tests/data/band-march-2-4.vt3");
    ASSERT_NE(doc, nullptr);
    CVantraDoc& score = *doc->Score();
    const std::filesystem::path before = std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "Vantra3.mpl";
    // Each staff on a sample of its own, the last bar of the score set to the third.
    std::vector<std::string> played;
    int n = 0;
    CBar* own = nullptr;
    for (const auto& staff : score.m_staffs) {
        if (staff->IsTitleStaff()) continue;
        staff->m_instrument = static_cast<uint8_t>(n++ % 2 + 1);
        for (const auto& bar : staff->m_bars) bar->m_instrument = staff->m_instrument;
        own = staff->GetLastBar();
    }
    ASSERT_NE(own, nullptr);
    own->SetOwnSettings(true);
    own->m_instrument = 3;
    const auto playedNow = [&](const std::filesystem::path& library) {
        std::vector<std::string> samples;
        for (const auto& staff : score.m_staffs) {
            if (staff->IsTitleStaff()) continue;
            samples.push_back(PlayedSample(library, staff->m_instrument));
            for (const auto& bar : staff->m_bars) samples.push_back(PlayedSample(library, bar->m_instrument));
        }
        return samples;
    };
    played = playedNow(before);
    ASSERT_EQ(std::set<std::string>(played.begin(), played.end()).size(), 3u) << "three samples played";
    score.SetModifiedFlag(false);

    std::vector<std::string> order;
    WithSheet(h.App().Router().Action(appcmd::kPreferences), [&](TreePropertySheet& sheet) {
        SamplesPage* samples = MoveFirstSampleLast(sheet);
        if (samples == nullptr) return QDialogButtonBox::Cancel;
        for (const auto& item : samples->Library().Items()) order.push_back(item.description);
        return QDialogButtonBox::Ok;
    });
    ASSERT_EQ(order.size(), 3u);
    const std::filesystem::path after =
        h.store.GetString(AppSettings::kRegistrySection, "SampleFile").value_or(before.string());
    ASSERT_NE(after, before) << "the reordered library is saved as the user's copy";
    ASSERT_EQ(PlayedSample(after, 3), PlayedSample(before, 1)) << "the first sample is the last now";
    EXPECT_EQ(playedNow(after), played);
    EXPECT_TRUE(score.IsModified()) << "the score is saved with the new numbers";
}

// An edit of a staff undone after the samples were reordered gives the
// staff back as it was, playing the sample it played: the first pipe staff
// of the band, given bar numbers on its Staff Properties sheet (the undo
// history keeps the staff as it stood), the first sample moved to the end
// of the Samples page, then Ctrl+Z. Before, the history kept the old
// number: the pipes came back playing the drums.
TEST(PreferencesWindowTest, AStaffEditUndoneAfterTheSamplesWereReorderedPlaysTheSameSample) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    testing::ShowActiveMainWindow(h);
    AppDocument* doc = h.App().OpenDocumentFile(std::string(VANTRA_SOURCE_DIR) + "/tools/render/tests/data/band-march-2-4.vt3");
    ASSERT_NE(doc, nullptr);
    ScoreViewWidget* view = testing::ActiveScoreView(h);
    ASSERT_NE(view, nullptr);
    view->setFocus();
    CStaff* staff = nullptr;
    for (const auto& s : doc->Score()->m_staffs) {
        if (!s->IsTitleStaff()) {
            staff = s.get();
            break;
        }
    }
    ASSERT_NE(staff, nullptr);
    const std::filesystem::path before = std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "Vantra3.mpl";
    ASSERT_EQ(staff->m_instrument, 1) << "the pipes play the sample that moves";
    const std::string pipes = PlayedSample(before, staff->m_instrument);
    const uint32_t options = staff->m_options;

    view->View().SelectStaffAt(view->View().LogicalToDevice(Point(staff->m_rect.left + 20, staff->m_rect.top - 20)));
    ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindStaffs);
    testing::Properties(*view, [](QDialog& dialog) {
        auto* sheet = qobject_cast<TreePropertySheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        auto* page = ShowPage<FormatOptionsPage>(*sheet, "Format Options");
        ASSERT_NE(page, nullptr);
        QCheckBox* numbers = page->FlagBox(0x10);  // Print bar numbers
        QTest::mouseClick(numbers, Qt::LeftButton, {}, QPoint(8, numbers->height() / 2));
    });
    ASSERT_NE(staff->m_options, options) << "the sheet changed the staff";

    WithSheet(h.App().Router().Action(appcmd::kPreferences), [](TreePropertySheet& sheet) {
        return MoveFirstSampleLast(sheet) != nullptr ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel;
    });
    const std::filesystem::path after =
        h.store.GetString(AppSettings::kRegistrySection, "SampleFile").value_or(before.string());
    ASSERT_NE(after, before);
    ASSERT_EQ(PlayedSample(after, staff->m_instrument), pipes);

    view->activateWindow();
    QTest::keyClick(view->viewport(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(staff->m_options, options) << "Ctrl+Z undid the sheet";
    EXPECT_EQ(PlayedSample(after, staff->m_instrument), pipes);
    for (const auto& bar : staff->m_bars) EXPECT_EQ(PlayedSample(after, bar->m_instrument), pipes);
}

// The metronome plays a sample of the library by number too. With the
// metronome on its own sample, the first sample is moved to the end of the
// Samples page (in Preferences, then OK; in Preferences with a look at the
// Sound page before OK; in the Samples window, saved as it closes): the
// next playback's metronome, loaded by the playback's own loader from the
// library saved, is the sample it was, and the Sound page shows that
// sample. Before, the metronome kept its number and played the drums.
TEST(PreferencesWindowTest, SamplesReorderedOnTheSamplesPageLeaveTheMetronomeOnItsSample) {
    enum class Way { PreferencesOk, PreferencesSoundPageSeen, SamplesWindow };
    for (const Way way : {Way::PreferencesOk, Way::PreferencesSoundPageSeen, Way::SamplesWindow}) {
        SCOPED_TRACE(way == Way::PreferencesOk              ? "Preferences, OK"
                     : way == Way::PreferencesSoundPageSeen ? "Preferences, the Sound page seen, OK"
                                                            : "the Samples window");
        AppHarness h;
        // The metronome on, on the library's third sample; strict tempo and
        // a bar's lead-in, as the Sound page asks for a metronome.
        h.settings = {{117, "1"}, {115, "2"}, {296, "1"}, {297, "3"}};
        ASSERT_TRUE(h.Start({}));
        const std::filesystem::path before = std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "Vantra3.mpl";
        const std::string metronome = PlayedSample(before, 3);
        ASSERT_NE(metronome, PlayedSample(before, 1));
        ASSERT_NE(h.App().OpenDocumentFile(std::string(VANTRA_SOURCE_DIR) + "/tools/render/tests/data/band-march-2-4.vt3"),
                  nullptr);

        std::string shownOnSoundPage;
        if (way == Way::SamplesWindow) {
            ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kSampleLibrary));
            SamplesPage* page = h.App().SamplesWindow();
            ASSERT_NE(page, nullptr);
            ListBoxEx* list = page->List();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(0).center());
            QTest::mouseClick(page->Strip()->GetButton(kListMovedDown), Qt::LeftButton);
            QTest::mouseClick(page->Strip()->GetButton(kListMovedDown), Qt::LeftButton);
            ASSERT_EQ(list->GetItemText(2, 0), "Pipes");
            // Closed by the window system, the changes saved when asked.
            h.ui.QueueAnswer(IDYES);
            QCloseEvent close;
            QApplication::sendEvent(page->windowHandle(), &close);
            QApplication::processEvents();
            EXPECT_TRUE(close.isAccepted());
        } else {
            WithSheet(h.App().Router().Action(appcmd::kPreferences), [&](TreePropertySheet& sheet) {
                if (MoveFirstSampleLast(sheet) == nullptr) return QDialogButtonBox::Cancel;
                if (way == Way::PreferencesSoundPageSeen) {
                    auto* sound = ShowPage<SoundPage>(sheet, "Sound");
                    EXPECT_NE(sound, nullptr);
                    if (sound != nullptr) shownOnSoundPage = sound->MetronomeSampleBox()->currentText().toStdString();
                }
                return QDialogButtonBox::Ok;
            });
        }
        const std::filesystem::path after =
            h.store.GetString(AppSettings::kRegistrySection, "SampleFile").value_or(before.string());
        ASSERT_NE(after, before) << "the reordered library is saved as the user's copy";
        ASSERT_EQ(PlayedSample(after, 3), PlayedSample(before, 1)) << "the first sample is the last now";
        if (way == Way::PreferencesSoundPageSeen) {
            // The list names a sample by its description's text after the type.
            const size_t tab = metronome.find('\t');
            EXPECT_EQ(shownOnSoundPage, tab == std::string::npos ? metronome : metronome.substr(tab + 1))
                << "the Sound page's metronome";
        }

        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPlay));
        ASSERT_EQ(h.playback.plays, 1);
        EXPECT_TRUE(h.playback.lastOptions.metronome);
        EXPECT_EQ(PlayedSample(after, h.playback.lastOptions.metronomeSample), metronome);
    }
}

// Changes one value of a page as a user would: moves the first sample down
// on the Samples page, makes a new command on the Keyboard page; on the
// others ticks the first check box, else moves the first list on by one,
// else types into the first field. Returns what it changed ("" when the
// page has nothing to change).
QString ChangeSomething(QWidget* page) {
    const auto usable = [](QWidget* w) { return w->isVisible() && w->isEnabled(); };
    if (auto* samples = page->findChild<SamplesPage*>()) {
        ListBoxEx* list = samples->List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(0).center());
        QTest::mouseClick(samples->Strip()->GetButton(kListMovedDown), Qt::LeftButton);
        return "sample moved down";
    }
    if (auto* keys = page->findChild<KeyboardPage*>()) {
        QTest::mouseClick(keys->CommandStrip()->GetButton(kListNewRow), Qt::LeftButton);
        QTest::keyClicks(keys->Commands()->Editor(), "Reel");
        QTest::keyClick(keys->Commands()->Editor(), Qt::Key_Return);
        return "new user command";
    }
    for (QCheckBox* box : page->findChildren<QCheckBox*>()) {
        if (!usable(box)) continue;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        return "check box " + box->text();
    }
    for (QComboBox* box : page->findChildren<QComboBox*>()) {
        if (!usable(box) || box->count() < 2) continue;
        box->setFocus();
        QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        return "list " + box->objectName();
    }
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        if (!usable(edit) || edit->isReadOnly()) continue;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, "1");
        return "field " + edit->objectName();
    }
    return {};
}

// Apply lights up as soon as a value changes, on every page of the sheet,
// and goes grey again once it has applied.
TEST(PreferencesWindowTest, ApplyLightsUpForAChangeOnEveryPage) {
    AppHarness h;
    // The Keyboard page saves to a map of the test's own.
    const std::filesystem::path map = h.folder / "keys.map";
    testing::CopyAsOwnFile(std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "default-keymap.txt", map);
    h.store.SetString("Settings", "MapFile", map.string());
    ASSERT_TRUE(h.Start({}));
    QStringList unlit;
    int pages = 0;
    WithSheet(h.App().Router().Action(appcmd::kPreferences), [&](TreePropertySheet& sheet) {
        QPushButton* apply = sheet.Buttons()->button(QDialogButtonBox::Apply);
        QTreeWidget* tree = sheet.Tree();
        std::vector<bool> seen(static_cast<size_t>(sheet.PageCount()), false);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Home);
        for (int step = 0; step < 60 && tree->currentItem(); ++step) {
            const int index = sheet.ActivePage();
            QWidget* page = sheet.Page(index);
            if (page && page->isVisible() && !seen[static_cast<size_t>(index)]) {
                seen[static_cast<size_t>(index)] = true;
                ++pages;
                const QString caption = tree->currentItem()->text(0);
                EXPECT_FALSE(apply->isEnabled()) << caption.toStdString();
                const QString changed = ChangeSomething(page);
                if (changed.isEmpty() || !apply->isEnabled()) unlit << caption + " (" + changed + ")";
                if (apply->isEnabled()) QTest::mouseClick(apply, Qt::LeftButton);
                EXPECT_FALSE(apply->isEnabled()) << "after Apply, " << caption.toStdString();
            }
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Down);
        }
        return QDialogButtonBox::Cancel;
    });
    EXPECT_EQ(pages, 17);
    EXPECT_TRUE(unlit.isEmpty()) << unlit.join(", ").toStdString();
}

// Whether a colour is the theme's (0xRRGGBB), give or take what a gradient's
// ends and the screen's rounding move it.
bool Near(const QColor& shown, std::uint32_t rgb, int slack = 14) {
    const QColor want = QColor::fromRgb(static_cast<QRgb>(rgb));
    return std::abs(shown.red() - want.red()) <= slack && std::abs(shown.green() - want.green()) <= slack &&
           std::abs(shown.blue() - want.blue()) <= slack;
}

// The menu bar and an open menu are drawn in a theme's colours: the bar's
// free right end runs from the theme's top colour to its bottom one, and
// most of the File menu is the theme's menu colour.
::testing::AssertionResult DrawnInTheme(MainFrame& frame, const MenuTheme& theme) {
    const QImage bar = frame.menuBar()->grab().toImage();
    const QColor top = bar.pixelColor(bar.width() - 4, 0), bottom = bar.pixelColor(bar.width() - 4, bar.height() - 2);
    if (!Near(top, theme.barTop) || !Near(bottom, theme.barBottom)) {
        return ::testing::AssertionFailure() << "menu bar " << top.name().toStdString() << " to "
                                             << bottom.name().toStdString();
    }
    const QImage menu = frame.TopMenu("&File")->grab().toImage();
    int back = 0;
    for (int y = 0; y < menu.height(); ++y) {
        for (int x = 0; x < menu.width(); ++x) back += Near(menu.pixelColor(x, y), theme.menuBack, 2) ? 1 : 0;
    }
    if (back * 2 < menu.width() * menu.height()) return ::testing::AssertionFailure() << "menu not in its colour";
    return ::testing::AssertionSuccess();
}

QComboBox* MenuFormatList(QWidget* page) {
    for (QComboBox* box : page->findChildren<QComboBox*>()) {
        if (box->findText(QStringLiteral("Office XP")) >= 0) return box;
    }
    return nullptr;
}

// The General page's "Menu display format" draws the menus and toolbars in
// its theme as soon as it is chosen; OK keeps it, Cancel brings back the
// one kept, and the next start draws the kept one.
TEST(PreferencesWindowTest, TheMenuDisplayFormatDrawsTheMenusInItsTheme) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = testing::ShowActiveMainWindow(h);
    EXPECT_EQ(frame->Theme().barTheme, MenuTheme::kOffice2003) << "the setting's default";
    EXPECT_TRUE(DrawnInTheme(*frame, MenuTheme::ForStyle(MenuTheme::kOffice2003)));
    QAction* preferences = h.App().Router().Action(appcmd::kPreferences);

    WithSheet(preferences, [&](TreePropertySheet& sheet) {
        QWidget* general = ShowPage<QWidget>(sheet, "General");
        QComboBox* list = general ? MenuFormatList(general) : nullptr;
        EXPECT_NE(list, nullptr);
        if (!list) return QDialogButtonBox::Cancel;
        ChooseWithKeys(list, QStringLiteral("Windows XP"));
        EXPECT_TRUE(DrawnInTheme(*frame, MenuTheme::ForStyle(MenuTheme::kWindowsXp))) << "shown at once";
        return QDialogButtonBox::Ok;
    });
    EXPECT_EQ(h.App().Settings().GetSettingInt(MenuTheme::kSetting), MenuTheme::kWindowsXp);
    EXPECT_EQ(frame->Theme().barTheme, MenuTheme::kWindowsXp);
    EXPECT_TRUE(DrawnInTheme(*frame, MenuTheme::ForStyle(MenuTheme::kWindowsXp)));

    WithSheet(preferences, [&](TreePropertySheet& sheet) {
        QWidget* general = ShowPage<QWidget>(sheet, "General");
        if (QComboBox* list = general ? MenuFormatList(general) : nullptr) {
            ChooseWithKeys(list, QStringLiteral("VS 2005"));
            EXPECT_EQ(frame->Theme().paneTheme, 6);
        }
        return QDialogButtonBox::Cancel;
    });
    EXPECT_EQ(frame->Theme().barTheme, MenuTheme::kWindowsXp) << "Cancel brings the kept one back";
    EXPECT_TRUE(DrawnInTheme(*frame, MenuTheme::ForStyle(MenuTheme::kWindowsXp)));

    ASSERT_TRUE(h.Restart());
    frame = testing::ShowActiveMainWindow(h);
    EXPECT_EQ(frame->Theme().barTheme, MenuTheme::kWindowsXp);
    EXPECT_TRUE(DrawnInTheme(*frame, MenuTheme::ForStyle(MenuTheme::kWindowsXp)));
}

// A time signature added on the Format page is offered by the staff and
// bar panels' lists as soon as the sheet closes with OK, before anything
// else happens in the score.
TEST(PreferencesWindowTest, ATimeSignatureAddedOnTheFormatPageIsInThePanelsListsAtOnce) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    ShortcutPanelsWidget* panels = h.App().Frame()->ShortcutPanels();
    auto* staffTime = panels->findChild<QComboBox*>(QStringLiteral("StaffTime"));
    auto* barTime = panels->findChild<QComboBox*>(QStringLiteral("BarTime"));
    ASSERT_TRUE(staffTime && barTime);
    const QString staffShown = staffTime->currentText(), barShown = barTime->currentText();
    ASSERT_FALSE(staffShown.isEmpty());
    EXPECT_EQ(staffTime->findText(QStringLiteral("5/16"), Qt::MatchContains), -1);

    WithSheet(h.App().Router().Action(appcmd::kPreferences), [](TreePropertySheet& sheet) {
        auto* format = ShowPage<FormatPage>(sheet, "Format");
        EXPECT_NE(format, nullptr);
        if (!format) return QDialogButtonBox::Cancel;
        testing::WhenShown([] { return qobject_cast<NewTimeSignatureDialog*>(QApplication::activeModalWidget()); },
                           [](QWidget* shown) {
                               auto* dialog = static_cast<NewTimeSignatureDialog*>(shown);
                               Retype(dialog->BeatsEdit(), QStringLiteral("5"));
                               ChooseWithKeys(dialog->NoteValueBox(), QStringLiteral("16"));
                               QTest::keyClick(dialog->NoteValueBox(), Qt::Key_Return);
                           });
        ChooseWithKeys(format->TimeSignatureBox(), QStringLiteral("Add new"));
        EXPECT_EQ(format->TimeSignatureBox()->currentText(), QStringLiteral("5/16"));
        return QDialogButtonBox::Ok;
    });
    EXPECT_NE(h.App().Settings().GetSettingString(104).find("5/16"), std::string::npos);
    EXPECT_NE(staffTime->findText(QStringLiteral("5/16"), Qt::MatchContains), -1) << "the staff panel offers it";
    EXPECT_NE(barTime->findText(QStringLiteral("5/16"), Qt::MatchContains), -1) << "the bar panel offers it";
    EXPECT_EQ(staffTime->currentText(), staffShown) << "the staff's own time still shows";
    EXPECT_EQ(barTime->currentText(), barShown);
}

// The shortcut panels' tips take the user's delay at start and again when
// the General page's delay changes: the mouse resting on the staff panel's
// time list shows its rich tip titled by the list's label, and an arrow its
// plain one; with the delay set to 0 and OK no tip shows, not even the
// toolkit's own.
TEST(PreferencesWindowTest, TheShortcutPanelsTipsFollowTheTooltipDelayOfTheGeneralPage) {
    AppHarness h;
    h.settings = {{129, "300"}, {130, "0"}};
    ASSERT_TRUE(h.Start({}));
    ASSERT_NE(testing::NewScoreWithStaff(h), nullptr);
    ShortcutPanelsWidget* panels = h.App().Frame()->ShortcutPanels();
    auto* staffTime = panels->findChild<QComboBox*>(QStringLiteral("StaffTime"));
    auto* previous = panels->findChild<QToolButton*>(QStringLiteral("Move1070"));
    ASSERT_TRUE(staffTime && previous);
    EXPECT_EQ(panels->Tooltip()->Delay(), 300);
    EXPECT_EQ(panels->Tooltip()->Style(), SuperTipStyle::Rich);

    // The mouse comes to rest on a control: its tip shows after the delay.
    const auto restOn = [](QWidget* control, SuperTooltip* tips) {
        tips->HideTip();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(control, &enter);
        static_cast<void>(QTest::qWaitFor([&] { return tips->ShownTip() != nullptr; }, 1500));
        SuperTipFrame* shown = tips->ShownTip();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        if (!shown) return QString();
        // A plain tip has no title.
        return (shown->TitleLabel() ? shown->TitleLabel()->text() : QString()) + "|" + shown->BodyLabel()->text();
    };
    const QString timeTip = restOn(staffTime, panels->Tooltip());
    EXPECT_TRUE(timeTip.startsWith("<b>Time Signature</b>|Set the time signature")) << timeTip.toStdString();
    EXPECT_TRUE(restOn(previous, panels->PlainTooltip()).endsWith("Move to the previous staff line"));
    EXPECT_TRUE(staffTime->toolTip().isEmpty()) << "the toolkit's own tip would show beside the panels' one";

    WithSheet(h.App().Router().Action(appcmd::kPreferences), [](TreePropertySheet& sheet) {
        QWidget* general = ShowPage<QWidget>(sheet, "General");
        EditSpin* delay = general ? FieldWithId(general, 1531) : nullptr;  // the tooltip delay
        EXPECT_NE(delay, nullptr);
        if (!delay) return QDialogButtonBox::Cancel;
        Retype(delay, QStringLiteral("0"));
        return QDialogButtonBox::Ok;
    });
    EXPECT_EQ(h.App().Settings().GetSettingInt(129), 0);
    EXPECT_EQ(panels->Tooltip()->Style(), SuperTipStyle::None);
    EXPECT_EQ(restOn(staffTime, panels->Tooltip()), QString());
    EXPECT_EQ(restOn(previous, panels->PlainTooltip()), QString());
    EXPECT_TRUE(staffTime->toolTip().isEmpty());
}

TEST(HeaderFooterSheetTest, TheScoresHeaderAndFontChangeOnOkOnly) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().NewDocument(DocumentKind::Score);
    ASSERT_NE(doc, nullptr);
    CVantraDoc& score = *doc->Score();
    score.SetModifiedFlag(false);
    const std::string oldHeader = score.m_headerText;
    QAction* command = h.App().Router().Action(appcmd::kHeaderFooter);
    ASSERT_NE(command, nullptr);
    emit h.App().Frame()->TopMenu("&File")->aboutToShow();
    ASSERT_TRUE(command->isEnabled());

    // Cancel changes nothing in the score.
    WithSheet(command, [](TreePropertySheet& sheet) {
        if (auto* headings = qobject_cast<HeadingsPage*>(sheet.Page(0))) {
            Retype(headings->HeaderBox()->lineEdit(), QStringLiteral("Never kept"));
        }
        return QDialogButtonBox::Cancel;
    });
    EXPECT_EQ(score.m_headerText, oldHeader);
    EXPECT_FALSE(score.IsModified());

    WithSheet(command, [](TreePropertySheet& sheet) {
        EXPECT_FALSE(sheet.ApplyButton()->isVisible());
        auto* headings = qobject_cast<HeadingsPage*>(sheet.Page(0));
        EXPECT_NE(headings, nullptr);
        if (!headings) return QDialogButtonBox::Cancel;
        Retype(headings->HeaderBox()->lineEdit(), QStringLiteral("&[Title]\\tPage &[Page]"));
        auto* font = ShowPage<FontPage>(sheet, "Header");
        EXPECT_NE(font, nullptr);
        if (font) Retype(font->SizeBox()->lineEdit(), QStringLiteral("14"));
        return QDialogButtonBox::Ok;
    });
    EXPECT_EQ(score.m_headerText, "&[Title]\xC2\xB8Page &[Page]");
    EXPECT_EQ(score.m_headerFont.logFont.height, -14);
    EXPECT_TRUE(score.IsModified());
    EXPECT_EQ(h.App().Settings().GetSettingInt(167), 2) << "the sheet reopens on the Header font page";
    EXPECT_EQ(h.App().Settings().GetSettingString(183), "") << "the defaults are not touched";
}

}  // namespace
}  // namespace vantra
