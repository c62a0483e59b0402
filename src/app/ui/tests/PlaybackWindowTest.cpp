// Playback in the program window: Play, Stop, Play loop, Create wave file
// and closing during playback, on the real sound thread over the silent
// output, its clock running twenty times faster than real time.
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QAbstractButton>
#include <QTreeWidget>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/Clock.h"
#include "playback/NullAudioOutput.h"
#include "playback/SteppedPlayback.h"
#include "playback/ThreadedPlayback.h"
#include "playback/WavReader.h"
#include "playback/ui/QtPostTarget.h"
#include "playback/ui/SamplesPage.h"
#include "playback/ui/SoundPanel.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra::testing {
namespace {

using namespace std::chrono_literals;

// Real time sped up: every wait of the sound thread, its timers and the
// silent output lasts a twentieth of what it says.
class FastClock : public Clock {
public:
    explicit FastClock(int factor) : m_factor(factor), m_start(std::chrono::steady_clock::now()) {}
    Duration Now() const override {
        return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - m_start) * m_factor;
    }
    void SleepUntil(Duration deadline) override { std::this_thread::sleep_until(RealTime(deadline)); }
    bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv, Duration deadline,
                   const Predicate& pred) override {
        return cv.wait_until(lock, RealTime(deadline), pred);
    }

private:
    std::chrono::steady_clock::time_point RealTime(Duration d) const {
        return m_start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(d / m_factor);
    }
    int m_factor;
    std::chrono::steady_clock::time_point m_start;
};

std::filesystem::path Corpus(const std::string& name) {
    return std::filesystem::path(VANTRA_CORPORA_DIR) / "bww" / name;
}

std::filesystem::path Library() { return std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "Vantra3.mpl"; }

// Every note of the score in score order, with its place in that order.
std::map<const CNote*, int> ScoreOrder(const CVantraDoc& doc) {
    std::map<const CNote*, int> order;
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) {
            for (const auto& note : bar->m_notes) order.emplace(note.get(), static_cast<int>(order.size()));
        }
    }
    return order;
}

// The length of a recording up to the end of its sound (a playback ends
// with the silence its streams write while they run out).
double SoundingSeconds(const WavData& wav) {
    std::size_t end = wav.data.size();
    while (end > 0 && wav.data[end - 1] == 0) --end;
    return static_cast<double>(end) / wav.format.avgBytesPerSec;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The button of a panel or page with the given text.
QAbstractButton* Button(QWidget& parent, const QString& text) {
    for (QAbstractButton* button : parent.findChildren<QAbstractButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

class PlaybackWindowTest : public ::testing::Test {
protected:
    static constexpr int kSpeed = 20;

    void SetUp() override {
        if (!std::filesystem::is_directory(VANTRA_CORPORA_DIR)) GTEST_SKIP() << "no corpora";
        ThreadedPlayback::Setup setup;
        setup.clock = &m_clock;
        setup.gui = &m_gui;
        setup.ui = &m_harness.ui;
        setup.makeOutput = [this] { return std::make_unique<NullAudioOutput>(m_clock); };
        setup.sampleLibrary = Library();
        m_engine = std::make_unique<ThreadedPlayback>(setup);
        m_harness.engine = m_engine.get();
    }

    void TearDown() override {
        // A skipped test never started the application.
        if (m_harness.Started()) m_harness.App().StopPlayback();
    }

    void Open(const std::string& tune) {
        ASSERT_TRUE(m_harness.Start({Corpus(tune).string()}));
        ChildFrame* frame = m_harness.App().Frame()->Documents()->ActiveFrame();
        ASSERT_TRUE(frame && frame->ScoreView());
        m_view = frame->ScoreView();
        m_view->show();
        QApplication::processEvents();
        m_view->repaint();
        connect();
    }

    // Shows the main window at a size that holds the score, without the
    // splash screen, which would take the first click.
    MainFrame* ShowWindow() {
        MainFrame* window = m_harness.App().Frame();
        window->resize(1100, 800);
        window->show();
        SplashWnd::HideSplashScreen();
        QApplication::processEvents();
        return window;
    }

    void connect() {
        QObject::connect(m_view, &ScoreViewWidget::playPositionShown, [this](const CNote* note) {
            if (note) m_shown.push_back(note);
        });
    }

    // Runs the event loop until done() or the playback has ended, at most
    // `limit` of real time; true when done() was met.
    template <typename Done>
    bool RunUntil(Done done, std::chrono::milliseconds limit = 20s) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < limit.count()) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            m_view->repaint();  // the highlight follows painted views only
            if (done()) return true;
        }
        return false;
    }
    bool RunToEnd() {
        return RunUntil([this] { return !m_harness.App().Playback().IsPlaying(); }, 60s);
    }

    CVantraDoc& Score() { return m_view->View().GetDocument(); }
    CStaff* FirstMusicStaff() {
        for (auto& staff : Score().m_staffs) {
            if (!staff->IsTitleStaff() && !staff->m_bars.IsEmpty()) return staff.get();
        }
        return nullptr;
    }

    FastClock m_clock{kSpeed};
    QtPostTarget m_gui;
    std::unique_ptr<ThreadedPlayback> m_engine;  // outlives the application that uses it
    AppHarness m_harness;
    ScoreViewWidget* m_view = nullptr;
    std::vector<const CNote*> m_shown;
};

