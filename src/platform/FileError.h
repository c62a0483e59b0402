#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantra {

// A file could not be opened, read, written, renamed or removed. Carries the
// classic file-exception cause (so callers and messages can keep testing for
// it), the system error number behind it and the file concerned. what() is a
// sentence a user can read, naming the file.
class FileError : public std::runtime_error {
public:
    // The classic causes.
    static constexpr int kNone = 0;
    static constexpr int kGeneric = 1;
    static constexpr int kFileNotFound = 2;
    static constexpr int kBadPath = 3;
    static constexpr int kTooManyOpenFiles = 4;
    static constexpr int kAccessDenied = 5;
    static constexpr int kInvalidFile = 6;
    static constexpr int kRemoveCurrentDir = 7;
    static constexpr int kDirectoryFull = 8;
    static constexpr int kBadSeek = 9;
    static constexpr int kHardIo = 10;
    static constexpr int kSharingViolation = 11;
    static constexpr int kLockViolation = 12;
    static constexpr int kDiskFull = 13;
    static constexpr int kEndOfFile = 14;

    // action says what was being done ("open", "save", ...); the message reads
    // "Cannot <action> "<path>": <reason>". Without a reason of its own
    // the reason is said from the system error, else from the cause.
    FileError(int cause, int systemError, std::filesystem::path path, std::string_view action = "access",
              std::string reason = {});

    // The cause and message derived from a system error number (errno).
    static FileError FromErrno(int systemError, std::filesystem::path path,
                               std::string_view action = "access");

    // The path names something other than a regular file: a folder, a FIFO,
    // a device or a socket. Such a path is never read.
    static FileError NotRegularFile(bool isFolder, std::filesystem::path path, std::string_view action);
    // The file is larger than the most that is read of its kind.
    static FileError TooLarge(std::uintmax_t limitBytes, std::filesystem::path path, std::string_view action);
    // The file exists and its owner took the right to write it away.
    static FileError WriteProtected(std::filesystem::path path, std::string_view action);

    int Cause() const { return m_cause; }
    int SystemError() const { return m_systemError; }
    const std::filesystem::path& Path() const { return m_path; }
    // Why, as a sentence without the file's name ("It is a folder.").
    const std::string& Reason() const { return m_reason; }

private:
    int m_cause;
    int m_systemError;
    std::filesystem::path m_path;
    std::string m_reason;
};

// The reason a user is given for a system error number, where it says more
// than the classic cause text ("Permission denied.", "It is a folder.",
// "The disk is full."); empty where the classic text stands.
std::string SystemErrorReason(int systemError);

// The user text of a file-exception cause ("File not found.", ...);
// "Undefined error" for a cause without a text of its own.
std::string FileExceptionText(int cause);

// The file-exception cause that matches a system error number.
int FileCauseFromErrno(int systemError);

}  // namespace vantra
