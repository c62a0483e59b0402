#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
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

// While it lives, a file the process writes ends at bytes: a write past
// them fails (EFBIG) as a write on a full disk fails, instead of stopping
// the process. Kept to what the program does itself (ignoreSignal false),
// the system's signal for it is left as the program set it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes, bool ignoreSignal = true) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_saved), 0);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        EXPECT_EQ(::sigaction(SIGXFSZ, ignoreSignal ? &ignore : nullptr, &m_previous), 0);
        rlimit tight = m_saved;
        tight.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        ::sigaction(SIGXFSZ, &m_previous, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    struct sigaction m_previous {};
};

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

// A path that names no file a reader may take, and the reason its message
// must give.
struct UnreadablePath {
    std::string what;
    std::filesystem::path path;
    std::string reason;
};

// Makes, in folder, one path of each kind that must be refused before it is
// read, all named "<kind>.<extension>": /dev/zero behind a link, a FIFO
// (reading it would wait for ever), a folder, a file of largeBytes (sparse,
// so it costs no disk) and a name that leads nowhere.
inline std::vector<UnreadablePath> MakeUnreadablePaths(const std::filesystem::path& folder,
                                                       const std::string& extension, std::uintmax_t largeBytes) {
    std::vector<UnreadablePath> paths = {
        {"/dev/zero behind the name", folder / ("zero." + extension), "It is not a regular file."},
        {"a FIFO", folder / ("fifo." + extension), "It is not a regular file."},
        {"a folder", folder / ("folder." + extension), "It is a folder."},
        {"a large file", folder / ("large." + extension),
         "It is larger than "},
        {"a missing file", folder / ("missing." + extension), "File not found."},
    };
    std::filesystem::create_symlink("/dev/zero", paths[0].path);
    EXPECT_EQ(::mkfifo(paths[1].path.c_str(), 0644), 0);
    std::filesystem::create_directory(paths[2].path);
    { std::ofstream touch(paths[3].path); }
    std::filesystem::resize_file(paths[3].path, largeBytes);
    return paths;
}

// An output path that names no regular file: a save must refuse it and
// leave it as it is.
struct SpecialOutput {
    std::string what;
    std::filesystem::path path;
};

// Makes, in folder, the outputs no save may replace, named "<kind><suffix>"
// ("fifo.pdf", "device-1.png"):
// a FIFO, a character device (the null device, made there where the process
// may make nodes, else a link to /dev/null) and a link to that device.
inline std::vector<SpecialOutput> MakeSpecialOutputs(const std::filesystem::path& folder,
                                                     const std::string& suffix) {
    std::vector<SpecialOutput> outputs = {
        {"a FIFO", folder / ("fifo" + suffix)},
        {"a device", folder / ("device" + suffix)},
        {"a link to a device", folder / ("link" + suffix)},
    };
    EXPECT_EQ(::mkfifo(outputs[0].path.c_str(), 0644), 0);
    if (::mknod(outputs[1].path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        std::filesystem::create_symlink("/dev/null", outputs[1].path);
    }
    std::filesystem::create_symlink(outputs[1].path.filename(), outputs[2].path);
    return outputs;
}

// An output path that is a symbolic link whose file is not there: a save
// writes the file it leads to (written) and keeps the link, or, where it
// leads nowhere a file can be made, is refused with reason and changes
// nothing.
struct LinkOutput {
    std::string what;
    std::filesystem::path path;
    std::filesystem::path written;  // empty where the save is refused
    std::string reason;             // empty where the save goes ahead
};

// Makes, in folder, links named "<kind><suffix>" ("dangling.pdf",
// "loop-1.png"): one to a file not made yet beside it, one to such a link
// (a chain), one by an absolute name into a folder below, one into a
// folder that does not exist, one to itself and two to each other.
inline std::vector<LinkOutput> MakeLinkOutputs(const std::filesystem::path& folder,
                                               const std::string& suffix) {
    namespace fs = std::filesystem;
    const std::string loop = "It is a link in a loop of links, which leads to no file.";
    fs::create_directories(folder / "below");
    std::vector<LinkOutput> outputs = {
        {"a link to a file not made yet", folder / ("dangling" + suffix), folder / ("nothere" + suffix), ""},
        {"a link to such a link", folder / ("chain" + suffix), folder / "below" / ("end" + suffix), ""},
        {"an absolute link into a folder below", folder / ("absolute" + suffix),
         folder / "below" / ("made" + suffix), ""},
        {"a link into a missing folder",
         folder / ("nofolder" + suffix),
         {},
         "It is a link to \"" + (folder / "missing" / ("file" + suffix)).string() +
             "\", in a folder that does not exist."},
        {"a link to itself", folder / ("self" + suffix), {}, loop},
        {"two links to each other", folder / ("ping" + suffix), {}, loop},
    };
    fs::create_symlink("nothere" + suffix, outputs[0].path);
    fs::create_symlink("below/../tail" + suffix, outputs[1].path);
    fs::create_symlink("below/end" + suffix, folder / ("tail" + suffix));
    fs::create_symlink(outputs[2].written, outputs[2].path);
    fs::create_symlink("missing/file" + suffix, outputs[3].path);
    fs::create_symlink("self" + suffix, outputs[4].path);
    fs::create_symlink("pong" + suffix, outputs[5].path);
    fs::create_symlink("ping" + suffix, folder / ("pong" + suffix));
    return outputs;
}

// What path names, without following a link: "FIFO", "character device 1:3",
// "link to <target>", "file of N bytes", "folder" or "nothing".
inline std::string NodeKind(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISFIFO(st.st_mode)) return "FIFO";
    if (S_ISCHR(st.st_mode)) {
        return "character device " + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    }
    if (S_ISLNK(st.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
    if (S_ISREG(st.st_mode)) return "file of " + std::to_string(st.st_size) + " bytes";
    if (S_ISDIR(st.st_mode)) return "folder";
    return "other";
}

// A file name that is not valid UTF-8 (accented letters in Latin-1), as older systems
// and copies from them leave behind.
inline std::string NonUtf8Name(const std::string& extension) {
    return std::string("\xc9tude-\xe0-\xff.") + extension;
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
    void WriteAt(std::uint64_t offset, const void* data, std::size_t n) override { m_inner->WriteAt(offset, data, n); }
    void ReadAt(std::uint64_t offset, void* data, std::size_t n) override { m_inner->ReadAt(offset, data, n); }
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