TEST_F(PlaybackWindowTest, PlayMovesTheHighlightThroughTheNotesInScoreOrder) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    ASSERT_EQ(app.QueryCommand(appcmd::kPlay).enabled, true);
    EXPECT_FALSE(app.QueryCommand(appcmd::kStop).enabled);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kPlay));
    EXPECT_TRUE(app.QueryCommand(appcmd::kStop).enabled) << "Stop is on while the tune plays";
    EXPECT_FALSE(app.QueryCommand(appcmd::kPlay).enabled);
    EXPECT_FALSE(app.QueryCommand(appcmd::kFileClose).enabled) << "no closing while a playback runs";
    ASSERT_TRUE(RunToEnd()) << "the tune plays to its end";
    EXPECT_FALSE(app.QueryCommand(appcmd::kStop).enabled);
    EXPECT_TRUE(m_view->Highlight().Shown().empty()) << "the highlight comes down at the end";

    const auto order = ScoreOrder(Score());
    ASSERT_GT(m_shown.size(), 20u);
    EXPECT_EQ(m_shown.front(), FirstMusicStaff()->GetFirstBar()->m_notes.GetHead())
        << "the highlight starts on the first note";
    // Within each bar the highlight only moves on; a repeat may take it back
    // to an earlier bar, never to an earlier note of the same bar.
    int backJumps = 0;
    for (std::size_t i = 1; i < m_shown.size(); ++i) {
        ASSERT_TRUE(order.count(m_shown[i])) << "a highlighted note is a note of the score";
        if (order.at(m_shown[i]) > order.at(m_shown[i - 1])) continue;
        ++backJumps;
        EXPECT_NE(m_shown[i]->GetBar(), m_shown[i - 1]->GetBar()) << "note " << i;
    }
    EXPECT_LE(backJumps, 4) << "only the repeats go back";
}

// Stop joins the sound thread at once instead of letting the tune play out
// (it takes about a millisecond; the bound is loose so a loaded test
// machine cannot fail it, yet far below the minute the tune lasts).
TEST_F(PlaybackWindowTest, StopEndsThePlaybackAtOnce) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kPlay));
    ASSERT_TRUE(RunUntil([this] { return m_shown.size() >= 5; }));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kStop));
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(app.Playback().IsPlaying());
    EXPECT_TRUE(m_view->Highlight().Shown().empty());
    const std::size_t shown = m_shown.size();
    RunUntil([] { return false; }, 200ms);
    EXPECT_EQ(m_shown.size(), shown) << "no notice after Stop";
    EXPECT_TRUE(app.QueryCommand(appcmd::kPlay).enabled) << "Play again";
}

