// Playback in the program: the engine installed at start-up, the play
// commands (Play, Stop, Play loop, Create wave file, Scroll, the repeat-loop
// marks), the progress notices that move the highlight through the score,
// the sound panel and the Samples page window.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/FirstPaintWatch.h"
#include "app/ui/FrameKeyDispatch.h"
#include "app/ui/MainFrame.h"
#include "app/ui/VantraApp.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/RegisteredMessages.h"
#include "platform/SettingsStore.h"
#include "platform/SystemClock.h"
#include "platform/UiServices.h"
#include "playback/AlsaAudioOutput.h"
#include "playback/NoteAudition.h"
#include "playback/NullAudioOutput.h"
#include "playback/PlaybackProgress.h"
#include "playback/PlaybackSettings.h"
#include "playback/SoundMixer.h"
#include "playback/ThreadedPlayback.h"
#include "playback/ui/QtPostTarget.h"
#include "playback/ui/SamplesPage.h"
#include "playback/ui/SoundPanel.h"
#include "app/SaveProposal.h"
#include "app/WindowPlacement.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "platform/Paths.h"
#include "score/document/CVantraDoc.h"
#include "score/document/SampleRenumbering.h"
#include "view/LoopMarks.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

constexpr int kSettingDefaultSample = 111;
constexpr int kSettingMetronomeSample = 297;  // the sample's number, 0 for none
constexpr const char* kNoSoundDevice = "No sound device could be opened: playback runs silently.";

// Whether ALSA's default device takes CD-quality sound; nothing stays open.
// Opening the device may take a while (a sound server has to answer), so it
// is tried once, when first wanted: after the first window is drawn, or by
// the first sound made before that.
bool SoundCardAvailable() {
    static const bool available = [] {
        WaveFormat format;
        format.channels = 2;
        format.samplesPerSec = 44100;
        format.bitsPerSample = 16;
        format.blockAlign = 4;
        format.avgBytesPerSec = 44100 * 4;
        return AlsaAudioOutput().QueryFormat(AudioOutput::kDefaultDevice, format);
    }();
    return available;
}

std::unique_ptr<PlaybackEngine> MakeSystemPlayback(PostTarget& gui, UiServices* ui) {
    ThreadedPlayback::Setup setup;
    setup.clock = &SystemClock::Shared();
    setup.gui = &gui;
    setup.ui = ui;
    setup.makeOutput = []() -> std::unique_ptr<AudioOutput> {
        if (SoundCardAvailable()) return std::make_unique<AlsaAudioOutput>();
        return std::make_unique<NullAudioOutput>(SystemClock::Shared());
    };
    setup.silentReason = [] { return SoundCardAvailable() ? std::string() : std::string(kNoSoundDevice); };
    return std::make_unique<ThreadedPlayback>(std::move(setup));
}

CNote* FirstNoteOf(CBar* bar) { return bar ? bar->m_notes.GetHead() : nullptr; }

