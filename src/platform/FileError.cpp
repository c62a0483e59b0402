/*
 * Builds file error messages a user can read, of the form Cannot <action> "<path>": <reason>,
 * where the caller supplies the reason or it is derived from an errno value and a classic cause
 * code. The constructor runs the derivation once for what() and once for Reason(), so both hold
 * the same sentence. FromErrno maps errno to a cause through FileCauseFromErrno. The other
 * factories fix the cause and the errno, and where the generic texts fall short, their own reason.
 */
#include "platform/FileError.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace vantra {
namespace {

// The reason part of the message: what the system error says to a user when
// that is more than the cause's text, the cause's own text when it has one,
// else the system's description of the error number.
std::string ReasonFor(int cause, int systemError) {
    // Example: cause kSharingViolation from EBUSY has no specific sentence, and its cause text is
    // the same default as kGeneric's, so the strerror text plus a full stop is used.
    std::string specific = SystemErrorReason(systemError);
    if (!specific.empty()) return specific;
    std::string text = FileExceptionText(cause);
    // Causes without a text of their own fall to the same default as kGeneric, so comparing with
    // that text detects them.
    if (text != FileExceptionText(FileError::kGeneric)) return text;
    if (systemError != 0) return std::string(std::strerror(systemError)) + ".";
    return text;
}

// The reason of a missing file whose folder is missing too: the folder.
std::string ReasonFor(int cause, int systemError, const std::filesystem::path& path) {
    // Example: opening /a/b/c.txt when /a/b itself is absent names /a/b; a failure inside exists()
    // leaves ec set and keeps the plain reason.
    if (cause == FileError::kFileNotFound || systemError == ENOENT) {
        const std::filesystem::path folder = path.parent_path();
        std::error_code ec;
        if (!folder.empty() && !std::filesystem::exists(folder, ec) && !ec) {
            return "The folder \"" + folder.string() + "\" does not exist.";
        }
    }
    return ReasonFor(cause, systemError);
}

std::string BuildMessage(const std::filesystem::path& path, std::string_view action, const std::string& reason) {
    std::string message = "Cannot ";
    message += action;
    message += " \"" + path.string() + "\": ";
    return message + reason;
}

}  // namespace

FileError::FileError(int cause, int systemError, std::filesystem::path path, std::string_view action,
                     std::string reason)
    : std::runtime_error(BuildMessage(path, action, reason.empty() ? ReasonFor(cause, systemError, path) : reason)),
      m_cause(cause),
      m_systemError(systemError),
      m_path(std::move(path)),
      m_reason(reason.empty() ? ReasonFor(cause, systemError, m_path) : std::move(reason)) {}

FileError FileError::FromErrno(int systemError, std::filesystem::path path, std::string_view action) {
    return FileError(FileCauseFromErrno(systemError), systemError, std::move(path), action);
}

FileError FileError::NotRegularFile(bool isFolder, std::filesystem::path path, std::string_view action) {
    // A folder goes through errno EISDIR, giving cause kAccessDenied and the reason "It is a
    // folder."
    if (isFolder) return FromErrno(EISDIR, std::move(path), action);
    return FileError(kAccessDenied, ENODEV, std::move(path), action, "It is not a regular file.");
}

FileError FileError::TooLarge(std::uintmax_t limitBytes, std::filesystem::path path, std::string_view action) {
    // The limit is shown in whole KiB, rounded down: 1048576 bytes reads 1024 KiB, 1500 bytes
    // reads 1 KiB.
    return FileError(kGeneric, EFBIG, std::move(path), action,
                     "It is larger than " + std::to_string(limitBytes >> 10) +
                         " KiB, the most this program reads of this type of file.");
}

FileError FileError::WriteProtected(std::filesystem::path path, std::string_view action) {
    return FileError(kAccessDenied, EACCES, std::move(path), action,
                     "It is write-protected. Choose another name, or remove the protection first.");
}

std::string SystemErrorReason(int systemError) {
    // Only errors whose sentence says more than the cause text are listed; every other number
    // returns empty so ReasonFor falls back.
    switch (systemError) {
        case EISDIR:
            return "It is a folder.";
        case EACCES:
        case EPERM:
            return "Permission denied.";
        case EROFS:
            return "The disk is write-protected (mounted read-only).";
        case ENOSPC:
        case EDQUOT:
            return "The disk is full.";
        case EFBIG:
            // Past the process's limit (ulimit -f) or the file system's
            // largest file (4 GiB on FAT).
            return "The file would be larger than the disk or the system's file-size limit allows.";
        case ENXIO:
        case ENODEV:
            return "It is not a regular file.";
        default:
            return {};
    }
}

std::string FileExceptionText(int cause) {
    // kNone, kGeneric, kRemoveCurrentDir, kSharingViolation and kLockViolation have no case and
    // share the default text.
    switch (cause) {
        case FileError::kFileNotFound:
            return "File not found.";
        case FileError::kBadPath:
            return "All or part of the path is invalid.";
        case FileError::kTooManyOpenFiles:
            return "The permitted number of open files was exceeded.";
        case FileError::kAccessDenied:
            return "The file could not be accessed.";
        case FileError::kInvalidFile:
            return "There was an attempt to use an invalid file handle.";
        case FileError::kDirectoryFull:
            return "There are no more directory entries.";
        case FileError::kBadSeek:
            return "There was an error trying to set the file pointer.";
        case FileError::kHardIo:
            return "There was a hardware error.";
        case FileError::kDiskFull:
            return "The disk is full.";
        case FileError::kEndOfFile:
            return "The end of file was reached.";
        default:
            return "Undefined error";
    }
}

int FileCauseFromErrno(int systemError) {
    // Several errno values share a cause; anything unlisted becomes kGeneric, whose text ReasonFor
    // then replaces with strerror's.
    switch (systemError) {
        case ENOENT:
            return FileError::kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
            return FileError::kBadPath;
        case EMFILE:
        case ENFILE:
            return FileError::kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return FileError::kAccessDenied;
        case EBADF:
            return FileError::kInvalidFile;
        case ESPIPE:
            return FileError::kBadSeek;
        case EIO:
            return FileError::kHardIo;
        case EBUSY:
        case ETXTBSY:
            return FileError::kSharingViolation;
        case ENOSPC:
        case EDQUOT:
            return FileError::kDiskFull;
        default:
            return FileError::kGeneric;
    }
}

}  // namespace vantra