// Two bars selected with the mouse (Ctrl+click the first, Shift+click the
// second) loop under Play loop; the next selection takes the loop mark away.
TEST_F(PlaybackWindowTest, PlayLoopOnTwoBarsSelectedWithTheMousePlaysThemOverAndOver) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    CStaff* staff = FirstMusicStaff();
    auto pos = staff->m_bars.GetHeadPosition();
    CBar* first = staff->m_bars.GetNext(pos);
    CBar* second = staff->m_bars.GetNext(pos);
    CBar* third = staff->m_bars.GetNext(pos);
    ASSERT_TRUE(first && second && third);
    CVantraView& view = m_view->View();
    // A point inside a bar, right of its last note: the bar itself.
    auto inBar = [&](const CBar* bar) {
        const Rect box = view.LogicalToDevice(bar->m_rect).Normalized();
        const Rect last = view.LogicalToDevice(bar->m_notes.GetTail()->m_rect).Normalized();
        return QPoint((last.right + box.right) / 2, (box.top + box.bottom) / 2);
    };
    EXPECT_FALSE(app.QueryCommand(appcmd::kPlayLoop).enabled) << "no selection, nothing to loop";
    ShowWindow();
    m_view->repaint();
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::ControlModifier, inBar(first));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::ShiftModifier, inBar(second));
    ASSERT_EQ(view.Selection().kind, CVantraView::kKindBars);
    EXPECT_EQ(view.m_pSelectionStart, first);
    EXPECT_EQ(view.m_pSelectionEnd, second);
    EXPECT_FALSE(app.QueryCommand(appcmd::kPlay).enabled) << "a selection is played by Play loop";
    ASSERT_TRUE(app.QueryCommand(appcmd::kPlayLoop).enabled);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kPlayLoop));
    CNote* turn = second->m_notes.GetTail();
    EXPECT_EQ(view.m_loopMarks.Note(), turn) << "the loop turns at the end of the selection";
    const CNote* start = first->m_notes.GetHead();
    auto passes = [&] { return std::count(m_shown.begin(), m_shown.end(), start); };
    ASSERT_TRUE(RunUntil([&] { return passes() >= 3; })) << "the two bars come round three times";
    app.ExecuteCommand(appcmd::kStop);
    for (const CNote* note : m_shown) {
        EXPECT_TRUE(note->GetBar() == first || note->GetBar() == second) << "only the selected bars sound";
    }

    // A click on the head of a note of another bar selects it.
    const Rect note = view.LogicalToDevice(third->m_notes.GetHead()->m_hotSpots[0]).Normalized();
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((note.left + note.right) / 2, (note.top + note.bottom) / 2));
    ASSERT_NE(view.m_pSelectionStart, nullptr);
    EXPECT_EQ(dynamic_cast<CNote*>(view.m_pSelectionStart)->GetBar(), third);
    EXPECT_EQ(view.m_loopMarks.Note(), nullptr) << "a new selection clears the old loop mark";
    EXPECT_FALSE(turn->IsHighlighted()) << "and its mark on the note";
}

TEST_F(PlaybackWindowTest, CreateWaveFileRecordsTheWholeTune) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    const std::filesystem::path folder = m_harness.folder / "100% reels.v2";
    std::filesystem::create_directories(folder);
    m_harness.dialogs.saveAnswers.push_back({(folder / "Tune").string(), 0});
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kRecordWave));
    ASSERT_EQ(m_harness.dialogs.proposedSaveNames.size(), 1u);
    EXPECT_EQ(std::filesystem::path(m_harness.dialogs.proposedSaveNames[0]).filename(), "Scotland_the_Brave.wav");
    ASSERT_TRUE(RunToEnd());
    const auto recorded = ReadWavFile(folder / "Tune.wav");
    ASSERT_TRUE(recorded) << "one file at the chosen name, the folder's '%' and dot kept";
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) written.push_back(entry.path().filename());
    EXPECT_EQ(written, std::vector<std::string>{"Tune.wav"}) << "no file per voice or drones beside it";

    // The same tune rendered by the stepped playback gives the length the
    // recording must have.
    std::vector<const CStaff*> staffs;
    for (auto& staff : Score().m_staffs) staffs.push_back(staff.get());
    PlaybackRequest request;
    request.scores.push_back(std::make_unique<PlayScore>(staffs, nullptr));
    request.recordToWave = true;
    request.wavePath = {(m_harness.folder / "reference").string(), ".wav"};
    PlaybackEnvironment env;
    env.sampleLibrary = Library();
    FixedSoundControls controls;
    {
        SteppedPlayback reference(env, std::move(request), controls);
        ASSERT_TRUE(reference.Start() && reference.RunToEnd(std::chrono::hours(1)));
    }
    const auto expected = ReadWavFile(m_harness.folder / "reference_0.wav");
    ASSERT_TRUE(expected);
    const double seconds = SoundingSeconds(*recorded);
    const double expectedSeconds = SoundingSeconds(*expected);
    EXPECT_GT(expectedSeconds, 20.0);
    EXPECT_NEAR(seconds, expectedSeconds, 1.0);
}

