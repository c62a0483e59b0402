#include "platform/PosixFileSink.h"

#include <unistd.h>
#include <cerrno>

#include <utility>

#include "platform/FileError.h"

namespace vantra {

PosixFileSink::PosixFileSink(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) {}

PosixFileSink::~PosixFileSink() {
    Discard();
}

void PosixFileSink::RequireOpen() const {
    if (m_fd < 0) throw FileError(FileError::kInvalidFile, EBADF, m_path, "write");
}

void PosixFileSink::Write(const void* data, std::size_t n) {
    RequireOpen();
    const char* bytes = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t written = ::write(m_fd, bytes, n);
        if (written < 0 && errno == EINTR) continue;
        // A write that stores nothing without an error number means the
        // device is full: the bytes were not stored either way.
        if (written <= 0) throw FileError::FromErrno(written < 0 ? errno : ENOSPC, m_path, "write");
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
}

void PosixFileSink::WriteAt(std::uint64_t offset, const void* data, std::size_t n) {
    RequireOpen();
    const char* bytes = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t written = ::pwrite(m_fd, bytes, n, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw FileError::FromErrno(written < 0 ? errno : ENOSPC, m_path, "write");
        bytes += written;
        n -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
}

void PosixFileSink::ReadAt(std::uint64_t offset, void* data, std::size_t n) {
    RequireOpen();
    char* bytes = static_cast<char*>(data);
    while (n > 0) {
        const ssize_t got = ::pread(m_fd, bytes, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw FileError::FromErrno(got < 0 ? errno : EIO, m_path, "read");
        bytes += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
}

void PosixFileSink::Sync() {
    RequireOpen();
    if (::fsync(m_fd) != 0) throw FileError::FromErrno(errno, m_path, "write");
}

void PosixFileSink::Close() {
    RequireOpen();
    int fd = std::exchange(m_fd, -1);
    // The descriptor is gone even when close reports an error, so never retry.
    if (::close(fd) != 0 && errno != EINTR) throw FileError::FromErrno(errno, m_path, "close");
}

void PosixFileSink::Discard() noexcept {
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
}

}  // namespace vantra
