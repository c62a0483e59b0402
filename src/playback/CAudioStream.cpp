/*
 * Turns one voice's beat blocks into sound in a streaming ring buffer and reports which note is
 * being heard. Open loads the sample, sizes the ring and creates the output device, plus a second
 * device for drones when a pipe sample needs one; Start opens them. For each block the service
 * calls FillBlock. ComputeBlockLength sets each note's duration and byte length from tempo,
 * expression, the lead part's timing or an even spread over one beat. TakeBlock then writes the
 * notes through WriteEntry and WriteToRing, keeping a Progress when the ring lacks room so a later
 * call resumes mid-note. Each note gets a pending entry stamped with its start byte, and
 * ServiceProgress retires it as playback passes that byte.
 */
#include "playback/CAudioStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/MessageBus.h"
#include "platform/UiServices.h"
#include "playback/CAudioStreamServices.h"
#include "playback/LeadTiming.h"
#include "playback/PlaybackEnvironment.h"
#include "playback/PlaybackProgress.h"
#include "playback/SampleLibraryLayout.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

// The block being written when it did not fit the ring at once: the entry
// reached and the bytes of that entry already written.
struct CAudioStream::Progress {
    int block = -1;
    std::size_t entry = 0;
    // offset counts bytes of the current entry only. ContinueBlock resets it to 0 for each new
    // entry, and WriteEntry treats 0 as an entry's start.
    int offset = 0;
};

namespace {

// Bits of a note's m_flags. The first two make NoteDuration call ApplyExpression; the third keeps
// a gracenote's length unscaled.
constexpr std::uint32_t kFlagPointing = 0x40;
constexpr std::uint32_t kFlagBeating = 0x80;
constexpr std::uint32_t kFlagKeepGraceLength = 0x10;

// Milliseconds per beat are 60000 / (tempo × factor), so tempo 80 with factor 1 gives 750 ms. A
// tempo below 1 counts as 1, and a factor of 0 or less counts as 1.
int BeatMs(int tempo, float factor) {
    const double beat = static_cast<double>(std::max(tempo, 1)) * (factor > 0 ? factor : 1.0f);
    return static_cast<int>(60000.0 / beat);
}



}  // namespace

CAudioStream::CAudioStream(CAudioStreamServices& service, const PlaybackEnvironment& environment)
    : m_service(service), m_env(environment) {}

CAudioStream::~CAudioStream() {
    if (m_device) m_device->Stop();
    if (m_drones) m_drones->Stop();
}

// With a metronome stream, stream 0 is it. The metronome gets no drones and no final progress
// notice, and rewinds its sample block after each entry.
bool CAudioStream::IsMetronomeStream() const { return m_service.HasMetronomeStream() && m_streamIndex == 0; }

// n = -1 is answered by m_samples.GetLast() and never loads anything. Any other number is loaded
// from the sample library once and then served from the cache. A failed load returns null with the
// loader's text in error.
CSample* CAudioStream::GetSample(int n, std::string* error) {
    if (n == -1) return m_samples.GetLast();
    if (CSample* loaded = m_samples.GetAt(n)) return loaded;
    auto sample = std::make_unique<CSample>(n);
    std::string text;
    int count = 0;
    if (!sample->Load(m_env.sampleLibrary, n, text, count)) {
        if (error) *error = text;
        return nullptr;
    }
    return m_samples.SetAt(n, std::move(sample));
}

bool CAudioStream::Open(int sampleNumber, int streamIndex, std::string& error) {
    m_streamIndex = streamIndex;
    // The service's tempo is the starting value; ComputeBlockLength may change it block by block.
    m_tempo = m_service.GetTempo();
    CSample* sample = GetSample(sampleNumber, &error);
    if (!sample) return false;
    m_format = sample->GetFormat();
    sample->RewindBlocks();
    const int beat = BeatMs(m_tempo, m_service.GetTempoFactor());
    // The ring is either a fixed length or five beats, in bytes. For example, a 750 ms beat gives
    // 3750 ms, which at 88200 bytes per second is 330750 bytes.
    m_ringLength = MsToBytes(m_service.GetFixedRingLength() ? kFixedRingMs : 5 * beat);
    m_cursor = 0;
    m_bytesWritten = 0;
    // The descriptor points at the member m_format, so both devices read this stream's format
    // through it.
    m_desc = WaveStreamDesc{24, kDescFlags, static_cast<std::uint32_t>(m_ringLength), 0, m_env.outputDevice, &m_format};
    auto output = m_env.makeOutput ? m_env.makeOutput() : nullptr;
    // Without a makeOutput factory, or when it returns null, no device is made and Open fails
    // below.
    if (output) m_device = std::make_unique<CWaveOutDevice>(&m_desc, CWaveOutDevice::kStreaming, std::move(output));
    // A second output is made for drones only for a pipe sample with a drone block, under a fixed
    // ring, and not for the metronome. Both devices share m_desc, so their rings are the same
    // length and m_cursor serves both.
    const bool wantsDrones = sample->GetKind() == SampleKind::Pipes && m_service.GetFixedRingLength() &&
                             sample->GetDroneBlockSize() > 0 && !IsMetronomeStream();
    // If the drone device cannot be made or created, the melody device is dropped too, so Open
    // fails as a whole.
    if (m_device && m_device->Create() && wantsDrones) {
        auto dronesOutput = m_env.makeOutput();
        if (dronesOutput) {
            m_drones = std::make_unique<CWaveOutDevice>(&m_desc, CWaveOutDevice::kStreaming, std::move(dronesOutput));
        }
        if (!m_drones || !m_drones->Create()) m_device.reset();
    }
    if (!m_device) {
        error = "ERROR: Unable to create sound buffer";
        // The user sees the message when a UI is present; the caller gets it in error either way.
        if (m_env.ui) m_env.ui->MessageBox(error, 0x30);
        return false;
    }
    m_currentSample = sample->GetNumber();
    return true;
}