// While a wave file records, the status bar says so and where the tune
// is; Escape cancels the recording and writes nothing, and a recording
// played to its end says it was written and how long it is.
TEST_F(PlaybackWindowTest, ARecordingSaysWhereItIsAndEscapeCancelsIt) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    MainFrame* window = ShowWindow();
    QWidget* keys = m_view->viewport();
    const auto status = [window] { return window->StatusPane(0)->text().toStdString(); };
    const std::filesystem::path cancelled = m_harness.folder / "Cancelled.wav";
    m_harness.dialogs.saveAnswers.push_back({cancelled.string(), 0});
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kRecordWave));
    ASSERT_TRUE(app.Playback().IsPlaying());
    EXPECT_NE(status().find("Recording Cancelled.wav"), std::string::npos) << status();
    EXPECT_NE(status().find("Escape cancels"), std::string::npos) << status();
    ASSERT_TRUE(RunUntil([&] { return status().find(" bar 2") != std::string::npos; })) << status();
    Key(keys, Qt::Key_Escape);
    ASSERT_TRUE(RunUntil([&] { return !app.Playback().IsPlaying(); }));
    EXPECT_FALSE(std::filesystem::exists(cancelled)) << "a cancelled recording writes nothing";
    EXPECT_NE(status().find("Recording cancelled"), std::string::npos) << status();

    const std::filesystem::path whole = m_harness.folder / "Whole.wav";
    m_harness.dialogs.saveAnswers.push_back({whole.string(), 0});
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kRecordWave));
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(std::filesystem::exists(whole));
    EXPECT_NE(status().find("Wave file written: " + whole.string() + " ("), std::string::npos) << status();
}

TEST_F(PlaybackWindowTest, ScrollFollowsThePlaybackUntilToggledAndEndsWithIt) {
    m_harness.settings.push_back({4, "1"});
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    EXPECT_FALSE(app.QueryCommand(appcmd::kScrollWhilePlaying).checked) << "nothing to follow before Play";
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kPlay));
    EXPECT_TRUE(app.QueryCommand(appcmd::kScrollWhilePlaying).checked) << "Play follows as the setting says";
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kScrollWhilePlaying));
    EXPECT_FALSE(app.QueryCommand(appcmd::kScrollWhilePlaying).checked);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kScrollWhilePlaying));
    EXPECT_TRUE(app.QueryCommand(appcmd::kScrollWhilePlaying).checked);
    ASSERT_TRUE(RunUntil([this] { return m_shown.size() >= 2; }));
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kStop));
    EXPECT_FALSE(app.QueryCommand(appcmd::kScrollWhilePlaying).checked) << "Stop ends following";
}

TEST_F(PlaybackWindowTest, ClosingTheWindowDuringPlaybackStopsItFirst) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kPlay));
    ASSERT_TRUE(RunUntil([this] { return m_shown.size() >= 3; }));
    ASSERT_TRUE(app.Frame()->close());
    EXPECT_FALSE(app.Playback().IsPlaying());
    EXPECT_EQ(app.GetDocumentCount(), 0);
    m_view = nullptr;
    for (int i = 0; i < 20; ++i) QApplication::processEvents();  // late notices find no view
}

