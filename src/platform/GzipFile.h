#pragma once

#include <zlib.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"
#include "platform/FileError.h"

namespace vantra {

class GzipEncoder;

// The gzip-through file: everything written is gzip-compressed, and reading
// accepts gzip data and plain data alike (plain bytes pass unchanged).
//
// Writing always goes through an AtomicFile: the data lands in a temporary
// file beside the target, which replaces the target only when Close
// succeeds. Abort, a failure, or destroying a file still open for writing
// leaves the target as it was and removes the temporary file.
//
// Errors: a file that cannot be read or written throws FileError; damaged or
// truncated compressed data throws ArchiveError naming the file; zlib running
// out of memory throws std::bad_alloc.
class GzipFile {
public:
    // The classic open flags. Sharing flags are accepted and have no effect
    // (POSIX has no share modes); files are never inherited by child processes.
    static constexpr unsigned kModeRead = 0x0000;
    static constexpr unsigned kModeWrite = 0x0001;
    static constexpr unsigned kModeReadWrite = 0x0002;
    static constexpr unsigned kShareCompat = 0x0000;
    static constexpr unsigned kShareExclusive = 0x0010;
    static constexpr unsigned kShareDenyWrite = 0x0020;
    static constexpr unsigned kShareDenyRead = 0x0030;
    static constexpr unsigned kShareDenyNone = 0x0040;
    static constexpr unsigned kModeNoInherit = 0x0080;
    static constexpr unsigned kModeCreate = 0x1000;
    static constexpr unsigned kModeNoTruncate = 0x2000;
    static constexpr unsigned kOsNoBuffer = 0x10000;
    static constexpr unsigned kOsWriteThrough = 0x20000;
    static constexpr unsigned kOsRandomAccess = 0x40000;
    static constexpr unsigned kOsSequentialScan = 0x80000;

    enum SeekOrigin : int { kBegin = 0, kCurrent = 1, kEnd = 2 };

    // ReadAll refuses content that decompresses to more than this.
    static constexpr std::size_t kReadAllLimit = std::size_t{256} << 20;

    GzipFile();
    // Tests wrap the sink of the temporary file (to make it fail, say).
    explicit GzipFile(AtomicFile::SinkWrapper wrapSink);
    // Opens at once; throws the FileError the open reports.
    GzipFile(const std::filesystem::path& path, unsigned flags);
    ~GzipFile();

    GzipFile(const GzipFile&) = delete;
    GzipFile& operator=(const GzipFile&) = delete;

    // Opens path with the classic flags:
    //  create + no-truncate  append a gzip member to the existing content (or a new file)
    //  create                write a new file (replacing any old one on Close)
    //  read-write            refused: a gzip stream cannot be read and written at once
    //  write                 rewrite an existing file (it must exist)
    //  otherwise             read
    // On failure returns false and, when error is given, stores the error there.
    bool Open(const std::filesystem::path& path, unsigned flags, std::optional<FileError>* error = nullptr);

    // Reads up to n bytes; fewer means the end of the data. Asking for 0 bytes
    // returns 0 without touching the stream.
    std::size_t Read(void* buffer, std::size_t n);

    // Writes all n bytes (0 returns at once); anything less throws.
    void Write(const void* buffer, std::size_t n);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

    // Moves in the uncompressed data; returns the new position, or -1 when the
    // stream cannot seek there (from the end, backwards while writing, before
    // the start) and reports no error.
    long long Seek(long long offset, int origin);
    long long GetPosition() const;

    // A sync flush of the compressed stream into the temporary file; nothing
    // to do while reading or closed.
    void Flush();

    // Ends the file. When writing: finishes the stream and puts the file in
    // place of the target. Errors are thrown; the file is closed either way.
    void Close();
    // Closes without reporting and, when writing, without touching the target.
    void Abort() noexcept;

    bool IsOpen() const { return m_reader != nullptr || m_writer != nullptr; }
    bool IsWriting() const { return m_writer != nullptr; }
    // The full path of the open file (the target while writing).
    const std::filesystem::path& GetFilePath() const { return m_path; }

    // Deletes a file; throws FileError naming it.
    static void Remove(const std::filesystem::path& path);

    // The whole content of a gzip or plain file. Throws FileError (also for
    // a file larger than limit on disk, or not a regular file) or
    // ArchiveError (also for content larger than limit).
    static std::string ReadAll(const std::filesystem::path& path, std::size_t limit = kReadAllLimit);

    // Writes bytes gzip-compressed, replacing path only once all is written.
    static void WriteAllAtomically(const std::filesystem::path& path, std::string_view bytes);

private:
    void OpenForReading(unsigned flags);
    void OpenForWriting(bool append, bool mustExist);
    void RequireOpen(std::string_view action) const;
    int ReadChunk(void* buffer, unsigned n);
    long long SeekWriter(long long target);
    void ThrowIfStreamFailed(std::string_view action) const;
    void CloseReader();
    void Reset() noexcept;

    AtomicFile::SinkWrapper m_wrapSink;
    gzFile m_reader = nullptr;
    std::unique_ptr<GzipEncoder> m_writer;
    std::filesystem::path m_path;
    // A file larger than this on disk is refused before it is read.
    std::uintmax_t m_diskLimit = kReadAllLimit;
};

}  // namespace vantra