bool CAudioStream::Start(std::string* error) {
    m_playing = true;
    if (!m_device || !m_device->Open(error)) return false;
    if (m_drones && !m_drones->Open(error)) return false;
    std::lock_guard lock(m_pendingMutex);
    // Cleared under m_pendingMutex, the lock ServiceProgress holds while it reads and sets
    // m_lastView. The first notice after a start therefore names no previous view.
    m_lastView = nullptr;
    return true;
}

void CAudioStream::Stop() {
    m_playing = false;
    // The counters go back to 0 first so that each device's play position is set to the same
    // cursor, and writing restarts at the ring's start.
    m_bytesWritten = 0;
    m_cursor = 0;
    for (CWaveOutDevice* device : {m_device.get(), m_drones.get()}) {
        if (!device) continue;
        device->Reset();
        device->SetPlayPosition(m_cursor);
        device->Stop();
    }
    std::unique_lock lock(m_pendingMutex);
    m_pending.clear();
    // The view and flag are read under the lock, but the clearing notice is posted only after the
    // lock is released.
    const bool clear = m_notified && m_lastView;
    CVantraView* view = m_lastView;
    m_notified = false;
    lock.unlock();
    // A notice with no note, naming the same view as current and previous, clears the last
    // highlight.
    if (clear) PostProgress({0.0, view, view, nullptr, false});
}

void CAudioStream::QueueBuffers() {
    if (m_device) m_device->QueueNextBuffer();
    if (m_drones) m_drones->QueueNextBuffer();
}

void CAudioStream::SetVolume(int percent) {
    if (m_device) m_device->SetVolumeFactor(percent);
}

void CAudioStream::SetDronesVolume(int percent) {
    if (m_drones) m_drones->SetVolumeFactor(percent);
}

void CAudioStream::SetMasterVolume(std::uint32_t volume) {
    if (m_device) m_device->SetVolume(volume);
}

void CAudioStream::SetCapture(bool flag, const WaveCapturePath& path) {
    const std::string index = std::to_string(m_streamIndex);
    // Each stream captures to its own files: the melody's name carries the stream index, and the
    // drones' name carries the index followed by "_drones".
    if (m_device) m_device->StartCapture(flag, path.For(index));
    if (m_drones) m_drones->StartCapture(flag, path.For(index + "_drones"));
}

std::vector<std::filesystem::path> CAudioStream::CaptureFiles() const {
    std::vector<std::filesystem::path> files;
    for (const CWaveOutDevice* device : {m_device.get(), m_drones.get()}) {
        if (device && !device->CaptureFile().empty()) files.push_back(device->CaptureFile());
    }
    return files;
}

std::string CAudioStream::TakeCaptureErrors() {
    std::string errors;
    for (CWaveOutDevice* device : {m_device.get(), m_drones.get()}) {
        if (!device) continue;
        const std::string error = device->TakeCaptureError();
        // The errors of the two devices are joined with a newline.
        if (!error.empty()) errors += (errors.empty() ? "" : "\n") + error;
    }
    return errors;
}

void CAudioStream::AddBlock(int index, std::unique_ptr<CBeatBlock> block) {
    // A negative index is ignored. A null block only grows the list with empty slots up to index,
    // never replacing a slot already there. A real block grows the list if needed, replaces
    // whatever was at index and becomes m_newestBlock.
    if (index < 0) return;
    if (!block) {
        while (static_cast<int>(m_blocks.size()) <= index) m_blocks.emplace_back();
        return;
    }
    if (static_cast<int>(m_blocks.size()) <= index) m_blocks.resize(static_cast<std::size_t>(index) + 1);
    m_newestBlock = block.get();
    m_blocks[static_cast<std::size_t>(index)] = std::move(block);
}

CBeatBlock* CAudioStream::GetBlock(int index) const {
    if (index < 0 || index >= static_cast<int>(m_blocks.size())) return nullptr;
    return m_blocks[static_cast<std::size_t>(index)].get();
}

// One past the last filled slot, so trailing empty slots do not count, and 0 when every slot is
// empty. For example, [A, empty, B, empty] gives 3.
int CAudioStream::GetBlockEnd() const {
    for (auto i = m_blocks.size(); i > 0; --i) {
        if (m_blocks[i - 1]) return static_cast<int>(i);
    }
    return 0;
}

int CAudioStream::GetPendingCount() const {
    std::lock_guard lock(m_pendingMutex);
    return static_cast<int>(m_pending.size());
}

