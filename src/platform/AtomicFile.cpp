#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/FileError.h"
#include "platform/PosixFileSink.h"

namespace vantra {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// Keeps "." + name + ".XXXXXX" within the usual 255-byte name limit.
constexpr std::size_t kMaxTempStem = 200;

// As many links in a row as the system follows before it calls them a loop.
constexpr int kMostLinks = 40;

// SaveTargetOf without its refusals: path itself where it would refuse.
std::filesystem::path ResolveTarget(const std::filesystem::path& path) {
    try {
        return SaveTargetOf(path);
    } catch (const FileError&) {
        return path;
    }
}

// "." + the target's name + ".": how its temporaries' names begin.
std::string TempPrefixOf(const std::filesystem::path& target);

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    auto folder = target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// The file name cut to at most max bytes, never inside a UTF-8 sequence.
std::string ShortenName(std::string name, std::size_t max) {
    if (name.size() <= max) return name;
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

std::string TempPrefixOf(const std::filesystem::path& target) {
    return "." + ShortenName(target.filename().string(), kMaxTempStem) + ".";
}

// The process's umask, read without changing it (umask() would, for a
// moment, for every thread).
mode_t ReadUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

mode_t NewFileUmask();

// Gives the temporary file the target's permissions and owner when the target
// exists (the owner only where the system allows it), else the permissions a
// newly created file would get. Failures leave the safe 0600 of mkstemp.
void MatchPermissions(int fd, const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        [[maybe_unused]] int owned = ::fchown(fd, st.st_uid, st.st_gid);
        ::fchmod(fd, st.st_mode & 07777);
        return;
    }
    ::fchmod(fd, 0666 & ~NewFileUmask());
}

bool IsProtected(const std::filesystem::path& target, const struct stat& st) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(target.c_str(), W_OK) != 0 && errno == EACCES;
}

// "." + stem + "." and six characters of mkostemp's alphabet: the name a
// temporary of this target was given.
bool IsTemporaryOf(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum) return false;
    }
    return true;
}

// Opens a leftover to take its lock: for reading, or for writing where
// the file's mode gives no reading. Never follows a link, never waits.
int OpenToLock(const std::filesystem::path& file) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(file.c_str(), O_RDONLY | kFlags);
    return fd >= 0 || errno != EACCES ? fd : ::open(file.c_str(), O_WRONLY | kFlags);
}

// Removes a temporary that no save holds. A save holds the lock on its
// temporary from its creation to its rename (or removal), and the system
// lets go of it when the saving process ends, however it ends: a lock
// taken here means a killed save left the file. Files this process cannot
// open or lock are kept.
void RemoveIfUnheld(const std::filesystem::path& file) {
    const int fd = OpenToLock(file);
    if (fd < 0) return;
    struct stat opened {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(file.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
        ::unlink(file.c_str());
    }
    ::close(fd);
}

// Removes the regular files in folder named as a temporary of a target
// whose temporaries' names begin with one of prefixes, those no save
// in progress holds.
void RemoveTemporaries(const std::filesystem::path& folder, const std::set<std::string>& prefixes) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 7 || name[0] != '.') continue;
        const auto prefix = prefixes.find(name.substr(0, name.size() - 6));
        if (prefix == prefixes.end() || !IsTemporaryOf(name, *prefix)) continue;
        std::error_code status;
        if (it->is_symlink(status) || !it->is_regular_file(status)) continue;
        RemoveIfUnheld(it->path());
    }
}

// The folders saved into while syncs are deferred (AtomicFile::DeferredSync),
// each with the temporaries' prefixes of the targets saved there and the
// targets themselves.
struct DeferredFolders {
    struct Saved {
        std::set<std::string> prefixes;
        std::set<std::filesystem::path> files;
    };
    using Folders = std::map<std::filesystem::path, Saved>;

    std::mutex mutex;
    bool active = false;
    Folders folders;
    mode_t umask = 022;  // read when the deferring began

    static DeferredFolders& Instance() {
        static DeferredFolders folders;
        return folders;
    }

    bool Active() {
        std::lock_guard lock(mutex);
        return active;
    }

    // Notes the folder and the target's temporaries' prefix when syncs are
    // deferred; false when they are not.
    bool Note(const std::filesystem::path& folder, const std::string& prefix, const std::filesystem::path& file) {
        std::lock_guard lock(mutex);
        if (!active) return false;
        folders[folder].prefixes.insert(prefix);
        folders[folder].files.insert(file);
        return true;
    }

    // The umask new files get: while syncs are deferred, the one read when
    // that began (a batch saves hundreds of files, and reading it costs
    // more than writing a small one).
    mode_t Umask() {
        {
            std::lock_guard lock(mutex);
            if (active) return umask;
        }
        return ReadUmask();
    }

    Folders Take() {
        std::lock_guard lock(mutex);
        return std::exchange(folders, {});
    }

