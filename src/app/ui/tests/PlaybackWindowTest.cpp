// Playback in the program window: Play, Stop, Play loop, Create wave file
// and closing during playback, on the real sound thread over the silent
// output, its clock running twenty times faster than real time.
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QAbstractButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <tuple>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "controls/ListBoxButtonStrip.h"
#include "controls/ListBoxEx.h"
#include "platform/Clock.h"
#include "playback/NullAudioOutput.h"
#include "playback/SampleLibraryEdit.h"
#include "playback/SteppedPlayback.h"
#include "playback/ThreadedPlayback.h"
#include "playback/WavReader.h"
#include "playback/WavWriter.h"
#include "playback/tests/PitchAnalysis.h"
#include "playback/ui/QtPostTarget.h"
#include "playback/ui/SamplesPage.h"
#include "playback/ui/SoundPanel.h"
#include "score/document/CVantraDoc.h"
#include "score/layout/BarNoteLayout.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"
#include "platform/qt/tests/EventWaits.h"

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

    void Open(const std::string& tune) { OpenFile(Corpus(tune)); }
    void OpenFile(const std::filesystem::path& tune) {
        ASSERT_TRUE(m_harness.Start({tune.string()}));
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

std::vector<double> Samples(const WavData& wav) { return test::Pcm16ToDoubles(wav.data.data(), wav.data.size()); }

// Beside the mix a recording writes a file of each voice and of each
// voice's drones (files, from the folder's), each as long as the mix,
// which is their sum (lowered only around peaks past its ceiling).
void ExpectVoiceFilesBeside(const std::filesystem::path& mix, const std::vector<std::string>& files) {
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(mix.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(mix.stem().string() + "_")) written.push_back(name);
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, files) << "a file of each voice and its drones beside " << mix.filename();
    const std::optional<WavData> mixed = ReadWavFile(mix);
    ASSERT_TRUE(mixed);
    std::vector<double> sum(mixed->data.size() / 2, 0.0);
    for (const std::string& name : files) {
        const std::optional<WavData> voice = ReadWavFile(mix.parent_path() / name);
        ASSERT_TRUE(voice) << name;
        EXPECT_EQ(voice->format.samplesPerSec, mixed->format.samplesPerSec) << name;
        EXPECT_EQ(voice->data.size(), mixed->data.size()) << name << " is as long as the tune's mix";
        const std::vector<double> samples = test::Pcm16ToDoubles(voice->data.data(), voice->data.size());
        EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 0.01) << name << " holds sound";
        for (std::size_t i = 0; i < std::min(sum.size(), samples.size()); ++i) sum[i] += samples[i];
    }
    EXPECT_EQ(test::SamplesOffTheLimitedSum(Samples(*mixed), sum, {}, mixed->format.samplesPerSec), 0u)
        << "the mix is the sum of the files beside it";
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
    ASSERT_TRUE(recorded) << "the mix at the chosen name, the folder's '%' and dot kept";
    ExpectVoiceFilesBeside(folder / "Tune.wav", {"Tune_0.wav", "Tune_0_drones.wav"});

    // The same tune rendered by the stepped playback gives the length the
    // recording must have.
    std::vector<const CStaff*> staffs;
    for (auto& staff : Score().m_staffs) staffs.push_back(staff.get());
    PlaybackRequest request;
    request.scores.push_back(std::make_unique<PlayScore>(staffs, nullptr));
    request.recordToWave = true;
    request.wavePath = {(m_harness.folder / "reference").string(), ".wav"};
    // Played as the program plays it: every beat one beat long unless the
    // strict tempo setting (117) is off.
    request.options.strictTempo = app.Settings().GetSettingInt(117) != 0;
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
    // The mix goes to its temporary file beside the target as it plays.
    const auto temporaries = [&](const std::string& name) {
        std::vector<std::uintmax_t> sizes;
        for (const auto& entry : std::filesystem::directory_iterator(m_harness.folder.Path())) {
            if (entry.path().filename().string().starts_with("." + name + ".")) sizes.push_back(entry.file_size());
        }
        return sizes;
    };
    ASSERT_TRUE(RunUntil([&] {
        const auto sizes = temporaries("Cancelled.wav");
        return sizes.size() == 1 && sizes.front() > 44u;
    })) << "no temporary file of the mix grows beside Cancelled.wav";
    Key(keys, Qt::Key_Escape);
    ASSERT_TRUE(RunUntil([&] { return !app.Playback().IsPlaying(); }));
    EXPECT_FALSE(std::filesystem::exists(cancelled)) << "a cancelled recording writes nothing";
    for (const auto& entry : std::filesystem::directory_iterator(m_harness.folder.Path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("Cancelled"))
            << entry.path().filename() << ": no voice's file stays either";
    }
    EXPECT_TRUE(temporaries("Cancelled.wav").empty()) << "the mix's temporary file goes with the recording";
    EXPECT_NE(status().find("Recording cancelled"), std::string::npos) << status();

    const std::filesystem::path whole = m_harness.folder / "Whole.wav";
    m_harness.dialogs.saveAnswers.push_back({whole.string(), 0});
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kRecordWave));
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(std::filesystem::exists(whole));
    EXPECT_TRUE(temporaries("Whole.wav").empty());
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

// While a followed playback runs, a click, a key or a right click in the
// score hands the window back to the user: the view stops following (the
// menu item loses its check) and the tune plays on.
TEST_F(PlaybackWindowTest, AClickAKeyOrARightClickInTheScoreStopsFollowingThePlayback) {
    m_harness.settings.push_back({4, "1"});
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    ShowWindow();
    m_view->repaint();
    CVantraView& view = m_view->View();
    CStaff* staff = FirstMusicStaff();
    CBar* second = staff->m_bars.GetAt(staff->m_bars.FindIndex(1));
    auto inBar = [&](const CBar* bar) {
        const Rect box = view.LogicalToDevice(bar->m_rect).Normalized();
        return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    };
    auto following = [&] { return app.QueryCommand(appcmd::kScrollWhilePlaying).checked; };
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kPlay));
    ASSERT_TRUE(RunUntil([this] { return m_shown.size() >= 2; }));
    ASSERT_TRUE(following());

    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, inBar(second));
    EXPECT_FALSE(following()) << "a click stops following";
    EXPECT_TRUE(app.Playback().IsPlaying()) << "the tune plays on";

    ASSERT_TRUE(app.ExecuteCommand(appcmd::kScrollWhilePlaying));
    ASSERT_TRUE(following());
    QTest::keyClick(m_view->viewport(), Qt::Key_Right);
    EXPECT_TRUE(RunUntil([&] { return !following(); }, 2s)) << "a key of the score stops following";
    EXPECT_TRUE(app.Playback().IsPlaying());

    // In a note tool the right click also puts the caret where it was made
    // and steps the tool to the next longer value.
    view.OnCommand(32788);  // the crotchet tool
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kScrollWhilePlaying));
    ASSERT_TRUE(following());
    view.m_pCurStaff = nullptr;
    view.m_pCurBar = nullptr;
    m_view->repaint();
    QTest::mouseClick(m_view->viewport(), Qt::RightButton, Qt::NoModifier, inBar(second));
    EXPECT_FALSE(following()) << "a right click stops following";
    EXPECT_EQ(view.m_pCurBar, second) << "the right click places the caret in the bar under it";
    EXPECT_EQ(view.ToolCommand(), 32804) << "and steps the crotchet to the minim";
    EXPECT_TRUE(app.Playback().IsPlaying());
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kStop));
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

// Two short tunes open as the first and second tab; F5 in the first. Which
// of them sound, and in what order, is the Sound options' choice: each note
// the highlight shows is recorded with the tune it belongs to and whether
// that tune's window was the active one then.
class PlayListTest : public PlaybackWindowTest {
protected:
    struct Shown {
        int tune;  // 0 the first tab's, 1 the second's
        bool active;
    };