// Bytes at the format's average rate, rounded by adding the remainder modulo blockAlign. For
// example, 5 ms at 88200 bytes per second is 441, and with blockAlign 2 this becomes 442.
int CAudioStream::MsToBytes(int ms) const {
    const std::uint32_t b = static_cast<std::uint32_t>(m_format.avgBytesPerSec) * static_cast<std::uint32_t>(ms) / 1000u;
    const std::uint32_t align = std::max<std::uint32_t>(1, m_format.blockAlign);
    return static_cast<int>(b + b % align);
}

// At most the ring length less one frame can be used, because GetFreeSpace always keeps one frame
// back.
int CAudioStream::RingCapacity() const { return m_ringLength - std::max<int>(1, m_format.blockAlign); }

// Free bytes after the cursor, less one frame, so the ring never fills up
// completely: a full ring would look exactly like an empty one.
// The room both rings have: the drones are written beside the melody, byte
// for byte, and may lag behind it by a few buffers; a piece written where
// only the melody's ring had room was lost to the drones.
int CAudioStream::GetFreeSpace(int wanted) const {
    if (!m_device) return 0;
    const int align = std::max<int>(1, m_format.blockAlign);
    int free = m_ringLength;
    for (const CWaveOutDevice* device : {m_device.get(), m_drones.get()}) {
        if (!device) continue;
        int play = 0;
        device->GetPositions(&play, nullptr);
        // When the play position is ahead of the cursor, the room is the gap between them;
        // otherwise it wraps past the ring's end. For example, ring 1000, blockAlign 2, cursor 800
        // and play 300 give 1000 − 800 + 300 − 2 = 498. The smaller of the two devices' rooms
        // wins.
        free = std::min(free, m_cursor < play ? play - m_cursor - align : m_ringLength - m_cursor + play - align);
    }
    // Room smaller than wanted gives 0, not the partial amount, so the caller writes all it needs
    // or waits. A wanted value of 1 accepts any room.
    return free < std::abs(wanted) ? 0 : free;
}

// Returns 1 when block n is written (or already was), -1 when it must wait for room, and 0 when
// the stream has reached its end.
int CAudioStream::FillBlock(int n, bool final) {
    m_final = final;
    m_finalSeen = final;
    // A block written in parts is finished first, even when the service has
    // moved on (it does after block 0 whatever the streams answer).
    const bool resuming = static_cast<bool>(m_progress);
    // A block already written reports done at once, unless an earlier block is still being written
    // in parts.
    if (n <= m_lastBlock && !resuming) return 1;
    // m_busy keeps a second, overlapping call from writing; that caller is answered 1 without
    // writing.
    if (m_busy.exchange(true)) return 1;
    int result = 0;
    if (resuming) {
        const int block = m_progress->block;
        const int budget = GetFreeSpace(1);
        const bool finished = budget > 0 && ContinueBlock(budget);
        if (finished) m_lastBlock = block;
        // If the resumed block was not n, block n is still unwritten. The caller gets -1 and asks
        // again, and the next call starts n afresh.
        result = finished && block == n ? 1 : -1;
    } else {
        result = TakeBlock(n, ComputeBlockLength(n));
    }
    m_busy = false;
    // m_finished becomes true only on the end answer 0. ServiceProgress uses it to decide whether
    // the stream still counts as sounding.
    m_finished = result == 0;
    return result;
}

int CAudioStream::TakeBlock(int n, int need) {
    // A beat longer than the whole ring is written in parts as room appears.
    const bool tooLong = need > RingCapacity();
    // need is -1 at the end and another negative value for an empty block of -need bytes of
    // silence. Otherwise need is the bytes of notes to write.
    const int free = GetFreeSpace(tooLong ? 1 : need);
    if (free == 0) return -1;
    // At the end, the byte count where the music stops is recorded once. The free part of the ring
    // is filled with silence only on the first end call, since m_lastBlock then becomes -1.
    if (need == -1 || m_final) {
        if (!m_finished) m_musicEnd = m_bytesWritten;
        if (m_lastBlock != -1) WriteSilence(free);
        m_lastBlock = -1;
        return 0;
    }
    if (need < 0) {
        // An empty block is written as silence, unless timing mode is on and n is at or past the
        // service's block count. In that case it ends the stream like the end marker.
        if (!m_service.GetTimingMode() || n < m_service.GetBlockCount()) {
            const bool written = WriteSilence(-need);
            m_lastBlock = n;
            return written ? 1 : 0;
        }
        m_lastBlock = -1;
        return 0;
    }
    // A fresh Progress starts at entry 0 and offset 0. The budget is need, or all the free room
    // when the block is longer than the ring and will be finished by later FillBlock calls.
    m_progress = std::make_unique<Progress>();
    m_progress->block = n;
    // A false result leaves m_progress set, so the next FillBlock resumes this block instead of
    // starting another.
    if (!ContinueBlock(tooLong ? free : need)) return -1;
    m_lastBlock = n;
    return 1;
}

// Writes the entries of the block in progress until budget bytes are used;
// true when the block is complete (the progress is then dropped).
bool CAudioStream::ContinueBlock(int budget) {
    // A slot emptied in the meantime, as MergeLoopPickup does, counts as a complete block.
    CBeatBlock* block = GetBlock(m_progress->block);
    if (!block) {
        m_progress.reset();
        return true;
    }
    const auto& entries = block->Entries();
    // budget is passed by reference and shrinks entry by entry, so one budget covers as many whole
    // or partial entries as fit.
    while (m_progress->entry < entries.size()) {
        CNoteBeat& entry = *entries[m_progress->entry];
        if (!WriteEntry(entry, budget)) return false;
        ++m_progress->entry;
        m_progress->offset = 0;
    }
    m_progress.reset();
    return true;
}

