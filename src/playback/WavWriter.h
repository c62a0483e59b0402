#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "playback/WaveFormat.h"

namespace vantra {

class AtomicFile;

// Records PCM data as a RIFF/WAVE file: "fmt " with the 16 bytes of the
// PCM format, then "data". The bytes go through the safe-save file to a
// temporary file beside the target as they come; Close pads an odd data
// chunk, writes the final chunk sizes, syncs and renames the file over the
// target. Until then the target (a recording of an earlier playback, say)
// is untouched, and a writer destroyed without Close removes its temporary
// file: a broken recording is never left behind under the target's name.
class WavWriter {
public:
    // Throws FileError when the temporary file cannot be created.
    WavWriter(std::filesystem::path target, const WaveFormat& format);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Throws FileError (disk full...); the recording is then abandoned. The
    // bytes may reach the file only at a later Write or at Close.
    void Write(const void* data, std::size_t n);
    // Throws FileError; the target then keeps its old content.
    void Close();
    // Removes the temporary file; the target stays as it was.
    void Abort() noexcept;

    bool IsOpen() const;
    std::uint64_t DataBytes() const { return m_dataBytes; }
    const std::filesystem::path& Target() const { return m_target; }

    static constexpr std::size_t kHeaderSize = 44;
    // The most PCM bytes a wave file holds: its RIFF size, the data's and
    // the 36 bytes before them, is a 32-bit count.
    static constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;
    // The RIFF/WAVE header of dataBytes of PCM in format (an odd data chunk
    // counted with its pad byte in the RIFF size).
    static std::array<unsigned char, kHeaderSize> Header(const WaveFormat& format, std::uint64_t dataBytes);
    // A header of ours with its two sizes set for dataBytes.
    static std::array<unsigned char, kHeaderSize> WithSizes(std::array<unsigned char, kHeaderSize> header,
                                                             std::uint64_t dataBytes);

private:
    std::filesystem::path m_target;
    WaveFormat m_format;
    // Small pieces (a playback's buffers) are gathered by the file and
    // written many kilobytes at a time.
    std::unique_ptr<AtomicFile> m_file;
    std::uint64_t m_dataBytes = 0;
};

}  // namespace vantra
