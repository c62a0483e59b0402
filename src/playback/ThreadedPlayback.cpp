#include "playback/ThreadedPlayback.h"

#include "playback/AudioOutput.h"

namespace vantra {

ThreadedPlayback::ThreadedPlayback(Setup setup)
    : m_setup(std::move(setup)), m_timers(*m_setup.clock), m_controls(m_setup.gui) {
    if (m_setup.ui && m_setup.gui) m_postedUi = std::make_unique<PostedUiServices>(*m_setup.ui, *m_setup.gui);
}

ThreadedPlayback::~ThreadedPlayback() {
    StopAndWait();
    m_timers.Stop();
}

PlaybackEnvironment ThreadedPlayback::MakeEnvironment() {
    PlaybackEnvironment env;
    env.clock = m_setup.clock;
    env.timers = &m_timers;
    env.makeOutput = m_setup.makeOutput;
    env.sampleLibrary = m_setup.sampleLibrary;
    env.outputDevice = m_setup.outputDevice;
    env.ui = m_postedUi.get();
    env.bus = &m_bus;
    env.guiThread = m_setup.gui;
    return env;
}

bool ThreadedPlayback::Play(PlaybackRequest request, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!IsAvailable()) return fail(UnavailableReason());
    if (m_thread) return fail("A playback is already running.");
    if (request.scores.empty()) return fail("There is nothing to play.");
    m_thread = std::make_unique<CSoundThread>(MakeEnvironment(), std::move(request), m_controls);
    m_thread->Start();
    return true;
}

void ThreadedPlayback::Restart() {
    if (m_thread) m_thread->Restart();
}

// Stopping asks the thread to stop and then waits for its end: the thread,
// its timers and its devices are finished before anything is freed.
bool ThreadedPlayback::StopAndWait() {
    if (!m_thread) return true;
    m_thread->StopAndWait();
    m_thread.reset();
    return true;
}

// A notice of a playback stopped and freed before it arrived must not touch
// the playback started since: only a thread that has stopped is waited for.
void ThreadedPlayback::Finish() {
    if (!m_thread || (!m_thread->HasEnded() && m_thread->GetState() != kPlayStop)) return;
    m_thread->Join();
    m_thread.reset();
}

std::unique_ptr<AudioOutput> ThreadedPlayback::MakeOutput() {
    return m_setup.makeOutput ? m_setup.makeOutput() : nullptr;
}

void ThreadedPlayback::SetSampleLibrary(const std::filesystem::path& path, std::string unavailableReason) {
    m_setup.sampleLibrary = path;
    m_setup.unavailableReason = std::move(unavailableReason);
}

}  // namespace vantra
