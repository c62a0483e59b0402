/*
 * Writes a WAVE file through an AtomicFile. The constructor writes a 44-byte header with zero
 * sizes, Write appends PCM bytes and counts them, and Close pads the data, rewrites the header
 * with the real sizes and commits. Header builds the fixed fields, and WithSizes fills in the two
 * sizes.
 */
#include "playback/WavWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/FileError.h"

namespace vantra {
namespace {

void Put(unsigned char* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

WavWriter::WavWriter(std::filesystem::path target, const WaveFormat& format)
    : m_target(std::move(target)), m_format(format), m_file(std::make_unique<AtomicFile>(m_target)) {
    const auto header = Header(m_format, 0);  // the sizes follow at Close
    m_file->Write(header.data(), header.size());
}

WavWriter::~WavWriter() = default;

bool WavWriter::IsOpen() const {
    return m_file && m_file->IsOpen();
}

std::array<unsigned char, WavWriter::kHeaderSize> WavWriter::WithSizes(std::array<unsigned char, kHeaderSize> h,
                                                                       std::uint64_t dataBytes) {
    // The RIFF size counts the 36 header bytes after it plus the pad byte; the data size does not.
    // For example, 5 data bytes give sizes of 42 and 5.
    const std::uint64_t padded = dataBytes + (dataBytes & 1);
    Put(&h[4], static_cast<std::uint32_t>(std::min<std::uint64_t>(36 + padded, 0xFFFFFFFFu)), 4);
    Put(&h[40], static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes, 0xFFFFFFFFu)), 4);
    return h;
}

std::array<unsigned char, WavWriter::kHeaderSize> WavWriter::Header(const WaveFormat& format,
                                                                    std::uint64_t dataBytes) {
    std::array<unsigned char, kHeaderSize> h{};
    std::copy_n("RIFF", 4, h.begin());
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    // The fmt chunk is 16 bytes long, so extraSize is never written.
    Put(&h[16], 16, 4);
    Put(&h[20], format.formatTag, 2);
    Put(&h[22], format.channels, 2);
    Put(&h[24], format.samplesPerSec, 4);
    Put(&h[28], format.avgBytesPerSec, 4);
    Put(&h[32], format.blockAlign, 2);
    Put(&h[34], format.bitsPerSample, 2);
    std::copy_n("data", 4, h.begin() + 36);
    return WithSizes(h, dataBytes);
}

void WavWriter::Write(const void* data, std::size_t n) {
    if (!IsOpen()) throw FileError(FileError::kInvalidFile, EBADF, m_target, "write");
    // The check comes before writing, so the file never holds more than a 32-bit size can count.
    if (m_dataBytes + n > kMaxDataBytes) {
        Abort();
        throw FileError(FileError::kDiskFull, EFBIG, m_target, "write");
    }
    m_file->Write(data, n);
    m_dataBytes += n;
}

void WavWriter::Close() {
    if (!IsOpen()) throw FileError(FileError::kInvalidFile, EBADF, m_target, "save");
    // m_dataBytes is not raised for the pad, so the data size stays the odd count.
    if (m_dataBytes & 1) {
        const unsigned char pad = 0;
        m_file->Write(&pad, 1);
    }
    const auto header = Header(m_format, m_dataBytes);
    // The header at offset 0 overwrites the zero-size one, and Commit comes only after it.
    m_file->WriteAt(0, header.data(), header.size());
    m_file->Commit();
}

void WavWriter::Abort() noexcept {
    if (m_file) m_file->Abort();
}

}  // namespace vantra
