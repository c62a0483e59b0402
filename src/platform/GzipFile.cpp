#include "platform/GzipFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>

#include <algorithm>
#include <new>
#include <utility>

#include "platform/ArchiveError.h"
#include "platform/GzipEncoder.h"
#include "platform/InflationGuard.h"
#include "platform/ReadFile.h"

namespace vantra {
namespace {

constexpr unsigned kAccessMask = 0x0003;
constexpr unsigned kReadStep = 1u << 30;
constexpr unsigned kZlibBufferSize = 64 * 1024;

enum class OpenKind { Read, Write, Append, ReadWrite };

// Which stream the flags ask for, in the order the classic class checks them.
OpenKind KindOf(unsigned flags) {
    if ((flags & GzipFile::kModeCreate) && (flags & GzipFile::kModeNoTruncate)) return OpenKind::Append;
    if (flags & GzipFile::kModeCreate) return OpenKind::Write;
    unsigned access = flags & kAccessMask;
    if (access == GzipFile::kModeReadWrite) return OpenKind::ReadWrite;
    if (access == GzipFile::kModeWrite) return OpenKind::Write;
    return OpenKind::Read;
}

std::filesystem::path FullPath(const std::filesystem::path& path) {
    std::error_code ec;
    auto full = std::filesystem::absolute(path, ec);
    return ec ? path : full;
}

bool Exists(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void AdviseKernel(int fd, unsigned flags) {
    if (flags & GzipFile::kOsSequentialScan) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (flags & GzipFile::kOsRandomAccess) ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
}

// zlib puts the name it was given before its own text; a stream opened from
// a descriptor is named "<fd:N>", which tells a user nothing, so it goes.
std::string_view WithoutStreamName(std::string_view text) {
    if (text.rfind("<fd:", 0) != 0) return text;
    const std::size_t end = text.find(">: ");
    return end == std::string_view::npos ? text : text.substr(end + 3);
}

std::string StreamDetail(const std::filesystem::path& path, const char* text) {
    const std::string_view said = text ? WithoutStreamName(text) : std::string_view();
    return "\"" + path.string() + "\": " + (said.empty() ? "the compressed data is damaged" : std::string(said));
}

}  // namespace

GzipFile::GzipFile() = default;

GzipFile::GzipFile(AtomicFile::SinkWrapper wrapSink) : m_wrapSink(std::move(wrapSink)) {}

GzipFile::GzipFile(const std::filesystem::path& path, unsigned flags) {
    std::optional<FileError> error;
    if (!Open(path, flags, &error)) throw *error;
}

GzipFile::~GzipFile() {
    Abort();
}

bool GzipFile::Open(const std::filesystem::path& path, unsigned flags, std::optional<FileError>* error) {
    Abort();
    m_path = FullPath(path);
    try {
        switch (KindOf(flags)) {
            case OpenKind::Read:
                OpenForReading(flags);
                break;
            case OpenKind::Write:
                OpenForWriting(false, !(flags & kModeCreate));
                break;
            case OpenKind::Append:
                OpenForWriting(true, false);
                break;
            case OpenKind::ReadWrite:
                throw FileError(FileError::kAccessDenied, EINVAL, m_path, "open for reading and writing");
        }
    } catch (const FileError& e) {
        if (error) *error = e;
        Abort();
        return false;
    }
    return true;
}

void GzipFile::OpenForReading(unsigned flags) {
    int fd = OpenRegularFile(m_path, m_diskLimit);
    AdviseKernel(fd, flags);
    errno = 0;
    m_reader = gzdopen(fd, "rb");
    if (!m_reader) {
        int error = errno;
        ::close(fd);
        if (error == 0) throw std::bad_alloc();
        throw FileError::FromErrno(error, m_path, "open");
    }
    gzbuffer(m_reader, kZlibBufferSize);
}

// The new content goes to a temporary file; appending first copies the old
// content there, so a failed append leaves the old file as it was too.
// Without the create flag the file must exist already.
void GzipFile::OpenForWriting(bool append, bool mustExist) {
    bool exists = Exists(m_path);
    if (mustExist && !exists) throw FileError::FromErrno(ENOENT, m_path, "open");
    auto out = std::make_unique<AtomicFile>(m_path, m_wrapSink);
    if (append && exists) out->Write(ReadWholeFile(m_path));
    m_writer = std::make_unique<GzipEncoder>(std::move(out), m_path);
}

void GzipFile::RequireOpen(std::string_view action) const {
    if (!IsOpen()) throw FileError(FileError::kInvalidFile, EBADF, m_path, action);
}

std::size_t GzipFile::Read(void* buffer, std::size_t n) {
    if (n == 0) return 0;
    if (!m_reader) throw FileError(FileError::kInvalidFile, EBADF, m_path, "read");
    std::size_t total = 0;
    char* out = static_cast<char*>(buffer);
    while (total < n) {
        unsigned step = static_cast<unsigned>(std::min<std::size_t>(n - total, kReadStep));
        int got = ReadChunk(out + total, step);
        total += static_cast<std::size_t>(got);
        if (static_cast<unsigned>(got) < step) break;
    }
    return total;
}

// A short read is the end of the data, unless the stream says why it stopped
// early (a truncated or damaged file), which is thrown.
int GzipFile::ReadChunk(void* buffer, unsigned n) {
    int got = gzread(m_reader, buffer, n);
    if (got < 0 || static_cast<unsigned>(got) < n) ThrowIfStreamFailed("read");
    return std::max(got, 0);
}

void GzipFile::Write(const void* buffer, std::size_t n) {
    if (n == 0) return;
    if (!m_writer) throw FileError(FileError::kInvalidFile, EBADF, m_path, "write");
    m_writer->Write(buffer, n);
}

long long GzipFile::Seek(long long offset, int origin) {
    RequireOpen("seek in");
    // zlib cannot seek from the end of a compressed stream, and a refused
    // backward seek would drop a pending forward one; both are refused here
    // before zlib sees them, so the position stays where it was.
    if (origin == kEnd) return -1;
    long long target = origin == kCurrent ? GetPosition() + offset : offset;
    if (target < 0) return -1;
    if (m_writer) return SeekWriter(target);
    z_off_t position = gzseek(m_reader, static_cast<z_off_t>(target), SEEK_SET);
    if (position == -1) ThrowIfStreamFailed("seek in");
    return position;
}

// zlib's writer moves only forward, filling the gap with zeros.
long long GzipFile::SeekWriter(long long target) {
    if (!m_writer->SeekForward(target)) return -1;
    return m_writer->Position();
}

long long GzipFile::GetPosition() const {
    RequireOpen("read the position in");
    if (m_writer) return m_writer->Position();
    z_off_t position = gztell(m_reader);
    if (position == -1) ThrowIfStreamFailed("read the position in");
    return position;
}

void GzipFile::Flush() {
    if (m_writer) m_writer->SyncFlush();
}

void GzipFile::Close() {
    if (m_reader) CloseReader();
    if (m_writer) {
        std::unique_ptr<GzipEncoder> writer = std::move(m_writer);
        Reset();
        writer->Finish();
    }
    Reset();
}

// The stream is gone whatever gzclose says, so the members are reset first.
void GzipFile::CloseReader() {
    gzFile reader = std::exchange(m_reader, nullptr);
    std::filesystem::path path = m_path;
    Reset();
    int rc = gzclose(reader);
    if (rc == Z_OK) return;
    if (rc == Z_ERRNO) throw FileError::FromErrno(errno, path, "close");
    auto cause = rc == Z_BUF_ERROR ? ArchiveError::Cause::EndOfFile : ArchiveError::Cause::Generic;
    throw ArchiveError(cause, StreamDetail(path, rc == Z_BUF_ERROR ? "unexpected end of file" : nullptr));
}

void GzipFile::Abort() noexcept {
    if (m_reader) gzclose(std::exchange(m_reader, nullptr));
    if (m_writer) m_writer->Abort();
    Reset();
}

void GzipFile::Reset() noexcept {
    m_reader = nullptr;
    m_writer.reset();
    m_path.clear();
}

// Decides, from the stream's error number, how a failed or short call is
// reported; a stream without an error lets the call's own result stand.
void GzipFile::ThrowIfStreamFailed(std::string_view action) const {
    int code = Z_OK;
    const char* text = gzerror(m_reader, &code);
    switch (code) {
        case Z_OK:
        case Z_STREAM_END:
        case Z_NEED_DICT:
            return;
        case Z_ERRNO:
            throw FileError::FromErrno(errno != 0 ? errno : EIO, m_path, action);
        case Z_STREAM_ERROR:
        case Z_DATA_ERROR:
            throw ArchiveError(ArchiveError::Cause::Generic, StreamDetail(m_path, text));
        // zlib's reader says Z_BUF_ERROR when the compressed data ends early.
        case Z_BUF_ERROR:
            throw ArchiveError(ArchiveError::Cause::EndOfFile, StreamDetail(m_path, text));
        case Z_MEM_ERROR:
            throw std::bad_alloc();
        default:
            throw FileError(FileError::kGeneric, errno, m_path, action);
    }
}

void GzipFile::Remove(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) throw FileError::FromErrno(errno, path, "remove");
}

std::string GzipFile::ReadAll(const std::filesystem::path& path, std::size_t limit) {
    GzipFile file;
    file.m_diskLimit = limit;
    std::optional<FileError> error;
    if (!file.Open(path, kModeRead, &error)) throw *error;
    std::string content;
    char chunk[64 * 1024];
    for (;;) {
        std::size_t got = file.Read(chunk, sizeof chunk);
        const auto consumed = static_cast<std::uint64_t>(std::max<z_off_t>(gzoffset(file.m_reader), 0));
        if (!InflationGuard::Allows(content.size() + got, consumed, limit)) {
            throw ArchiveError(
                ArchiveError::Cause::Generic,
                StreamDetail(file.GetFilePath(), "the content is larger than the program accepts"));
        }
        content.append(chunk, got);
        if (got < sizeof chunk) break;
    }
    file.Close();
    return content;
}

void GzipFile::WriteAllAtomically(const std::filesystem::path& path, std::string_view bytes) {
    GzipFile file(path, kModeCreate | kModeWrite);
    file.Write(bytes);
    file.Close();
}

}  // namespace vantra