    // Opens both tunes; with splitGroups the second goes into a tab group of
    // its own beside the first. The first tune's window is made active.
    void OpenTwo(bool splitGroups) {
        const auto first = testing::WriteBwwTune(m_harness.folder / "First.bww", "First",
                                                 {"& sharpf sharpc 2_4 LA_4 B_4 ! C_4 D_4 !t"});
        const auto second = testing::WriteBwwTune(m_harness.folder / "Second.bww", "Second",
                                                  {"& sharpf sharpc 2_4 E_4 F_4 ! HG_4 HA_4 !t"});
        ASSERT_TRUE(m_harness.Start({first.string(), second.string()}));
        VantraApp& app = m_harness.App();
        ShowWindow();
        DocumentArea* area = app.Frame()->Documents();
        const std::vector<ChildFrame*> frames = area->FramesInTabOrder();
        ASSERT_EQ(frames.size(), 2u);
        m_frames = frames;
        if (splitGroups) {
            area->Activate(frames[1]);
            ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewVerticalTabGroup));
            ASSERT_EQ(area->GroupCount(), 2);
            ASSERT_EQ(area->GroupOf(frames[1]), 1);
        }
        area->Activate(frames[0]);
        m_view = frames[0]->ScoreView();
        for (int tune : {0, 1}) {
            QObject::connect(frames[tune]->ScoreView(), &ScoreViewWidget::playPositionShown,
                             [this, tune, area](const CNote* note) {
                                 if (note) m_played.push_back({tune, area->ActiveFrame() == m_frames[tune]});
                             });
        }
        Key(m_view->viewport(), Qt::Key_F5);
        // The sound thread may take a moment to start on a slow machine, and
        // at the test clock's pace the two short tunes may have played to
        // their end by the time the wait looks: a note shown also says that
        // the playback ran.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return m_harness.App().Playback().IsPlaying() || !m_played.empty(); }, testing::kPatienceMs));
        ASSERT_TRUE(RunToEnd());
    }

    int Count(int tune) const {
        return static_cast<int>(std::count_if(m_played.begin(), m_played.end(),
                                              [tune](const Shown& s) { return s.tune == tune; }));
    }
    // Where in the order of notes shown the tune's first and last note came.
    std::pair<int, int> Span(int tune) const {
        int first = -1, last = -1;
        for (int i = 0; i < static_cast<int>(m_played.size()); ++i) {
            if (m_played[i].tune != tune) continue;
            if (first < 0) first = i;
            last = i;
        }
        return {first, last};
    }

    std::vector<ChildFrame*> m_frames;
    std::vector<Shown> m_played;
};

TEST_F(PlayListTest, WithoutThePlayOnOptionsOnlyTheActiveScoreSounds) {
    OpenTwo(false);
    EXPECT_EQ(Count(0), 4);
    EXPECT_EQ(Count(1), 0);
}

// "Continue playing next document" (setting 2): the next tab's tune follows
// the first one's last note, and its window comes up while it sounds.
TEST_F(PlayListTest, ContinuePlayingPlaysTheNextTabsScoreWhenTheFirstEnds) {
    m_harness.settings.push_back({2, "1"});
    m_harness.settings.push_back({4, "1"});
    OpenTwo(false);
    ASSERT_EQ(Count(0), 4);
    ASSERT_EQ(Count(1), 4) << "the second tab's tune is played after the first";
    EXPECT_LT(Span(0).second, Span(1).first) << "one after the other";
    EXPECT_TRUE(m_played[Span(1).first].active) << "the window of the tune that sounds comes up";
}

// "Play tabbed window groups as multiple parts" (setting 106): the score at
// the same place in the other tab group sounds together with the first.
TEST_F(PlayListTest, TabGroupsAsPartsPlayTheOtherGroupsScoreTogether) {
    m_harness.settings.push_back({106, "1"});
    OpenTwo(true);
    ASSERT_EQ(Count(0), 4);
    ASSERT_EQ(Count(1), 4) << "the other group's tune sounds too";
    EXPECT_LT(Span(1).first, Span(0).second) << "together, not after";
    EXPECT_LT(Span(0).first, Span(1).second);
}

TEST_F(PlaybackWindowTest, SoundPanelButtonsAndTempoReachThePlayback) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kSoundPanel));
    SoundPanel* panel = app.SoundPanelWidget();
    ASSERT_TRUE(panel && panel->isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(panel->PlayButton()->isEnabled());
    EXPECT_FALSE(panel->StopButton()->isEnabled());
    app.Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Frame(), testing::kPatienceMs));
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
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(app.Settings().GetSettingInt(SoundPanelState::kSettingDronesVolume), 30);
    EXPECT_FALSE(app.QueryCommand(appcmd::kSoundPanel).checked);
}

// The Sound Panel joins the main window when first shown, by any way: shown
// from the window's pane menu (a right click on a toolbar) it is there at
// once, laid out, and its Play button plays on a click.
TEST_F(PlaybackWindowTest, TheSoundPanelShownFromThePaneMenuWorksAtOnce) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    MainFrame* window = ShowWindow();
    VantraApp& app = m_harness.App();
    SoundPanel* panel = app.SoundPanelWidget();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), nullptr) << "the hidden panel stays out of the window until first shown";
    std::unique_ptr<QMenu> menu(static_cast<QMainWindow*>(window)->createPopupMenu());
    QAction* toggle = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().section('\t', 0, 0).remove('&') == "Sound Panel") toggle = action;
    }
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), window);
    EXPECT_GE(panel->height(), panel->minimumSizeHint().height()) << "the window holds the whole panel";
    EXPECT_TRUE(app.QueryCommand(appcmd::kSoundPanel).checked);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testing::kPatienceMs));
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
    ListBoxEx* list = page->List();
    ASSERT_EQ(list->Model().Count(), 3);
    EXPECT_EQ(list->GetItemText(0, 0), "Pipes");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(0).center());
    QTest::mouseClick(page->Strip()->GetButton(kListMovedDown), Qt::LeftButton);
    EXPECT_EQ(list->GetItemText(1, 0), "Pipes");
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

// The Samples window closed with its list changed asks as every editor of
// the program asks: Cancel keeps it open with the change (closing the
// program asks too), No closes it and leaves the library as it was, Yes
// saves the change first.
TEST_F(PlaybackWindowTest, TheSamplesWindowAsksBeforeItsChangesAreLost) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    MainFrame* window = ShowWindow();
    const std::filesystem::path copy = m_harness.folder / "data" / "Vantra3.mpl";
    // Play > Sample Library..., then the first sample moved down with the
    // strip's button.
    const auto openAndMove = [&]() -> SamplesPage* {
        if (!ClickMenuItem(window->menuBar(), "&Play", "Sample &Library...")) return nullptr;
        Settle();
        SamplesPage* page = app.SamplesWindow();
        if (page == nullptr || !page->isVisible()) return nullptr;
        ListBoxEx* list = page->List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(0).center());
        QTest::mouseClick(page->Strip()->GetButton(kListMovedDown), Qt::LeftButton);
        return list->GetItemText(1, 0) == "Pipes" ? page : nullptr;
    };
    // The window's close button, as the window system tells the window.
    const auto closeWindow = [](QWidget* page) {
        QCloseEvent close;
        QApplication::sendEvent(page->windowHandle(), &close);
        Settle();
        return close.isAccepted();
    };
    const auto savedTypes = [&] {
        SampleLibraryEdit saved(std::filesystem::path(VANTRA_SOURCE_DIR) / "resources", m_harness.folder / "data");
        std::vector<std::string> types;
        if (saved.Load(copy, nullptr)) {
            for (const SampleLibraryEdit::Item& item : saved.Items()) types.push_back(item.type);
        }
        return types;
    };

    QPointer<SamplesPage> page = openAndMove();
    ASSERT_NE(page, nullptr);
    m_harness.ui.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(closeWindow(page));
    EXPECT_EQ(m_harness.ui.LastText(), "Save changes to Vantra3.mpl?");
    ASSERT_TRUE(page && page->isVisible()) << "Cancel closed the window";
    EXPECT_EQ(page->List()->GetItemText(1, 0), "Pipes") << "Cancel lost the change";
    m_harness.ui.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(window->close()) << "the program closed over the unsaved list";
    ASSERT_TRUE(page && page->isVisible());

    const size_t shown = m_harness.ui.Messages().size();
    m_harness.ui.QueueAnswer(IDNO);
    EXPECT_TRUE(closeWindow(page));
    EXPECT_EQ(m_harness.ui.Messages().size(), shown + 1);
    EXPECT_TRUE(page.isNull()) << "No kept the window";
    EXPECT_FALSE(std::filesystem::exists(copy)) << "No saved the list";
    ASSERT_TRUE(ClickMenuItem(window->menuBar(), "&Play", "Sample &Library..."));
    Settle();
    page = app.SamplesWindow();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->List()->GetItemText(0, 0), "Pipes") << "the change came back after No";
    EXPECT_TRUE(closeWindow(page));
    EXPECT_EQ(m_harness.ui.Messages().size(), shown + 1) << "a list without changes asked";

    page = openAndMove();
    ASSERT_NE(page, nullptr);
    m_harness.ui.QueueAnswer(IDYES);
    EXPECT_TRUE(closeWindow(page));
    EXPECT_TRUE(page.isNull());
    const std::vector<std::string> types = savedTypes();
    ASSERT_EQ(types.size(), 3u) << "Yes saved no library";
    EXPECT_EQ(types[1], "Pipes");
    EXPECT_EQ(m_harness.store.GetString("Settings", "SampleFile").value_or(""), copy.string());
    EXPECT_EQ(app.Settings().GetSettingInt(111), 1) << "the default sample stayed at the place the pipes left";
}

