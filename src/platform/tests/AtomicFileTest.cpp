#include <gtest/gtest.h>

#include <optional>
#include <algorithm>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/tests/FileTestSupport.h"

namespace vantra {
namespace {

using testing::FailingSink;
using testing::NoiseBytes;
using testing::ReadPlain;
using testing::TempFolder;
using testing::WritePlain;

class AtomicFileTest : public ::testing::Test {
protected:
    std::filesystem::path Target() const { return m_folder / "tune.mus"; }
    void WriteOld() { WritePlain(Target(), m_old); }
    void ExpectOldFileAlone() const {
        EXPECT_EQ(ReadPlain(Target()), m_old);
        EXPECT_EQ(m_folder.Listing(), std::vector<std::string>{"tune.mus"});
    }

    TempFolder m_folder;
    const std::string m_old = "old content\n";
};

TEST_F(AtomicFileTest, SavesANewFile) {
    WriteFileAtomically(Target(), "fresh");
    EXPECT_EQ(ReadPlain(Target()), "fresh");
    EXPECT_EQ(m_folder.Listing(), std::vector<std::string>{"tune.mus"});
}

TEST_F(AtomicFileTest, TargetKeepsOldContentUntilCommit) {
    WriteOld();
    AtomicFile file(Target());
    std::string big = NoiseBytes(300000);  // more than the buffer holds
    file.Write(big);
    file.Flush();
    EXPECT_EQ(ReadPlain(Target()), m_old);
    EXPECT_EQ(ReadPlain(file.TempPath()), big);
    EXPECT_EQ(file.TempPath().parent_path(), m_folder.Path());

    file.Commit();
    EXPECT_EQ(ReadPlain(Target()), big);
    EXPECT_EQ(m_folder.Listing(), std::vector<std::string>{"tune.mus"});
}

TEST_F(AtomicFileTest, WriteFailingAfterNBytesKeepsOldFileAndLeavesNoTemporary) {
    const std::string data = NoiseBytes(200000);
    for (std::size_t budget : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{65536},
                               std::size_t{150000}, data.size() - 1}) {
        SCOPED_TRACE(budget);
        WriteOld();
        EXPECT_THROW(
            {
                AtomicFile file(Target(), FailingSink::Wrapper(FailingSink::FailAt::Write, budget));
                for (std::size_t at = 0; at < data.size(); at += 1000) file.Write(data.substr(at, 1000));
                file.Commit();
            },
            FileError);
        ExpectOldFileAlone();
    }
}

TEST_F(AtomicFileTest, FailedWriteCannotBeCommittedLater) {
    WriteOld();
    AtomicFile file(Target(), FailingSink::Wrapper(FailingSink::FailAt::Write, 10));
    EXPECT_THROW(file.Write(NoiseBytes(100000)), FileError);
    EXPECT_FALSE(file.IsOpen());
    try {
        file.Commit();
        FAIL() << "a save whose write failed was committed";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Cause(), FileError::kInvalidFile);
    }
    ExpectOldFileAlone();
}

TEST_F(AtomicFileTest, FailingSyncOrCloseIsReportedAndKeepsOldFile) {
    for (auto at : {FailingSink::FailAt::Sync, FailingSink::FailAt::Close}) {
        WriteOld();
        AtomicFile file(Target(), FailingSink::Wrapper(at));
        file.Write("new content");
        EXPECT_THROW(file.Commit(), FileError);
        ExpectOldFileAlone();
    }
}

// A batch of new files skips each file's disk flush (a sink whose flush
// fails shows whether one was asked for) and makes them durable at once;
// the files are complete and renamed into place all the same, and saves
// after the batch flush each file again.
TEST_F(AtomicFileTest, DeferredSyncsLeaveOutEachFlushAndSyncTheFoldersOnce) {
    WriteOld();
    {
        AtomicFile::DeferredSync batch;
        AtomicFile file(Target(), FailingSink::Wrapper(FailingSink::FailAt::Sync));
        file.Write("new content");
        EXPECT_NO_THROW(file.Commit());
        EXPECT_EQ(ReadPlain(Target()), "new content");
        EXPECT_EQ(m_folder.Listing(), std::vector<std::string>{"tune.mus"});
        std::string error;
        EXPECT_TRUE(batch.Sync(error)) << error;

        // A folder saved into that is gone by the sync is named with the cause.
        const std::filesystem::path gone = m_folder / "gone";
        std::filesystem::create_directory(gone);
        WriteFileAtomically(gone / "a.pdf", "pdf");
        std::filesystem::remove_all(gone);
        EXPECT_FALSE(batch.Sync(error));
        EXPECT_NE(error.find(gone.string()), std::string::npos) << error;
    }
    WriteOld();
    AtomicFile file(Target(), FailingSink::Wrapper(FailingSink::FailAt::Sync));
    file.Write("after the batch");
    EXPECT_THROW(file.Commit(), FileError);
    ExpectOldFileAlone();
}

