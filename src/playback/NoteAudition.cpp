/*
 * Sounds a single note through a sample block of its staff's instrument while it is edited. Play
 * works out the note's length in milliseconds from its tempo and play length, or from the
 * gracenote table, then converts that to whole sample frames. It reads that many bytes from the
 * block and queues them on an output. The output is reopened only when the wave format changes.
 * Loaded samples are cached per instrument until the sample library changes.
 */
#include "playback/NoteAudition.h"

#include <algorithm>

#include "playback/SampleLibraryLayout.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

constexpr int kSymbolPitch = 255;
constexpr int kDefaultTempo = 80;
constexpr int kDefaultTicksPerBeat = 16;

// A zero low byte of the tempo word means unset: the bar's tempo is used, then the staff's, then
// 80.
int TempoOf(const CBar* bar) {
    if (bar && (bar->m_tempo & 0xFF)) return bar->m_tempo & 0xFF;
    const CStaff* staff = bar ? bar->GetStaff() : nullptr;
    return staff && (staff->m_tempo & 0xFF) ? staff->m_tempo & 0xFF : kDefaultTempo;
}

// The note's play length in thousandths of a beat, as the layout sets it,
// or from its ticks when it was never laid out.
int PlayLength(const CNote& note) {
    // A manually set play length is kept even when it is zero.
    if (note.m_playLength != 0 || (note.m_flags & CNote::kFlagManualPlayLength)) return note.m_playLength;
    const CBar* bar = note.GetBar();
    const int perBeat = bar && bar->m_ticksPerBeat > 0 ? bar->m_ticksPerBeat : kDefaultTicksPerBeat;
    // 8 ticks at 16 per beat give 500 thousandths.
    return note.m_duration * 1000 / perBeat;
}

}  // namespace

NoteAudition::~NoteAudition() { Stop(); }

int NoteAudition::SoundMilliseconds(const CNote& note, int tempo, const GraceTable& graceTable) {
    if (note.IsGraceNote()) {
        if (note.m_pitch == kSymbolPitch) return 0;
        // The table has shapes 0 to 14; anything beyond plays the default.
        const std::size_t shape = note.m_shape < graceTable.size() ? note.m_shape : 0;
        // A negative table entry sounds as nothing.
        return std::max(0, graceTable[shape]);
    }
    // 500 thousandths at tempo 80 give 500 × 60 / 80 = 375 ms, which is half of a 750 ms beat.
    return tempo > 0 ? PlayLength(note) * 60 / tempo : 0;
}

bool NoteAudition::Play(const CNote& note, const GraceTable& graceTable, std::string* error) {
    const CBar* bar = note.GetBar();
    const CStaff* staff = bar ? bar->GetStaff() : nullptr;
    if (!staff) return true;
    CSample* sample = SampleFor(staff->GetInstrument(), error);
    if (!sample) return false;
    const WaveFormat& format = sample->GetFormat();
    const int ms = SoundMilliseconds(note, TempoOf(bar), graceTable);
    const int kind = static_cast<int>(sample->GetKind());
    // The vertical position is clamped into 0 to mpl::kSilenceBlock before the block is looked up.
    CSampleBlock* block = sample->GetBlock(std::clamp(note.GetVerticalPosition(kind), 0, mpl::kSilenceBlock));
    if (ms <= 0 || !block) return true;
    const int align = std::max<int>(1, format.blockAlign);
    // The 64-bit product keeps large rates from overflowing: 88200 bytes/s × 375 ms / 1000 =
    // 33075, and the next line rounds that down to 33072 for a 4-byte alignment.
    int bytes = static_cast<int>(static_cast<long long>(format.avgBytesPerSec) * ms / 1000);
    bytes -= bytes % align;
    if (sample->GetKind() == SampleKind::Drums) {
        // A drum stroke plays once; a pipe note loops its block.
        block->SetReadOffset(0);
        // A drum stroke reads from the block's start and is capped at its length.
        bytes = std::min(bytes, block->GetLength());
    }
    if (bytes <= 0) return true;
    // The output is opened only once there are bytes to queue.
    if (!OpenFor(format, error)) return false;
    std::vector<unsigned char> data(static_cast<std::size_t>(bytes));
    block->Read(data.data(), bytes);
    m_output->Queue(++m_tag, std::move(data));
    return true;
}

CSample* NoteAudition::SampleFor(int instrument, std::string* error) {
    auto found = m_samples.find(instrument);
    if (found != m_samples.end()) return found->second.get();
    auto sample = std::make_unique<CSample>(instrument);
    std::string why;
    int count = 0;
    // A failed load is not cached, so the next call loads again.
    if (!sample->Load(m_setup.sampleLibrary, instrument, why, count)) {
        if (error) *error = "Error opening sound sample file.\n" + m_setup.sampleLibrary.string() + "\n" + why;
        return nullptr;
    }
    sample->RewindBlocks();
    return m_samples.emplace(instrument, std::move(sample)).first->second.get();
}

bool NoteAudition::OpenFor(const WaveFormat& format, std::string* error) {
    // Only the rate, channel count and sample width are compared; a match reuses the open output.
    if (m_output && m_output->IsOpen() && m_format.samplesPerSec == format.samplesPerSec &&
        m_format.channels == format.channels && m_format.bitsPerSample == format.bitsPerSample) {
        return true;
    }
    // A different format closes the current output, cutting off anything still queued.
    Stop();
    if (!m_setup.makeOutput) return false;
    m_output = m_setup.makeOutput();
    if (!m_output || !m_output->Open(m_setup.outputDevice, format, [](AudioOutput::Done) {}, error)) {
        m_output.reset();
        return false;
    }
    m_format = format;
    return true;
}

void NoteAudition::Stop() {
    if (m_output) m_output->Close();
    m_output.reset();
}

void NoteAudition::SetSampleLibrary(const std::filesystem::path& path) {
    // The same path keeps the cached samples; a new one drops them all and closes the output.
    if (path == m_setup.sampleLibrary) return;
    Stop();
    m_samples.clear();
    m_setup.sampleLibrary = path;
}

}  // namespace vantra
