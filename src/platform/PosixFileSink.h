#pragma once

#include <filesystem>

#include "platform/FileSink.h"

namespace vantra {

// A FileSink over an open POSIX descriptor, which it owns. Errors name path.
class PosixFileSink : public FileSink {
public:
    PosixFileSink(int fd, std::filesystem::path path);
    ~PosixFileSink() override;

    PosixFileSink(const PosixFileSink&) = delete;
    PosixFileSink& operator=(const PosixFileSink&) = delete;

    void Write(const void* data, std::size_t n) override;
    void WriteAt(std::uint64_t offset, const void* data, std::size_t n) override;
    void ReadAt(std::uint64_t offset, void* data, std::size_t n) override;
    void Sync() override;
    void Close() override;
    void Discard() noexcept override;

private:
    void RequireOpen() const;

    int m_fd;
    std::filesystem::path m_path;
};

}  // namespace vantra
