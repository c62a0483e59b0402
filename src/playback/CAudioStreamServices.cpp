/*
 * Keeps one CAudioStream per voice index and drives all of them together. Streams are created as
 * their first beat block arrives, and StartStreams fills block 0 in each before starting their
 * devices. Two self-rearming timer callbacks then run the playback: the fill step gathers the
 * progress of notes each stream has started to play and posts it in sounding order, and the queue
 * step hands buffers to the devices. FeedStreams moves the shared block counter on only when every
 * counted stream takes the block. m_mutex serialises start, feed and stop, while m_stop together
 * with CancelTimers keeps callbacks from re-arming.
 */
#include "playback/CAudioStreamServices.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "playback/PlaybackEnvironment.h"

namespace vantra {

using std::chrono::milliseconds;

CAudioStreamServices::CAudioStreamServices(const PlaybackEnvironment& environment) : m_env(environment) {}

CAudioStreamServices::~CAudioStreamServices() { StopStreams(); }

CAudioStream* CAudioStreamServices::GetStream(int index) const {
    if (index < 0 || index >= static_cast<int>(m_streams.size())) return nullptr;
    return m_streams[static_cast<std::size_t>(index)].get();
}

// A voice that already has a stream just gets the block. Otherwise a stream is opened for the
// sample, given the block and the current capture setting, and stored at its index. When
// VoiceStreamIndex is negative or Open fails, it returns false and the block is released on
// return.
bool CAudioStreamServices::AddBeatBlock(int sample, int voice, int blockIndex, std::unique_ptr<CBeatBlock> block,
                                        std::string& error) {
    error.clear();
    const int index = VoiceStreamIndex(voice);
    if (index < 0) return false;
    if (CAudioStream* stream = GetStream(index)) {
        stream->AddBlock(blockIndex, std::move(block));
        return true;
    }
    auto stream = std::make_unique<CAudioStream>(*this, m_env);
    if (!stream->Open(sample, index, error)) return false;
    stream->AddBlock(blockIndex, std::move(block));
    stream->SetCapture(m_capture, m_capturePath);
    // Growing the vector leaves lower indices null, and every loop over m_streams skips null
    // slots.
    if (static_cast<int>(m_streams.size()) <= index) m_streams.resize(static_cast<std::size_t>(index) + 1);
    m_streams[static_cast<std::size_t>(index)] = std::move(stream);
    return true;
}

bool CAudioStreamServices::StartStreams(std::string* error) {
    // A restart: the timers of the run before end first, without re-arming.
    m_stop = true;
    CancelTimers();
    std::unique_lock lock(m_mutex);
    m_stop = false;
    m_blockCounter = 0;
    // Every stream ends at the same block, after the last beat any voice
    // holds: a stream that ran out of blocks before the others would answer
    // that it has finished while they still take theirs, and the count
    // would never move on.
    for (auto& stream : m_streams) {
        if (stream) m_blockCount = std::max(m_blockCount, stream->GetBlockEnd());
    }
    for (auto& stream : m_streams) {
        if (stream) stream->AddBlock(m_blockCount, nullptr);
    }
    for (auto& stream : m_streams) {
        // Block 0 is written for every stream before any device starts, so the counter resumes at
        // 1. The answers are not checked here.
        if (stream) stream->FillBlock(0, false);
    }
    m_blockCounter = 1;
    int active = 0;
    for (auto& stream : m_streams) {
        // A stream whose Start fails is not counted. When none starts, the function returns false
        // with neither timer armed.
        if (stream && stream->Start(error)) ++active;
    }
    m_activeCount = active;
    lock.unlock();
    if (active == 0) return false;
    {
        std::lock_guard step(m_fillStepMutex);
        // With m_fillPending false, a first fill step that finds nothing pending ends the run at
        // once by zeroing m_activeCount. Each timer callback re-arms itself.
        m_fillPending = false;
    }
    OnFillTimer();
    OnQueueTimer();
    return true;
}

// Example: with answers 1, 1 and -1 from three streams, taken is 2 and counted is 3, so the
// counter stays and the block is offered again. Streams that already hold it answer 1 again. In
// timing mode, once every counted stream has finished, the counter returns to m_loopStart.
bool CAudioStreamServices::FeedStreams(bool final) {
    // Tested before taking the lock, so a feed after StopStreams returns without waiting.
    if (m_stop) return false;
    std::lock_guard lock(m_mutex);
    int counted = 0, taken = 0, finished = 0;
    for (auto& stream : m_streams) {
        if (m_activeCount == 0 || !stream) continue;
        ++counted;
        const int answer = stream->FillBlock(m_blockCounter, final);
        if (answer == 1) ++taken;
        if (answer == 0) ++finished;
    }
    if (counted > 0 && taken == counted) {
        ++m_blockCounter;
    } else if (m_timingMode && counted > 0 && finished >= counted) {
        m_blockCounter = m_loopStart;
    }
    return m_activeCount > 0;
}

void CAudioStreamServices::StopStreams() {
    // The count and the stop flag are set before cancelling, so a running callback does not
    // re-arm. Streams are then stopped under m_mutex, so no FillBlock runs at the same time.
    m_activeCount = 0;
    m_stop = true;
    CancelTimers();
    std::lock_guard lock(m_mutex);
    for (auto& stream : m_streams) {
        if (stream) stream->Stop();
    }
}

void CAudioStreamServices::CancelTimers() {
    {
        std::lock_guard lock(m_timerMutex);
        m_fillTimer = 0;
        m_queueTimer = 0;
    }
    // With the stop flag set no callback re-arms; CancelOwner waits for one
    // that is running, so nothing here is used by the timer thread afterwards.
    if (m_env.timers) m_env.timers->CancelOwner(this);
}

void CAudioStreamServices::ArmFillTimer(int ms) {
    std::lock_guard lock(m_timerMutex);
    // m_stop is set before CancelTimers takes this mutex, so an arm that races a cancel sees the
    // flag and does nothing.
    if (m_stop || !m_env.timers) return;
    m_fillTimer = m_env.timers->Arm(milliseconds(ms), [this] { OnFillTimer(); }, this);
}

void CAudioStreamServices::ArmQueueTimer(int ms) {
    std::lock_guard lock(m_timerMutex);
    if (m_stop || !m_env.timers) return;
    m_queueTimer = m_env.timers->Arm(milliseconds(ms), [this] { OnQueueTimer(); }, this);
}

void CAudioStreamServices::OnFillTimer() {
    std::lock_guard step(m_fillStepMutex);
    if (m_stop) return;
    int pending = 0;
    int lastDuration = 0;
    // The notes that began to sound since the last step, of every stream,
    // go to the program in the order they sound: a step that comes late
    // (a busy machine) retires many at once, and stream by stream a part's
    // later notes would reach the highlight before another part's earlier
    // ones (the pipes' first note before the drums' roll-in).
    std::vector<std::pair<const CAudioStream*, CAudioStream::ProgressNotice>> notices;
    std::vector<CAudioStream::ProgressNotice> retired;
    for (auto& stream : m_streams) {
        if (!stream) continue;
        retired.clear();
        // lastDuration is shared across streams, so it ends up holding whatever the last stream
        // that wrote it set.
        if (stream->ServiceProgress(lastDuration, retired) > 0) ++pending;
        for (const auto& notice : retired) notices.emplace_back(stream.get(), notice);
    }
    // Final notices sort after all others, and the rest sort by ascending seconds. The stable sort
    // keeps stream order for equal times.
    std::stable_sort(notices.begin(), notices.end(), [](const auto& a, const auto& b) {
        return a.second.final != b.second.final ? b.second.final : a.second.seconds < b.second.seconds;
    });
    for (const auto& [stream, notice] : notices) stream->PostProgress(notice);
    // While any stream has notes pending, the step polls every kFillPeriodMs. When pending first
    // drops to zero, it runs one more step after lastDuration plus 100 ms. A step that still finds
    // nothing pending zeroes m_activeCount, which stops the queue timer from re-arming.
    if (pending > 0) {
        m_fillPending = true;
        ArmFillTimer(kFillPeriodMs);
    } else if (m_fillPending) {
        m_fillPending = false;
        ArmFillTimer(lastDuration + 100);
    } else {
        m_activeCount = 0;
    }
}

void CAudioStreamServices::OnQueueTimer() {
    std::lock_guard step(m_queueStepMutex);
    if (m_stop) return;
    for (auto& stream : m_streams) {
        if (stream) stream->QueueBuffers();
    }
    if (m_activeCount != 0) ArmQueueTimer(kQueuePeriodMs);
}

CBeatBlock* CAudioStreamServices::GetBeatBlock(int voice, int blockIndex) const {
    CAudioStream* stream = GetStream(VoiceStreamIndex(voice));
    if (!stream) return nullptr;
    // A negative blockIndex selects the newest block.
    return blockIndex < 0 ? stream->GetNewestBlock() : stream->GetBlock(blockIndex);
}

void CAudioStreamServices::SetTempoFactor(float factor) {
    m_tempoFactor = factor;
    // Grace notes scale with tempo only when m_graceFollowsTempo is set; otherwise the divisor
    // stays 1.
    m_graceDivisor = m_graceFollowsTempo ? factor : 1.0f;
}

void CAudioStreamServices::SetExpression(int gracing, int pointing, int beating, int beatMask) {
    m_gracing = gracing;
    m_pointing = pointing;
    m_beating = beating;
    m_beatMask = beatMask;
}

int CAudioStreamServices::GetBlockDuration(int n) const {
    std::lock_guard lock(m_durationMutex);
    // An index out of range reads as 0 ms.
    return n >= 0 && n < static_cast<int>(m_blockDurations.size()) ? m_blockDurations[static_cast<std::size_t>(n)] : 0;
}

void CAudioStreamServices::SetBlockDuration(int n, int ms) {
    if (n < 0) return;
    std::lock_guard lock(m_durationMutex);
    // Growing the vector fills the gaps with 0 ms.
    if (static_cast<int>(m_blockDurations.size()) <= n) m_blockDurations.resize(static_cast<std::size_t>(n) + 1);
    m_blockDurations[static_cast<std::size_t>(n)] = ms;
}

void CAudioStreamServices::SetCapture(bool flag, const WaveCapturePath& path) {
    m_capture = flag;
    m_capturePath = path;
}

void CAudioStreamServices::SetMelodyVolume(int value) {
    // With no streams the value is not stored, so a later call with the same value still applies
    // it. Only voice 0's stream takes the melody volume.
    if (value == m_melodyVolume || m_streams.empty()) return;
    m_melodyVolume = value;
    if (CAudioStream* first = GetStream(VoiceStreamIndex(0))) first->SetVolume(value);
}

void CAudioStreamServices::SetDronesVolume(int value) {
    if (value == m_dronesVolume) return;
    m_dronesVolume = value;
    for (auto& stream : m_streams) {
        if (stream) stream->SetDronesVolume(value);
    }
}

void CAudioStreamServices::SetSecondsVolume(int value) {
    if (value == m_secondsVolume || m_streams.empty()) return;
    m_secondsVolume = value;
    for (int i = 0; i < GetStreamCount(); ++i) {
        // Every stream except voice 0's takes the seconds volume.
        if (i == VoiceStreamIndex(0)) continue;
        if (CAudioStream* stream = GetStream(i)) stream->SetVolume(value);
    }
}

void CAudioStreamServices::SetMasterVolume(int value) {
    if (value == m_masterVolume || m_streams.empty()) return;
    m_masterVolume = value;
    // Example: 50 gives 50*65535/100 = 32767. Multiplying by 0x10001 copies it into both 16-bit
    // halves (0x7FFF7FFF), and only stream 0 receives it.
    const auto level = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value * 65535 / 100));
    if (CAudioStream* first = GetStream(0)) first->SetMasterVolume(level * 0x10001u);
}

}  // namespace vantra