void CAudioStream::StartEntry(const CNoteBeat& entry) {
    std::lock_guard lock(m_pendingMutex);
    // The entry is stamped with its block and with the byte count where it begins. ServiceProgress
    // retires it once the device has played past that byte.
    m_pending.push_back(std::make_unique<CNoteBeat>(entry, m_progress->block, m_bytesWritten));
}

// Writes what budget allows of one entry; false when the entry is not
// complete yet (budget used up).
bool CAudioStream::WriteEntry(CNoteBeat& entry, int& budget) {
    // An entry with no note, or whose note has duration 0, writes nothing and uses no budget.
    // FinishEntry zeroes a one-shot note's duration, so later passes skip it.
    if (!entry.m_note || entry.m_note->m_duration == 0) return true;
    const int total = entry.m_byteLength;
    // With no budget left, an unfinished entry waits for the next call.
    if (budget <= 0 && m_progress->offset < total) return false;
    CSample* sample = GetSample(entry.m_sample);
    // Offset 0 is the entry's first piece, so the pending entry and the current sample are set
    // once per entry, not once per piece.
    if (m_progress->offset == 0) {
        if (sample) m_currentSample = sample->GetNumber();
        StartEntry(entry);
    }
    const int bytes = std::min(total - m_progress->offset, budget);
    bool written = true;
    if (!sample) {
        written = WriteSilence(bytes);
    } else if (sample->GetKind() == SampleKind::Drums) {
        written = WriteDrums(entry, *sample, bytes);
    } else {
        // The note's vertical position for this sample kind picks the sample block. A position
        // with no block falls back to the silence block.
        CSampleBlock* block = sample->GetBlock(entry.m_note->GetVerticalPosition(static_cast<int>(sample->GetKind())));
        if (!block) block = sample->GetBlock(mpl::kSilenceBlock);
        // Moving to another block rewinds the one left behind, so a later note on it starts from
        // the top. The same block used twice in a row carries on where it stopped.
        if (block != m_lastSampleBlock && m_lastSampleBlock) m_lastSampleBlock->SetReadOffset(0);
        m_lastSampleBlock = block;
        written = sample->GetKind() == SampleKind::Pipes ? WritePipes(entry, *sample, block, bytes)
                                                         : WriteOther(entry, block, bytes);
    }
    if (!written) return true;  // the ring refused: the rest of the entry is dropped, never the stream
    m_progress->offset += bytes;
    budget -= bytes;
    if (m_progress->offset < total) return false;
    return sample ? FinishEntry(entry, *sample) : true;
}

bool CAudioStream::FinishEntry(CNoteBeat& entry, CSample& sample) {
    // The metronome rewinds its block after every entry, so each click starts from its beginning.
    // A drum sample rewinds all its blocks for the next stroke.
    if (IsMetronomeStream() && m_lastSampleBlock) m_lastSampleBlock->SetReadOffset(0);
    if (sample.GetKind() == SampleKind::Drums) sample.RewindBlocks();
    // A one-shot note plays once: zeroing its duration makes later passes over the block skip it.
    if (entry.m_oneShot) entry.m_note->m_duration = 0;
    return true;
}

bool CAudioStream::WritePipes(CNoteBeat& entry, CSample& sample, CSampleBlock* block, int bytes) {
    // The melody is written first. If its ring refuses, nothing advances and the drones are not
    // written, so both rings stay at the same cursor.
    if (!WriteToRing(*m_device, block, bytes, false)) return false;
    if (m_drones) {
        const CNote& note = *entry.m_note;
        const bool silentRest = note.IsInvisible() && note.IsRest();
        // The drones play their block under every note except an invisible rest, which silences
        // them. They also play silence when the sample has no drone block.
        CSampleBlock* drone = sample.GetDroneBlock() && !silentRest ? sample.GetDroneBlock()
                                                                      : sample.GetBlock(mpl::kSilenceBlock);
        // The drones' result is not checked: m_cursor advances by the same bytes for both rings
        // either way.
        WriteToRing(*m_drones, drone, bytes, false);
    }
    Advance(bytes);
    return true;
}

