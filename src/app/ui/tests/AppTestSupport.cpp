#include "app/ui/tests/AppTestSupport.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QComboBox>
#include <QLineEdit>
#include <QKeySequence>
#include <QCoreApplication>
#include <QDialog>
#include <QAction>
#include <QFocusEvent>
#include <QImage>
#include <QPainter>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <atomic>
#include <map>
#include <memory>

#include "controls/ComboBoxSuper.h"
#include "prefs/StaffPage.h"
#include "settings/AppSettings.h"
#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "view/ui/ScoreViewWidget.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "view/PrintJob.h"
#include "playback/PlayScore.h"
#include "playback/PlaybackEnvironment.h"
#include "playback/PlaybackRequest.h"
#include "playback/SoundControls.h"
#include "playback/SteppedPlayback.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra::testing {

namespace {

void WhenStaffSheetShowsChooseTime(const std::string& time) {
    WhenNextDialogShows([time](QDialog& sheet) {
        auto* page = sheet.findChild<StaffPage*>();
        ASSERT_NE(page, nullptr);
        page->TimeCombo()->setCurrentIndex(page->TimeCombo()->findText(QString::fromStdString(time)));
    });
}

}  // namespace

void InsertStaffWithTime(AppHarness& h, const std::string& time) {
    WhenStaffSheetShowsChooseTime(time);
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
}

bool InsertUnderStaff(ScoreViewWidget& view, const QString& item, const CStaff* under) {
    const CVantraDoc& doc = view.View().GetDocument();
    if (under == nullptr) under = doc.m_staffs.GetTail();
    if (under == nullptr) return false;
    QWidget* paper = view.viewport();
    const auto place = [&] {
        paper->repaint();
        const Rect box = view.View().LogicalToDevice(under->m_rect).Normalized();
        return QPoint(box.left + std::min(box.Width() / 2, 40), box.bottom + 6);
    };
    QPoint at = place();
    if (at.y() < 0 || at.y() >= paper->height()) {
        QScrollBar* scroll = view.verticalScrollBar();
        scroll->setValue(scroll->value() + at.y() - paper->height() / 2);
        Settle();
        at = place();
    }
    if (at.y() < 0 || at.y() >= paper->height()) return false;
    return ChooseFromContextMenu(view, at, {item});
}

void AppendStaffWithTime(AppHarness& h, ScoreViewWidget& view, const std::string& time) {
    if (view.View().GetDocument().m_staffs.IsEmpty()) {
        InsertStaffWithTime(h, time);
        return;
    }
    WhenStaffSheetShowsChooseTime(time);
    ASSERT_TRUE(InsertUnderStaff(view, "Insert Staff"));
    Settle();
}

bool SteppedEngine::Play(PlaybackRequest request, std::string* error) {
    FakePlayback::Play({}, error);
    PlaybackEnvironment environment;
    environment.sampleLibrary = std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "Vantra3.mpl";
    FixedSoundControls controls(m_values);
    SteppedPlayback playback(environment, std::move(request), controls);
    return playback.Start() && playback.RunToEnd(std::chrono::hours(1));
}

TestFolder::TestFolder() {
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("vantra-app-ui-tests-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path WriteNativeScore(const std::filesystem::path& path) {
    CVantraDoc doc;
    doc.OnNewDocument();
    doc.SetSaveType(SaveType::Current);
    if (!doc.OnSaveDocument(path)) throw std::runtime_error("cannot write the test score: " + doc.LastError());
    return path;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void CopyAsOwnFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    if (fs::exists(to)) fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        if (actual[i] != expected[i]) return "line " + std::to_string(i) + ": " + actual[i] + " for " + expected[i];
    }
    if (actual.size() != expected.size()) {
        return std::to_string(actual.size()) + " lines for " + std::to_string(expected.size());
    }
    return {};
}

std::filesystem::path WriteBwwTune(const std::filesystem::path& path, const std::string& title,
                                   const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    out << "Bagpipe Reader:1.0\r\nTuneTempo,80\r\n\"" << title
        << "\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n";
    for (const std::string& line : lines) out << line << "\r\n";
    return path;
}

std::vector<int> BarPitches(const CBar* bar) {
    std::vector<int> pitches;
    for (const auto& note : bar->m_notes) pitches.push_back(note->m_pitch);
    return pitches;
}

void ChangedWholeScoreDirectly(CVantraDoc& doc) { doc.m_layoutReach.ReportWhole(doc.ChangeCount()); }

