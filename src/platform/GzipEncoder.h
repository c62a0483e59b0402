#pragma once

#include <zlib.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>

#include "platform/AtomicFile.h"

namespace vantra {

// The writing side of GzipFile: deflates what it is given into a gzip stream
// (one member, zlib's default level) and stores the compressed bytes through
// an AtomicFile, so the target is replaced only by a complete stream.
class GzipEncoder {
public:
    // path names the target in error messages. Throws std::bad_alloc when zlib
    // has no memory.
    GzipEncoder(std::unique_ptr<AtomicFile> out, std::filesystem::path path);
    ~GzipEncoder();  // an unfinished stream is given up

    GzipEncoder(const GzipEncoder&) = delete;
    GzipEncoder& operator=(const GzipEncoder&) = delete;

    void Write(const void* data, std::size_t n);
    // Moves forward to position by writing zero bytes, as zlib's writer does;
    // returns false (and writes nothing) for a position before the current one.
    bool SeekForward(long long position);
    // A sync flush: everything written so far can be decompressed from the
    // bytes handed to the file.
    void SyncFlush();
    // Ends the stream and commits the file. Any failure gives the save up.
    void Finish();
    void Abort() noexcept;

    long long Position() const { return m_position; }

private:
    template <typename Step>
    void GivingUpOnFailure(Step step);
    void Deflate(const unsigned char* data, std::size_t n, int flush);
    void DeflateChunk(int flush);

    z_stream m_stream{};
    bool m_streamReady = false;
    std::unique_ptr<AtomicFile> m_out;
    std::filesystem::path m_path;
    long long m_position = 0;
    std::array<unsigned char, 64 * 1024> m_chunk{};
};

}  // namespace vantra