TEST_F(PlaybackWindowTest, SoundPanelButtonsAndTempoReachThePlayback) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kSoundPanel));
    QDockWidget* dock = app.SoundDock();
    ASSERT_TRUE(dock && dock->isVisible());
    SoundPanel* panel = app.SoundPanelWidget();
    QApplication::processEvents();
    EXPECT_TRUE(panel->PlayButton()->isEnabled());
    EXPECT_FALSE(panel->StopButton()->isEnabled());
    app.Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Frame()));
    panel->PlayButton()->click();
    ASSERT_TRUE(app.Playback().IsPlaying());
    app.UpdateUi();
    EXPECT_TRUE(panel->StopButton()->isEnabled());
    EXPECT_FALSE(panel->PlayButton()->isEnabled());
    // The tempo slider three steps up: the value display shows the
    // effective tempo the sound thread reports.
    for (int i = 0; i < 3; ++i) panel->Slider(SoundPanelState::kTempo)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(panel->State().Value(SoundPanelState::kTempo), 103);
    ASSERT_TRUE(RunUntil([panel] { return panel->Clock()->text() != "00:00"; })) << "the clock runs";
    // The thread reports the effective tempo: the score's tempo times 103 %.
    const int scoreTempo = FirstMusicStaff()->m_tempo & 0xFF;
    ASSERT_TRUE(RunUntil([&] { return panel->ValueDisplay()->text().toInt() == (scoreTempo ? scoreTempo : 80) * 103 / 100; }))
        << panel->ValueDisplay()->text().toStdString();
    panel->StopButton()->click();
    EXPECT_FALSE(app.Playback().IsPlaying());
    // Close keeps the volumes in the configuration and hides the panel.
    panel->Slider(SoundPanelState::kDrones)->setValue(30);
    Button(*panel, "Close")->click();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(app.Settings().GetSettingInt(SoundPanelState::kSettingDronesVolume), 30);
    EXPECT_FALSE(app.QueryCommand(appcmd::kSoundPanel).checked);
}

// The Sound Panel joins its pane when first shown, by any way: shown from
// the window's pane menu (a right click on a toolbar) it is there at once,
// laid out, and its Play button plays on a click.
TEST_F(PlaybackWindowTest, TheSoundPanelShownFromThePaneMenuWorksAtOnce) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    MainFrame* window = ShowWindow();
    VantraApp& app = m_harness.App();
    QDockWidget* dock = app.SoundDock();
    ASSERT_NE(dock, nullptr);
    ASSERT_FALSE(dock->isVisible());
    EXPECT_EQ(dock->widget(), nullptr) << "the hidden pane is empty until first shown";
    std::unique_ptr<QMenu> menu(static_cast<QMainWindow*>(window)->createPopupMenu());
    QAction* toggle = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == "Sound Panel") toggle = action;
    }
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(dock->isVisible());
    SoundPanel* panel = app.SoundPanelWidget();
    ASSERT_EQ(dock->widget(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GE(panel->height(), panel->minimumSizeHint().height()) << "the pane holds the whole panel";
    EXPECT_TRUE(app.QueryCommand(appcmd::kSoundPanel).checked);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::mouseClick(panel->PlayButton(), Qt::LeftButton);
    EXPECT_TRUE(app.Playback().IsPlaying());
    QTest::mouseClick(panel->StopButton(), Qt::LeftButton);
    EXPECT_FALSE(app.Playback().IsPlaying());
}

TEST_F(PlaybackWindowTest, TheSamplesWindowReordersAndSavesACopyOfTheProgramsLibrary) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    const std::string original = ReadFileBytes(Library());
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kSampleLibrary));
    SamplesPage* page = app.SamplesWindow();
    ASSERT_TRUE(page && page->isVisible());
    QTreeWidget* list = page->List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Pipes");
    list->setCurrentItem(list->topLevelItem(0));
    Button(*page, "Down")->click();
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Pipes");
    EXPECT_TRUE(page->StatusLine()->text().endsWith('*')) << "unsaved changes are marked";
    ASSERT_TRUE(page->Save());
    const std::filesystem::path copy = m_harness.folder / "data" / "Vantra3.mpl";
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(ReadFileBytes(Library()), original) << "the program's library is untouched";
    EXPECT_EQ(m_harness.store.GetString("Settings", "SampleFile").value_or(""), copy.string());
    EXPECT_FALSE(page->StatusLine()->text().endsWith('*'));
    EXPECT_TRUE(app.QueryCommand(appcmd::kPlay).enabled) << "the saved library plays";
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kPlay));
    ASSERT_TRUE(RunUntil([this] { return !m_shown.empty(); })) << "with the reordered samples";
}