std::vector<const CStaff*> MusicStaffs(const CVantraDoc& doc) {
    std::vector<const CStaff*> staffs;
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) staffs.push_back(staff.get());
    }
    return staffs;
}

std::vector<std::filesystem::path> CorpusBwwTunes() {
    std::vector<std::filesystem::path> tunes;
    const std::filesystem::path corpus = std::filesystem::path(VANTRA_CORPORA_DIR) / "bww";
    if (!std::filesystem::is_directory(corpus)) return tunes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (entry.is_regular_file() && entry.path().extension() == ".bww") tunes.push_back(entry.path());
    }
    std::sort(tunes.begin(), tunes.end());
    return tunes;
}

std::filesystem::path ArtefactFolder() {
    std::filesystem::path folder = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
                                   "test-artefacts";
    std::filesystem::create_directories(folder);
    return folder;
}

void ClickNoteHead(ScoreViewWidget& view, const CNote& note) {
    view.viewport()->repaint();
    const Rect head = view.View().LogicalToDevice(note.m_hotSpots[0]).Normalized();
    const QPoint at((head.left + head.right) / 2, (head.top + head.bottom) / 2);
    QTest::mouseMove(view.viewport(), at);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
}

bool ChooseFromHistoryList(QToolButton* button, int line, const std::function<void(QMenu&)>& look) {
    if (button == nullptr || button->menu() == nullptr) return false;
    SplashWnd::HideSplashScreen();  // it takes the first click for itself
    QMenu* list = button->menu();
    // The list is looked for until it shows: a fixed delay could run out
    // while the window is still being activated on a busy machine, and the
    // list opened after it would then wait for a click for ever.
    bool chosen = false;
    auto* poll = new QTimer(list);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, list, [&, poll] {
        if (!list->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        if (look) look(*list);
        const QList<QAction*> lines = list->actions();
        if (line < 1 || line > lines.size()) {
            list->close();
            return;
        }
        chosen = true;
        QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(lines[line - 1]).center());
    });
    poll->start();
    QStyleOptionToolButton option;
    option.initFrom(button);
    option.features = QStyleOptionToolButton::MenuButtonPopup;
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    const QRect arrow = button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button);
    button->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(button->window(), kPatienceMs)) return false;
    QTest::mousePress(button, Qt::LeftButton, {}, arrow.center());
    QTest::mouseRelease(button, Qt::LeftButton, {}, arrow.center());
    Settle();
    return chosen;
}

void Settle() {
    for (int i = 0; i < 6; ++i) QApplication::processEvents();
}

void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(target, key, modifiers);
    Settle();
}

void TypeKeys(QWidget* target, const QString& words) {
    for (const QString& word : words.split(' ', Qt::SkipEmptyParts)) {
        const QKeyCombination key = QKeySequence::fromString(word)[0];
        Key(target, key.key(), key.keyboardModifiers());
    }
}

void TypeInWindow(ScoreViewWidget* view, const QString& words,
                  const std::map<QString, std::function<void()>>& actions) {
    QWindow* window = FocusViewWindow(view);
    ASSERT_NE(window, nullptr);
    for (const QString& word : words.split(' ', Qt::SkipEmptyParts)) {
        if (const auto action = actions.find(word); action != actions.end()) {
            action->second();
            ASSERT_EQ(FocusViewWindow(view), window);
            continue;
        }
        const QStringList steps = word.split('>');
        const QKeyCombination key = QKeySequence::fromString(steps[0])[0];
        QTest::keyClick(window, key.key(), key.keyboardModifiers());
        Settle();
        if (steps.size() > 1) {
            // A menu opened by its Alt key, and its item's letter.
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr) << word.toStdString();
            const QKeyCombination item = QKeySequence::fromString(steps[1])[0];
            QTest::keyClick(popup, item.key(), item.keyboardModifiers());
            Settle();
            view->setFocus();
        }
    }
}

QWindow* FocusViewWindow(QWidget* view) {
    QWindow* window = view->window()->windowHandle();
    if (window == nullptr) return nullptr;
    view->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(window, kPatienceMs)) return nullptr;
    view->setFocus();
    return window;
}