// A library saved without any sample leaves nothing to play: a shown sound
// panel goes and Sound Panel and Play are off.
TEST_F(PlaybackWindowTest, ALibrarySavedWithoutSamplesTakesTheSoundPanelAway) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kSoundPanel));
    SoundPanel* panel = app.SoundPanelWidget();
    ASSERT_TRUE(panel && panel->isVisible());
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kSampleLibrary));
    SamplesPage* page = app.SamplesWindow();
    ASSERT_TRUE(page && page->isVisible());
    ListBoxEx* list = page->List();
    while (list->Model().Count() > 0) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(0).center());
        const int before = list->Model().Count();
        QTest::mouseClick(page->Strip()->GetButton(kListDeleted), Qt::LeftButton);
        ASSERT_EQ(list->Model().Count(), before - 1);
    }
    EXPECT_TRUE(panel->isVisible()) << "nothing changes before the library is saved";
    ASSERT_TRUE(page->Save());
    app.UpdateUi();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(app.QueryCommand(appcmd::kSoundPanel).enabled);
    EXPECT_FALSE(app.QueryCommand(appcmd::kPlay).enabled);
    page->window()->close();
    QApplication::processEvents();
}

// A wave added as a new sample is looked for first where waves were added
// last, and the folder it came from is remembered in the settings for the
// next one.
TEST_F(PlaybackWindowTest, TheSamplesWindowLooksForWavesWhereTheLastOneCameFrom) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    VantraApp& app = m_harness.App();
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kSampleLibrary));
    SamplesPage* page = app.SamplesWindow();
    ASSERT_TRUE(page && page->isVisible());
    ListBoxEx* list = page->List();
    const std::filesystem::path waves = m_harness.folder / "waves";
    std::filesystem::create_directories(waves);
    auto addSample = [&](const std::string& name) {
        const std::filesystem::path wave = waves / (name + ".wav");
        WavWriter writer(wave, page->Library().Format());
        const std::vector<unsigned char> data(800, 9);
        writer.Write(data.data(), data.size());
        writer.Close();
        m_harness.dialogs.openAnswers.push_back({wave.string()});
        QTest::mouseClick(page->Strip()->GetButton(kListNewRow), Qt::LeftButton);
        ASSERT_TRUE(list->IsEditing());
        QTest::keyClicks(list->Editor(), QString::fromStdString(name));
        QTest::keyClick(list->Editor(), Qt::Key_Return);
    };
    const size_t asked = m_harness.dialogs.proposedOpenFolders.size();
    ASSERT_NO_FATAL_FAILURE(addSample("Cowbell"));
    ASSERT_EQ(m_harness.dialogs.proposedOpenFolders.size(), asked + 1);
    EXPECT_NE(m_harness.dialogs.proposedOpenFolders.back(), waves.string()) << "nothing remembered yet";
    EXPECT_EQ(m_harness.store.GetString("Settings", "WaveDir").value_or(""), waves.string());
    ASSERT_NO_FATAL_FAILURE(addSample("Gong"));
    ASSERT_EQ(m_harness.dialogs.proposedOpenFolders.size(), asked + 2);
    EXPECT_EQ(m_harness.dialogs.proposedOpenFolders.back(), waves.string());
    EXPECT_EQ(page->Library().Count(), 5);
}

// A tune exported as MusicXML names its part's instrument as the sample
// library describes the staff's sample (the text after the type word).
TEST_F(PlaybackWindowTest, MusicXmlExportNamesTheInstrumentAsTheSampleLibraryDoes) {
    Open("pipescore-fixtures/Scotland_the_Brave.bww");
    const std::filesystem::path xml = m_harness.folder / "Scotland.xml";
    m_harness.dialogs.saveAnswers.push_back({xml.string(), 4});
    m_harness.App().ExecuteCommand(appcmd::kExport);
    QApplication::processEvents();
    const std::string text = ReadFileBytes(xml);
    ASSERT_FALSE(text.empty()) << "the export wrote nothing";
    EXPECT_NE(text.find("<instrument-name>Highland bagpipe (chanter and drones)</instrument-name>"), std::string::npos)
        << text.substr(0, 2000);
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
    // The pickup bar up to the marked first note of the next bar: a quaver,
    // a third of a second at 90 (not stretched to a whole beat).
    EXPECT_GT(SoundingSeconds(*loop), 0.3);
    EXPECT_LT(SoundingSeconds(*loop), SoundingSeconds(*tune) / 4);
}

// ------------------------------------------------------------ band scores

// A 2/4 march that opens with a quaver pickup, at 84, in four repeated parts.
const char* const kMarchWithPickup = "pipeband-music/to_process/REGIMENTAL TUNES/Barren Rocks of Aden, The.bww";

// Chooses a command from the menu bar with the mouse: a click on the menu's
// title, then on the command (its text up to the shortcut).
void ChooseFromMenu(QMainWindow& window, const QString& menu, const QString& command) {
    QMenuBar* bar = window.menuBar();
    QAction* title = nullptr;
    for (QAction* action : bar->actions()) {
        if (QString(action->text()).remove('&') == menu) title = action;
    }
    ASSERT_NE(title, nullptr) << menu.toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
    QMenu* popup = title->menu();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000)) << menu.toStdString();
    QAction* item = nullptr;
    for (QAction* action : popup->actions()) {
        if (QString(action->text()).remove('&').section('\t', 0, 0) == command) item = action;
    }
    ASSERT_NE(item, nullptr) << command.toStdString();
    ASSERT_TRUE(item->isEnabled()) << command.toStdString();
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(item).center());
}

std::vector<const CStaff*> MusicStaffs(const CVantraDoc& doc) {
    std::vector<const CStaff*> staffs;
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) staffs.push_back(staff.get());
    }
    return staffs;
}

