#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileError.h"
#include "platform/FileSink.h"

namespace vantra {

// The safe-save file. Bytes go to a new temporary file beside the target
// (same folder, so the final rename stays on one file system); Commit makes
// them durable and renames the temporary file over the target. Until Commit
// has succeeded the target keeps its old content byte for byte, and any
// failure removes the temporary file again. A target that is a symbolic link
// is saved through the link (SaveTargetOf): the file it leads to is written,
// also one not made yet, and the link stays. An existing target's permissions are kept; a
// write-protected target is refused (FileError saying so) and left alone.
// A target that is not a regular file (a FIFO, a device, a socket, or a
// link to one) is refused too and left as it is: renaming over it would
// put a file in place of the node.
// A temporary that a killed save of the same target left behind
// (".name.ext.XXXXXX") is removed once a later save has been committed,
// or when the target is opened again. A save holds a lock (flock) on its
// temporary until the rename, which the system lets go of when the saving
// process ends: a temporary whose lock can be taken is a leftover, one
// whose lock cannot is another save's in progress and stays.
class AtomicFile {
public:
    // Lets tests put a wrapper (one that fails after N bytes, say) around the
    // sink that writes the temporary file.
    using SinkWrapper = std::function<std::unique_ptr<FileSink>(std::unique_ptr<FileSink>)>;

    // Creates the temporary file now; throws FileError when it cannot be made.
    explicit AtomicFile(std::filesystem::path target, const SinkWrapper& wrapSink = {});
    ~AtomicFile();  // aborts when not committed

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Throws FileError; a failed write abandons the save (the temporary file
    // is removed, later calls fail).
    void Write(const void* data, std::size_t n);
    void Write(std::string_view bytes);

    // Hands the buffered bytes to the temporary file (no fsync).
    void Flush();

    // Writes over bytes written before, at offset from the file's start (a
    // header whose sizes are known only at the end), and reads them back.
    // Throw FileError; a failed write abandons the save.
    void WriteAt(std::uint64_t offset, const void* data, std::size_t n);
    void ReadAt(std::uint64_t offset, void* data, std::size_t n);

    // Flushes, fsyncs and closes the temporary file, renames it over the
    // target and fsyncs the folder. Throws FileError; the target is then
    // either the old file, untouched, or (for a failed folder sync only) the
    // complete new one.
    void Commit();

    // Gives the save up: closes and removes the temporary file.
    void Abort() noexcept;

    // While one lives, commits leave out their two fsyncs (the file's and
    // the folder's) and note the file and its folder instead; Sync then
    // makes every save since durable together: each file saved, then each
    // folder once (never the whole file system, which would wait for other
    // programs' writes too). For a program that writes many new files in a
    // row (a batch of renderings) and says it succeeded only after Sync:
    // stale temporaries of the saved targets go then too (or when it ends),
    // each folder read once for all its saves instead of once a save. Each
    // file is still written to a temporary file and renamed, so a failed or
    // killed write never leaves a half-written file, while the folders'
    // flushes are paid once. Not for the user's own documents, whose every
    // save is durable when it returns.
    class DeferredSync {
    public:
        DeferredSync();
        ~DeferredSync();  // stops deferring; what was not synced stays to the system
        DeferredSync(const DeferredSync&) = delete;
        DeferredSync& operator=(const DeferredSync&) = delete;

        // Syncs the file systems of every folder saved into since the last
        // Sync; false, with error naming the folder and the cause, when one
        // could not be synced.
        bool Sync(std::string& error);
    };

    // Removes what killed saves of target left beside it: regular files
    // named as its temporaries whose lock no save holds. For a score being
    // opened.
    static void RemoveLeftoversOf(const std::filesystem::path& target);

    bool IsOpen() const { return m_sink != nullptr; }
    const std::filesystem::path& Target() const { return m_target; }
    const std::filesystem::path& TempPath() const { return m_tempPath; }

private:
    int MakeLockedTemp(std::vector<char>& name) const;
    void CreateTemp(const SinkWrapper& wrapSink);
    void ReleaseLock() noexcept;
    std::string TempPrefix() const;
    void RemoveStaleTemporaries() const;
    void RequireOpen(std::string_view action) const;
    void WriteToSink(const void* data, std::size_t n);
    void FinishTemp(bool sync);
    void RenameOverTarget();
    void SyncFolder() const;

    std::filesystem::path m_target;
    std::filesystem::path m_tempPath;
    std::unique_ptr<FileSink> m_sink;
    int m_lockFd = -1;  // holds the temporary's lock until the rename
    std::string m_buffer;
};

// Whether path names an existing file that no save may replace: its mode has
// no write bit (the protection a user sets, which holds for the
// administrator too) or this user may not write it.
bool IsWriteProtected(const std::filesystem::path& path);

// The file a save of path writes: path itself, or, where path is a
// symbolic link, the file its last link leads to (a link's relative target
// read from the link's folder), whether that file exists yet or not; the
// links themselves stay as they are. Throws FileError naming path for a loop
// of links and for a link to a file in a folder that does not exist.
std::filesystem::path SaveTargetOf(const std::filesystem::path& path, std::string_view action = "save");

// Why a save may not replace what path names, said before anything is
// written: a folder, what is not a regular file (a FIFO, a device, a
// socket, or a symbolic link to one of those), a write-protected file, a
// loop of links or a link into a folder that does not exist.
// The error names path as given. Empty when a save may go ahead, also when
// nothing is there yet.
std::optional<FileError> RefusedSaveTarget(const std::filesystem::path& path, std::string_view action = "save");

// Lets a write past the process's file-size limit (ulimit -f) fail with its
// error, EFBIG, which a save reports ("Cannot write ...: The file would be
// larger than ...") and recovers from as from a full disk, where the system's signal for it
// (SIGXFSZ) would end the process without a word. Called first by every
// program that saves. The signal is caught by a handler that does nothing
// rather than ignored, so that programs this one starts get it as usual.
void LetWritesFailPastTheSizeLimit();

// Writes bytes to path through an AtomicFile.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vantra