QImage ShownPage(ScoreViewWidget& view) {
    // A view with the focus shows its caret again whenever it is drawn: it
    // is drawn as when another window has the focus, which then comes back.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&view, &out);
    view.View().HideEditCaret(true);
    view.viewport()->repaint();
    const QImage page = view.viewport()->grab().toImage();
    if (view.hasFocus()) {
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(&view, &in);
    }
    return page;
}

QImage PaintedWithMargin(ScoreViewWidget& view, int across, int down) {
    const QSize size = view.viewport()->size();
    QImage large(size.width() + 2 * across, size.height() + 2 * down, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::white);
    {
        QPainter painter(&large);
        painter.translate(across, down);
        QtSurface surface(painter, view.View().Port().Mapping(), false);
        view.View().OnPaint(surface);
    }
    return large.copy(across, down, size.width(), size.height());
}

void LookAtShownDrawing(ScoreViewWidget& view, const std::function<void(MeasuredRecording&)>& look, bool wholeScore) {
    QImage probe(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    SurfaceMapping mapping = view.View().Port().Mapping();
    // The score's top left well inside the recording's bounds: nothing of
    // it lies above or left of them.
    if (wholeScore) mapping.SetDeviceOrigin({1000, 1000});
    QtSurface fonts(painter, mapping, false);
    MeasuredRecording screen(fonts, mapping, false, {100000, 100000});
    view.View().OnPaint(screen);
    look(screen);
}

std::vector<DrawnBarLine> DrawnBarLines(ScoreViewWidget& view) {
    // The bar-line glyphs of the symbol face: the bar lines of every kind,
    // their joins down a group of parts, and the strokes opening its lines.
    static const std::string kBarLineGlyphs = "()*+,-./|";
    std::vector<DrawnBarLine> strokes;
    LookAtShownDrawing(view, [&](MeasuredRecording& screen) {
        for (const auto& call : screen.Texts()) {
            if (call.text.size() != 1 || kBarLineGlyphs.find(call.text[0]) == std::string::npos) continue;
            if (!screen.IsSymbolFace(call.font.faceName)) continue;
            const Rect ink = screen.Ink(call);
            if (ink.top <= ink.bottom) continue;  // clipped away
            strokes.push_back({ink.left, ink.top, ink.bottom});
        }
    }, true);
    std::sort(strokes.begin(), strokes.end(), [](const DrawnBarLine& a, const DrawnBarLine& b) {
        return a.x != b.x ? a.x < b.x : a.bottom < b.bottom;
    });
    // Strokes at one x that meet or overlap are one line.
    std::vector<DrawnBarLine> lines;
    for (const DrawnBarLine& stroke : strokes) {
        if (!lines.empty() && lines.back().x == stroke.x && stroke.bottom <= lines.back().top + 1) {
            lines.back().top = std::max(lines.back().top, stroke.top);
        } else {
            lines.push_back(stroke);
        }
    }
    return lines;
}

std::string DrawnBarLinesDifference(const std::vector<DrawnBarLine>& expected, const std::vector<DrawnBarLine>& actual) {
    const auto text = [](const DrawnBarLine& line) {
        return "at x " + std::to_string(line.x) + " from " + std::to_string(line.bottom) + " up to " +
               std::to_string(line.top);
    };
    for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        if (expected[i] != actual[i]) {
            return "bar line " + std::to_string(i + 1) + " drawn " + text(actual[i]) + ", not " + text(expected[i]);
        }
    }
    if (expected.size() != actual.size()) {
        const DrawnBarLine& first = expected.size() > actual.size() ? expected[actual.size()] : actual[expected.size()];
        return std::to_string(actual.size()) + " bar lines drawn, not " + std::to_string(expected.size()) + " (first " +
               (expected.size() > actual.size() ? "missing " : "more ") + text(first) + ")";
    }
    return {};
}

std::vector<double> PaperPlaces(const CVantraDoc& doc) {
    std::vector<double> places;
    const double zoom = doc.m_scaleY;
    for (const auto& staff : doc.m_staffs) {
        places.push_back((doc.m_printRect.top - staff->m_rect.top) / zoom);
        places.push_back((doc.m_printRect.top - staff->m_rect.bottom) / zoom);
    }
    return places;
}

std::vector<double> PrintedPlaces(CVantraView& view) {
    CVantraDoc& doc = view.GetDocument();
    const Size paper = doc.m_pageSettings.paperSize;
    PrintInfo info;
    view.OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
    std::vector<double> places = PaperPlaces(doc);
    view.OnEndPrinting();
    return places;
}