// A new file whose save fails in a batch (the disk full when the last
// bytes go out, or the close failing) was never made: the batch's sync has
// nothing of it to make durable and says nothing more than the save did.
TEST_F(AtomicFileTest, AFailedSaveInABatchLeavesNothingForTheSyncToReport) {
    for (auto at : {FailingSink::FailAt::Write, FailingSink::FailAt::Close}) {
        AtomicFile::DeferredSync batch;
        {
            AtomicFile file(Target(), FailingSink::Wrapper(at));
            file.Write("new content");
            EXPECT_THROW(file.Commit(), FileError);
        }
        EXPECT_TRUE(m_folder.Listing().empty());
        std::string error;
        EXPECT_TRUE(batch.Sync(error)) << error;
        EXPECT_EQ(error, "");
    }
}

TEST_F(AtomicFileTest, AbortAndDestructionLeaveTargetAndRemoveTemporary) {
    WriteOld();
    {
        AtomicFile file(Target());
        file.Write("half a score");
        file.Flush();
        EXPECT_EQ(m_folder.Listing().size(), 2u);
        file.Abort();
        ExpectOldFileAlone();
        EXPECT_THROW(file.Write("more"), FileError);
    }
    {
        AtomicFile file(Target());
        file.Write("dropped without commit");
    }
    ExpectOldFileAlone();
}

TEST_F(AtomicFileTest, TemporaryThatCannotBeMadeFailsTheSave) {
    // The target's folder is a regular file: nothing can be created in it.
    WritePlain(m_folder / "plain", "x");
    try {
        WriteFileAtomically(m_folder / "plain" / "tune.mus", "new");
        FAIL() << "saving below a regular file succeeded";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Cause(), FileError::kBadPath);
        EXPECT_EQ(e.Path(), m_folder / "plain" / "tune.mus");
    }
    EXPECT_EQ(ReadPlain(m_folder / "plain"), "x");
}

// No descriptor left for the temporary file: the existing target must stay.
TEST_F(AtomicFileTest, TemporaryThatCannotBeOpenedKeepsExistingFile) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizer runtimes need descriptors of their own while reporting;
    // with none left they report false errors. The folder-under-a-file case
    // covers the same path in those builds.
    GTEST_SKIP() << "descriptor exhaustion is not testable under sanitizers";
#endif
    WriteOld();
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    int cause = -1;
    try {
        WriteFileAtomically(Target(), "new");
    } catch (const FileError& e) {
        cause = e.Cause();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(cause, FileError::kTooManyOpenFiles);
    ExpectOldFileAlone();
}

// A write that the system refuses (a full disk, here a file size limit)
// names the file being saved, never its hidden temporary: before, the
// message of a full disk named ".tune.mus.XXXXXX".
TEST_F(AtomicFileTest, AFailedWriteNamesTheTargetNotTheTemporary) {
    WriteOld();
    std::optional<FileError> failure;
    try {
        const testing::FileSizeLimit limit(100000);
        WriteFileAtomically(Target(), NoiseBytes(300000));
    } catch (const FileError& e) {
        failure = e;
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Path(), Target());
    EXPECT_EQ(std::string(failure->what()).rfind("Cannot write \"" + Target().string() + "\": ", 0), 0u)
        << failure->what();
    ExpectOldFileAlone();
}

