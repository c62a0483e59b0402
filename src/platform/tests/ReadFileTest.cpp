#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/ArchiveError.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/GzipFile.h"
#include "platform/ReadFile.h"
#include "platform/tests/FileTestSupport.h"

namespace vantra {
namespace {

using testing::ReadPlain;
using testing::TempFolder;
using testing::WritePlain;

constexpr std::uintmax_t kLimit = 512 << 10;

// Every reader, plain and compressed, refuses what is not a regular file of
// a sane size from its kind and size alone: nothing is read (a FIFO would
// block, /dev/zero would never end) and the message says why.
TEST(ReadFile, RefusesWhatIsNotARegularFileOfASaneSizeWithoutReadingIt) {
    TempFolder folder;
    for (const auto& c : testing::MakeUnreadablePaths(folder.Path(), "bww", 50u << 20)) {
        SCOPED_TRACE(c.what);
        for (int reader = 0; reader < 2; ++reader) {
            try {
                if (reader == 0) ReadWholeFile(c.path, kLimit);
                else GzipFile::ReadAll(c.path, 16u << 20);
                ADD_FAILURE() << c.path << " was read";
            } catch (const FileError& e) {
                EXPECT_EQ(e.Path().filename(), c.path.filename());
                EXPECT_EQ(e.Reason().rfind(c.reason, 0), 0u) << e.Reason();
                EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << e.what();
            }
        }
    }
    try {
        ReadWholeFile(folder / "large.bww", kLimit);
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), ("Cannot open \"" + (folder / "large.bww").string() +
                                "\": It is larger than 512 KiB, the most this program reads of this type of file.")
                                   .c_str());
    }
}

TEST(ReadFile, ReadsAFileUpToItsLimitAndANameThatIsNotUtf8) {
    TempFolder folder;
    const auto exact = folder / "exact.bww";
    WritePlain(exact, std::string(kLimit, 'x'));
    EXPECT_EQ(ReadWholeFile(exact, kLimit).size(), kLimit);
    EXPECT_THROW(ReadWholeFile(exact, kLimit - 1), FileError);

    const auto odd = folder / testing::NonUtf8Name("bww");
    WritePlain(odd, "Bagpipe Reader:1.0\n");
    EXPECT_EQ(ReadWholeFile(odd, kLimit), "Bagpipe Reader:1.0\n");
}

// zlib names a stream opened from a descriptor "<fd:N>"; the user sees the
// file's own name only.
TEST(ReadFile, DamagedCompressedDataIsReportedWithTheFilesNameOnly) {
    TempFolder folder;
    const auto path = folder / "tune.vt3";
    GzipFile::WriteAllAtomically(path, testing::NoiseBytes(5000));
    std::string bytes = ReadPlain(path);
    for (std::size_t i = 20; i < bytes.size() - 8; i += 7) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    WritePlain(path, bytes);
    try {
        GzipFile::ReadAll(path);
        ADD_FAILURE() << "damaged data was read";
    } catch (const ArchiveError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.find("<fd:"), std::string::npos) << text;
        EXPECT_NE(text.find(path.string()), std::string::npos) << text;
    }
}

// A save never replaces a write-protected file, whoever runs it (the
// administrator may write anything, but the protection is the owner's word),
// and the message names the file and the protection.
TEST(WriteProtection, ASaveLeavesAWriteProtectedFileAsItWas) {
    TempFolder folder;
    const auto path = folder / "tune.vt3";
    WritePlain(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::function<void()> saves[] = {
        [&] { WriteFileAtomically(path, "new"); },
        [&] { GzipFile::WriteAllAtomically(path, "new"); },
    };
    for (const auto& save : saves) {
        try {
            save();
            ADD_FAILURE() << "a write-protected file was replaced";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot save \"" + path.string() +
                                                 "\": It is write-protected. Choose another name, or remove the "
                                                 "protection first.");
        }
        EXPECT_EQ(ReadPlain(path), "old");
        EXPECT_EQ(folder.Listing(), std::vector<std::string>{"tune.vt3"});
    }
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    WriteFileAtomically(path, "new");
    EXPECT_EQ(ReadPlain(path), "new");
}

TEST(FileError, ReasonsNameACauseTheUserCanActOn) {
    const struct {
        int error;
        const char* reason;
    } cases[] = {
        {EISDIR, "It is a folder."},       {EACCES, "Permission denied."},
        {ENOSPC, "The disk is full."},     {EROFS, "The disk is write-protected (mounted read-only)."},
        {ENOENT, "The folder \"/s\" does not exist."}, {EDQUOT, "The disk is full."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileError::FromErrno(c.error, "/s/a.vt3", "save").Reason(), c.reason) << c.error;
    }
}

}  // namespace
}  // namespace vantra
