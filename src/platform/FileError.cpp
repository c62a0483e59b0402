#include "platform/FileError.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace vantra {
namespace {

// The reason part of the message: the cause's own text when it has one, else
// the system's description of the error number.
std::string Reason(int cause, int systemError) {
    std::string text = FileExceptionText(cause);
    if (text != FileExceptionText(FileError::kGeneric)) return text;
    if (systemError != 0) return std::string(std::strerror(systemError)) + ".";
    return text;
}

std::string BuildMessage(int cause, int systemError, const std::filesystem::path& path,
                         std::string_view action) {
    std::string message = "Could not ";
    message += action;
    message += " \"" + path.string() + "\": ";
    return message + Reason(cause, systemError);
}

}  // namespace

FileError::FileError(int cause, int systemError, std::filesystem::path path, std::string_view action)
    : std::runtime_error(BuildMessage(cause, systemError, path, action)),
      m_cause(cause),
      m_systemError(systemError),
      m_path(std::move(path)) {}

FileError FileError::FromErrno(int systemError, std::filesystem::path path, std::string_view action) {
    return FileError(FileCauseFromErrno(systemError), systemError, std::move(path), action);
}

std::string FileExceptionText(int cause) {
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