std::vector<int> FilledTicks(const CStaff& staff) {
    std::vector<int> ticks;
    for (const auto& bar : staff.m_bars) ticks.push_back(bar->m_filledTicks);
    return ticks;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The samples of a recording that reach full scale.
int FullScaleSamples(const WavData& wav) {
    int count = 0;
    for (const double sample : Samples(wav)) count += std::abs(sample) >= 32767.0 / 32768.0 ? 1 : 0;
    return count;
}

class BandPlaybackTest : public PlaybackWindowTest {
protected:
    // Opens the march in the window, the view keyed.
    void OpenMarch(const char* march = kMarchWithPickup) {
        Open(march);
        ShowWindow();
        m_view->repaint();
        m_view->setFocus();
    }

    // Insert > Drum Staffs under the Pipes from the keyboard (Alt+I, D):
    // the drum staff under each line of pipes.
    void InsertDrumStaffs() {
        QWindow* window = m_view->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        m_view->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        m_view->setFocus();
        QTest::keyClick(window, Qt::Key_I, Qt::AltModifier);
        Settle();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "Alt+I opens the Insert menu";
        QTest::keyClick(popup, Qt::Key_D);
        Settle();
        const std::vector<const CStaff*> staffs = MusicStaffs(Score());
        ASSERT_EQ(staffs.size() % 2, 0u);
        for (std::size_t i = 1; i < staffs.size(); i += 2) ASSERT_TRUE(staffs[i]->IsDrumStaff()) << i;
        m_view->setFocus();
    }

    // Play > Create wave file of output with the mouse, named in the save
    // dialog; the recording once the tune has played to its end.
    WavData Record(const std::string& name) {
        // The highlight follows only a view painted since it last scrolled
        // (Ctrl+Home, a caret moved into view): painted now, the first
        // notice is shown whether or not a loaded machine has run the
        // paint the scroll asked for yet.
        m_view->viewport()->repaint();
        const std::filesystem::path path = m_harness.folder / name;
        m_harness.dialogs.saveAnswers.push_back({path.string(), 0});
        ChooseFromMenu(*m_harness.App().Frame(), "Play", "Create wave file of output");
        EXPECT_TRUE(RunToEnd());
        std::optional<WavData> wav = ReadWavFile(path);
        EXPECT_TRUE(wav) << name;
        m_view->setFocus();
        return wav ? *wav : WavData{};
    }

    // The pipes of the band's recording sound where they sound in the
    // pipes' own recording: every stretch of eight seconds of the two lines
    // up where their cross-correlation peaks, and both end together.
    static void ExpectPipesInStep(const WavData& pipes, const WavData& band, const std::string& what) {
        ASSERT_EQ(band.format.channels, 1) << what;
        ASSERT_EQ(band.format.bitsPerSample, 16) << what;
        const double rate = pipes.format.samplesPerSec;
        EXPECT_NEAR(SoundingSeconds(band), SoundingSeconds(pipes), 0.25) << what;
        const std::vector<double> alone = Samples(pipes);
        const std::vector<double> together = Samples(band);
        const auto window = static_cast<std::size_t>(8 * rate);
        for (std::size_t from = 0; from + window <= std::min(alone.size(), together.size()); from += window) {
            const std::vector<double> a(alone.begin() + from, alone.begin() + from + window);
            const std::vector<double> b(together.begin() + from, together.begin() + from + window);
            EXPECT_NEAR(test::LagSeconds(a, b, rate, 1.0), 0.0, 0.005) << what << ", from " << from / rate << " s";
        }
    }

    // The drums of the band's recording (its pipes sounding as the pipes'
    // own recording): the band less the pipes alone.
    static std::vector<double> DrumsOf(const WavData& band, const WavData& pipes) {
        std::vector<double> drums = Samples(band);
        const std::vector<double> alone = Samples(pipes);
        for (std::size_t i = 0; i < std::min(drums.size(), alone.size()); ++i) drums[i] -= alone[i];
        return drums;
    }

    static double Energy(const std::vector<double>& sound, double rate, double from, double to) {
        double sum = 0;
        const auto first = static_cast<std::size_t>(std::max(0.0, from) * rate);
        const auto last = std::min(sound.size(), static_cast<std::size_t>(std::max(0.0, to) * rate));
        for (std::size_t i = first; i < last; ++i) sum += sound[i] * sound[i];
        return last > first ? sum / static_cast<double>(last - first) : 0.0;
    }

    // The drums strike at `at` seconds: their first 30 ms are four times as
    // loud as the 45 ms before the last 15 ms before it.
    static bool StrikeAt(const std::vector<double>& drums, double rate, double at) {
        return Energy(drums, rate, at, at + 0.03) > 4 * Energy(drums, rate, at - 0.06, at - 0.015) + 1e-7;
    }

    // How long the first part lasts played twice (pickup and eight bars,
    // each time), at the strict tempo of the pipes.
    double FirstPartTwiceSeconds() {
        const std::vector<const CStaff*> staffs = MusicStaffs(Score());
        const double tickSeconds = 60.0 / (staffs[0]->m_tempo & 0xFF) / 16;
        int ticks = 0;
        for (const CStaff* pipes : {staffs[0], staffs[2]}) {
            for (const auto& bar : pipes->m_bars) ticks += bar->m_filledTicks;
        }
        return 2 * ticks * tickSeconds;
    }

    // Saves the score under name with Save As from the keyboard.
    std::filesystem::path SaveAs(const std::string& name) {
        const std::filesystem::path path = m_harness.folder / name;
        m_harness.dialogs.saveAnswers.push_back({path.string(), ScriptedFileDialogs::kProposedType});
        Key(m_view->viewport(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(std::filesystem::exists(path)) << m_harness.ui.LastText();
        m_view->setFocus();
        return path;
    }

#ifdef VANTRA_RENDER_BIN
    // The score recorded with Create wave file (from the caret), saved as
    // name and played by vantra3-render, into a wave file alone and with its
    // pages: both are the program's recording, byte for byte, and nowhere
    // does the mix reach full scale. The recording.
    WavData ExpectRendererPlaysTheRecording(const std::string& name, const std::string& what) {
        const WavData recorded = Record(name + ".wav");
        const std::string program = ReadFileBytes(m_harness.folder / (name + ".wav"));
        const std::filesystem::path score = SaveAs(name + ".vt3");
        for (const std::string& outputs : {std::string("alone.wav"), std::string("pages.pdf pages.wav")}) {
            std::string command = Quoted(VANTRA_RENDER_BIN) + " " + Quoted(score.string());
            std::filesystem::path wav;
            for (std::size_t at = 0; at < outputs.size();) {
                const std::size_t end = std::min(outputs.find(' ', at), outputs.size());
                const std::filesystem::path out = m_harness.folder / (name + " " + outputs.substr(at, end - at));
                command += " " + Quoted(out.string());
                if (out.extension() == ".wav") wav = out;
                at = end + 1;
            }
            EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << what << ": " << command;
            const std::string rendered = ReadFileBytes(wav);
            EXPECT_EQ(rendered.size(), program.size()) << what << ": " << outputs;
            EXPECT_TRUE(rendered == program) << what << ": the renderer's " << outputs
                                             << " is not the program's recording";
        }
        EXPECT_EQ(FullScaleSamples(recorded), 0) << what;
        return recorded;
    }
#endif

    // The drum bars of the first part begin with the pipe bars over them,
    // both times the part is played: the pipe bars' ticks at the strict
    // tempo say when. The rest in the fifth bar is silent.
    void ExpectDrumsWithThePipes(const std::vector<double>& drums, double rate, const std::string& what) {
        ASSERT_NE(m_harness.App().Settings().GetSettingInt(117), 0) << "the program plays at a strict tempo";
        const std::vector<const CStaff*> staffs = MusicStaffs(Score());
        const double tickSeconds = 60.0 / (staffs[0]->m_tempo & 0xFF) / 16;
        std::vector<double> starts;  // each pipe bar of the part, played twice
        int ticks = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (const CStaff* pipes : {staffs[0], staffs[2]}) {
                for (const auto& bar : pipes->m_bars) {
                    if (bar->m_filledTicks == 0) continue;
                    starts.push_back(ticks * tickSeconds);
                    ticks += bar->m_filledTicks;
                }
            }
        }
        ASSERT_EQ(starts.size(), 18u) << "pickup and eight bars";
        for (std::size_t bar = 0; bar < starts.size(); ++bar) {
            EXPECT_TRUE(StrikeAt(drums, rate, starts[bar])) << what << ": drum bar " << bar % 9 << " at " << starts[bar];
        }
        // Bar 5: tap, tap, rest, tap (a quaver each).
        const double quaver = 8 * tickSeconds;
        for (const std::size_t fifth : {std::size_t{5}, std::size_t{14}}) {
            const double rest = starts[fifth] + 2 * quaver;
            EXPECT_LT(Energy(drums, rate, rest + quaver / 2, rest + quaver - 0.01),
                      Energy(drums, rate, starts[fifth], starts[fifth] + quaver / 2) / 10)
                << what << ": the rest at " << rest;
        }
    }
};

// A snare drummer's band score: the march opened from its file, drum staffs
// put under the pipes with Insert > Drum Staffs under the Pipes, recorded
// with Create wave file (the caret left in the first drum bar) while the
// drum staffs are empty, once the first part's drums are typed (pickup,
// flams, a roll, a drag, accents, a triplet, a rest) and once one drum bar
// is a semiquaver short. The pipes never move: the drums start with them,
// their pickup lasts as long as the pipes' and their bars as long as the
// pipes' bars.
TEST_F(BandPlaybackTest, ThePipesOfABandScoreSoundAsThePipesAlone) {
    OpenMarch();
    QWidget* keys = m_view->viewport();
    Key(keys, Qt::Key_Home, Qt::ControlModifier);
    const WavData pipes = Record("Pipes.wav");
    const double rate = pipes.format.samplesPerSec;
    // Four parts of eight bars (pickup and a short last bar), each played
    // twice: 128 beats at 84, each a beat long whatever its gracenotes.
    EXPECT_NEAR(SoundingSeconds(pipes), 128 * 60.0 / 84, 0.25);

    InsertDrumStaffs();
    ExpectPipesInStep(pipes, Record("Empty drums.wav"), "empty drum staffs");

    const std::vector<const CStaff*> staffs = MusicStaffs(Score());
    ASSERT_GE(staffs.size(), 4u);
    TypeKeys(keys, "Ctrl+8 R  Ctrl+E F R L R L  R Ctrl+R L Ctrl+E D R L  R M L R Shift+M L  Tab Ctrl+T R L R R L"
                   "  R L Shift+R L  Ctrl+E F R L R L  R Ctrl+R L R L  R L R");
    // Pickup and eight bars, each as long as the pipes' bar over it.
    ASSERT_EQ(FilledTicks(*staffs[1]), FilledTicks(*staffs[0]));
    ASSERT_EQ(FilledTicks(*staffs[3]), FilledTicks(*staffs[2]));
    Key(keys, Qt::Key_Home, Qt::ControlModifier);
    const WavData drums = Record("Drums.wav");
    ExpectPipesInStep(pipes, drums, "the drum part typed");
    ExpectDrumsWithThePipes(DrumsOf(drums, pipes), rate, "the drum part typed");

    // The last tap of the sixth bar made a semiquaver (clicked where the
    // score shows from its start again).
    Key(keys, Qt::Key_Home, Qt::ControlModifier);
    auto bar = staffs[3]->m_bars.GetHeadPosition();
    staffs[3]->m_bars.GetNext(bar);
    const CBar* sixth = staffs[3]->m_bars.GetNext(bar);
    const CNote* last = sixth->m_notes.GetTail();
    const auto shownAt = [&] {
        m_view->repaint();
        const Rect box = m_view->View().LogicalToDevice(last->m_rect).Normalized();
        return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    };
    // The mouse wheel brings the second drum line into the window.
    for (int turns = 0; turns < 40 && !keys->rect().adjusted(0, 20, 0, -20).contains(shownAt()); ++turns) {
        const QPoint centre = keys->rect().center();
        QWheelEvent wheel(centre, keys->mapToGlobal(centre), QPoint(), QPoint(0, shownAt().y() > centre.y() ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(keys, &wheel);
        Settle();
    }
    const QPoint at = shownAt();
    ASSERT_TRUE(keys->rect().contains(at)) << "the second drum line is on the screen";
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(m_view->View().CurrentNote(), last);
    Key(keys, Qt::Key_6);
    ASSERT_EQ(sixth->m_filledTicks, sixth->m_capacity - 4) << "a semiquaver short";
    Key(keys, Qt::Key_Home, Qt::ControlModifier);
    const WavData shortBar = Record("Short bar.wav");
    ExpectPipesInStep(pipes, shortBar, "a drum bar a semiquaver short");
    ExpectDrumsWithThePipes(DrumsOf(shortBar, pipes), rate, "a drum bar a semiquaver short");
}

// The first sample from `from` seconds on where two recordings differ by more
// than one step of 16 bits, in seconds; -1 when none does.
double FirstDifferenceFrom(const WavData& a, const WavData& b, double from) {
    const std::vector<double> x = Samples(a), y = Samples(b);
    const double rate = a.format.samplesPerSec;
    for (auto i = static_cast<std::size_t>(from * rate); i < std::max(x.size(), y.size()); ++i) {
        const double u = i < x.size() ? x[i] : 0.0, v = i < y.size() ? y[i] : 0.0;
        if (std::abs(u - v) > 1.5 / 32768.0) return static_cast<double>(i) / rate;
    }
    return -1;
}

// A band score recorded with Create wave file in the program, saved, and
// played by vantra3-render, a wave file alone and with its pages: the three
// files are one, byte for byte, with the drum staffs empty and once the
// first part's drums are typed. Where the drums are silent (all of the tune
// with empty drums, after the first part with typed ones) the band sounds
// as the pipes alone, sample for sample, and nowhere does the mix reach
// full scale.
TEST_F(BandPlaybackTest, TheRendererPlaysABandScoreIntoTheProgramsRecording) {
#ifndef VANTRA_RENDER_BIN
    GTEST_SKIP() << "no renderer in this build";
#else
    OpenMarch();
    QWidget* keys = m_view->viewport();
    Key(keys, Qt::Key_Home, Qt::ControlModifier);
    const WavData pipes = Record("Pipes.wav");
    InsertDrumStaffs();
    // Recorded from the caret: the band plays from its start, whether the
    // caret is in the first drum bar (where Insert > Drum Staffs under the
    // Pipes leaves it) or in the first pipe bar.
    const WavData empty = ExpectRendererPlaysTheRecording("Empty drums", "empty drum staffs");
    EXPECT_EQ(FirstDifferenceFrom(empty, pipes, 0.0), -1.0) << "empty drum staffs sound as the pipes alone";

    TypeKeys(keys, "Ctrl+8 R  Ctrl+E F R L R L  R Ctrl+R L Ctrl+E D R L  R M L R Shift+M L  Tab Ctrl+T R L R R L"
                   "  R L Shift+R L  Ctrl+E F R L R L  R Ctrl+R L R L  R L R");
    Key(keys, Qt::Key_Home, Qt::ControlModifier);
    const WavData drums = ExpectRendererPlaysTheRecording("Drums", "the first part's drums typed");
    // The pipes (voice 0) with their drones and the drums (voice 1), each
    // in a file of its own beside the mix.
    ExpectVoiceFilesBeside(m_harness.folder / "Drums.wav", {"Drums_0.wav", "Drums_0_drones.wav", "Drums_1.wav"});
    // The drums' last stroke has died away a second after the part.
    const double silentFrom = FirstPartTwiceSeconds() + 1.0;
    ASSERT_LT(silentFrom, SoundingSeconds(pipes) - 10);
    EXPECT_EQ(FirstDifferenceFrom(drums, pipes, silentFrom), -1.0)
        << "the empty drum bars after the first part sound as the pipes alone";
#endif
}

#ifdef VANTRA_RENDER_BIN
// A hornpipe of eight bars of quavers in 2/4 at 80, its pipes opening with
// an empty bar that holds their clef, key and time alone (a start repeat
// after them), or with their first notes.
std::filesystem::path WriteHornpipe(const std::filesystem::path& folder, bool openingBar) {
    const std::string bar = "LA_8 B_8 C_8 D_8 ! E_8 F_8 HG_8 HA_8 ! HA_8 HG_8 F_8 E_8 ! D_8 C_8 B_8 LA_8";
    return WriteBwwTune(folder / "Hornpipe.bww", "Hornpipe",
                        {"& sharpf sharpc 2_4 " + std::string(openingBar ? "I!'' " : "") + bar + " !t",
                         "& sharpf sharpc " + bar + " !t"});
}

class RollInPlaybackTest : public BandPlaybackTest {
protected:
    // The hornpipe opened, recorded from its start (Ctrl+Home) with Create
    // wave file as the pipes alone; then made a band score (Insert > Drum
    // Staffs under the Pipes), the drums' roll-in of two semiquavers typed
    // by the guide's keys (Home, the taps, Tab) and bar 1's taps after it,
    // recorded from its start again and played by vantra3-render from the
    // saved score into the same bytes. The roll-in's strokes sound before
    // the pipes; the pipes, their drones with them, come in after it, every
    // sample of theirs later by the roll-in's 0.375 s, and the recording is
    // longer by as much. The highlight starts on the roll-in's first tap.
    void ExpectTheRollInHeardBeforeThePipes(bool openingBar) {
        OpenFile(WriteHornpipe(m_harness.folder.Path(), openingBar));
        ShowWindow();
        m_view->setFocus();
        QWidget* keys = m_view->viewport();
        Key(keys, Qt::Key_Home, Qt::ControlModifier);
        const WavData pipes = Record("Pipes.wav");
        InsertDrumStaffs();
        TypeKeys(keys, "Home Ctrl+6 R L Tab Ctrl+8 R L R L R L R L");
        const std::vector<const CStaff*> staffs = MusicStaffs(Score());
        ASSERT_EQ(staffs[1]->GetFirstBar()->m_filledTicks, 8) << "the roll-in: two semiquavers";
        Key(keys, Qt::Key_Home, Qt::ControlModifier);
        m_shown.clear();
        const WavData band = ExpectRendererPlaysTheRecording("Band", "the roll-in typed");
        ASSERT_FALSE(m_shown.empty());
        EXPECT_EQ(m_shown.front(), staffs[1]->GetFirstBar()->m_notes.GetHead()) << "the highlight starts on the roll-in";
        const double rate = pipes.format.samplesPerSec;
        constexpr double kRollIn = 0.375;  // two semiquavers at 80 crotchets a minute
        EXPECT_NEAR(SoundingSeconds(band) - SoundingSeconds(pipes), kRollIn, 0.002) << "the recording grows by the roll-in";

        // The pipes and their drones: silent through the roll-in, then
        // sample for sample as alone, 0.375 s later.
        const auto shift = static_cast<std::size_t>(std::lround(kRollIn * rate));
        for (const std::string voice : {"_0", "_0_drones"}) {
            const std::optional<WavData> alone = ReadWavFile(m_harness.folder / ("Pipes" + voice + ".wav"));
            const std::optional<WavData> together = ReadWavFile(m_harness.folder / ("Band" + voice + ".wav"));
            ASSERT_TRUE(alone && together) << voice;
            const std::vector<double> a = Samples(*alone), b = Samples(*together);
            EXPECT_EQ(Energy(b, rate, 0.0, kRollIn - 0.001), 0.0) << voice << " silent through the roll-in";
            std::size_t best = 0, fewest = a.size();
            for (std::size_t at = shift - 2; at <= shift + 2; ++at) {
                std::size_t differing = 0;
                for (std::size_t i = 0; i < a.size() && i + at < b.size(); ++i) differing += a[i] != b[i + at] ? 1 : 0;
                if (differing < fewest) fewest = differing, best = at;
            }
            EXPECT_EQ(fewest, 0u) << voice << ": the pipes alone, later by the roll-in";
            EXPECT_NEAR(static_cast<double>(best) / rate, kRollIn, 1.5 / rate) << voice;
        }
        // The drums: the roll-in's two strokes before the pipes' first
        // note, bar 1's first tap with it.
        const std::optional<WavData> drumsFile = ReadWavFile(m_harness.folder / "Band_1.wav");
        ASSERT_TRUE(drumsFile);
        const std::vector<double> drums = Samples(*drumsFile);
        for (const double at : {0.0, kRollIn / 2, kRollIn, kRollIn + 0.375}) {
            EXPECT_TRUE(StrikeAt(drums, rate, at)) << "a drum stroke at " << at << " s";
        }
    }
};

// The hornpipe's pipes open with their first notes: Home and the first tap
// put a bar at the drums' head for the roll-in, an empty pipe bar over it.
// (Before, the roll-in was never heard: the drums began with bar 1 at the
// start, and the band's recording lasted as long as the pipes alone.)
TEST_F(RollInPlaybackTest, ARollInInABarPutAtTheDrumsHeadIsHeardBeforeThePipes) {
    ExpectTheRollInHeardBeforeThePipes(false);
}

// The hornpipe's pipes open with their clef, key and time alone: the
// roll-in goes into the drum bar under that bar.
TEST_F(RollInPlaybackTest, ARollInUnderThePipesOpeningBarIsHeardBeforeThePipes) {
    ExpectTheRollInHeardBeforeThePipes(true);
}
#endif

// The band score with its drum staffs still empty, saved (Save As from the
// keyboard) and played by vantra3-render, lasts as long as the pipes alone
// played by it from the march's own file.
TEST_F(BandPlaybackTest, TheRendererPlaysASavedBandScoreWithEmptyDrumsAsLongAsThePipes) {
#ifndef VANTRA_RENDER_BIN
    GTEST_SKIP() << "no renderer in this build";
#else
    OpenMarch();
    InsertDrumStaffs();
    const std::filesystem::path band = m_harness.folder / "Band.vt3";
    m_harness.dialogs.saveAnswers.push_back({band.string(), ScriptedFileDialogs::kProposedType});
    Key(m_view->viewport(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(std::filesystem::exists(band)) << m_harness.ui.LastText();
    const auto render = [this](const std::filesystem::path& score, const std::string& name) {
        const std::filesystem::path wav = m_harness.folder / name;
        const std::string command = Quoted(VANTRA_RENDER_BIN) + " " + Quoted(score.string()) + " " +
                                    Quoted(wav.string()) + " >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::optional<WavData> played = ReadWavFile(wav);
        EXPECT_TRUE(played) << name;
        return played ? SoundingSeconds(*played) : 0.0;
    };
    const double alone = render(Corpus(kMarchWithPickup), "Pipes.wav");
    const double together = render(band, "Band.wav");
    EXPECT_GT(alone, 80.0);
    EXPECT_NEAR(together, alone, 0.25);
#endif
}

// A 4/4 march that opens with a quaver pickup, at 90, in four lines of four
// bars; no test had opened it before.
const char* const kUnseenMarch = "pipeband-music/to_process/alle tunes van de Seaforth 1999-2014/Wha Saw the 42nd.bww";

// What a drummer wrote in a bar: each note's hand, value, shape and flags
// (accents, roll, tie, triplet).
using BarWriting = std::vector<std::tuple<int, int, int, std::uint32_t>>;

BarWriting WritingOf(const CBar& bar) {
    BarWriting writing;
    for (const auto& note : bar.m_notes) writing.emplace_back(note->m_pitch, note->m_duration, note->m_shape, note->m_flags);
    return writing;
}

// What every bar of every staff holds, staff by staff.
std::vector<std::vector<BarWriting>> ScoreWriting(const CVantraDoc& doc) {
    std::vector<std::vector<BarWriting>> score;
    for (const CStaff* staff : MusicStaffs(doc)) {
        score.emplace_back();
        for (const auto& bar : staff->m_bars) score.back().push_back(WritingOf(*bar));
    }
    return score;
}

// The bars of the staffs of the staff's kind above it.
std::size_t BarsBefore(const CVantraDoc& doc, const CStaff& staff) {
    std::size_t bars = 0;
    for (const CStaff* each : MusicStaffs(doc)) {
        if (each == &staff) break;
        if (each->m_kind == staff.m_kind) bars += each->m_bars.GetCount();
    }
    return bars;
}

CBar* BarOf(const CStaff& staff, std::size_t index) {
    auto pos = staff.m_bars.FindIndex(index);
    return pos ? staff.m_bars.GetAt(pos) : nullptr;
}

// Each drum staff holds as many bars as the pipe staff over it, edge for
// edge.
void ExpectDrumBarsOneForOne(const CVantraDoc& doc, const std::string& what) {
    const std::vector<const CStaff*> staffs = MusicStaffs(doc);
    for (std::size_t i = 0; i + 1 < staffs.size(); i += 2) {
        const CStaff& pipes = *staffs[i];
        const CStaff& drums = *staffs[i + 1];
        ASSERT_TRUE(drums.IsDrumStaff()) << what;
        ASSERT_EQ(drums.m_bars.GetCount(), pipes.m_bars.GetCount()) << what << ": line " << i / 2 + 1;
        for (std::size_t b = 0; b < pipes.m_bars.GetCount(); ++b) {
            EXPECT_EQ(BarOf(drums, b)->m_rect.left, BarOf(pipes, b)->m_rect.left) << what << ": line " << i / 2 + 1 << ", bar " << b;
            EXPECT_EQ(BarOf(drums, b)->m_rect.right, BarOf(pipes, b)->m_rect.right) << what << ": line " << i / 2 + 1 << ", bar " << b;
        }
    }
}

// The taps of the drum bar that sound with a note of the pipe bar over it
// stand under that note, on the screen; how many do.
int ExpectTapsUnderTheirPipeNotes(CBar& pipes, CBar& drums, const std::string& what) {
    int together = 0;
    for (const auto& tap : BarNoteLayout::MainNoteOnsets(drums)) {
        for (const auto& note : BarNoteLayout::MainNoteOnsets(pipes)) {
            if (std::fabs(note.time - tap.time) > 0.01f) continue;
            ++together;
            EXPECT_NEAR(drums.m_rect.left + tap.note->m_layoutPoints[0].x, pipes.m_rect.left + note.note->m_layoutPoints[0].x, 1)
                << what << ", the tap at " << tap.time << " ticks";
        }
    }
    return together;
}

// A drummer's band score edited as drummers edit: Wha Saw the 42nd opened
// from its file, drum staffs put under the pipes (Alt+I, D), two drum bars
// typed after the pickup (hands, a flam, a drag, rolls tied to the taps
// they release into, accents, a triplet), then copied (Ctrl+click, Shift+
// click, Ctrl+C) and pasted over two empty drum bars of the last line and,
// separately, at the caret in the first line's last drum bar, from where
// they run on into the next drum line. The drum bars stay one for one
// under the pipe bars, the pasted taps stand under the pipe notes they
// sound with as the typed ones do, and one Undo gives back the score as it
// was. The band then plays to its end as long as the pipes alone, the
// renderer's wave file of the saved score being the program's recording.
// Before, the paste over the selected bars removed them and inserted bars
// laid out on their own, the paste at the caret inserted two drum bars
// more than the pipes had, and the band's recording waited without end at
// the pasted bars of the last line (the renderer refused the score).
TEST_F(BandPlaybackTest, DrumBarsCopiedAndPastedUnderThePipesPlayAndStandUnderTheirNotes) {
#ifndef VANTRA_RENDER_BIN
    GTEST_SKIP() << "no renderer in this build";
#else
    OpenMarch(kUnseenMarch);
    m_harness.App().Frame()->resize(1300, 1500);
    Settle();
    QWidget* keys = m_view->viewport();
    Key(keys, Qt::Key_Home, Qt::ControlModifier);
    const WavData pipes = Record("Pipes.wav");
    const size_t pipeLines = MusicStaffs(Score()).size();
    InsertDrumStaffs();
    CVantraDoc& doc = Score();
    const std::vector<const CStaff*> staffs = MusicStaffs(doc);
    ASSERT_GE(pipeLines, 4u);
    ASSERT_EQ(staffs.size(), 2 * pipeLines) << "each line of pipes with its drums";
    const CStaff& firstDrums = *staffs[1];
    const CStaff& lastDrums = *staffs.back();
    ASSERT_GE(firstDrums.m_bars.GetCount(), 5u) << "the pickup and four bars";
    TypeKeys(keys, "Ctrl+8 R  Ctrl+E F R L Ctrl+4 R Ctrl+R Ctrl+8 L Ctrl+E D R M L R"
                   "  Tab Ctrl+T R L R Ctrl+4 R Ctrl+R Ctrl+8 L Shift+M R L R");
    const BarWriting bar1 = WritingOf(*BarOf(firstDrums, 1));
    const BarWriting bar2 = WritingOf(*BarOf(firstDrums, 2));
    ASSERT_EQ(bar1.size(), 10u) << "a flam, a drag's two gracenotes and seven taps";
    ASSERT_EQ(bar2.size(), 8u) << "a triplet and five taps";
    ASSERT_TRUE(BarOf(firstDrums, 3)->HasNoNotes());
    const auto clickBar = [&](const CBar& bar, Qt::KeyboardModifiers modifiers) {
        m_view->repaint();
        const Rect box = m_view->View().LogicalToDevice(bar.m_rect).Normalized();
        const QPoint at((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        ASSERT_TRUE(keys->rect().contains(at)) << "the bar is on the screen";
        QTest::mouseClick(keys, Qt::LeftButton, modifiers, at);
        Settle();
    };
    clickBar(*BarOf(firstDrums, 1), Qt::ControlModifier);
    clickBar(*BarOf(firstDrums, 2), Qt::ShiftModifier);
    ASSERT_EQ(m_view->View().Selection().kind, CVantraView::kKindBars);
    ASSERT_EQ(m_view->View().Selection().count, 2);
    Key(keys, Qt::Key_C, Qt::ControlModifier);

    // The bar at a column of the band's bars, counted over its lines, of
    // the pipes or of the drums: a line a paste overfills shares its bars
    // out with the lines of its part, and the bars move between them.
    const auto barAt = [&](bool drums, std::size_t column) -> CBar* {
        std::size_t seen = 0;
        for (const CStaff* staff : MusicStaffs(doc)) {
            if (staff->IsDrumStaff() != drums) continue;
            for (const auto& bar : staff->m_bars) {
                if (seen++ == column) return bar.get();
            }
        }
        return nullptr;
    };
    // A drum bar opening its line shows the clef the drums' first line
    // opens with; one within a line none.
    const bool openingClef = BarOf(firstDrums, 0)->ShowsClef() != 0;
    const auto clefOfItsPlace = [&](const CBar& bar) { return bar.GetStaff()->GetFirstBar() == &bar && openingClef; };
    // The last line's first drum bar: after the pickup and the bars of the
    // three lines above it.
    const std::size_t lastLine = BarsBefore(doc, lastDrums);
    struct Paste {
        const char* what;
        std::vector<std::size_t> select;  // the drum bars Ctrl+clicked and Shift+clicked, by column
        std::size_t caret;                // else the drum bar clicked into
        std::vector<std::size_t> filled;  // the drum bars that take the two copied
    };
    const Paste pastes[] = {
        {"over two empty drum bars of the last line", {lastLine, lastLine + 1}, 0, {lastLine, lastLine + 1}},
        {"at the caret in the first line's last drum bar", {}, 4, {4, 5}},
    };
    ASSERT_EQ(barAt(true, 5)->GetStaff(), staffs[3]) << "the first line's last drum bar runs on into the next line";
    for (const Paste& paste : pastes) {
        SCOPED_TRACE(paste.what);
        const auto before = ScoreWriting(doc);
        std::vector<int> lines;  // each filled bar's bar line
        for (const std::size_t column : paste.filled) {
            ASSERT_NE(barAt(true, column), nullptr);
            EXPECT_EQ(barAt(true, column)->ShowsClef() != 0, clefOfItsPlace(*barAt(true, column)));
            lines.push_back(barAt(true, column)->GetBarLineType());
        }
        if (paste.select.empty()) {
            clickBar(*barAt(true, paste.caret), Qt::NoModifier);
        } else {
            clickBar(*barAt(true, paste.select[0]), Qt::ControlModifier);
            clickBar(*barAt(true, paste.select[1]), Qt::ShiftModifier);
            ASSERT_EQ(m_view->View().Selection().count, 2);
        }
        Key(keys, Qt::Key_V, Qt::ControlModifier);
        m_view->repaint();
        ASSERT_NO_FATAL_FAILURE(ExpectDrumBarsOneForOne(doc, paste.what));
        EXPECT_EQ(WritingOf(*barAt(true, paste.filled[0])), bar1);
        EXPECT_EQ(WritingOf(*barAt(true, paste.filled[1])), bar2);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const CBar& filled = *barAt(true, paste.filled[i]);
            EXPECT_EQ(std::make_pair(filled.ShowsClef() != 0, filled.GetBarLineType()),
                      std::make_pair(clefOfItsPlace(filled), lines[i]))
                << "pasted bar " << i + 1 << " keeps its bar line and shows the clef of its place";
        }
        // The pasted taps and the typed ones stand under the pipe notes,
        // as pasted and once the paste is undone and redone.
        const auto expectColumns = [&](const std::string& when) {
            m_view->repaint();
            Settle();
            int together = 0;
            for (const std::size_t column : paste.filled) {
                together += ExpectTapsUnderTheirPipeNotes(*barAt(false, column), *barAt(true, column), "pasted, " + when);
            }
            for (std::size_t column : {1u, 2u}) {
                together += ExpectTapsUnderTheirPipeNotes(*barAt(false, column), *barAt(true, column), "typed, " + when);
            }
            EXPECT_GE(together, 20) << when << ": most taps sound with a pipe note";
        };
        expectColumns("pasted");
        const auto pasted = ScoreWriting(doc);
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(ScoreWriting(doc), before) << "one Undo gives the score back";
        Key(keys, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(ScoreWriting(doc), pasted) << "Redo pastes again";
        expectColumns("redone");
    }

    Key(keys, Qt::Key_Home, Qt::ControlModifier);
    const WavData band = ExpectRendererPlaysTheRecording("Pasted drums", "the drum bars pasted");
    EXPECT_NEAR(SoundingSeconds(band), SoundingSeconds(pipes), 0.25) << "the band plays to the pipes' end";
#endif
}

// The notes of a score, all staffs.
std::size_t NoteCount(const CVantraDoc& doc) {
    std::size_t notes = 0;
    for (const CStaff* staff : MusicStaffs(doc)) {
        for (const auto& bar : staff->m_bars) notes += BarPitches(bar.get()).size();
    }
    return notes;
}

// While a playback runs, a note typed into another score and Window > Close
// All change nothing, and the status bar says why and which key ends the
// playback; once it is stopped both work again.
TEST(PlaybackNoticesTest, EditsAndCloseAllDuringAPlaybackSayWhy) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* played = NewScoreWithStaff(h);
    ASSERT_NE(played, nullptr);
    ChildFrame* playedFrame = h.App().Frame()->Documents()->ActiveFrame();
    ScoreViewWidget* other = NewScoreWithStaff(h);
    ASSERT_NE(other, nullptr);
    MainFrame* window = h.App().Frame();
    window->ActivateDocumentFrame(playedFrame);
    Settle();
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPlay));
    ASSERT_TRUE(h.playback.playing);

    ChildFrame* otherFrame = nullptr;
    for (ChildFrame* frame : window->Documents()->FramesInTabOrder()) {
        if (frame->ScoreView() == other) otherFrame = frame;
    }
    ASSERT_NE(otherFrame, nullptr);
    window->ActivateDocumentFrame(otherFrame);
    ASSERT_NE(FocusViewWindow(other), nullptr);
    const CVantraDoc& score = other->View().GetDocument();
    const std::size_t notes = NoteCount(score);
    TypeInWindow(other, "A");
    EXPECT_EQ(NoteCount(score), notes) << "no note goes in while the playback runs";
    const QString edits = "While a playback runs, the scores are not edited: Stop (Shift+F5) ends it.";
    EXPECT_EQ(window->StatusPane(0)->text(), edits);

    // Window > Close All, the mouse over its greyed item.
    h.App().UpdateUi();
    QMenu* menu = window->TopMenu("&Window");
    ASSERT_NE(menu, nullptr);
    QAction* closeAll = h.App().Router().Action(appcmd::kCloseAll);
    window->menuBar()->setActiveAction(menu->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, kPatienceMs));
    EXPECT_FALSE(closeAll->isEnabled());
    window->statusBar()->clearMessage();
    QTest::mouseMove(menu, menu->actionGeometry(closeAll).center());
    const QString closing = "While a playback runs, the windows stay open: Stop (Shift+F5) ends it.";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->StatusPane(0)->text() == closing; }, kPatienceMs))
        << window->StatusPane(0)->text().toStdString();
    menu->close();
    EXPECT_EQ(h.App().GetDocumentCount(), 2);

    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kStop));
    h.App().UpdateUi();
    EXPECT_TRUE(closeAll->isEnabled());
    EXPECT_NE(closeAll->statusTip(), closing) << "its own prompt again";
    window->ActivateDocumentFrame(otherFrame);
    ASSERT_NE(FocusViewWindow(other), nullptr);
    TypeInWindow(other, "A");
    EXPECT_EQ(NoteCount(score), notes + 1) << "a note goes in once the playback has stopped";
}