    // The saved targets' stale temporaries go, a folder read once for all
    // its targets rather than once a save.
    static void RemoveStale(const Folders& folders) {
        for (const auto& [folder, saved] : folders) RemoveTemporaries(folder, saved.prefixes);
    }
};

mode_t NewFileUmask() {
    return DeferredFolders::Instance().Umask();
}

}  // namespace

AtomicFile::DeferredSync::DeferredSync() {
    DeferredFolders& deferred = DeferredFolders::Instance();
    const mode_t umask = ReadUmask();
    std::lock_guard lock(deferred.mutex);
    deferred.active = true;
    deferred.umask = umask;
}

AtomicFile::DeferredSync::~DeferredSync() {
    DeferredFolders& deferred = DeferredFolders::Instance();
    DeferredFolders::RemoveStale(deferred.Take());
    std::lock_guard lock(deferred.mutex);
    deferred.active = false;
}

namespace {

// fsync of a file or folder opened by its path; 0, or the cause. A folder
// on a file system that cannot sync one (EINVAL) is no failure.
int SyncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) return errno;
    const int result = ::fsync(fd);
    const int cause = result == 0 ? 0 : errno;
    ::close(fd);
    return cause == EINVAL && (flags & O_DIRECTORY) ? 0 : cause;
}

}  // namespace

// Only what was saved is made durable: each file written and then its
// folder (for the renames), as a single save does, rather than the whole
// file system, which would wait for every other program's writes too.
bool AtomicFile::DeferredSync::Sync(std::string& error) {
    const DeferredFolders::Folders folders = DeferredFolders::Instance().Take();
    DeferredFolders::RemoveStale(folders);
    bool ok = true;
    for (const auto& [folder, saved] : folders) {
        int cause = 0;
        for (const std::filesystem::path& file : saved.files) {
            if (cause == 0) cause = SyncPath(file, 0);
        }
        if (cause == 0) cause = SyncPath(folder, O_DIRECTORY);
        if (cause != 0) {
            error = "cannot make the files in " + folder.string() + " durable: " + std::strerror(cause);
            ok = false;
        }
    }
    return ok;
}

AtomicFile::AtomicFile(std::filesystem::path target, const SinkWrapper& wrapSink)
    : m_target(SaveTargetOf(target)) {
    if (auto refused = RefusedSaveTarget(target)) throw *refused;
    CreateTemp(wrapSink);
    m_buffer.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
    Abort();
}

// Makes the temporary and takes its lock, which marks it as a save's in
// progress until the rename. Another program's clean-up may have removed
// the file in the moment between its making and the lock: then a new one
// is made.
int AtomicFile::MakeLockedTemp(std::vector<char>& name) const {
    const std::string pattern = (FolderOf(m_target) / (TempPrefix() + "XXXXXX")).string();
    for (;;) {
        name.assign(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) throw FileError::FromErrno(errno, m_target, "save");
        struct stat st {};
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (::fstat(fd, &st) != 0 || st.st_nlink > 0) return fd;
        ::close(fd);
    }
}

void AtomicFile::CreateTemp(const SinkWrapper& wrapSink) {
    std::vector<char> name;
    int fd = MakeLockedTemp(name);
    try {
        // The lock belongs to the open file, so a second descriptor of it
        // keeps the lock after the sink has closed its own, until the rename.
        m_lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (m_lockFd < 0) throw FileError::FromErrno(errno, m_target, "save");
        m_tempPath = name.data();
        MatchPermissions(fd, m_target);
        // A failed write names the file the user saves, not its hidden temporary.
        std::unique_ptr<FileSink> sink = std::make_unique<PosixFileSink>(std::exchange(fd, -1), m_target);
        m_sink = wrapSink ? wrapSink(std::move(sink)) : std::move(sink);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(name.data());
        ReleaseLock();
        throw;
    }
}

void AtomicFile::ReleaseLock() noexcept {
    if (m_lockFd >= 0) ::close(std::exchange(m_lockFd, -1));
}

std::string AtomicFile::TempPrefix() const {
    return TempPrefixOf(m_target);
}

// A save that was killed before its rename left its temporary behind; a
// finished save of the same target takes it away. Only regular files named
// as this target's temporaries go, and of those only the ones no save in
// progress (of this process or another) holds.
void AtomicFile::RemoveStaleTemporaries() const {
    RemoveTemporaries(FolderOf(m_target), {TempPrefix()});
}

void AtomicFile::RemoveLeftoversOf(const std::filesystem::path& target) {
    const std::filesystem::path resolved = ResolveTarget(target);
    RemoveTemporaries(FolderOf(resolved), {TempPrefixOf(resolved)});
}

void AtomicFile::RequireOpen(std::string_view action) const {
    if (!m_sink) throw FileError(FileError::kInvalidFile, EBADF, m_target, action);
}