// A title or text staff holds nothing to play: playing starts at the first
// staff with bars after it (null: from the top).
CStaff* MusicStaffFrom(const CVantraDoc& doc, const CStaff* from) {
    bool after = false;
    for (const auto& staff : doc.m_staffs) {
        if (staff.get() == from) after = true;
        if (after && !staff->m_bars.IsEmpty()) return staff.get();
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- set-up

SamplesPage* VantraApp::SamplesWindow() const { return m_samplesPage.data(); }

void VantraApp::CreatePlayback() {
    m_guiTarget = std::make_unique<QtPostTarget>();
    m_playback = m_options.playback;
    if (!m_playback) {
        m_ownedPlayback = MakeSystemPlayback(*m_guiTarget, m_ui);
        m_playback = m_ownedPlayback.get();
    }
    if (MessageBus* bus = m_playback->Notices()) {
        m_progressNotices = bus->Subscribe(messages::UWM_PLAY_PROGRESS(), [this](const Message& message) {
            if (const auto* notice = message.PayloadAs<PlaybackProgress>()) OnPlayProgress(*notice);
            return std::intptr_t{0};
        });
        m_endNotices = bus->Subscribe(messages::UWM_SOUND_THREAD_DONE(), [this](const Message&) {
            OnPlaybackStopped();
            return std::intptr_t{0};
        });
    }
}

// The sample library and output device of the configuration; without a
// library holding samples the sound commands are off and say why.
void VantraApp::ConfigurePlayback() {
    if (auto* engine = dynamic_cast<ThreadedPlayback*>(m_playback)) ConfigureEngine(*engine);
    // A library left without samples gives the sound panel nothing to play:
    // a shown panel goes, and Sound Panel stays off until samples come back.
    if (!m_playback->IsAvailable() && m_soundPanel != nullptr && m_soundPanel->isVisible()) m_soundPanel->hide();
}

void VantraApp::ConfigureEngine(ThreadedPlayback& engine) {
    const std::filesystem::path library = m_settings.m_strSampleFile;
    std::string reason;
    std::error_code error;
    if (library.empty() || !std::filesystem::is_regular_file(library, error)) {
        reason = "The sample library " + library.string() + " cannot be found.";
    } else if (m_settings.Fields().m_nSampleCount <= 0) {
        reason = "The sample library " + library.string() + " holds no samples.";
    }
    engine.SetSampleLibrary(library, reason);
    if (!m_audition) {
        NoteAudition::Setup setup;
        setup.makeOutput = [&engine] { return engine.MakeOutput(); };
        m_audition = std::make_unique<NoteAudition>(setup);
    }
    m_audition->SetSampleLibrary(library);
    engine.SetOutputDevice(OutputDeviceFrom(m_settings.Fields()));
    if (!reason.empty()) m_playbackStatus = reason;
}

// Once the first window is drawn the sound device is tried; without one the
// message line says that playback is silent (unless the sample library's
// trouble is told there already).
void VantraApp::TellSilence() {
    const std::string silent = m_playback->SilentReason();
    if (silent.empty() || !m_playbackStatus.empty()) return;
    m_playbackStatus = silent;
    if (m_frame) m_frame->SetMessageText(QString::fromStdString(m_playbackStatus));
}

void VantraApp::CreateSoundPanel() {
    // The panel is hidden at start-up, and stays out of the main window
    // until first shown: its style sheets, fonts and layout cost no time
    // before the first window is drawn.
    m_soundPanel = new SoundPanel;
    // Keys typed on the panel go where they would from the main window.
    if (m_keys) m_keys->AcceptKeysFrom(m_soundPanel);
    m_soundPanel->State().LoadVolumes(m_settings.Settings());
    m_soundPanel->Refresh();
    connect(m_soundPanel, &SoundPanel::playRequested, this, [this] { ExecuteCommand(appcmd::kPlay); });
    connect(m_soundPanel, &SoundPanel::stopRequested, this, [this] { ExecuteCommand(appcmd::kStop); });
    connect(m_soundPanel, &SoundPanel::loopRequested, this, [this] { ExecuteCommand(appcmd::kPlayLoop); });
    connect(m_soundPanel, &SoundPanel::closeRequested, this, [this] { OnSoundPanelClose(); });
    connect(m_soundPanel, &SoundPanel::valuesChanged, this, [this] { PublishSoundPanelState(); });
    ConnectSoundMixer();
    QPointer<SoundPanel> panel = m_soundPanel;
    m_playback->SetDisplayHandlers(
        [panel](const std::string& clock) {
            if (panel) panel->ShowClock(clock);
        },
        [panel](int tempo) {
            if (panel) panel->ShowTempo(tempo);
        });
    PublishSoundPanelState();
    if (!m_playbackStatus.empty()) m_frame->SetMessageText(QString::fromStdString(m_playbackStatus));
}

// The mixer button starts the desktop's sound mixer found at start-up,
// directly with its argument list (no shell), and leaves it running; when
// no mixer is installed the button is off and its tooltip says why.
void VantraApp::ConnectSoundMixer() {
    const std::optional<SoundMixer> mixer =
        SoundMixer::Find(qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString(), m_options.findProgram);
    if (!mixer) {
        m_soundPanel->SetMixer(false, QString::fromStdString(SoundMixer::NotFoundReason()));
        return;
    }
    m_soundPanel->SetMixer(true, QString("Open the system sound mixer (%1)").arg(QString::fromStdString(mixer->name)));
    connect(m_soundPanel, &SoundPanel::mixerRequested, this, [this, mixer = *mixer] {
        QStringList args;
        for (const std::string& arg : mixer.args) args << QString::fromStdString(arg);
        if (!QProcess::startDetached(QString::fromStdString(mixer.path), args)) {
            Tell("The sound mixer " + mixer.name + " (" + mixer.path + ") could not be started.", MB_OK | MB_ICONWARNING);
        }
    });
}

void VantraApp::PublishSoundPanelState() {
    if (m_soundPanel) m_playback->SetControlValues(m_soundPanel->State().Snapshot());
}

// ---------------------------------------------------------------- commands

void VantraApp::AddPlayCommands() {
    m_commands.On(appcmd::kPlay, [this] { OnPlay(); }, [this] { return Enabled(CanPlay()); });
    m_commands.On(appcmd::kStop, [this] { OnStop(); }, [this] { return Enabled(IsPlaying()); });
    m_commands.On(appcmd::kPlayLoop, [this] { OnPlayLoop(0); }, [this] { return Enabled(CanLoop()); });
    m_commands.On(appcmd::kPlayLoopIgnoreRepeats, [this] { OnPlayLoop(1); }, [this] { return Enabled(CanLoop()); });
    m_commands.On(appcmd::kRecordWave, [this] { OnSavePlay(); }, [this] { return Enabled(CanPlay()); });
    m_commands.On(
        appcmd::kScrollWhilePlaying,
        [this] {
            m_viewState.m_bFollowPlayback = m_viewState.m_bFollowPlayback ? 0 : 1;
            if (ScoreViewWidget* view = ActiveScoreView()) {
                if (m_viewState.m_bFollowPlayback) {
                    view->View().HideEditCaret(false);
                } else {
                    view->View().ShowEditCaret();
                }
            }
        },
        [this] {
            const bool setting = m_settings.Fields().m_bScrollWhilePlaying != 0;
            return Enabled(setting, setting && m_viewState.m_bFollowPlayback != 0);
        });
    m_commands.On(appcmd::kSoundPanel, [this] { OnSoundPanel(); }, [this] {
        const bool preview = ActiveScoreView() && ActiveScoreView()->View().GetDocument().m_printState != 0;
        return Enabled(!preview && m_playback->IsAvailable(), m_soundPanel && m_soundPanel->isVisible());
    });
    m_commands.On(appcmd::kSampleLibrary, [this] { OnSampleLibrary(); }, [this] { return Enabled(!IsPlaying()); });
}

void VantraApp::AddScoreViewPlayCommands(ChildFrame* frame) {
    CVantraView& view = frame->ScoreView()->View();
    CommandMap& commands = frame->Commands();
    for (int kind : {0, 1}) {
        const int id = kind == 0 ? appcmd::kRepeatLoop : appcmd::kRepeatLoopIgnoreRepeats;
        const int mode = kind == 0 ? LoopMarks::kRepeat : LoopMarks::kIgnoreRepeats;
        commands.On(id, [this, frame, kind] { OnRepeatLoop(frame, kind); }, [this, &view, kind, mode] {
            const bool can = view.m_pCurNote || view.m_loopMarks.Mode() == mode ||
                             (view.m_bTracking && LoopMarks::CanLoop(view.m_nSelectionKind, IsPlaying()));
            return Enabled(can, LoopMarks::HasMark(view.m_pCurNote, kind) || view.m_loopMarks.Mode() == mode);
        });
    }
}

// Play needs a score view showing a score with a staff, no print preview,
// samples to play with, no playback running and no selection (a selection
// is played by Play loop; PlayRefusal says so).
bool VantraApp::CanPlay() const {
    ScoreViewWidget* widget = ActiveScoreView();
    if (!widget || IsPlaying() || !m_playback->IsAvailable()) return false;
    const CVantraView& view = widget->View();
    return view.GetDocument().m_printState == 0 && !view.GetDocument().m_staffs.IsEmpty() && !view.m_bTracking;
}

// Why Play and Create Wave File are off for a selection, and what to do.
std::string VantraApp::PlayRefusal(int id) const {
    ScoreViewWidget* widget = ActiveScoreView();
    if ((id != appcmd::kPlay && id != appcmd::kRecordWave) || !widget || IsPlaying() || !widget->View().m_bTracking) {
        return {};
    }
    return "Play and Create Wave File start at the caret: Escape ends the selection first (F6, Play Loop, plays the "
           "selection over and over).";
}

bool VantraApp::CanLoop() const {
    ScoreViewWidget* widget = ActiveScoreView();
    if (!widget || IsPlaying() || !m_playback->IsAvailable()) return false;
    const CVantraView& view = widget->View();
    return view.GetDocument().m_printState == 0 && !view.GetDocument().m_staffs.IsEmpty() && view.m_bTracking &&
           LoopMarks::CanLoop(view.m_nSelectionKind, false);
}

void VantraApp::OnPlay() {
    if (IsPlaying()) {
        m_playback->Restart();
        return;
    }
    ScoreViewWidget* widget = ActiveScoreView();
    if (!widget || widget->View().GetDocument().m_staffs.IsEmpty()) return;
    m_viewState.m_bFollowPlayback = m_settings.Fields().m_bScrollWhilePlaying != 0 ? 1 : 0;
    m_playedView = widget;
    widget->View().HideEditCaret(true);
    PlaybackRequest request;
    if (!BuildPlayRequest(*widget, request)) return;
    widget->ClearPlayHighlight();
    if (m_audition) m_audition->Stop();
    std::string error;
    if (!m_playback->Play(std::move(request), &error)) {
        m_recordToWave = false;
        m_recording.reset();
        m_viewState.m_bFollowPlayback = 0;
        widget->View().ShowEditCaret();
        Tell(error, MB_OK | MB_ICONWARNING);
        return;
    }
    // The notice of start-up is long gone by the first Play: say it again
    // when the playback is heard nowhere.
    const std::string silent = m_playback->SilentReason();
    if (!silent.empty() && !m_silenceTold) {
        m_frame->SetMessageText(QString::fromStdString(silent));
        m_silenceTold = true;
    }
    RefreshViewState();
    UpdateUi();
}

// The playback's copy of the view's score, started at the view's current
// position, or exactly at the start of its selection.
bool VantraApp::BuildPlayRequest(ScoreViewWidget& widget, PlaybackRequest& request) const {
    CVantraView& view = widget.View();
    request.options = PlaybackOptionsFrom(m_settings.Fields(), MaxVoices());
    const std::vector<PlayListEntry> list = PlayList(widget, request.options);
    auto score = CopyForPlayback(view, list.front().group, list.front().tab);
    CStaff* staff = view.m_pCurStaff;
    CBar* bar = view.m_pCurBar;
    CNote* note = view.m_pCurNote;
    if (view.m_bTracking && view.m_pSelectionStart) {
        request.startAtSelection = true;
        staff = dynamic_cast<CStaff*>(view.m_pSelectionStart);
        bar = dynamic_cast<CBar*>(view.m_pSelectionStart);
        note = dynamic_cast<CNote*>(view.m_pSelectionStart);
        if (note) bar = note->GetBar();
        if (bar) staff = bar->GetStaff();
        if (staff && !bar && !note) bar = staff->GetFirstBar();
        if (bar && !note) note = FirstNoteOf(bar);
    }
    if (staff && staff->m_bars.IsEmpty()) staff = MusicStaffFrom(view.GetDocument(), staff);
    request.startStaff = staff ? score->CopyOf(staff) : nullptr;
    request.startBar = bar ? score->CopyOf(bar) : nullptr;
    request.startNote = note ? score->CopyOf(note) : nullptr;
    request.startView = &view;
    // The view's loop mark, from a selection or the Repeat commands, says
    // whether the loop heeds repeat bar lines.
    request.loopMode = view.m_loopMarks.Mode();
    // A wave file holds the tune, or the loop once: never an endless loop.
    request.loopOnce = m_recordToWave;
    if (m_recordToWave) {
        // The mix goes to the chosen file; each voice and its drones are
        // recorded beside it, named with "_", the voice's number (and
        // "_drones") before the extension.
        request.recording = m_recording;
        request.recordToWave = true;
        request.wavePath = m_wavePath;
    }
    request.scores.push_back(std::move(score));
    for (std::size_t i = 1; i < list.size(); ++i) {
        request.scores.push_back(CopyForPlayback(list[i].frame->ScoreView()->View(), list[i].group, list[i].tab));
    }
    return true;
}

// The play list: the score Play starts in, then the scores after it in tab
// order (group after group, tab after tab), each once, at the tab of its
// first window there, with its group and its place in the group. The
// following scores are wanted only when one of the two play-on options is
// on ("Continue playing next document" plays them in turn, "Play tabbed
// window groups as multiple parts" plays the other groups' scores at the
// same place together with it); the scheduler takes those the options
// name. A score shown in a pane of its own plays alone.
std::vector<VantraApp::PlayListEntry> VantraApp::PlayList(ScoreViewWidget& widget,
                                                          const PlaybackOptions& options) const {
    DocumentArea* area = m_frame->Documents();
    const std::vector<ChildFrame*> frames = area->FramesInTabOrder();
    const auto own = std::find_if(frames.begin(), frames.end(),
                                  [&widget](const ChildFrame* frame) { return frame->ScoreView() == &widget; });
    if (own == frames.end()) return {{nullptr, 0, 0}};
    std::vector<PlayListEntry> list;
    std::set<const AppDocument*> listed;
    for (ChildFrame* frame : frames) {
        if (frame->ScoreView() == nullptr || !listed.insert(frame->Document()).second) continue;
        const int group = area->GroupOf(frame);
        const std::vector<ChildFrame*> tabs = area->FramesOfGroup(group);
        const int tab = static_cast<int>(std::find(tabs.begin(), tabs.end(), frame) - tabs.begin());
        list.push_back({frame, group, tab});
    }
    const auto start = std::find_if(list.begin(), list.end(), [own](const PlayListEntry& entry) {
        return entry.frame->Document() == (*own)->Document();
    });
    if (start == list.end()) return {{nullptr, 0, 0}};
    if (!options.continuePlaying && !options.tabGroupsAsParts) return {*start};
    return std::vector<PlayListEntry>(start, list.end());
}

// The playback's own copy of a view's score, with the score's place among
// the open scores.
std::unique_ptr<PlayScore> VantraApp::CopyForPlayback(CVantraView& view, int group, int tab) {
    std::vector<const CStaff*> staffs;
    for (const auto& staff : view.GetDocument().m_staffs) staffs.push_back(staff.get());
    return std::make_unique<PlayScore>(staffs, &view, group, tab);
}

void VantraApp::OnPlayLoop(int kind) {
    if (IsPlaying()) return;
    ScoreViewWidget* widget = ActiveScoreView();
    if (!widget) return;
    CVantraView& view = widget->View();
    if (!view.m_bTracking) return;
    CNote* marked = nullptr;
    if (!view.m_loopMarks.SetAtSelection(view.m_nSelectionKind, view.m_pSelectionEnd, kind, &marked)) return;
    widget->viewport()->update();
    OnPlay();
}

// The Repeat commands: with a selection they loop it (or stop the loop that
// runs), otherwise they set or remove the mark on the current note.
void VantraApp::OnRepeatLoop(ChildFrame* frame, int kind) {
    CVantraView& view = frame->ScoreView()->View();
    const int mode = kind == 0 ? LoopMarks::kRepeat : LoopMarks::kIgnoreRepeats;
    if (view.m_loopMarks.Note() && view.m_loopMarks.Note() != view.m_pCurNote && !view.m_bTracking) {
        if (IsPlaying()) StopPlayback();
        view.m_loopMarks.Clear();
    } else if (view.m_bTracking) {
        if (view.m_loopMarks.Mode() == mode && IsPlaying()) {
            StopPlayback();
        } else {
            OnPlayLoop(kind);
        }
    } else if (view.m_pCurNote) {
        view.m_loopMarks.ToggleAtNote(view.m_pCurNote, kind);
    }
    frame->ScoreView()->viewport()->update();
    UpdateUi();
}

// The score's own name in its folder; a score never saved is named by its
// title in the folder used last, else in the home folder.
std::string VantraApp::ProposedFileOf(const AppDocument* doc, const char* extension) const {
    if (doc == nullptr) return {};
    return SaveProposal::ForDocument(doc->PathName(), doc->Title(), extension, FolderUsedLast(),
                                     Paths::HomeFolder(Paths::Environment::System()).string());
}

// The folder a file was last saved to, else opened from ("" before either).
std::string VantraApp::FolderUsedLast() const {
    return m_store->GetString("Settings", "SaveDir")
        .value_or(m_store->GetString("Settings", "OpenDir").value_or(""));
}

// F6 "Create wave file of output": the tune plays as it is recorded; what
// its voices and drones played is mixed into the file chosen, written when
// the playback ends, with a file of each voice and of each voice's drones
// beside it.
void VantraApp::OnSavePlay() {
    ScoreViewWidget* widget = ActiveScoreView();
    if (!widget || !CanPlay()) return;
    const std::string proposed = ProposedFileOf(ActiveDocument(), ".wav");
    int filterIndex = 0;
    const std::optional<std::string> chosen =
        m_dialogs->SaveFile("Create Wave File", {"Wave files (*.wav)", "All files (*)"}, proposed, filterIndex);
    if (!chosen || chosen->empty()) return;
    m_wavePath = WaveCapturePath::FromChosen(*chosen);
    if (m_wavePath.extension.empty()) m_wavePath.extension = ".wav";
    // The file is written when the playback ends: a write-protected one (or
    // a FIFO, a device) is refused now, with the extension the dialog did not see, rather than
    // after the whole tune has played.
    const std::string target = m_wavePath.base + m_wavePath.extension;
    if (const auto refused = RefusedSaveTarget(target)) {
        Tell(refused->what(), MB_OK | MB_ICONWARNING);
        return;
    }
    m_recordToWave = true;
    m_recordingCancelled = false;
    m_recording = std::make_shared<MixedRecording>(target);
    OnPlay();
    if (IsPlaying() && m_recordToWave) ShowRecordingProgress(nullptr);
}

// While a wave file records, the status bar says so, where the tune is and
// how to end it.
void VantraApp::ShowRecordingProgress(const CNote* note) {
    std::string at;
    if (note != nullptr && note->GetBar() != nullptr) {
        const CBar& bar = *note->GetBar();
        at = ", part " + std::to_string(std::max(bar.GetPartNumber(), 1)) + " bar " + std::to_string(bar.GetBarNumber());
    }
    if (note != nullptr && at == m_recordingShown) return;
    m_recordingShown = at;
    const std::string name = std::filesystem::path(m_wavePath.base + m_wavePath.extension).filename().string();
    m_frame->SetMessageText(QString::fromStdString("Recording " + name + at +
                                                   ": the tune plays once, then the file is written. Stop (Shift+F5) "
                                                   "writes what has played, Escape cancels."));
}

// ---------------------------------------------------------------- stopping

void VantraApp::StopPlayback() {
    if (m_playback) m_playback->StopAndWait();
    AfterStop();
}

// The Stop command: the loop mark a loop played to goes with the playback,
// so that the next Play or wave file plays on past it.
void VantraApp::OnStop() {
    ScoreViewWidget* played = m_playedView.data();
    StopPlayback();
    if (played != nullptr && played->View().m_loopMarks.Note() != nullptr) {
        played->View().m_loopMarks.Clear();
        played->viewport()->update();
    }
}

// The thread said it has ended: wait for it, then stop as the Stop command
// does. A late notice of a playback already stopped changes nothing.
void VantraApp::OnPlaybackStopped() {
    m_playback->Finish();
    if (IsPlaying()) return;
    AfterStop();
}

void VantraApp::AfterStop() {
    const bool recorded = m_recordToWave;
    m_viewState.m_bFollowPlayback = 0;
    m_recordToWave = false;
    if (recorded) ReportRecording();
    RefreshViewState();
    if (ScoreViewWidget* view = m_playedView.data()) {
        view->ClearPlayHighlight();
        for (ChildFrame* frame : m_frame->Documents()->FramesInTabOrder()) {
            if (frame->ScoreView() == view) m_frame->Documents()->Activate(frame);
        }
        view->setFocus();
        view->View().ShowEditCaret();
    }
    if (m_soundPanel) m_soundPanel->SetPlayState(CanLoop(), false);
    UpdateUi();
}

// Completes the mixed recording, written to its temporary file as it
// played, and puts it in place: a file that cannot be written is reported
// and one already there keeps its content.
void VantraApp::ReportRecording() {
    const std::shared_ptr<MixedRecording> recording = std::move(m_recording);
    if (!recording) return;
    const std::string path = m_wavePath.base + m_wavePath.extension;
    if (m_recordingCancelled) {
        m_recordingCancelled = false;
        recording->Discard();
        m_frame->SetMessageText(QString::fromStdString("Recording cancelled: " + path + " was not written."));
        return;
    }
    std::string error;
    double seconds = 0.0;
    if (!recording->Save(&error, &seconds)) {
        Tell("The wave file " + path + " was not written.\n" + error, MB_OK | MB_ICONWARNING);
        return;
    }
    m_frame->SetMessageText(QString::fromStdString("Wave file written: " + path + " (" +
                                                   std::to_string(static_cast<int>(seconds + 0.5)) + " s)"));
}

// ---------------------------------------------------------------- progress

ScoreViewWidget* VantraApp::FindScoreView(const void* view) const {
    if (!view || !m_frame) return nullptr;
    for (ChildFrame* frame : m_frame->Documents()->FramesInTabOrder()) {
        if (frame->ScoreView() && &frame->ScoreView()->View() == view) return frame->ScoreView();
    }
    return nullptr;
}

// A notice names the view that shows the note; a view closed since is no
// longer among the windows and the notice is dropped.
void VantraApp::OnPlayProgress(const PlaybackProgress& notice) {
    if (!IsPlaying()) return;
    ScoreViewWidget* widget = FindScoreView(notice.view);
    if (!widget) return;
    const bool follow = m_viewState.m_bFollowPlayback != 0;
    if (notice.previousView != notice.view && follow) {
        for (ChildFrame* frame : m_frame->Documents()->FramesInTabOrder()) {
            if (frame->ScoreView() == widget) m_frame->Documents()->Activate(frame);
        }
    }
    widget->ShowPlayPosition(notice.note, notice.isFinal, follow);
    if (m_recordToWave) ShowRecordingProgress(notice.note);
}

// ---------------------------------------------------------------- audition

// A note the user entered or moved to sounds while composing, when the
// setting asks for it and no playback runs.
void VantraApp::AuditionNote(const CNote& note) {
    if (!m_audition || IsPlaying() || !m_settings.Fields().m_bPlayWhileComposing) return;
    if (!m_playback->IsAvailable()) return;
    NoteAudition::GraceTable table{};
    std::copy(m_settings.Fields().m_graceTable.begin(), m_settings.Fields().m_graceTable.end(), table.begin());
    std::string error;
    if (!m_audition->Play(note, table, &error) && !error.empty()) Tell(error, MB_OK);
}

// ---------------------------------------------------------------- panels

void VantraApp::OnSoundPanel() {
    if (!m_soundPanel) return;
    if (m_soundPanel->isVisible()) {
        m_soundPanel->hide();
        return;
    }
    if (m_soundPanel->parentWidget() == nullptr) {
        // Shown for the first time: it joins the main window, over the
        // middle of its lower part.
        m_soundPanel->setParent(m_frame.get(), SoundPanel::kWindowFlags);
        m_soundPanel->adjustSize();
        const QRect frame = m_frame->geometry();
        PlacePanel(m_soundPanel, WindowPlacement::kSettingSoundPanel,
                   QPoint(frame.center().x() - m_soundPanel->width() / 2,
                          std::max(frame.top(), frame.bottom() - m_soundPanel->height() - 60)));
    }
    m_soundPanel->show();
    m_soundPanel->raise();
    m_soundPanel->activateWindow();
    (IsPlaying() ? m_soundPanel->StopButton() : m_soundPanel->PlayButton())->setFocus();
}

// Close keeps the panel's volumes in the configuration, then hides it.
void VantraApp::OnSoundPanelClose() {
    m_soundPanel->State().StoreVolumes(m_settings.Settings());
    m_settings.SaveConfiguration(false);
    if (m_soundPanel->isVisible()) OnSoundPanel();
}

namespace {

// Hands a panel's place on whenever it is moved or hidden.
class PanelPlaceKeeper : public QObject {
public:
    PanelPlaceKeeper(QWidget* panel, std::function<void()> store)
        : QObject(panel), m_store(std::move(store)) {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Hide) m_store();
        return false;
    }

private:
    std::function<void()> m_store;
};

}  // namespace

void VantraApp::PlacePanel(QWidget* panel, int setting, QPoint fallback) {
    Point kept;
    std::vector<Rect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->availableGeometry();
        screens.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    const bool usable =
        WindowPlacement::ParsePoint(Settings().GetSettingString(setting), kept) &&
        WindowPlacement::OnSomeScreen(Rect({kept.x, kept.y}, Size{panel->width(), panel->height()}), screens);
    panel->move(usable ? QPoint(kept.x, kept.y) : fallback);
    new PanelPlaceKeeper(panel, [this, panel, setting] { StorePanelPlace(panel, setting); });
}

void VantraApp::StorePanelPlace(const QWidget* panel, int setting) {
    Settings().SetSettingString(setting, WindowPlacement::FormatPoint({panel->x(), panel->y()}), 0);
}

void VantraApp::OnSampleLibrary() {
    if (m_samplesPage) {
        m_samplesPage->raise();
        m_samplesPage->activateWindow();
        return;
    }
    SamplesPage* page = MakeSamplesPage(m_frame.get());
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->setWindowFlag(Qt::Window);
    page->setWindowTitle("Samples");
    m_samplesPage = page;
    page->resize(560, 400);
    page->move(m_frame->geometry().center() - page->rect().center());
    page->show();
}

// The Samples page on the library in use, for its own window or the
// Preferences sheet: a library written or opened becomes the one in use, a
// new default sample the configured one.
SamplesPage* VantraApp::MakeSamplesPage(QWidget* parent) {
    SamplesPage::Context context;
    context.libraryPath = m_settings.m_strSampleFile;
    context.programFolder = m_options.installFolder;
    context.userFolder = m_options.userDataFolder;
    context.defaultSample = m_settings.Fields().m_nDefaultSample;
    context.ui = m_ui;
    // Waves are looked for in the folder the last one was added from.
    context.chooseWave = [this]() -> std::optional<std::string> {
        int filter = 0;
        const std::string folder = m_store->GetString(AppSettings::kRegistrySection, "WaveDir").value_or("");
        const auto files = m_dialogs->OpenFiles("Add Sample", {"Wave files (*.wav)", "All files (*)"},
                                                folder.empty() ? StartFolder() : folder, filter);
        if (files.empty()) return std::nullopt;
        return files.front();
    };
    context.waveAdded = [this](const std::string& wave) {
        m_store->SetString(AppSettings::kRegistrySection, "WaveDir",
                           std::filesystem::path(wave).parent_path().string());
    };
    context.chooseLibrary = [this]() -> std::optional<std::string> {
        int filter = 0;
        const auto files = m_dialogs->OpenFiles("Open Sample Library", {"Sample libraries (*.mpl)", "All files (*)"},
                                                m_settings.m_strSampleFile.parent_path().string(), filter);
        if (files.empty()) return std::nullopt;
        return files.front();
    };
    context.chooseSaveAs = [this]() -> std::optional<std::string> {
        int filter = 0;
        return m_dialogs->SaveFile("Save Sample Library As", {"Sample libraries (*.mpl)", "All files (*)"},
                                   (m_options.userDataFolder / "Samples.mpl").string(), filter);
    };
    auto* page = new SamplesPage(context, parent);
    connect(page, &SamplesPage::libraryChanged, this, [this, page] {
        m_settings.m_strSampleFile = page->Library().Path();
        m_store->SetString(AppSettings::kRegistrySection, "SampleFile", m_settings.m_strSampleFile.string());
        m_settings.SaveConfiguration(true);
        ConfigurePlayback();
        UpdateUi();
    });
    // A staff plays the sample it played before the list was reordered,
    // and so do an undone edit and the metronome.
    connect(page, &SamplesPage::samplesRenumbered, this, [this](const std::vector<int>& numbers, int fallback) {
        bool changed = false;
        for (AppDocument* doc : Documents()) {
            CVantraDoc* score = doc->Score();
            if (score == nullptr) continue;
            changed = RenumberSamples(*score, numbers, fallback) || changed;
            // What the score's undo and redo histories put back plays the
            // same samples too; its windows share one history.
            std::set<EditHistory*> histories;
            for (ChildFrame* frame : FramesOf(doc)) {
                if (ScoreViewWidget* view = frame->ScoreView(); view != nullptr && view->View().History())
                    histories.insert(view->View().History().get());
            }
            for (EditHistory* history : histories) RenumberSamples(*history, numbers, fallback);
        }
        if (changed) RefreshViewState();
        ConfigSettingsTable& table = m_settings.Settings();
        const int metronome = table.GetSettingInt(kSettingMetronomeSample);
        const int now = RenumberedSample(metronome, numbers, fallback);
        if (now != metronome) {
            table.SetSettingInt(kSettingMetronomeSample, now, 0);
            m_settings.SaveConfiguration(true);
        }
    });
    connect(page, &SamplesPage::defaultChanged, this, [this](int index) {
        m_settings.Settings().SetSettingInt(kSettingDefaultSample, index, 0);
        m_settings.SaveConfiguration(true);
    });
    return page;
}

}  // namespace vantra