// While a playback runs, every edit a key asks for is refused with the
// playback's reason in the status bar, and the score keeps its bytes:
// Delete, Backspace and Ctrl+Z on the notes, and a note key with the caret
// on a title (which would otherwise give the title's own reason).
TEST(PlaybackNoticesTest, EveryEditRefusedDuringAPlaybackGivesThePlaybacksReason) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    WhenNextDialogShows();  // the Title Properties sheet: OK
    h.App().Router().Action(appcmd::kInsertTitle)->trigger();
    Settle();
    MainFrame* window = h.App().Frame();
    CVantraDoc& doc = view->View().GetDocument();
    // The caret onto the music staff or the title, with the arrow keys.
    const auto caretTo = [&](bool title) {
        for (const char* key : {"Up", "Up", "Up", "Down", "Down", "Down"}) {
            const CStaff* staff = view->View().CurrentStaff();
            if (staff != nullptr && staff->IsTitleStaff() == title) return;
            TypeInWindow(view, key);
        }
    };
    caretTo(false);
    TypeInWindow(view, "A B C Left");
    caretTo(false);
    ASSERT_FALSE(view->View().CurrentStaff()->IsTitleStaff());
    const std::string written = doc.SaveNativeBytes(SaveType::Current);
    const QString why = "While a playback runs, the scores are not edited: Stop (Shift+F5) ends it.";
    struct Case {
        const char* keys;
        bool onTitle;
    } const cases[] = {{"Delete", false}, {"Backspace", false}, {"Ctrl+Z", false}, {"A", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        caretTo(c.onTitle);
        ASSERT_EQ(view->View().CurrentStaff()->IsTitleStaff(), c.onTitle);
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPlay));
        ASSERT_TRUE(h.playback.playing);
        window->SetMessageText(QString());
        TypeInWindow(view, c.keys);
        EXPECT_EQ(window->StatusPane(0)->text(), why);
        EXPECT_EQ(doc.SaveNativeBytes(SaveType::Current), written) << "nothing changed";
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kStop));
    }
}

// The registry's "MaxVoices" limits the voices a playback sounds; without
// it, or with a value below one, the limit is 20 and one.
TEST(PlaybackVoicesTest, TheRegistrysMaxVoicesLimitsTheVoicesPlayed) {
    const std::pair<const char*, int> cases[] = {{nullptr, 20}, {"3", 3}, {"0", 1}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored ? stored : "unset");
        AppHarness h;
        if (stored) h.store.SetString("Settings", "MaxVoices", stored);
        const auto tune = WriteBwwTune(h.folder / "March.bww", "March", {"& sharpf sharpc 2_4 LA_4 B_4 !t"});
        ASSERT_TRUE(h.Start({tune.string()}));
        ShowActiveMainWindow(h);
        ScoreViewWidget* view = h.App().Frame()->Documents()->ActiveFrame()->ScoreView();
        ASSERT_NE(view, nullptr);
        Key(view->viewport(), Qt::Key_F5);
        ASSERT_EQ(h.playback.plays, 1);
        EXPECT_EQ(h.playback.lastOptions.voiceCount, expected);
    }
}

}  // namespace
}  // namespace vantra::testing
