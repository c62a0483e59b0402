#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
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

// A symbolic link is saved through: the file it points to is replaced, and
// the link stays.
std::filesystem::path ResolveTarget(std::filesystem::path target) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(target, ec)) return target;
    auto resolved = std::filesystem::weakly_canonical(target, ec);
    return ec ? target : resolved;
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

// Whether a process this one can see holds the file open: a save in
// progress keeps its temporary open from its creation to its rename.
bool HeldOpen(const std::filesystem::path& file) {
    struct stat wanted {};
    if (::stat(file.c_str(), &wanted) != 0) return false;
    std::error_code ec;
    for (std::filesystem::directory_iterator proc("/proc", ec), end; !ec && proc != end; proc.increment(ec)) {
        const std::string pid = proc->path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code unreadable;
        for (std::filesystem::directory_iterator fd(proc->path() / "fd", unreadable); !unreadable && fd != end;
             fd.increment(unreadable)) {
            struct stat open {};
            if (::stat(fd->path().c_str(), &open) == 0 && open.st_dev == wanted.st_dev && open.st_ino == wanted.st_ino) {
                return true;
            }
        }
    }
    return false;
}

// Removes the regular files in folder named as a temporary of a target
// whose temporaries' names begin with one of prefixes; with onlyStale, only
// those no process holds open.
void RemoveTemporaries(const std::filesystem::path& folder, const std::set<std::string>& prefixes,
                       bool onlyStale = false) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 7 || name[0] != '.') continue;
        const auto prefix = prefixes.find(name.substr(0, name.size() - 6));
        if (prefix == prefixes.end() || !IsTemporaryOf(name, *prefix)) continue;
        std::error_code status;
        if (it->is_symlink(status) || !it->is_regular_file(status)) continue;
        if (onlyStale && HeldOpen(it->path())) continue;
        std::filesystem::remove(it->path(), status);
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
    : m_target(ResolveTarget(std::move(target))) {
    // A folder cannot be replaced by a file, and a write-protected file is
    // the owner's decision not to have it replaced (the rename beside it
    // would do so all the same); both are said before anything is written.
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw FileError::FromErrno(EISDIR, m_target, "save");
        if (S_ISREG(st.st_mode) && IsProtected(m_target, st)) throw FileError::WriteProtected(m_target, "save");
    }
    CreateTemp(wrapSink);
    m_buffer.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
    Abort();
}

void AtomicFile::CreateTemp(const SinkWrapper& wrapSink) {
    std::string pattern = (FolderOf(m_target) / (TempPrefix() + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) throw FileError::FromErrno(errno, m_target, "save");
    try {
        m_tempPath = name.data();
        MatchPermissions(fd, m_target);
        // A failed write names the file the user saves, not its hidden temporary.
        std::unique_ptr<FileSink> sink = std::make_unique<PosixFileSink>(std::exchange(fd, -1), m_target);
        m_sink = wrapSink ? wrapSink(std::move(sink)) : std::move(sink);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(name.data());
        throw;
    }
}

std::string AtomicFile::TempPrefix() const {
    return TempPrefixOf(m_target);
}

// A save that was killed before its rename left its temporary behind; once a
// later save of the same target has replaced it, nothing can still need it.
// Only regular files named as this target's temporaries go.
void AtomicFile::RemoveStaleTemporaries() const {
    RemoveTemporaries(FolderOf(m_target), {TempPrefix()});
}

void AtomicFile::RemoveLeftoversOf(const std::filesystem::path& target) {
    const std::filesystem::path resolved = ResolveTarget(target);
    RemoveTemporaries(FolderOf(resolved), {TempPrefixOf(resolved)}, true);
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
    m_buffer.clear();
}

bool IsWriteProtected(const std::filesystem::path& path) {
    struct stat st {};
    const std::filesystem::path target = ResolveTarget(path);
    return ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && IsProtected(target, st);
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFile file(path);
    file.Write(bytes);
    file.Commit();
}

}  // namespace vantra