// A drum stroke starts from its beginning; a stroke longer than the note is
// cut to the note (mixed), a shorter one is followed by silence, or for a
// roll by the roll block.
bool CAudioStream::WriteDrums(CNoteBeat& entry, CSample& sample, int bytes) {
    const CNote& note = *entry.m_note;
    CSampleBlock* block = sample.GetBlock(note.GetVerticalPosition(static_cast<int>(SampleKind::Drums)));
    if (!block) block = sample.GetBlock(mpl::kSilenceBlock);
    const int n = entry.m_byteLength;
    const int length = block->GetLength();
    int m = std::min(n, length);
    CSampleBlock* follow = sample.GetBlock(mpl::kSilenceBlock);
    if (note.HasTremolo()) {
        CSampleBlock* roll = sample.GetBlock(mpl::kTremoloBlock);
        if (roll) follow = roll;
        if (note.GetAccent() == 0 && roll) {
            block = roll;
            m = n;
        }
    }
    const int offset = m_progress->offset;
    // For a 3000-byte stroke under a 5000-byte note, m equals the stroke length. The note's first
    // 3000 bytes come from the stroke and the last 2000 from the follow block. For a 5000-byte
    // stroke under a 3000-byte note, m is 3000, so the stroke is mixed in and cut off at the
    // note's end.
    if (length != m) {
        // The read offset follows the entry's offset, so a note written in several pieces
        // continues inside the stroke.
        block->SetReadOffset(offset % std::max(1, block->GetLength()));
        if (!WriteToRing(*m_device, block, bytes, true)) return false;
    } else {
        const int fromBlock = std::clamp(m - offset, 0, bytes);
        if (fromBlock > 0 && !WriteToRing(*m_device, block, fromBlock, false)) return false;
        if (bytes > fromBlock && !WriteToRing(*m_device, follow, bytes - fromBlock, false)) return false;
    }
    // Drums have no drone sound; the drones get silence of the same length to stay in step.
    SilenceDrones(bytes);
    Advance(bytes);
    return true;
}

// The drones keep step with the voice byte for byte: where it plays a sample
// without drones (a drum stroke, another instrument) they are silent.
void CAudioStream::SilenceDrones(int bytes) {
    if (m_drones) WriteToRing(*m_drones, nullptr, bytes, false);
}

bool CAudioStream::WriteOther(CNoteBeat& entry, CSampleBlock* block, int bytes) {
    int gap = 0;
    // A slur start opens with up to 5 ms from the silence block of the sample GetSample(-1)
    // returns, written only on the entry's first piece. The gap comes out of the piece's bytes, so
    // the entry's total length is unchanged.
    if (entry.m_note->IsSlurStart() && m_progress->offset == 0) {
        CSample* current = GetSample(-1);
        gap = std::min(bytes, MsToBytes(5));
        if (gap > 0 && !WriteToRing(*m_device, current ? current->GetBlock(mpl::kSilenceBlock) : nullptr, gap, false))
            return false;
        SilenceDrones(gap);
        Advance(gap);
    }
    if (bytes > gap && !WriteToRing(*m_device, block, bytes - gap, false)) return false;
    SilenceDrones(bytes - gap);
    Advance(bytes - gap);
    return true;
}

bool CAudioStream::WriteToRing(CWaveOutDevice& device, CSampleBlock* block, int bytes, bool mix) {
    if (bytes <= 0) return true;
    unsigned char *r1, *r2;
    int l1, l2;
    // Lock can return two regions because the span may wrap past the ring's end; l1 and l2
    // together cover the requested bytes.
    if (device.Lock(0, bytes, &r1, &l1, &r2, &l2) != kRingOk) return false;
    if (!block) {
        std::memset(r1, m_format.SilenceByte(), static_cast<std::size_t>(l1));
        if (r2) std::memset(r2, m_format.SilenceByte(), static_cast<std::size_t>(l2));
    } else if (mix) {
        // The second region continues in the block at start + l1, wrapping at the block's length,
        // and the read offset is then put back to start. For example, length 1000, start 900 and
        // l1 300 make the second region begin at 200.
        const int start = block->GetReadOffset();
        block->Mix(r1, l1);
        if (r2) {
            block->SetReadOffset((start + l1) % std::max(1, block->GetLength()));
            block->Mix(r2, l2);
            block->SetReadOffset(start);
        }
    } else {
        // Read continues from the block's own read offset across both regions.
        block->Read(r1, l1);
        if (r2) block->Read(r2, l2);
    }
    return device.Unlock(r1, l1, r2, l2) == kRingOk;
}

bool CAudioStream::WriteSilence(int bytes) {
    if (!WriteToRing(*m_device, nullptr, bytes, false)) return false;
    if (m_drones) WriteToRing(*m_drones, nullptr, bytes, false);
    Advance(bytes);
    return true;
}

// m_cursor follows the devices' write position modulo the ring length. m_bytesWritten keeps
// counting and is the scale for pending start bytes and m_musicEnd.
void CAudioStream::Advance(int bytes) {
    m_bytesWritten += bytes;
    if (m_ringLength > 0) m_cursor = (m_cursor + bytes) % m_ringLength;
}

// --------------------------------------------------------------- progress

void CAudioStream::PostProgress(const ProgressNotice& progress) const {
    if (!m_env.bus || !m_env.guiThread) return;
    auto notice = std::make_unique<PlaybackProgress>();
    notice->view = progress.view;
    notice->previousView = progress.previous;
    notice->note = progress.note;
    notice->isFinal = progress.final;
    Message message;
    message.id = messages::UWM_PLAY_PROGRESS();
    message.payload = std::move(notice);
    m_env.bus->Post(*m_env.guiThread, std::move(message));
}

