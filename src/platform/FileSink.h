#pragma once

#include <cstddef>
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

    // Makes the bytes written so far durable (fsync).
    virtual void Sync() = 0;

    // Closes the file; a failing close is reported.
    virtual void Close() = 0;

    // Closes without reporting anything; used when the save is given up.
    virtual void Discard() noexcept = 0;
};

}  // namespace vantra
