/*
 * Drives a CSoundThread on one thread. The constructor swaps in the manual clock, the stepped
 * timers and the stepped outputs. Each Step jumps the clock to the earliest of the next tick,
 * timer deadline or buffer end, then pumps the outputs, runs due timers and ticks the thread if
 * its tick is due.
 */
#include "playback/SteppedPlayback.h"

#include <algorithm>

namespace vantra {

SteppedPlayback::SteppedPlayback(const PlaybackEnvironment& environment, PlaybackRequest request,
                                 SoundControls& controls, PlayedSink played)
    : m_env(environment), m_played(std::move(played)) {
    m_env.clock = &m_clock;
    m_env.timers = &m_timers;
    m_env.makeOutput = [this]() -> std::unique_ptr<AudioOutput> {
        SteppedAudioOutput::PlayedSink sink;
        if (m_played) {
            // The index is captured when the output is made, so each output reports its own
            // number.
            sink = [this, index = m_outputsMade](const WaveFormat& format, const std::vector<unsigned char>& data) {
                m_played(index, format, data);
            };
        }
        ++m_outputsMade;
        auto output = std::make_unique<SteppedAudioOutput>(m_clock, std::move(sink));
        m_outputs.push_back(output.get());
        return output;
    };
    m_thread = std::make_unique<CSoundThread>(m_env, std::move(request), controls);
}

SteppedPlayback::~SteppedPlayback() {
    if (!m_ended) {
        m_thread->SetState(kPlayStop);
        // Stepping until OnTick reports the end lets the thread wind down its outputs and timers
        // before it is destroyed.
        while (Step()) {
        }
    }
    m_thread.reset();
}

bool SteppedPlayback::Start() {
    if (!m_thread->InitInstance()) {
        m_ended = true;
        return false;
    }
    m_nextTick = m_clock.Now();
    return true;
}

std::optional<Clock::Duration> SteppedPlayback::NextEvent() const {
    if (m_ended) return std::nullopt;
    Clock::Duration next = m_nextTick;
    if (const auto timer = m_timers.NextDeadline()) next = std::min(next, *timer);
    for (const SteppedAudioOutput* output : m_outputs) {
        if (const auto end = output->NextEnd()) next = std::min(next, *end);
    }
    return next;
}

bool SteppedPlayback::Step() {
    const auto next = NextEvent();
    if (!next) return false;
    m_clock.SetNow(*next);
    for (SteppedAudioOutput* output : m_outputs) output->Pump();
    m_timers.RunDue();
    // A step woken by a timer or a buffer end does not tick the thread early.
    if (m_clock.Now() >= m_nextTick) {
        const std::optional<int> delay = m_thread->OnTick();
        if (!delay) {
            m_ended = true;
            // The outputs belong to the ended thread's devices, so their pointers are dropped.
            m_outputs.clear();
            return false;
        }
        m_nextTick = m_clock.Now() + std::chrono::milliseconds(*delay);
    }
    return true;
}

void SteppedPlayback::RunUntil(Clock::Duration t) {
    for (auto next = NextEvent(); next && *next <= t; next = NextEvent()) {
        if (!Step()) return;
    }
    // The clock ends at t even when no event falls exactly there.
    if (!m_ended) m_clock.SetNow(t);
}

bool SteppedPlayback::RunToEnd(Clock::Duration limit) {
    while (Step()) {
        // The check comes after each step, so the clock may pass the limit by one event before
        // this returns false.
        if (m_clock.Now() > limit) return false;
    }
    return true;
}

}  // namespace vantra