// Notices are not posted here; they are appended to notices for the caller. The return value
// counts pending entries plus one while the stream still sounds, or is 0 after a FillBlock call
// marked final.
int CAudioStream::ServiceProgress(int& lastDuration, std::vector<ProgressNotice>& notices) {
    const std::int64_t played = m_device ? m_device->GetPlayedBytes() : 0;
    // A stream still writing its blocks, or whose music has not all been
    // heard, counts as one more: a very long note can leave nothing pending
    // for a while. The drones play the music's length beside the melody and
    // may lag behind it by a few buffers: the music is heard once both have
    // played it (stopped before, a recording lost the drones' last buffers).
    const std::int64_t dronesPlayed = m_drones ? m_drones->GetPlayedBytes() : played;
    const bool sounding = !m_finished || std::min(played, dronesPlayed) < m_musicEnd;
    const double bytesPerSecond = std::max(1.0, static_cast<double>(m_format.avgBytesPerSec));
    std::lock_guard lock(m_pendingMutex);
    bool retired = false;
    // An entry retires once the played bytes pass its start, so the highlight moves as a note
    // begins. For example, with entries at 0 and 4410 and 4000 bytes played, only the first
    // retires.
    while (!m_pending.empty() && played > m_pending.front()->m_startByte) {
        auto entry = std::move(m_pending.front());
        m_pending.pop_front();
        lastDuration = entry->m_duration;
        retired = true;
        if (entry->m_view) {
            CVantraView* previous = m_lastView;
            m_lastView = entry->m_view;
            m_lastNote = entry->m_sourceNote;
            m_notified = true;
            // The time is the start byte divided by bytes per second; for example, 44100 / 88200
            // gives 0.5 s.
            notices.push_back({static_cast<double>(entry->m_startByte) / bytesPerSecond, entry->m_view, previous,
                               entry->m_sourceNote, false});
        }
    }
    // When nothing retired this round, nothing is pending and the stream is silent, one final
    // notice goes out for the last note. The note is then cleared so the notice is given only
    // once.
    if (!retired && !sounding && !IsMetronomeStream() && m_pending.empty() && m_lastNote) {
        const CNote* last = std::exchange(m_lastNote, nullptr);
        notices.push_back({static_cast<double>(played) / bytesPerSecond, m_lastView, m_lastView, last, true});
    }
    if (m_finalSeen) return 0;
    return static_cast<int>(m_pending.size()) + (sounding ? 1 : 0);
}

// -------------------------------------------------------------- durations

int CAudioStream::TempoOf(const CNoteBeat& entry, const CBeatBlock& block) const {
    // The tempo word holds two tempos. The low byte is used normally; the high byte is used on a
    // jump pass when the staff's tempo has a high byte. For example, word 0x5A78 gives 120
    // normally and 90 on such a pass, and a byte of 0 keeps the current tempo.
    const std::uint16_t word = block.GetTempoWord();
    const CStaff* staff = entry.m_note ? entry.m_note->GetStaff() : nullptr;
    const bool doubling = block.GetJumpPass() && staff && (staff->m_tempo >> 8) != 0;
    const int tempo = doubling ? word >> 8 : word & 0xFF;
    return tempo > 0 ? tempo : m_tempo;
}

// A note lasts playLength × 60 / (tempo × factor) ms; for example, playLength 1000 at tempo 120
// and factor 1 gives 500 ms. A gracenote ignores tempo and is playLength divided by the gracenote
// divisor.
int CAudioStream::NoteDuration(const CNoteBeat& entry, const CBeatBlock& block) {
    const CNote& note = *entry.m_note;
    float factor = m_service.GetTempoFactor();
    if (factor <= 0) factor = 1.0f;
    int d = 0;
    if (note.IsGraceNote()) {
        const float divisor = m_service.GetGraceNoteDivisor();
        d = static_cast<int>(note.m_playLength / (divisor > 0 ? divisor : 1.0f));
    } else {
        d = static_cast<int>(static_cast<float>(note.m_playLength) * 60.0f / (static_cast<float>(m_tempo) * factor));
    }
    if (note.m_flags & (kFlagPointing | kFlagBeating)) d = ApplyExpression(entry, block, d);
    return d;
}

// Gracing stretches gracenotes; beating lengthens emphasised beats; pointing
// moves time from the short note of a dotted pair to the long one.
int CAudioStream::ApplyExpression(const CNoteBeat& entry, const CBeatBlock& block, int d) const {
    const CNote& note = *entry.m_note;
    const CBar* bar = note.GetBar();
    const CStaff* staff = note.GetStaff();
    if (note.IsGraceNote()) {
        if ((staff && staff->IsDrumStaff()) || (note.m_flags & kFlagKeepGraceLength)) return d;
        // The bar's gracing is in tenths, so 10 means unchanged, and the service's gracing percent
        // is applied after it. For example, d = 40 with gracing 15 gives 60, and percent 120 then
        // gives 60 + 60 × 20 / 100 = 72.
        const int tenths = bar ? bar->m_gracing : 10;
        const int scaled = std::max(1, d * tenths / 10);
        return scaled + scaled * (m_service.GetGracingPercent() - 100) / 100;
    }
    // Both values are offsets from neutral: the bar value plus the service percent, less 100 for
    // pointing and less 150 for beating. A result of 0 means no change.
    const int pointing = (bar ? bar->m_pointing : 0) + m_service.GetPointingPercent() - 100;
    const int beatingWord = bar ? bar->m_beating : 0;
    const int beating = (beatingWord & 0xFF) + m_service.GetBeatingPercent() - 150;
    if (note.m_flags & kFlagBeating) {
        // The beat's bit is beat number + 7, taken modulo 32, so beat 1 tests bit 8. The mask
        // combines bits 8–11 of the bar's beating word with the service's beat mask.
        const int beatBit = 1 << ((block.GetBeatNumber() + 7) & 31);
        const int mask = (beatingWord & 0xF00) | m_service.GetBeatMask();
        // An emphasised beat grows by the beating percent; for example, 500 ms with beating 20
        // becomes 600 ms.
        if (mask && beating && (mask & beatBit)) d += d * beating / 100;
    }
    // With pointing 30, a dotted 300 ms note gains 300 × 2 × 30 / 300 = 60 ms. Its 100 ms partner
    // loses 100 × 2 × 30 / 100 = 60 ms, so a 3:1 pair keeps its total. The shortened note never
    // drops below 0.
    if ((note.m_flags & kFlagPointing) && pointing) {
        if (note.IsDotted()) {
            d += d * 2 * pointing / 300;
        } else {
            d = std::max(0, d - d * 2 * pointing / 100);
        }
    }
    return d;
}

