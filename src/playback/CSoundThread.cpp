/*
 * Runs one playback on its own thread as a state machine. Start spawns Run, which calls
 * InitInstance once and then OnTick repeatedly, sleeping on the clock for the delay each tick
 * returns or until SetState wakes it. Each tick dispatches on the atomic state word to one step:
 * Schedule builds the NoteScheduler, Start opens the streams, Feed refills them, Drain lets the
 * last buffers play out, and Stop closes the streams and posts the end notice to the GUI thread.
 * Steps move the state only by compare-exchange from their own value, so a state another thread
 * wrote in the meantime wins.
 */
#include "playback/CSoundThread.h"

#include <chrono>

#include "platform/MessageBus.h"
#include "platform/RegisteredMessages.h"
#include "platform/UiServices.h"

namespace vantra {
namespace {

constexpr int kMessageStop = 0x10;

// The tempo the playback starts with: the start staff's, else the first
// music staff's, else 80.
int StartTempo(PlaybackRequest& request) {
    // Only the low byte of m_tempo is read as the tempo, and zero there counts as unset; for
    // example 0x100 falls through to the next source.
    if (request.startStaff && (request.startStaff->m_tempo & 0xFF)) return request.startStaff->m_tempo & 0xFF;
    if (!request.scores.empty()) {
        for (auto& staff : request.scores.front()->Staffs()) {
            // Title staffs are skipped, and the first other staff with a nonzero tempo byte wins.
            if (!staff->IsTitleStaff() && (staff->m_tempo & 0xFF)) return staff->m_tempo & 0xFF;
        }
    }
    return 80;
}

}  // namespace

CSoundThread::CSoundThread(const PlaybackEnvironment& environment, PlaybackRequest request, SoundControls& controls)
    : m_env(environment), m_request(std::move(request)), m_controls(controls) {
    // The old factory is captured by copy, so the new lambda calls it instead of itself, and every
    // output it makes is passed through recording->Record.
    if (m_request.recording && m_env.makeOutput) {
        m_env.makeOutput = [make = m_env.makeOutput, recording = m_request.recording] {
            return recording->Record(make());
        };
    }
}

CSoundThread::~CSoundThread() {
    // The thread must be stopped and joined first, so that it no longer touches the services or
    // scheduler freed below.
    StopAndWait();
    if (m_services) m_services->StopStreams();
    // Services are freed before the scheduler, which owns the notes it made.
    m_services.reset();
    m_scheduler.reset();
}

// The thread uses this object, so it must end before destruction; the destructor ensures that
// through StopAndWait.
void CSoundThread::Start() { m_thread = std::thread([this] { Run(); }); }

void CSoundThread::SetState(int state) {
    std::lock_guard lock(m_mutex);
    // A stopped playback is never revived, even by a write that races with
    // the thread's own move to Stop.
    int current = m_state.load();
    // On failure compare_exchange_weak reloads current, so if the thread moved to Stop in between,
    // the loop sees 0 and exits without writing.
    while (current != kPlayStop && !m_state.compare_exchange_weak(current, state)) {
    }
    // The flag is set under the mutex, and the wait's predicate checks it, so a wake that comes
    // before Run starts waiting is not lost.
    m_woken = true;
    m_wake.notify_all();
}

void CSoundThread::StopAndWait() {
    SetState(kPlayStop);
    Join();
}

void CSoundThread::Join() {
    // Joining from the playback thread itself would deadlock, so it is skipped there.
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id()) m_thread.join();
}

void CSoundThread::Run() {
    if (!InitInstance()) {
        m_ended = true;
        return;
    }
    for (;;) {
        const std::optional<int> delay = OnTick();
        if (!delay) break;
        std::unique_lock lock(m_mutex);
        // A delay of 0 gives a deadline of now, so the next tick runs at once unless nothing else
        // is pending.
        const auto deadline = m_env.clock->Now() + std::chrono::milliseconds(*delay);
        m_env.clock->WaitUntil(lock, m_wake, deadline, [this] { return m_woken; });
        // Cleared after each wake, so the next wait blocks again until a new SetState.
        m_woken = false;
    }
}

// Ends a playback that never ran StopStep: it still posts the end notice so the GUI learns it is
// over.
void CSoundThread::Fail() {
    SetState(kPlayStop);
    PostEndNotice();
    m_ended = true;
}

bool CSoundThread::InitInstance() {
    // The services are made before the check, so Services() and the destructor find them even when
    // nothing will play.
    m_services = std::make_unique<CAudioStreamServices>(m_env);
    if (m_request.scores.empty() || m_request.scores.front()->Staffs().IsEmpty()) {
        Fail();
        return false;
    }
    const PlaybackOptions& options = m_request.options;
    m_services->SetTempo(StartTempo(m_request));
    m_services->SetGraceFollowsTempo(options.graceFollowsTempo);
    m_services->SetTempoFactor(m_controls.Values().tempoFactor);
    m_services->SetCapture(m_request.recordToWave, m_request.wavePath);
    m_services->SetSpreadFlag(options.strictTempo);
    m_services->SetMetronome(options.metronome && options.metronomeSample > 0);
    m_services->SetFixedRingLength(true);
    // Goes through SetState, so a Stop that was set before this point is kept.
    SetState(kPlaySchedule);
    return true;
}

