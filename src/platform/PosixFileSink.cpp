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

namespace {

// Moves n bytes through `step` (a write, pwrite or pread of what is left at
// the offset reached), going on after a signal. A step that moves nothing
// without an error number fails with `shortErrno`: for a write the device is
// full, for a read the file ended before the bytes asked for.
template <typename Step>
void TransferAll(Step step, std::size_t n, int shortErrno, const std::filesystem::path& path, const char* what) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t moved = step(done);
        if (moved < 0 && errno == EINTR) continue;
        if (moved <= 0) throw FileError::FromErrno(moved < 0 ? errno : shortErrno, path, what);
        done += static_cast<std::size_t>(moved);
    }
}

}  // namespace

void PosixFileSink::Write(const void* data, std::size_t n) {
    RequireOpen();
    const char* bytes = static_cast<const char*>(data);
    TransferAll([&](std::size_t done) { return ::write(m_fd, bytes + done, n - done); }, n, ENOSPC, m_path,
                "write");
}

void PosixFileSink::WriteAt(std::uint64_t offset, const void* data, std::size_t n) {
    RequireOpen();
    const char* bytes = static_cast<const char*>(data);
    TransferAll(
        [&](std::size_t done) { return ::pwrite(m_fd, bytes + done, n - done, static_cast<off_t>(offset + done)); },
        n, ENOSPC, m_path, "write");
}

void PosixFileSink::ReadAt(std::uint64_t offset, void* data, std::size_t n) {
    RequireOpen();
    char* bytes = static_cast<char*>(data);
    TransferAll(
        [&](std::size_t done) { return ::pread(m_fd, bytes + done, n - done, static_cast<off_t>(offset + done)); },
        n, EIO, m_path, "read");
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
