/*
 * Supplies a score's text in fragments, from a string in memory or from an open file, and can
 * rewind to the start for another pass. ReadAll rewinds, then appends fixed 64 KiB chunks until
 * Read reports zero bytes, so each Read must signal the end with got set to 0. The file source
 * counts the bytes read since its last rewind and fails once that count passes its limit.
 */
#include "formats/musicxml/MusicXmlSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileError.h"
#include "platform/ReadFile.h"

namespace vantra {

bool MusicXmlSource::ReadAll(std::string& text, std::string& error) {
    text.clear();
    // Rewinding first makes ReadAll return the whole text even when fragments were already read.
    if (!Rewind(error)) return false;
    char chunk[64 * 1024];
    for (std::size_t got = 0;;) {
        if (!Read(chunk, sizeof chunk, got, error)) return false;
        if (got == 0) return true;
        text.append(chunk, got);
    }
}

bool MusicXmlTextSource::Read(char* buffer, std::size_t size, std::size_t& got, std::string&) {
    // m_at only grows by what is left and Rewind sets it back to 0, so the subtraction stays in
    // range; at the end got is 0.
    got = std::min(size, m_text.size() - m_at);
    std::memcpy(buffer, m_text.data() + m_at, got);
    m_at += got;
    return true;
}

MusicXmlFileSource::MusicXmlFileSource(const std::filesystem::path& path, std::uintmax_t maxBytes)
    : m_path(path), m_maxBytes(maxBytes), m_fd(OpenRegularFile(path, maxBytes)) {}

MusicXmlFileSource::~MusicXmlFileSource() {
    ::close(m_fd);
}

bool MusicXmlFileSource::Rewind(std::string& error) {
    // The count starts again with the offset, so the limit holds for each pass over the file
    // rather than for all passes together.
    m_read = 0;
    if (::lseek(m_fd, 0, SEEK_SET) == 0) return true;
    error = FileError::FromErrno(errno, m_path, "read").Reason();
    return false;
}

// As a file read whole is: one that grows past the limit while it is read
// is refused.
bool MusicXmlFileSource::Read(char* buffer, std::size_t size, std::size_t& got, std::string& error) {
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = FileError::FromErrno(errno, m_path, "read").Reason();
            return false;
        }
        got = static_cast<std::size_t>(n);
        m_read += got;
        // Checked after counting: with a limit of 100, a file that grew to 150 fails on the read
        // that takes the total past 100, though its bytes are already in buffer.
        if (m_read > m_maxBytes) {
            error = FileError::TooLarge(m_maxBytes, m_path, "read").Reason();
            return false;
        }
        return true;
    }
}

}  // namespace vantra