void ChooseTool(AppHarness& h, const QString& text) {
    h.App().UpdateUi();
    QToolBar* tools = h.App().Frame()->Toolbar("Tools");
    ASSERT_NE(tools, nullptr);
    for (QToolButton* button : tools->findChildren<QToolButton*>()) {
        if (button->defaultAction() != nullptr && button->defaultAction()->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            Settle();
            return;
        }
    }
    FAIL() << "no tool " << text.toStdString();
}

void TypeZoom(AppHarness& h, const QString& percent) {
    QComboBox* box = h.App().Frame()->ZoomBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->lineEdit(), nullptr);
    // The splash screen, while it stands, takes the first key to close:
    // "128" typed then zoomed to 28 %.
    SplashWnd::HideSplashScreen();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), percent);
    // The box may complete the number to an entry of its list ("100%").
    ASSERT_TRUE(box->lineEdit()->text().startsWith(percent))
        << "the zoom box shows " << box->lineEdit()->text().toStdString() << " after " << percent.toStdString();
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    Settle();
}

double GreyDifference(const QImage& a, const QImage& b, int shrink) {
    const QSize size = b.size() / shrink;
    auto grey = [size](const QImage& image) {
        return image.convertToFormat(QImage::Format_Grayscale8)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage x = grey(a);
    const QImage y = grey(b);
    double sum = 0.0;
    for (int row = 0; row < size.height(); ++row) {
        for (int column = 0; column < size.width(); ++column) {
            sum += std::abs(int(x.constScanLine(row)[column]) - int(y.constScanLine(row)[column]));
        }
    }
    return sum / (size.width() * size.height());
}

bool GiveFunctionButtonTheDot(QAbstractButton* button) {
    bool chosen = false;
    WhenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
              [&](QWidget* shown) {
                  auto* menu = static_cast<QMenu*>(shown);
                  for (QAction* group : menu->actions()) {
                      if (group->text() != "NoteModifier" || group->menu() == nullptr) continue;
                      for (QAction* item : group->menu()->actions()) {
                          if (item->text().startsWith("Dot\t")) {
                              item->trigger();
                              chosen = true;
                          }
                      }
                  }
                  menu->close();
              });
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &context);
    Settle();
    return chosen;
}

void ChooseComboItem(QComboBox* combo, int index) {
    ASSERT_TRUE(combo->isEnabled()) << combo->objectName().toStdString();
    // An editable box opens its list from its arrow; a click on its text edits it.
    const QPoint at = combo->isEditable() ? QPoint(combo->width() - 6, combo->height() / 2) : combo->rect().center();
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    const QRect item = list->visualRect(list->model()->index(index, 0));
    // An open list takes no click in its first moments (that is the click
    // that opened it).
    WaitAtLeast(QApplication::doubleClickInterval() + 50);
    QTest::mouseMove(list->viewport(), item.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    Settle();
}

QLineEdit* ChoosePrintToFile(QDialog& dialog) {
    auto* printers = dialog.findChild<QComboBox*>("printers");
    auto* file = dialog.findChild<QLineEdit*>("filename");
    EXPECT_NE(printers, nullptr);
    EXPECT_NE(file, nullptr);
    if (printers == nullptr || file == nullptr) return nullptr;
    if (printers->currentIndex() != printers->count() - 1) {
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, kPatienceMs));
        ChooseComboItem(printers, printers->count() - 1);
    }
    EXPECT_TRUE(printers->currentText().contains("PDF")) << printers->currentText().toStdString();
    return file;
}

MainFrame* ShowActiveMainWindow(AppHarness& h) {
    MainFrame* window = h.App().Frame();
    window->resize(1100, 800);
    window->show();
    SplashWnd::HideSplashScreen();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, testing::kPatienceMs));
    Settle();
    return window;
}

ScoreViewWidget* ActiveScoreView(AppHarness& h) {
    ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
    return frame != nullptr ? frame->ScoreView() : nullptr;
}

void ClickInBar(ScoreViewWidget& view, const CBar& bar) {
    view.viewport()->repaint();
    Settle();
    const Rect box = view.View().LogicalToDevice(bar.m_rect).Normalized();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    Settle();
}

ScoreViewWidget* NewScoreView(AppHarness& h) {
    MainFrame* window = h.App().Frame();
    window->resize(1100, 800);
    window->show();
    // The splash screen takes the first key or click to close itself.
    SplashWnd::HideSplashScreen();
    h.App().ExecuteCommand(appcmd::kFileNew);
    Settle();
    ScoreViewWidget* view = ActiveScoreView(h);
    if (view != nullptr) view->setFocus();
    return view;
}

