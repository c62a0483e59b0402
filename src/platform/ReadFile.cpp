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

private:
    int m_fd;
};

std::size_t SizeHint(int fd, const std::filesystem::path& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw FileError::FromErrno(errno, path, "read");
    if (S_ISDIR(st.st_mode)) throw FileError::FromErrno(EISDIR, path, "read");
    return S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
}

void ReadUntilEnd(int fd, const std::filesystem::path& path, std::string& content) {
    char chunk[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError::FromErrno(errno, path, "read");
        if (got == 0) return;
        content.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) throw FileError::FromErrno(errno, path, "open");
    std::string content;
    content.reserve(SizeHint(fd.Get(), path));
    ReadUntilEnd(fd.Get(), path, content);
    return content;
}

}  // namespace vantra
