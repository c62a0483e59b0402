#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "playback/AudioOutput.h"
#include "playback/CSample.h"

namespace vantra {

class CNote;

// Plays single notes while the user composes: the note's sample block from
// its staff's instrument, for as long as the note lasts at its staff's
// tempo (a gracenote for its value in the gracenote table, whatever the
// tempo). Notes played in quick succession follow one another on the same
// output. Samples are loaded once per instrument and kept.
class NoteAudition {
public:
    static constexpr int kGraceTableSize = 15;
    using GraceTable = std::array<int, kGraceTableSize>;

    struct Setup {
        std::function<std::unique_ptr<AudioOutput>()> makeOutput;
        std::filesystem::path sampleLibrary;
        int outputDevice = AudioOutput::kDefaultDevice;
    };

    explicit NoteAudition(Setup setup) : m_setup(std::move(setup)) {}
    ~NoteAudition();
    NoteAudition(const NoteAudition&) = delete;
    NoteAudition& operator=(const NoteAudition&) = delete;

    // Queues the note's sound. False with a reason when its sample cannot be
    // loaded (the next audition tries again) or no output opens; a note
    // with nothing to sound (a symbol, a silent block) is no failure.
    bool Play(const CNote& note, const GraceTable& graceTable, std::string* error);
    // Silences the output and closes it (a playback is about to start).
    void Stop();
    void SetSampleLibrary(const std::filesystem::path& path);

    // How long the note sounds, in milliseconds: a gracenote its table entry
    // (shapes beyond the table take entry 0; a symbol nothing), any other
    // note its play length at the tempo.
    static int SoundMilliseconds(const CNote& note, int tempo, const GraceTable& graceTable);

private:
    CSample* SampleFor(int instrument, std::string* error);
    bool OpenFor(const WaveFormat& format, std::string* error);

    Setup m_setup;
    std::map<int, std::unique_ptr<CSample>> m_samples;
    std::unique_ptr<AudioOutput> m_output;
    WaveFormat m_format;
    std::uint64_t m_tag = 0;
};

}  // namespace vantra