std::optional<int> CSoundThread::OnTick() {
    UpdateClock();
    switch (m_state.load()) {
        case kPlayStop: return StopStep();
        case kPlayDrain: return DrainStep();
        case kPlaySchedule: return ScheduleStep();
        case kPlayStart: return StartStep();
        case kPlayContinue: {
            int expected = kPlayContinue;
            // Continue is a one-tick pause that then resumes feeding.
            m_state.compare_exchange_strong(expected, kPlayFeed);
            return kTickMs;
        }
        case kPlayFeed: return FeedStep();
        case kPlayRestart: {
            // The clock stops but m_elapsed is kept; StartStep resumes counting from it, and the 0
            // delay starts the streams at once.
            m_clockRunning = false;
            int expected = kPlayRestart;
            m_state.compare_exchange_strong(expected, kPlayStart);
            return 0;
        }
        default: return kTickMs;
    }
}

void CSoundThread::UpdateClock() {
    if (!m_clockRunning) return;
    const auto now = m_env.clock->Now();
    // The display is updated only when the whole-second count changes.
    const long long elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - m_clockStart).count();
    if (elapsed != m_elapsed) {
        m_elapsed = elapsed;
        m_controls.ShowClock(FormatPlayClock(elapsed));
    }
}

void CSoundThread::RefreshSettings(bool withTimingMode) {
    const SoundControlValues values = m_controls.Values();
    m_services->SetTempoFactor(values.tempoFactor);
    m_services->SetMelodyVolume(values.melodyVolume);
    m_services->SetDronesVolume(values.dronesVolume);
    m_services->SetSecondsVolume(values.secondsVolume);
    m_services->SetMasterVolume(values.masterVolume);
    m_services->SetExpression(values.gracing, values.pointing, values.beating, values.beatMask);
    if (withTimingMode) m_services->SetTimingMode(m_loopEnd);
}

std::optional<int> CSoundThread::StopStep() {
    m_clockRunning = false;
    m_elapsed = 0;
    if (m_services) {
        m_services->StopStreams();
        std::string errors;
        // Capture errors from every stream are joined with newlines and shown in a single message
        // box.
        for (int i = 0; i < m_services->GetStreamCount(); ++i) {
            if (CAudioStream* stream = m_services->GetStream(i)) {
                const std::string error = stream->TakeCaptureErrors();
                if (!error.empty()) errors += (errors.empty() ? "" : "\n") + error;
                // Each voice's own file is made as long as the mix beside it.
                if (m_request.recording) m_request.recording->KeepBeside(stream->CaptureFiles());
            }
        }
        if (!errors.empty() && m_env.ui) m_env.ui->MessageBox(errors, 0x40);
    }
    PostEndNotice();
    m_ended = true;
    return std::nullopt;
}

int CSoundThread::DrainStep() {
    // Once the streams report nothing left, five more ticks (m_drainCount 0 to 4) pass, roughly
    // 500 ms, before Stop.
    if (m_services->FeedStreams(true)) return kTickMs;
    if (m_drainCount++ < kDrainTicks) return kTickMs;
    int expected = kPlayDrain;
    m_state.compare_exchange_strong(expected, kPlayStop);
    return 1;
}

int CSoundThread::ScheduleStep() {
    m_scheduler = std::make_unique<NoteScheduler>(*m_services, m_request, m_env.ui, &m_state);
    const bool scheduled = m_scheduler->ScheduleScore();
    m_loopEnd = m_scheduler->LoopEnded();
    m_services->SetLoopStartBlock(m_scheduler->GetFirstMusicBlock());
    int expected = kPlaySchedule;
    // If the state changed while scheduling, for example to Stop, the exchange fails and the delay
    // of 0 lets the new state act at once.
    if (!m_state.compare_exchange_strong(expected, scheduled ? kPlayStart : kPlayStop)) return 0;
    return scheduled ? kTickMs : 0;
}

int CSoundThread::StartStep() {
    m_clockRunning = true;
    // The start is set back by m_elapsed, so after a Restart with 42 seconds elapsed the clock
    // shows 42 and counts on.
    m_clockStart = m_env.clock->Now() - std::chrono::seconds(m_elapsed);
    m_controls.ShowClock(FormatPlayClock(m_elapsed));
    RefreshSettings(true);
    std::string error;
    const bool started = m_services->StartStreams(&error);
    if (!started && m_env.ui) {
        m_env.ui->MessageBox("No sound device could be opened, so nothing can be played." +
                                 (error.empty() ? std::string() : "\n" + error),
                             kMessageStop);
    }
    int expected = kPlayStart;
    // If no device opened, the state goes to Stop with a 0 delay, so the stop runs on the very
    // next tick.
    m_state.compare_exchange_strong(expected, started ? kPlayFeed : kPlayStop);
    return started ? kTickMs : 0;
}

int CSoundThread::FeedStep() {
    // The shown tempo is base times factor, truncated; for example 80 × 1.25 shows 100.
    m_controls.ShowTempo(static_cast<int>(m_services->GetTempo() * m_services->GetTempoFactor()));
    RefreshSettings(false);
    const bool active = m_services->FeedStreams(false);
    // When the streams run dry the playback drains, unless the scheduler reported a loop end.
    if (!active && !m_loopEnd) {
        int expected = kPlayFeed;
        m_state.compare_exchange_strong(expected, kPlayDrain);
    }
    return kTickMs;
}

void CSoundThread::PostEndNotice() {
    if (!m_env.bus || !m_env.guiThread) return;
    // The start view pointer travels as the message's integer parameter.
    m_env.bus->Post(*m_env.guiThread, messages::UWM_SOUND_THREAD_DONE(), 0,
                    reinterpret_cast<std::intptr_t>(m_request.startView));
}

}  // namespace vantra