// A loop stopped leaves no mark behind: the wave file made next records the
// tune to its end, not the loop for ever. A mark set on a note (F7) shows
// on the Repeat command, goes with Escape, and a wave file made with one
// holds the loop once.
TEST_F(PlaybackWindowTest, AStoppedLoopLeavesNoMarkAndAWaveFileNeverLoops) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    ShowWindow();
    m_view->repaint();
    CVantraView& view = m_view->View();
    QWidget* keys = m_view->viewport();
    CStaff* staff = FirstMusicStaff();
    auto pos = staff->m_bars.GetHeadPosition();
    CBar* first = staff->m_bars.GetNext(pos);
    CBar* second = staff->m_bars.GetNext(pos);
    auto inBar = [&](const CBar* bar) {
        const Rect box = view.LogicalToDevice(bar->m_rect).Normalized();
        const Rect last = view.LogicalToDevice(bar->m_notes.GetTail()->m_rect).Normalized();
        return QPoint((last.right + box.right) / 2, (box.top + box.bottom) / 2);
    };
    QTest::mouseClick(keys, Qt::LeftButton, Qt::ControlModifier, inBar(first));
    QTest::mouseClick(keys, Qt::LeftButton, Qt::ShiftModifier, inBar(second));
    ASSERT_EQ(view.Selection().kind, CVantraView::kKindBars);
    Key(keys, Qt::Key_F6);
    ASSERT_TRUE(app.Playback().IsPlaying()) << "F6 plays the selection in a loop";
    CNote* turn = view.m_loopMarks.Note();
    ASSERT_NE(turn, nullptr);
    const CNote* start = first->m_notes.GetHead();
    ASSERT_TRUE(RunUntil([&] { return std::count(m_shown.begin(), m_shown.end(), start) >= 2; }));
    Key(keys, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_FALSE(app.Playback().IsPlaying());
    EXPECT_EQ(view.m_loopMarks.Note(), nullptr) << "Stop takes the loop's mark away";
    EXPECT_FALSE(turn->IsHighlighted());

    const std::filesystem::path whole = m_harness.folder / "Whole.wav";
    Key(keys, Qt::Key_Escape);
    m_harness.dialogs.saveAnswers.push_back({whole.string(), 0});
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kRecordWave));
    ASSERT_TRUE(RunToEnd()) << "the recording comes to an end";
    const auto tune = ReadWavFile(whole);
    ASSERT_TRUE(tune);
    EXPECT_GT(SoundingSeconds(*tune), 20.0) << "the whole tune";

    // F7 marks the current note; the Repeat command shows it; Escape takes
    // it away.
    Key(keys, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 12 && (view.m_pCurNote == nullptr || view.m_pCurBar != second); ++i) Key(keys, Qt::Key_Right);
    CNote* marked = view.m_pCurNote;
    ASSERT_NE(marked, nullptr);
    Key(keys, Qt::Key_F7);
    EXPECT_TRUE(marked->IsHighlighted());
    app.UpdateUi();
    EXPECT_TRUE(app.QueryCommand(appcmd::kRepeatLoop).checked);
    Key(keys, Qt::Key_Escape);
    EXPECT_FALSE(marked->IsHighlighted()) << "Escape takes the mark away";
    EXPECT_EQ(view.m_loopMarks.Note(), nullptr);

    // With a mark, the wave file holds the tune from the caret up to it,
    // once: the caret goes back to the start, the mark stays.
    Key(keys, Qt::Key_F7);
    Key(keys, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_NE(view.m_pCurNote, marked);
    ASSERT_TRUE(marked->IsHighlighted());
    const std::filesystem::path once = m_harness.folder / "Once.wav";
    m_harness.dialogs.saveAnswers.push_back({once.string(), 0});
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kRecordWave));
    ASSERT_TRUE(RunToEnd()) << "the loop is recorded once, then the recording ends";
    const auto loop = ReadWavFile(once);
    ASSERT_TRUE(loop);
    // The lead-in bar up to the marked first note of the second bar.
    EXPECT_GT(SoundingSeconds(*loop), 0.5);
    EXPECT_LT(SoundingSeconds(*loop), SoundingSeconds(*tune) / 4);
}

}  // namespace
}  // namespace vantra::testing
