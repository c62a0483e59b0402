#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/FileSink.h"
#include "platform/ReadFile.h"

namespace vantra::testing {

// A fresh folder below the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantra-files-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
        EXPECT_FALSE(m_path.empty());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    // The names in the folder, sorted; hidden temporary files included.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

// Writes a fixture file directly, without the code under test.
inline void WritePlain(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadPlain(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that deflate cannot shrink, so the compressed size is known roughly.
inline std::string NoiseBytes(std::size_t n, unsigned seed = 1) {
    std::string bytes(n, '\0');
    for (auto& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// A sink that passes writes on to the real one until a budget of bytes is
// spent, then stores what still fits and fails as a full disk would; or that
// fails at the sync or the close.
class FailingSink : public FileSink {
public:
    enum class FailAt { Write, Sync, Close };

    FailingSink(std::unique_ptr<FileSink> inner, FailAt at, std::size_t budget = 0)
        : m_inner(std::move(inner)), m_at(at), m_budget(budget) {}

    static AtomicFile::SinkWrapper Wrapper(FailAt at, std::size_t budget = 0) {
        return [at, budget](std::unique_ptr<FileSink> inner) -> std::unique_ptr<FileSink> {
            return std::make_unique<FailingSink>(std::move(inner), at, budget);
        };
    }

    void Write(const void* data, std::size_t n) override {
        if (m_at != FailAt::Write || n <= m_budget) {
            if (m_at == FailAt::Write) m_budget -= n;
            m_inner->Write(data, n);
            return;
        }
        m_inner->Write(data, m_budget);
        m_budget = 0;
        throw FileError::FromErrno(ENOSPC, "injected", "write");
    }
    void Sync() override {
        if (m_at == FailAt::Sync) throw FileError::FromErrno(EIO, "injected", "write");
        m_inner->Sync();
    }
    void Close() override {
        if (m_at == FailAt::Close) {
            m_inner->Discard();
            throw FileError::FromErrno(EIO, "injected", "close");
        }
        m_inner->Close();
    }
    void Discard() noexcept override { m_inner->Discard(); }

private:
    std::unique_ptr<FileSink> m_inner;
    FailAt m_at;
    std::size_t m_budget;
};

}  // namespace vantra::testing
