#include "platform/GzipEncoder.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include "platform/ArchiveError.h"
#include "platform/FileError.h"

namespace vantra {
namespace {

// deflate's window bits plus 16 ask for a gzip header and trailer.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemLevel = 8;
// deflate counts input in 32 bits.
constexpr std::size_t kMaxInputStep = 1u << 30;

[[noreturn]] void ThrowZlibError(int code, const std::filesystem::path& path, const char* text) {
    if (code == Z_MEM_ERROR) throw std::bad_alloc();
    std::string detail = "\"" + path.string() + "\": ";
    detail += text ? text : "the compressor failed";
    throw ArchiveError(ArchiveError::Cause::Generic, detail);
}

}  // namespace

GzipEncoder::GzipEncoder(std::unique_ptr<AtomicFile> out, std::filesystem::path path)
    : m_out(std::move(out)), m_path(std::move(path)) {
    int rc = deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemLevel,
                          Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) ThrowZlibError(rc, m_path, m_stream.msg);
    m_streamReady = true;
}

GzipEncoder::~GzipEncoder() {
    Abort();
}

// After a failure the stream is given up at once: what deflate already took
// can no longer reach the file, so nothing written later may be committed.
template <typename Step>
void GzipEncoder::GivingUpOnFailure(Step step) {
    if (!m_streamReady) throw FileError(FileError::kInvalidFile, EBADF, m_path, "write");
    try {
        step();
    } catch (...) {
        Abort();
        throw;
    }
}

void GzipEncoder::Write(const void* data, std::size_t n) {
    if (n == 0) return;
    GivingUpOnFailure([&] { Deflate(static_cast<const unsigned char*>(data), n, Z_NO_FLUSH); });
    m_position += static_cast<long long>(n);
}

bool GzipEncoder::SeekForward(long long position) {
    if (position < m_position) return false;
    static const std::array<unsigned char, 4096> kZeros{};
    while (m_position < position) {
        auto step = static_cast<std::size_t>(std::min<long long>(position - m_position, kZeros.size()));
        Write(kZeros.data(), step);
    }
    return true;
}

void GzipEncoder::SyncFlush() {
    GivingUpOnFailure([&] {
        Deflate(nullptr, 0, Z_SYNC_FLUSH);
        m_out->Flush();
    });
}

void GzipEncoder::Finish() {
    GivingUpOnFailure([&] {
        Deflate(nullptr, 0, Z_FINISH);
        m_out->Commit();
    });
    deflateEnd(&m_stream);
    m_streamReady = false;
    m_out.reset();
}

void GzipEncoder::Abort() noexcept {
    if (m_streamReady) deflateEnd(&m_stream);
    m_streamReady = false;
    if (m_out) m_out->Abort();
    m_out.reset();
}

void GzipEncoder::Deflate(const unsigned char* data, std::size_t n, int flush) {
    do {
        std::size_t step = std::min(n, kMaxInputStep);
        m_stream.next_in = const_cast<unsigned char*>(data);
        m_stream.avail_in = static_cast<uInt>(step);
        data = data ? data + step : data;
        n -= step;
        DeflateChunk(n > 0 ? Z_NO_FLUSH : flush);
    } while (n > 0);
}

// Runs deflate until it has taken all input and, for a flush, written
// everything out; each filled chunk goes to the file.
void GzipEncoder::DeflateChunk(int flush) {
    do {
        m_stream.next_out = m_chunk.data();
        m_stream.avail_out = static_cast<uInt>(m_chunk.size());
        int rc = deflate(&m_stream, flush);
        // Z_BUF_ERROR only says no progress was possible, which a repeated
        // flush may meet; it loses nothing.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) ThrowZlibError(rc, m_path, m_stream.msg);
        m_out->Write(m_chunk.data(), m_chunk.size() - m_stream.avail_out);
    } while (m_stream.avail_out == 0);
}

}  // namespace vantra
