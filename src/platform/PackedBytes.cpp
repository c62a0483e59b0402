#include "platform/PackedBytes.h"

#include <algorithm>
#include <new>

#include "platform/ArchiveError.h"

namespace vantra {
namespace {

// A raw deflate stream: no header or checksum, the bytes never leave memory.
constexpr int kRawWindowBits = -15;
constexpr int kMemLevel = 8;
// zlib counts in 32 bits; the stream is fed and drained in steps this long.
constexpr std::size_t kStep = std::size_t{1} << 20;
// The length of a piece of the packed stream.
constexpr std::size_t kPiece = std::size_t{256} << 10;

}  // namespace

std::size_t PackedBytes::PackedSize() const {
    std::size_t total = 0;
    for (const std::string& piece : pieces) total += piece.size();
    return total;
}

void PackedBytes::Release() {
    std::vector<std::string>().swap(pieces);
}

PackedBytesWriter::PackedBytesWriter() {
    // The fastest level: the bytes are packed to be held, not kept, and an
    // archive's records repeat enough to shrink well at it.
    if (deflateInit2(&m_stream, Z_BEST_SPEED, Z_DEFLATED, kRawWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

PackedBytesWriter::~PackedBytesWriter() {
    deflateEnd(&m_stream);
}

void PackedBytesWriter::Write(std::string_view bytes) {
    m_out.size += bytes.size();
    while (!bytes.empty()) {
        const std::string_view step = bytes.substr(0, kStep);
        Deflate(step, Z_NO_FLUSH);
        bytes.remove_prefix(step.size());
    }
}

PackedBytes PackedBytesWriter::Finish() {
    Deflate({}, Z_FINISH);
    if (!m_out.pieces.empty()) m_out.pieces.back().shrink_to_fit();
    return std::move(m_out);
}

void PackedBytesWriter::Deflate(std::string_view bytes, int flush) {
    m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    m_stream.avail_in = static_cast<uInt>(bytes.size());
    for (;;) {
        if (m_out.pieces.empty() || m_out.pieces.back().size() == kPiece) {
            m_out.pieces.emplace_back().reserve(kPiece);
        }
        std::string& piece = m_out.pieces.back();
        const std::size_t had = piece.size();
        const std::size_t room = kPiece - had;
        piece.resize(kPiece);  // within the room reserved: the piece never moves
        m_stream.next_out = reinterpret_cast<Bytef*>(piece.data() + had);
        m_stream.avail_out = static_cast<uInt>(room);
        const int rc = deflate(&m_stream, flush);
        piece.resize(had + room - m_stream.avail_out);
        if (rc == Z_STREAM_END) return;
        if (rc != Z_OK && rc != Z_BUF_ERROR) throw std::bad_alloc();
        if (flush == Z_NO_FLUSH && m_stream.avail_in == 0) return;
    }
}

PackedBytesReader::PackedBytesReader(const PackedBytes& bytes) : m_bytes(bytes) {
    if (inflateInit2(&m_stream, kRawWindowBits) != Z_OK) throw std::bad_alloc();
}

PackedBytesReader::~PackedBytesReader() {
    inflateEnd(&m_stream);
}

std::size_t PackedBytesReader::ReadInto(std::string& out, std::size_t most) {
    const std::size_t had = out.size();
    most = std::min(most, kStep);
    while (!m_ended && out.size() - had < most) {
        const std::size_t at = out.size();
        const std::size_t room = most - (at - had);
        out.resize(at + room);
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        m_stream.avail_out = static_cast<uInt>(room);
        // The next piece is fed once the last is read; with none left,
        // inflate tells a stream cut short.
        while (m_stream.avail_in == 0 && m_nextPiece < m_bytes.pieces.size()) {
            const std::string& piece = m_bytes.pieces[m_nextPiece++];
            m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
            m_stream.avail_in = static_cast<uInt>(piece.size());
        }
        const int rc = inflate(&m_stream, Z_NO_FLUSH);
        out.resize(at + room - m_stream.avail_out);
        if (rc == Z_STREAM_END) {
            m_ended = true;
        } else if (rc == Z_MEM_ERROR) {
            throw std::bad_alloc();
        } else if (rc != Z_OK) {
            throw ArchiveError(ArchiveError::Cause::Generic, "the packed bytes are damaged");
        }
    }
    return out.size() - had;
}

}  // namespace vantra