void AtomicFile::Write(const void* data, std::size_t n) {
    RequireOpen("write");
    if (n == 0) return;
    if (m_buffer.size() + n <= kBufferSize) {
        m_buffer.append(static_cast<const char*>(data), n);
        return;
    }
    Flush();
    if (n < kBufferSize) {
        m_buffer.append(static_cast<const char*>(data), n);
    } else {
        WriteToSink(data, n);
    }
}

void AtomicFile::Write(std::string_view bytes) {
    Write(bytes.data(), bytes.size());
}

void AtomicFile::Flush() {
    RequireOpen("write");
    if (m_buffer.empty()) return;
    WriteToSink(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void AtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t n) {
    Flush();
    try {
        m_sink->WriteAt(offset, data, n);
    } catch (...) {
        Abort();
        throw;
    }
}

void AtomicFile::ReadAt(std::uint64_t offset, void* data, std::size_t n) {
    Flush();
    m_sink->ReadAt(offset, data, n);
}

// A failed write ends the save at once, so nothing half-written can be
// committed later by mistake.
void AtomicFile::WriteToSink(const void* data, std::size_t n) {
    try {
        m_sink->Write(data, n);
    } catch (...) {
        Abort();
        throw;
    }
}

void AtomicFile::Commit() {
    RequireOpen("save");
    const bool deferred = DeferredFolders::Instance().Active();
    try {
        FinishTemp(!deferred);
        RenameOverTarget();
    } catch (...) {
        Abort();
        throw;
    }
    m_sink.reset();
    m_tempPath.clear();
    ReleaseLock();
    // Deferred, only a target that was renamed into place is noted: a save
    // that failed has nothing to make durable. Its folder's stale
    // temporaries then go when it is synced.
    if (deferred && DeferredFolders::Instance().Note(FolderOf(m_target), TempPrefix(), m_target)) return;
    RemoveStaleTemporaries();
    SyncFolder();
}

void AtomicFile::FinishTemp(bool sync) {
    Flush();
    if (sync) m_sink->Sync();
    m_sink->Close();
}

void AtomicFile::RenameOverTarget() {
    if (std::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
        throw FileError::FromErrno(errno, m_target, "save");
    }
}

// Makes the rename itself durable. File systems that cannot sync a folder
// say EINVAL; that is no failure of the save.
void AtomicFile::SyncFolder() const {
    auto folder = FolderOf(m_target);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    int result = ::fsync(fd);
    int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL) throw FileError::FromErrno(error, m_target, "save");
}

void AtomicFile::Abort() noexcept {
    if (m_sink) {
        m_sink->Discard();
        m_sink.reset();
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    ReleaseLock();
    m_buffer.clear();
}

// Each link is read in turn, as the system would follow it, so that a link
// whose file is not there yet (which the system's own resolving cannot get
// past) still leads to the file it names: a rename onto the link itself
// would put a file in place of the link.
std::filesystem::path SaveTargetOf(const std::filesystem::path& path, std::string_view action) {
    std::filesystem::path current = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            const int cause = errno;
            if (cause == ELOOP) break;
            // A link to a file not made yet: the file is made there, in a
            // folder that must exist.
            if (cause == ENOENT && links > 0) {
                struct stat folder {};
                if (::stat(FolderOf(current).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
                    throw FileError(
                        FileError::kBadPath, ENOENT, path, action,
                        "It is a link to \"" + current.string() + "\", in a folder that does not exist.");
                }
            }
            return current;
        }
        if (!S_ISLNK(st.st_mode)) return current;
        if (links == kMostLinks) break;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) throw FileError::FromErrno(ec.value(), path, action);
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw FileError(FileError::kBadPath, ELOOP, path, action,
                    "It is a link in a loop of links, which leads to no file.");
}

bool IsWriteProtected(const std::filesystem::path& path) {
    struct stat st {};
    const std::filesystem::path target = ResolveTarget(path);
    return ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && IsProtected(target, st);
}

// A folder cannot be replaced by a file; a FIFO or a device is not the
// program's to replace (the rename would turn /dev/full into a PDF when run
// as root); a write-protected file is the owner's decision not to have it
// replaced (the rename beside it would do so all the same).
std::optional<FileError> RefusedSaveTarget(const std::filesystem::path& path, std::string_view action) {
    std::filesystem::path target;
    try {
        target = SaveTargetOf(path, action);
    } catch (const FileError& refused) {
        return refused;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return std::nullopt;
    if (!S_ISREG(st.st_mode)) return FileError::NotRegularFile(S_ISDIR(st.st_mode), path, action);
    if (IsProtected(target, st)) return FileError::WriteProtected(path, action);
    return std::nullopt;
}

namespace {

// A write past the file-size limit then fails with EFBIG, as one with the
// signal ignored does.
void NoteFileSizeSignal(int) {}

}  // namespace

void LetWritesFailPastTheSizeLimit() {
    struct sigaction action {};
    action.sa_handler = NoteFileSizeSignal;
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFile file(path);
    file.Write(bytes);
    file.Commit();
}

}  // namespace vantra
