#include "platform/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/FileError.h"

namespace vantra {
namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    int Release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

void RequireRegular(const struct stat& st, const std::filesystem::path& path, std::uintmax_t maxBytes,
                    std::string_view action) {
    if (!S_ISREG(st.st_mode)) throw FileError::NotRegularFile(S_ISDIR(st.st_mode), path, action);
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) throw FileError::TooLarge(maxBytes, path, action);
}

void ReadUntilEnd(int fd, const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& content) {
    char chunk[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError::FromErrno(errno, path, "read");
        if (got == 0) return;
        if (content.size() + static_cast<std::uintmax_t>(got) > maxBytes) {
            throw FileError::TooLarge(maxBytes, path, "read");
        }
        content.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

// The kind is looked at twice: from the name, so that a device or a FIFO is
// not even opened, and from the open descriptor, in case the name was
// pointed elsewhere in between. O_NONBLOCK keeps that open from waiting for
// a writer; it changes nothing for a regular file.
int OpenRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string_view action) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw FileError::FromErrno(errno, path, action);
    RequireRegular(st, path, maxBytes, action);
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) throw FileError::FromErrno(errno, path, action);
    if (::fstat(fd.Get(), &st) != 0) throw FileError::FromErrno(errno, path, action);
    RequireRegular(st, path, maxBytes, action);
    return fd.Release();
}

std::string ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    Descriptor fd(OpenRegularFile(path, maxBytes, "open"));
    struct stat st {};
    std::string content;
    if (::fstat(fd.Get(), &st) == 0) content.reserve(static_cast<std::size_t>(st.st_size));
    ReadUntilEnd(fd.Get(), path, maxBytes, content);
    return content;
}

}  // namespace vantra