int CAudioStream::ComputeBlockLength(int n) {
    // Block n counts only while another slot follows it. An n at or past size − 1 returns -1,
    // which means the end.
    if (n >= static_cast<int>(m_blocks.size()) - 1) return -1;
    CBeatBlock* block = GetBlock(n);
    const int lead = LeadBlockLength(n);
    // An empty slot returns a negative length: silence as long as the lead's block, or one beat.
    if (!block) return -(lead >= 0 ? lead : MsToBytes(BeatMs(m_tempo, m_service.GetTempoFactor())));
    // In timing mode, the last block is incomplete and the first block's length is known, so the
    // pickup is merged into it first.
    if (m_service.GetTimingMode() && n == static_cast<int>(m_blocks.size()) - 2 && m_firstBlockMs > 0 &&
        block->GetMissingLength() != 0) {
        MergeLoopPickup(n);
    }
    int total = 0, graceMs = 0, otherMs = 0;
    for (const auto& entry : block->Entries()) {
        if (!entry->m_note || entry->m_note->m_duration == 0) continue;
        const int tempo = TempoOf(*entry, *block);
        // A block tempo that differs becomes the stream's tempo and is passed to the service.
        // NoteDuration uses m_tempo, so the notes that follow are timed at the new tempo.
        if (tempo != m_tempo) {
            m_tempo = tempo;
            m_service.SetTempo(tempo);
        }
        // A duration set earlier, by NoteDuration or by the fitting in FollowLead or Spread, is
        // kept. MergeLoopPickup zeroes it to force a new calculation.
        if (entry->m_duration == 0) {
            entry->m_duration = NoteDuration(*entry, *block);
            entry->m_byteLength = MsToBytes(entry->m_duration);
        }
        total += entry->m_byteLength;
        (entry->m_note->IsGraceNote() ? graceMs : otherMs) += entry->m_duration;
    }
    // Parts played together keep together: every other stream's beat lasts
    // as long as the lead part's, which plays as it would alone.
    if (lead >= 0) return FollowLead(*block, n, lead);
    // With no lead but with spread switched on, the block is stretched to one beat.
    if (m_service.GetSpreadFlag()) return Spread(*block, n, graceMs, otherMs, BeatMs(m_tempo, m_service.GetTempoFactor()));
    return total;
}

// The length in this stream's bytes of block n of the lead part (voice 0),
// or -1 when this stream leads or the lead has no such block.
int CAudioStream::LeadBlockLength(int n) {
    // Measuring the lead's block also fixes the lead's own durations. When this stream is the
    // lead, or there is no lead, the -1 keeps this stream on its own timing.
    CAudioStream* lead = m_service.GetLeadStream();
    if (!lead || lead == this || !lead->GetBlock(n)) return -1;
    const int bytes = lead->ComputeBlockLength(n);
    if (bytes < 0) return -1;
    // Different rates convert through seconds and are truncated to whole frames. For example,
    // 44100 lead bytes at 88200 bytes per second is 0.5 s, which is 22050 bytes at 44100 bytes per
    // second.
    if (lead->m_format.avgBytesPerSec == m_format.avgBytesPerSec) return bytes;
    const double seconds = static_cast<double>(bytes) / std::max<std::uint32_t>(1, lead->m_format.avgBytesPerSec);
    const int own = static_cast<int>(seconds * m_format.avgBytesPerSec);
    return own - own % std::max<int>(1, m_format.blockAlign);
}

// Lays the block's notes out in the time of the lead's block n, `total`
// bytes: each note begins where the lead is at the same point of the beat.
int CAudioStream::FollowLead(CBeatBlock& block, int n, int total) {
    const CBeatBlock* leadBlock = m_service.GetLeadStream()->GetBlock(n);
    LeadTiming timing;
    // The lead's noteful entries give the play-length-to-bytes map of the beat. timing.Fit then
    // sets each of this block's pieces' bytes within total, aligned to blockAlign.
    for (const auto& entry : leadBlock->Entries()) {
        if (!entry->m_note || entry->m_note->m_duration == 0) continue;
        timing.Add(entry->m_note->IsGraceNote(), entry->m_note->m_playLength, entry->m_byteLength);
    }
    std::vector<CNoteBeat*> entries;
    std::vector<LeadTiming::Piece> pieces;
    for (const auto& entry : block.Entries()) {
        if (!entry->m_note || entry->m_note->m_duration == 0) continue;
        entries.push_back(entry.get());
        pieces.push_back({entry->m_note->IsGraceNote() != 0, entry->m_note->m_playLength, entry->m_byteLength});
    }
    // A block with no notes becomes silence as long as the lead's block, returned as a negative
    // length.
    if (entries.empty()) return -total;
    timing.Fit(pieces, total, std::max<int>(1, m_format.blockAlign));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        CNoteBeat& e = *entries[i];
        e.m_byteLength = pieces[i].bytes;
        e.m_duration = static_cast<int>(static_cast<std::int64_t>(pieces[i].bytes) * 1000 /
                                        std::max<std::uint32_t>(1, m_format.avgBytesPerSec));
        // A one-shot first entry stores its length in m_firstBlockMs, which Spread and the pickup
        // merge use for the last, incomplete block.
        if (e.m_oneShot && i == 0) m_firstBlockMs = e.m_duration;
    }
    return total;
}

