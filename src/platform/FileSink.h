#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace vantra {

// Where the bytes of a file being saved go: a POSIX descriptor in the
// program, a wrapper that fails on purpose in tests. Every call either does
// all it was asked or throws FileError.
class FileSink {
public:
    virtual ~FileSink() = default;

    // Stores all n bytes; storing fewer is an error.
    virtual void Write(const void* data, std::size_t n) = 0;

    // Stores n bytes at offset, over bytes written before (a header whose
    // sizes are known only at the end, a sum a late voice adds to).
    virtual void WriteAt(std::uint64_t offset, const void* data, std::size_t n) = 0;

    // Reads back n bytes at offset of those written; reading fewer is an error.
    virtual void ReadAt(std::uint64_t offset, void* data, std::size_t n) = 0;

    // Makes the bytes written so far durable (fsync).
    virtual void Sync() = 0;

    // Closes the file; a failing close is reported.
    virtual void Close() = 0;

    // Closes without reporting anything; used when the save is given up.
    virtual void Discard() noexcept = 0;
};

}  // namespace vantra
