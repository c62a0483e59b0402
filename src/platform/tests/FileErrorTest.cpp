/*
 * Checks how file errors are described: the fixed text for each numbered cause, the mapping from
 * system error numbers to causes, and the message a FileError builds from an operation, a path and
 * a reason.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <cerrno>
#include <cstring>

#include "platform/FileError.h"

namespace vantra {
namespace {

// Causes 2 to 6, 8 to 10, 13 and 14 have texts of their own; the gaps in that run and numbers
// outside it, negative and zero included, all fall back to the same undefined text.
TEST(FileExceptionText, GivesTheTextOfEachCause) {
    struct Case {
        int cause;
        const char* text;
    } cases[] = {
        {2, "File not found."},
        {3, "All or part of the path is invalid."},
        {4, "The permitted number of open files was exceeded."},
        {5, "The file could not be accessed."},
        {6, "There was an attempt to use an invalid file handle."},
        {8, "There are no more directory entries."},
        {9, "There was an error trying to set the file pointer."},
        {10, "There was a hardware error."},
        {13, "The disk is full."},
        {14, "The end of file was reached."},
        // Causes without a text of their own.
        {-1, "Undefined error"},
        {0, "Undefined error"},
        {1, "Undefined error"},
        {7, "Undefined error"},
        {11, "Undefined error"},
        {12, "Undefined error"},
        {15, "Undefined error"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileExceptionText(c.cause), c.text) << "cause " << c.cause;
}

TEST(FileError, MapsSystemErrorsToCauses) {
    struct Case {
        int error;
        int cause;
    } cases[] = {
        {ENOENT, FileError::kFileNotFound},     {ENOTDIR, FileError::kBadPath},
        {ENAMETOOLONG, FileError::kBadPath},    {EINVAL, FileError::kBadPath},
        {EMFILE, FileError::kTooManyOpenFiles}, {ENFILE, FileError::kTooManyOpenFiles},
        {EACCES, FileError::kAccessDenied},     {EPERM, FileError::kAccessDenied},
        {EROFS, FileError::kAccessDenied},      {EBADF, FileError::kInvalidFile},
        {ESPIPE, FileError::kBadSeek},          {EIO, FileError::kHardIo},
        {ENOSPC, FileError::kDiskFull},         {EDQUOT, FileError::kDiskFull},
        {EEXIST, FileError::kGeneric},          {0, FileError::kGeneric},
    };
    for (const auto& c : cases) {
        // The system's description of the error labels a failing case so it can be told apart from
        // the others.
        EXPECT_EQ(FileCauseFromErrno(c.error), c.cause) << std::strerror(c.error);
        // The error keeps both the mapped cause and the raw system number it came from.
        FileError error = FileError::FromErrno(c.error, "/some/file");
        EXPECT_EQ(error.Cause(), c.cause);
        EXPECT_EQ(error.SystemError(), c.error);
    }
}

TEST(FileError, MessageNamesTheFileAndTheReason) {
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "no such tune.mus";
    FileError notFound = FileError::FromErrno(ENOENT, missing, "open");
    // The message takes the form Cannot <operation> "<path>": <reason>, here with the text of the
    // not-found cause.
    EXPECT_EQ(std::string(notFound.what()), "Cannot open \"" + missing.string() + "\": File not found.");
    EXPECT_EQ(notFound.Path(), missing);

    // A file in a folder that is not there says so (it said "File not found.").
    FileError noFolder = FileError::FromErrno(ENOENT, "/no such scores/Tune one.mus", "save");
    EXPECT_STREQ(noFolder.what(),
                 "Cannot save \"/no such scores/Tune one.mus\": The folder \"/no such scores\" does not exist.");
    EXPECT_EQ(noFolder.Reason(), "The folder \"/no such scores\" does not exist.");

    // A cause without a text of its own borrows the system's description.
    FileError exists = FileError::FromErrno(EEXIST, "/scores/a.mus", "save");
    // EEXIST maps to the generic cause, so the reason is the system description with a full stop
    // added.
    EXPECT_EQ(std::string(exists.what()),
              std::string("Cannot save \"/scores/a.mus\": ") + std::strerror(EEXIST) + ".");
}

}  // namespace
}  // namespace vantra