double SoundingSecondsOf(const CVantraDoc& doc) {
    std::vector<const CStaff*> staffs;
    for (const auto& staff : doc.m_staffs) staffs.push_back(staff.get());
    PlaybackRequest request;
    request.scores.push_back(std::make_unique<PlayScore>(staffs, nullptr));
    PlaybackEnvironment env;
    env.sampleLibrary = std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "Vantra3.mpl";
    FixedSoundControls controls;
    std::map<int, std::pair<std::size_t, std::size_t>> outputs;  // bytes played, end of the last sound
    double seconds = 0.0;
    const auto played = [&](int output, const WaveFormat& format, const std::vector<unsigned char>& data) {
        auto& [bytes, last] = outputs[output];
        for (std::size_t i = data.size(); i > 0; --i) {
            if (data[i - 1] == 0) continue;
            last = bytes + i;
            break;
        }
        bytes += data.size();
        if (format.avgBytesPerSec > 0) seconds = std::max(seconds, static_cast<double>(last) / format.avgBytesPerSec);
    };
    SteppedPlayback playback(env, std::move(request), controls, played);
    if (!playback.Start() || !playback.RunToEnd(std::chrono::hours(1))) return -1.0;
    return seconds;
}

ScoreViewWidget* NewScoreWithStaff(AppHarness& h) {
    ScoreViewWidget* view = NewScoreView(h);
    if (view == nullptr) return nullptr;
    WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
    view->viewport()->repaint();
    return view;
}

namespace {

// Opens the score view's context menu as a right click at a point does; act
// gets the menu once it shows. False when no menu opened.
bool RunContextMenu(ScoreViewWidget& view, QPoint at, const std::function<void(QMenu&)>& act) {
    bool opened = false;
    QPointer<QTimer> watch = WhenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                                       [&](QWidget* shown) {
                                           opened = true;
                                           act(*static_cast<QMenu*>(shown));
                                       });
    QWidget* keys = view.viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, keys->mapToGlobal(at));
    QApplication::sendEvent(keys, &event);
    if (watch) watch->stop();
    Settle();
    return opened;
}

}  // namespace

bool LookAtContextMenu(ScoreViewWidget& view, QPoint at, const std::function<void(QMenu&)>& look) {
    return RunContextMenu(view, at, [&](QMenu& menu) {
        look(menu);
        menu.close();
    });
}

namespace {

QAction* MenuEntry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && action->text().section('\t', 0, 0) == text) return action;
    }
    return nullptr;
}

// Clicks the path's first entry in the open menu; a submenu it opens takes
// the rest of the path once it shows.
void ClickThrough(QMenu* menu, QStringList path, bool& chosen) {
    QAction* action = MenuEntry(*menu, path.front());
    if (action == nullptr || !action->isEnabled()) {
        // The menu and every menu it opened close: nothing is chosen.
        while (QWidget* open = QApplication::activePopupWidget()) open->close();
        return;
    }
    path.pop_front();
    if (path.isEmpty()) {
        chosen = true;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        return;
    }
    QPointer<QMenu> sub = action->menu();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    WhenShown([sub]() -> QWidget* { return sub && QApplication::activePopupWidget() == sub ? sub.data() : nullptr; },
              [path, &chosen](QWidget* shown) { ClickThrough(static_cast<QMenu*>(shown), path, chosen); });
}

}  // namespace

bool ChooseFromContextMenu(ScoreViewWidget& view, QPoint at, const QStringList& path) {
    bool chosen = false;
    return !path.isEmpty() && RunContextMenu(view, at, [&](QMenu& menu) { ClickThrough(&menu, path, chosen); }) && chosen;
}

bool ClickMenuItem(QMenuBar* bar, const QString& menuTitle, const QString& itemText, Qt::KeyboardModifiers held) {
    QAction* title = nullptr;
    for (QAction* a : bar->actions()) {
        if (a->text() == menuTitle) title = a;
    }
    if (title == nullptr || title->menu() == nullptr) return false;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
    Settle();
    QMenu* menu = title->menu();
    if (QApplication::activePopupWidget() != menu) return false;
    for (QAction* a : menu->actions()) {
        if (a->text().section('\t', 0, 0) != itemText) continue;
        QTest::mouseClick(menu, Qt::LeftButton, held, menu->actionGeometry(a).center());
        return true;
    }
    menu->close();
    return false;
}

