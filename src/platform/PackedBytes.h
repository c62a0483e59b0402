#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// Bytes held deflated in memory, for a long stretch of bytes that is written
// once and read back in order (a score's archive held while a copy of the
// score is looked at): the bytes are packed as they are written
// (PackedBytesWriter) and unpacked as they are read (PackedBytesReader), so
// neither side ever holds them whole.
struct PackedBytes {
    // A raw deflate stream, in pieces of a fixed length (the last shorter):
    // growing, it never moves what it holds nor holds a block twice its
    // length, as one string doubling would.
    std::vector<std::string> pieces;
    uint64_t size = 0;  // how many bytes it stands for

    std::size_t PackedSize() const;
    // Lets the packed bytes go.
    void Release();
};

class PackedBytesWriter {
public:
    // Throws std::bad_alloc when zlib has no memory.
    PackedBytesWriter();
    ~PackedBytesWriter();
    PackedBytesWriter(const PackedBytesWriter&) = delete;
    PackedBytesWriter& operator=(const PackedBytesWriter&) = delete;

    void Write(std::string_view bytes);
    // Ends the stream and hands the packed bytes over; the writer is spent.
    PackedBytes Finish();

private:
    void Deflate(std::string_view bytes, int flush);

    z_stream m_stream{};
    PackedBytes m_out;
};

// Reads the bytes of a PackedBytes in order; the PackedBytes must outlive
// the reader.
class PackedBytesReader {
public:
    explicit PackedBytesReader(const PackedBytes& bytes);
    ~PackedBytesReader();
    PackedBytesReader(const PackedBytesReader&) = delete;
    PackedBytesReader& operator=(const PackedBytesReader&) = delete;

    // Appends up to `most` more bytes to out; returns how many (0 at the
    // end). Throws ArchiveError when the packed data is damaged.
    std::size_t ReadInto(std::string& out, std::size_t most);

private:
    const PackedBytes& m_bytes;
    std::size_t m_nextPiece = 0;
    z_stream m_stream{};
    bool m_ended = false;
};

}  // namespace vantra