TEST_F(AtomicFileTest, KeepsPermissionsOfExistingFileAndUmaskForNewOnes) {
    WriteOld();
    ASSERT_EQ(::chmod(Target().c_str(), 0640), 0);
    WriteFileAtomically(Target(), "new");
    struct stat st {};
    ASSERT_EQ(::stat(Target().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    mode_t savedMask = ::umask(027);
    WriteFileAtomically(m_folder / "fresh.mus", "new");
    ::umask(savedMask);
    ASSERT_EQ(::stat((m_folder / "fresh.mus").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A batch gives new files the umask there was when it began.
TEST_F(AtomicFileTest, BatchGivesNewFilesTheUmaskOfItsStart) {
    const mode_t savedMask = ::umask(077);
    {
        AtomicFile::DeferredSync batch;
        WriteFileAtomically(m_folder / "fresh.mus", "new");
    }
    ::umask(savedMask);
    struct stat st {};
    ASSERT_EQ(::stat((m_folder / "fresh.mus").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(AtomicFileTest, SavesThroughASymbolicLink) {
    std::filesystem::create_directory(m_folder / "real");
    WritePlain(m_folder / "real" / "tune.mus", m_old);
    std::filesystem::create_symlink("real/tune.mus", m_folder / "link.mus");
    WriteFileAtomically(m_folder / "link.mus", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(m_folder / "link.mus"));
    EXPECT_EQ(ReadPlain(m_folder / "real" / "tune.mus"), "new");
    EXPECT_EQ(m_folder.Listing(), (std::vector<std::string>{"link.mus", "real"}));
}

// A FIFO, a device or a link to one is not the program's to replace: the
// save is refused before anything is written, naming the path as given,
// and the node stays as it was (renaming over it would have put a file in
// place of the device). A link to a regular file is saved through.
TEST_F(AtomicFileTest, ATargetThatIsNotARegularFileIsRefusedAndLeftAsItIs) {
    const auto outputs = testing::MakeSpecialOutputs(m_folder.Path(), ".pdf");
    const std::vector<std::string> listing = m_folder.Listing();
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.what);
        const std::string before = testing::NodeKind(output.path);
        try {
            WriteFileAtomically(output.path, "new");
            ADD_FAILURE() << "saved over " << before;
        } catch (const FileError& e) {
            EXPECT_EQ(e.Path(), output.path);
            EXPECT_EQ(std::string(e.what()), "Cannot save \"" + output.path.string() + "\": It is not a regular file.");
        }
        const std::optional<FileError> refused = RefusedSaveTarget(output.path);
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->Reason(), "It is not a regular file.");
        EXPECT_EQ(testing::NodeKind(output.path), before);
        EXPECT_EQ(m_folder.Listing(), listing);
    }
    EXPECT_FALSE(RefusedSaveTarget(m_folder / "new.pdf").has_value());
    WriteOld();
    EXPECT_FALSE(RefusedSaveTarget(Target()).has_value());
}

// A link whose file is not there yet is saved through as a link to a file:
// the file it leads to is made and the link stays a link (before, the
// temporary was renamed over the link, and the file it named was never
// made). A loop of links, or a link into a folder that does not exist, is
// refused with a message naming the link, and nothing changes.
TEST_F(AtomicFileTest, ALinkToNoFileIsSavedThroughOrRefusedAndStaysALink) {
    for (const auto& output : testing::MakeLinkOutputs(m_folder.Path(), ".pdf")) {
        SCOPED_TRACE(output.what);
        const std::string link = testing::NodeKind(output.path);
        const std::vector<std::string> listing = m_folder.Listing();
        const std::optional<FileError> refused = RefusedSaveTarget(output.path);
        try {
            WriteFileAtomically(output.path, "new");
            EXPECT_TRUE(output.reason.empty()) << "saved";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot save \"" + output.path.string() + "\": " + output.reason);
        }
        EXPECT_EQ(testing::NodeKind(output.path), link);
        if (output.reason.empty()) {
            EXPECT_FALSE(refused.has_value()) << refused->what();
            EXPECT_EQ(ReadPlain(output.written), "new");
            EXPECT_EQ(SaveTargetOf(output.path).lexically_normal(), output.written.lexically_normal());
        } else {
            ASSERT_TRUE(refused.has_value());
            EXPECT_EQ(refused->Reason(), output.reason);
            EXPECT_EQ(m_folder.Listing(), listing) << "nothing written";
        }
        // A second save replaces what the first made, through the link.
        if (!output.reason.empty()) continue;
        WriteFileAtomically(output.path, "newer");
        EXPECT_EQ(ReadPlain(output.written), "newer");
        EXPECT_EQ(testing::NodeKind(output.path), link);
    }
    for (const auto& name : m_folder.Listing()) EXPECT_NE(name[0], '.') << "a temporary left: " << name;
}

TEST_F(AtomicFileTest, LongNamesStillGetATemporaryBeside) {
    std::string name(250, 'n');
    WriteFileAtomically(m_folder / name, "new");
    EXPECT_EQ(ReadPlain(m_folder / name), "new");
    EXPECT_EQ(m_folder.Listing(), std::vector<std::string>{name});
}

// A save killed before its rename leaves ".tune.mus.XXXXXX" behind; the next
// save of tune.mus removes it, and nothing that only looks similar.
TEST_F(AtomicFileTest, NextSaveRemovesTemporariesThatKilledSavesLeft) {
    WriteOld();
    const std::vector<std::string> leftovers{".tune.mus.a1B2c3", ".tune.mus.ZZZZZZ"};
    const std::vector<std::string> kept{
        ".tune.mus.abc",        // too short for a temporary
        ".tune.mus.abcdefg",    // too long
        ".tune.mus.ab-cde",     // not of the temporaries' alphabet
        ".other.mus.a1B2c3",    // another target's
        "tune.mus.a1B2c3",      // not hidden
        ".tune.mus.dir123",     // a folder
        ".tune.mus.link12",     // a symbolic link
    };
    for (const auto& name : leftovers) WritePlain(m_folder / name, "half a score");
    for (const auto& name : kept) {
        if (name == ".tune.mus.dir123") {
            std::filesystem::create_directory(m_folder / name);
        } else if (name == ".tune.mus.link12") {
            std::filesystem::create_symlink("tune.mus", m_folder / name);
        } else {
            WritePlain(m_folder / name, "someone else's");
        }
    }
    WriteFileAtomically(Target(), "new");
    EXPECT_EQ(ReadPlain(Target()), "new");
    std::vector<std::string> expected = kept;
    expected.push_back("tune.mus");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(m_folder.Listing(), expected);
}

// Opening a score removes what killed saves of it left: its temporaries
// that no process holds open. A save in progress (here, of this process)
// keeps its temporary, and files that are not the score's temporaries stay.
TEST_F(AtomicFileTest, OpeningTheTargetRemovesTheLeftoversOfKilledSaves) {
    WriteOld();
    WritePlain(m_folder / ".tune.mus.a1B2c3", "half a score");
    WritePlain(m_folder / ".tune.mus.abc", "someone else's");
    WritePlain(m_folder / ".other.mus.a1B2c3", "another score's");
    AtomicFile saving(Target());
    saving.Write("a save in progress");
    saving.Flush();
    const std::string inProgress = saving.TempPath().filename().string();
    AtomicFile::RemoveLeftoversOf(Target());
    std::vector<std::string> expected{".other.mus.a1B2c3", ".tune.mus.abc", inProgress, "tune.mus"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(m_folder.Listing(), expected);
    EXPECT_EQ(ReadPlain(Target()), m_old);
    saving.Commit();
    EXPECT_EQ(ReadPlain(Target()), "a save in progress");
}

// Another process saving the same file: it writes its temporary and waits
// for a byte on go before it commits, and tells through ready the
// temporary's name. Its exit status says whether its commit succeeded.
pid_t StartOtherSave(const std::filesystem::path& target, int ready, int go) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    bool committed = false;
    try {
        AtomicFile file(target);
        file.Write("from the other process");
        file.Flush();
        const std::string name = file.TempPath().filename().string() + "\n";
        char byte = 0;
        if (::write(ready, name.data(), name.size()) == static_cast<ssize_t>(name.size()) &&
            ::read(go, &byte, 1) == 1) {
            file.Commit();
            committed = true;
        }
    } catch (...) {
    }
    ::_exit(committed ? 0 : 1);
}

// A save killed with SIGKILL leaves its temporary; the next save of the
// file removes it, and so does opening the file. A temporary of a save in
// progress in another process stays through both, and that save still
// completes: before, a finished save removed every temporary of its name,
// and the other save's rename then failed.
TEST_F(AtomicFileTest, KilledSavesLeftoversGoWhileAnotherProcesssSaveInProgressStays) {
    WriteOld();
    const pid_t killed = ::fork();
    if (killed == 0) {
        AtomicFile file(Target());
        file.Write("killed half way");
        file.Flush();
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(m_folder.Listing().size(), 2u) << "the killed save left its temporary";
    const std::string leftover = m_folder.Listing().front();

    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t other = StartOtherSave(Target(), ready[1], go[0]);
    ASSERT_GT(other, 0);
    char buffer[256] = {};
    const ssize_t got = ::read(ready[0], buffer, sizeof buffer - 1);
    ASSERT_GT(got, 1);
    const std::string inProgress(buffer, static_cast<std::size_t>(got) - 1);
    ASSERT_NE(inProgress, leftover);

    WriteFileAtomically(Target(), "new");
    std::vector<std::string> expected{inProgress, "tune.mus"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(m_folder.Listing(), expected);
    EXPECT_EQ(ReadPlain(Target()), "new");
    AtomicFile::RemoveLeftoversOf(Target());
    EXPECT_EQ(m_folder.Listing(), expected);

    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other save could not commit";
    EXPECT_EQ(ReadPlain(Target()), "from the other process");
    EXPECT_EQ(m_folder.Listing(), std::vector<std::string>{"tune.mus"});
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

// In a batch the leftovers of the saved targets go when the batch syncs,
// the folder read once; the leftovers of targets not saved stay.
TEST_F(AtomicFileTest, BatchRemovesTemporariesThatKilledSavesLeftWhenItSyncs) {
    WriteOld();
    const std::vector<std::string> leftovers{".tune.mus.a1B2c3", ".other.mus.ZZZZZZ"};
    for (const auto& name : leftovers) WritePlain(m_folder / name, "half a score");
    WritePlain(m_folder / ".third.mus.a1B2c3", "someone else's");
    {
        AtomicFile::DeferredSync batch;
        WriteFileAtomically(Target(), "new");
        WriteFileAtomically(m_folder / "other.mus", "new");
        EXPECT_EQ(m_folder.Listing(), (std::vector<std::string>{".other.mus.ZZZZZZ", ".third.mus.a1B2c3",
                                                                 ".tune.mus.a1B2c3", "other.mus", "tune.mus"}));
        std::string error;
        EXPECT_TRUE(batch.Sync(error)) << error;
        EXPECT_EQ(m_folder.Listing(), (std::vector<std::string>{".third.mus.a1B2c3", "other.mus", "tune.mus"}));
        // Saved after the sync: its leftovers go when the batch ends.
        WritePlain(m_folder / ".late.mus.a1B2c3", "half a score");
        WriteFileAtomically(m_folder / "late.mus", "new");
    }
    EXPECT_EQ(m_folder.Listing(),
              (std::vector<std::string>{".third.mus.a1B2c3", "late.mus", "other.mus", "tune.mus"}));
}

// A save that fails leaves the old leftovers alone: only a finished save
// proves that they are no longer needed.
TEST_F(AtomicFileTest, FailedSaveKeepsEarlierTemporaries) {
    WriteOld();
    WritePlain(m_folder / ".tune.mus.a1B2c3", "half a score");
    {
        AtomicFile file(Target());
        file.Write("dropped");
    }
    EXPECT_EQ(m_folder.Listing(), (std::vector<std::string>{".tune.mus.a1B2c3", "tune.mus"}));
}

TEST_F(AtomicFileTest, ReadWholeFileReadsBytesAndReportsFailures) {
    std::string bytes = NoiseBytes(100000) + std::string("\0end", 4);
    WritePlain(Target(), bytes);
    EXPECT_EQ(ReadWholeFile(Target()), bytes);
    struct Case {
        std::filesystem::path path;
        int cause;
    } cases[] = {
        {m_folder / "missing.mus", FileError::kFileNotFound},
        {m_folder.Path(), FileError::kAccessDenied},
        {Target() / "below-a-file", FileError::kBadPath},
    };
    for (const auto& c : cases) {
        try {
            ReadWholeFile(c.path);
            ADD_FAILURE() << c.path << " was read";
        } catch (const FileError& e) {
            EXPECT_EQ(e.Cause(), c.cause) << c.path;
            EXPECT_EQ(e.Path(), c.path);
        }
    }
}

}  // namespace
}  // namespace vantra
