#include "playback/WavWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "platform/FileError.h"

namespace vantra {
namespace {

void Put(unsigned char* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::filesystem::path TempPathFor(const std::filesystem::path& target) {
    static std::mt19937 random{std::random_device{}()};
    const std::string name = "." + target.filename().string() + ".part" + std::to_string(random() % 1000000);
    return target.parent_path() / name;
}

}  // namespace

WavWriter::WavWriter(std::filesystem::path target, const WaveFormat& format)
    : m_target(std::move(target)), m_format(format) {
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        m_tempPath = TempPathFor(m_target);
        m_fd = ::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_fd < 0 && errno != EEXIST) break;
    }
    if (m_fd < 0) throw FileError::FromErrno(errno, m_target, "create");
    try {
        WriteHeader();
    } catch (...) {
        Abort();
        throw;
    }
}

WavWriter::~WavWriter() { Abort(); }

void WavWriter::WriteAll(const void* data, std::size_t n, std::uint64_t at) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        const ssize_t written = ::pwrite(m_fd, p, n, static_cast<off_t>(at));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int err = written < 0 ? errno : ENOSPC;
            Abort();
            throw FileError::FromErrno(err, m_target, "write");
        }
        p += written;
        n -= static_cast<std::size_t>(written);
        at += static_cast<std::uint64_t>(written);
    }
}

std::array<unsigned char, WavWriter::kHeaderSize> WavWriter::Header(const WaveFormat& format,
                                                                    std::uint64_t dataBytes) {
    std::array<unsigned char, kHeaderSize> h{};
    const std::uint64_t padded = dataBytes + (dataBytes & 1);
    const auto riffSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(36 + padded, 0xFFFFFFFFu));
    const auto dataSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes, 0xFFFFFFFFu));
    std::copy_n("RIFF", 4, h.begin());
    Put(&h[4], riffSize, 4);
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    Put(&h[16], 16, 4);
    Put(&h[20], format.formatTag, 2);
    Put(&h[22], format.channels, 2);
    Put(&h[24], format.samplesPerSec, 4);
    Put(&h[28], format.avgBytesPerSec, 4);
    Put(&h[32], format.blockAlign, 2);
    Put(&h[34], format.bitsPerSample, 2);
    std::copy_n("data", 4, h.begin() + 36);
    Put(&h[40], dataSize, 4);
    return h;
}

// The header with the sizes known so far (both 0 until Close).
void WavWriter::WriteHeader() {
    const auto h = Header(m_format, m_dataBytes);
    WriteAll(h.data(), h.size(), 0);
}

void WavWriter::Write(const void* data, std::size_t n) {
    if (m_fd < 0) throw FileError(FileError::kInvalidFile, EBADF, m_target, "write");
    if (m_dataBytes + n > kMaxDataBytes) {
        Abort();
        throw FileError(FileError::kDiskFull, EFBIG, m_target, "write");
    }
    m_dataBytes += n;
    if (m_pending.size() + n > kPendingBytes) FlushPending();
    if (n >= kPendingBytes) {
        WriteAll(data, n, kHeaderSize + m_writtenBytes);
        m_writtenBytes += n;
        return;
    }
    if (m_pending.capacity() < kPendingBytes) m_pending.reserve(kPendingBytes);
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_pending.insert(m_pending.end(), bytes, bytes + n);
}

void WavWriter::FlushPending() {
    if (m_pending.empty()) return;
    WriteAll(m_pending.data(), m_pending.size(), kHeaderSize + m_writtenBytes);
    m_writtenBytes += m_pending.size();
    m_pending.clear();
}

void WavWriter::Close() {
    if (m_fd < 0) throw FileError(FileError::kInvalidFile, EBADF, m_target, "save");
    FlushPending();
    if (m_dataBytes & 1) {
        const unsigned char pad = 0;
        WriteAll(&pad, 1, kHeaderSize + m_dataBytes);
    }
    WriteHeader();
    if (::fsync(m_fd) != 0 || ::close(m_fd) != 0) {
        const int err = errno;
        m_fd = -1;
        Abort();
        throw FileError::FromErrno(err, m_target, "save");
    }
    m_fd = -1;
    if (std::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
        const int err = errno;
        Abort();
        throw FileError::FromErrno(err, m_target, "save");
    }
    m_tempPath.clear();
}

void WavWriter::Abort() noexcept {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

}  // namespace vantra