bool ChooseByMenuKeys(QWidget& window, Qt::Key menu, std::initializer_list<Qt::Key> items) {
    QWindow* handle = window.windowHandle();
    if (handle == nullptr) return false;
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(handle, kPatienceMs)) return false;
    QTest::keyClick(handle, menu, Qt::AltModifier);
    Settle();
    for (Qt::Key item : items) {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) return false;
        QTest::keyClick(popup, item);
        Settle();
    }
    return true;
}

QPointer<QTimer> WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(QCoreApplication::instance());
    auto tries = std::make_shared<int>(250);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, find = std::move(find), act = std::move(act)] {
        QWidget* shown = find();
        if (shown == nullptr && --*tries > 0) return;
        timer->stop();
        timer->deleteLater();
        if (shown != nullptr) act(shown);
    });
    timer->start(20);
    return timer;
}

void WhenNextDialogShows(std::function<void(QDialog&)> act) {
    // Commands may reach the window through posted events, so the dialog is
    // looked for until it shows.
    WhenShown([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
              [act = std::move(act)](QWidget* shown) {
                  auto* dialog = static_cast<QDialog*>(shown);
                  if (act) act(*dialog);
                  dialog->accept();
              });
}

void Properties(ScoreViewWidget& view, std::function<void(QDialog&)> act) {
    bool shown = false;
    WhenNextDialogShows([&](QDialog& sheet) {
        shown = true;
        sheet.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet, testing::kPatienceMs));
        act(sheet);
    });
    QTest::keyClick(view.viewport(), Qt::Key_Return, Qt::AltModifier);
    Settle();
    EXPECT_TRUE(shown) << "no sheet opened";
}

AppHarness::AppHarness() = default;

AppHarness::~AppHarness() {
    if (m_app && m_app->Frame()) m_app->Frame()->hide();
    m_app.reset();
}

void AppHarness::WriteConfiguration() {
    AppSettings config;
    config.InitPaths(std::filesystem::path(VANTRA_SOURCE_DIR) / "resources", folder / "data");
    config.ApplyConfiguration();
    for (const auto& [number, value] : settings) config.Settings().SetSettingString(number, value, 0);
    config.SaveConfiguration(false);
}

FileTypeNoticeAnswer AppHarness::AnswerNotice() {
    ++noticesShown;
    if (noticeAnswers.empty()) return {true, false};
    FileTypeNoticeAnswer answer = noticeAnswers.front();
    noticeAnswers.pop_front();
    return answer;
}

bool AppHarness::Start(const std::vector<std::string>& args, bool shiftHeld) {
    std::filesystem::create_directories(folder / "data");
    WriteConfiguration();
    return Launch(args, shiftHeld);
}

bool AppHarness::Restart() {
    if (m_app && m_app->Frame()) m_app->Frame()->hide();
    if (m_app) m_app->ExitInstance();
    m_app.reset();
    return Launch({}, false);
}

bool AppHarness::Launch(const std::vector<std::string>& args, bool shiftHeld) {
    VantraApp::Options options;
    options.store = &store;
    options.ui = realMessages ? nullptr : &ui;
    options.dialogs = &dialogs;
    options.playback = engine ? engine : &playback;
    options.installFolder = std::filesystem::path(VANTRA_SOURCE_DIR) / "resources";
    options.userDataFolder = folder / "data";
    options.dataHome = folder / "xdg-data";
    options.executable = "/usr/bin/vantra3";
    options.clipboardAfterFirstDrawing = clipboardAfterFirstDrawing;
    options.now = [] { return int64_t{1'800'000'000}; };
    options.rand = [] { return 16384; };
    if (!realCtrlKey) options.isCtrlDown = [] { return false; };
    if (!realNoticeDialog) options.fileTypeNotice = [this] { return AnswerNotice(); };
    options.newProjectPrompt = newProjectPrompt;
    options.updateAnswer = updateAnswer;
    options.openUrl = openUrl;
    options.startProgram = startProgram;
    options.findProgram = findProgram;
    options.lockKeys = lockKeys;
    m_app = std::make_unique<VantraApp>(options);
    return m_app->InitInstance(args, shiftHeld);
}

}  // namespace vantra::testing