// The beat before the loop start (a pickup) is folded into the last,
// incomplete beat, so a loop keeps its bar lengths.
void CAudioStream::MergeLoopPickup(int n) {
    // The pickup is the block just before the loop start, or block 0. Its notes, minus rests, move
    // to the end of the last block with durations zeroed so they are recomputed there. Its slot is
    // then emptied. A loop start of 0 becomes 1 so the loop skips that empty slot.
    int from = std::max(0, m_service.GetLoopStartBlock() - 1);
    CBeatBlock* pickup = GetBlock(from);
    CBeatBlock* last = GetBlock(n);
    if (!pickup || pickup == last) return;
    while (auto entry = pickup->RemoveFirst()) {
        entry->m_duration = 0;
        if (entry->m_note && entry->m_note->IsRest()) continue;
        last->AddNoteBeat(std::move(entry));
    }
    if (from == 0 && m_service.GetLoopStartBlock() < 1) m_service.SetLoopStartBlock(1);
    m_blocks[static_cast<std::size_t>(from)].reset();
}

// The block lasts `beat` milliseconds (under strict tempo exactly one beat),
// its notes scaled to fit, gracenotes and melody notes sharing it in
// proportion.
int CAudioStream::Spread(CBeatBlock& block, int n, int graceMs, int otherMs, int beat) {
    // The last real block is at size − 2, because slot size − 1 marks the end.
    const bool last = n == static_cast<int>(m_blocks.size()) - 2;
    const bool incomplete = block.GetMissingLength() != 0;
    // Without timing mode, the last incomplete block lasts its notes' own time; in timing mode it
    // lasts the first block's length once that is known. An incomplete block that does not fill
    // its expected length is scaled: a 600 ms beat with summed 1 of expected 2 lasts 300 ms.
    if (last && incomplete) {
        if (!m_service.GetTimingMode()) {
            beat = otherMs + graceMs;
        } else if (m_firstBlockMs > 0) {
            beat = m_firstBlockMs;
        }
    } else if (incomplete && block.GetSummedLength() > 0 && block.GetSummedLength() < block.GetExpectedLength()) {
        // A beat the notes do not fill (a pickup, a short bar) lasts the
        // part of a beat they take, at the strict tempo.
        beat = static_cast<int>(static_cast<std::int64_t>(beat) * block.GetSummedLength() / block.GetExpectedLength());
    }
    // The service's duration for block n is set only the first time.
    if (m_service.GetBlockDuration(n) == 0) m_service.SetBlockDuration(n, beat);
    const int sum = otherMs + graceMs;
    if (sum <= 0) return 0;
    // For example, beat 600 ms with graceMs 60 and otherMs 240 gives scale 2, a gracenote share of
    // 120 ms and a melody share of 480 ms.
    const double scale = static_cast<double>(beat) / sum;
    int graceShare = static_cast<int>(graceMs * scale + 0.5);
    int otherShare = beat - graceShare;
    int graceBytes = MsToBytes(graceShare);
    // The melody bytes are the whole beat's bytes less the grace bytes, so the two add up to
    // exactly MsToBytes(beat) despite rounding.
    int otherBytes = MsToBytes(beat) - graceBytes;
    std::vector<CNoteBeat*> graces, others;
    for (const auto& entry : block.Entries()) {
        if (!entry->m_note || entry->m_note->m_duration == 0) continue;
        (entry->m_note->IsGraceNote() ? graces : others).push_back(entry.get());
    }
    int total = 0;
    bool first = true;
    auto share = [&](std::vector<CNoteBeat*>& list, int& ms, int& bytes) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            CNoteBeat& e = *list[i];
            // The last note of each list takes what is left of the milliseconds and bytes,
            // absorbing the rounding. Earlier notes are scaled and rounded, with their bytes
            // capped at what remains.
            if (i + 1 == list.size()) {
                e.m_duration = ms;
                e.m_byteLength = bytes;
            } else {
                e.m_duration = static_cast<int>(e.m_duration * scale + 0.5);
                e.m_byteLength = std::min(bytes, MsToBytes(e.m_duration));
                ms -= e.m_duration;
                bytes -= e.m_byteLength;
            }
            if (e.m_oneShot && first) m_firstBlockMs = e.m_duration;
            first = false;
            total += e.m_byteLength;
        }
    };
    share(graces, graceShare, graceBytes);
    share(others, otherShare, otherBytes);
    return total;
}

}  // namespace vantra
