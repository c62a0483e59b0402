/*
 * Tests GzipFile, which reads gzip and plain files alike, writes gzip through a temporary file
 * that replaces the target only when Close succeeds, and reports file-system faults and misuse as
 * FileError and damaged or oversized compressed data as ArchiveError. Written bytes are checked
 * with an independent zlib inflate, and FailingSink wrappers inject failures at write, sync or
 * close. Each test gets a fresh TempFolder, and its Listing confirms that no temporary file is
 * left behind after Close, Abort, destruction or a failed open.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <optional>

#include "platform/ArchiveError.h"
#include "platform/FileError.h"
#include "platform/GzipFile.h"
#include "platform/tests/FileTestSupport.h"

namespace vantra {
namespace {

using testing::FailingSink;
using testing::NoiseBytes;
using testing::ReadPlain;
using testing::TempFolder;
using testing::WritePlain;

// Decompresses a gzip stream with zlib's inflate directly, independently of
// the reader under test. A stream cut after a sync flush decodes as far as
// it goes.
std::string Inflate(const std::string& gz) {
    z_stream s{};
    // Window bits 15 + 16 tell zlib to expect a gzip header and trailer rather than a raw zlib
    // stream.
    EXPECT_EQ(inflateInit2(&s, 15 + 16), Z_OK);
    // zlib's next_in is a non-const pointer, but inflate only reads through it.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    s.avail_in = static_cast<uInt>(gz.size());
    std::string out;
    char chunk[4096];
    int rc = Z_OK;
    do {
        s.next_out = reinterpret_cast<Bytef*>(chunk);
        s.avail_out = sizeof chunk;
        rc = inflate(&s, Z_NO_FLUSH);
        // Whatever this call produced is kept, including the last chunk before an error or the
        // stream end.
        out.append(chunk, sizeof chunk - s.avail_out);
    } while (rc == Z_OK && (s.avail_in > 0 || s.avail_out == 0));
    inflateEnd(&s);
    return out;
}

class GzipFileTest : public ::testing::Test {
protected:
    std::filesystem::path Target() const { return m_folder / "tunes.col"; }
    // The listing expected after any finished or abandoned write: the target alone.
    std::vector<std::string> OnlyTarget() const { return {"tunes.col"}; }

    TempFolder m_folder;
};

TEST_F(GzipFileTest, GzipAndPlainDataReadAlike) {
    // Empty, short, incompressible (300000 noise bytes) and highly compressible input cover the
    // edge cases of both code paths.
    for (const std::string& content :
         {std::string(), std::string("hello"), NoiseBytes(300000), std::string(100000, 'a') + "tail"}) {
        SCOPED_TRACE(content.size());
        GzipFile::WriteAllAtomically(m_folder / "packed", content);
        // The same content stored uncompressed must come back unchanged through ReadAll.
        WritePlain(m_folder / "plain", content);
        EXPECT_EQ(GzipFile::ReadAll(m_folder / "packed"), content);
        EXPECT_EQ(GzipFile::ReadAll(m_folder / "plain"), content);

        // Read in pieces through an open file as well.
        GzipFile file(m_folder / "packed", GzipFile::kModeRead);
        std::string pieces;
        char buffer[777];
        while (std::size_t got = file.Read(buffer, sizeof buffer)) pieces.append(buffer, got);
        EXPECT_EQ(pieces, content);
        file.Close();
    }
}

// A score or collection file is held to the ratio every compressed input
// is: 48 MiB of zeros (a thousand to one, under the cap) is refused as it
// inflates, where before it was read whole; data past the ratio's threshold
// that compresses as real files do is read.
TEST_F(GzipFileTest, ReadAllRefusesAFileThatInflatesLikeABomb) {
    GzipFile::WriteAllAtomically(m_folder / "bomb", std::string(std::size_t{48} << 20, '\0'));
    EXPECT_THROW(GzipFile::ReadAll(m_folder / "bomb"), ArchiveError);
    // Noise compresses at about one to one, so its 6 MiB stays far from the ratio limit.
    const std::string noise = NoiseBytes(std::size_t{6} << 20);
    GzipFile::WriteAllAtomically(m_folder / "noise", noise);
    EXPECT_EQ(GzipFile::ReadAll(m_folder / "noise"), noise);
}

TEST_F(GzipFileTest, WritesAGzipStream) {
    std::string content = "The Bonnie Lass\n" + std::string(5000, 'x');
    GzipFile::WriteAllAtomically(Target(), content);
    std::string stored = ReadPlain(Target());
    // A gzip stream has at least a 10-byte header and an 8-byte trailer.
    ASSERT_GE(stored.size(), 18u);
    // The gzip magic bytes, proving the file is compressed and not stored plain.
    EXPECT_EQ(stored.substr(0, 2), "\x1f\x8b");
    EXPECT_LT(stored.size(), content.size());
    EXPECT_EQ(Inflate(stored), content);
}

TEST_F(GzipFileTest, ZeroByteReadAndWriteLeaveTheStreamAlone) {
    GzipFile closed;
    // A zero-byte Read or Write on a closed file is a no-op, unlike a nonzero one, which throws an
    // invalid-handle error.
    EXPECT_EQ(closed.Read(nullptr, 0), 0u);
    EXPECT_NO_THROW(closed.Write(nullptr, 0));

    GzipFile writer;
    ASSERT_TRUE(writer.Open(Target(), GzipFile::kModeCreate | GzipFile::kModeWrite));
    writer.Write(nullptr, 0);
    // Positions count uncompressed bytes, so an empty write leaves 0 and "abc" moves to 3.
    EXPECT_EQ(writer.GetPosition(), 0);
    writer.Write("abc", 3);
    writer.Write("", 0);
    EXPECT_EQ(writer.GetPosition(), 3);
    writer.Close();

    GzipFile reader(Target(), GzipFile::kModeRead);
    char buffer[8] = {};
    EXPECT_EQ(reader.Read(buffer, 0), 0u);
    EXPECT_EQ(reader.GetPosition(), 0);
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST_F(GzipFileTest, SeeksWhileReading) {
    GzipFile::WriteAllAtomically(Target(), "0123456789");
    GzipFile file(Target(), GzipFile::kModeRead);
    char c = 0;
    EXPECT_EQ(file.Seek(4, GzipFile::kBegin), 4);
    EXPECT_EQ(file.Read(&c, 1), 1u);
    EXPECT_EQ(c, '4');
    // After reading the byte at 4 the position is 5, and -3 from there gives 2.
    EXPECT_EQ(file.Seek(-3, GzipFile::kCurrent), 2);
    EXPECT_EQ(file.Seek(7, 99), 7);  // an unknown origin counts from the start
    EXPECT_EQ(file.GetPosition(), 7);

    // zlib cannot seek from the end of a compressed stream: -1, no exception,
    // and the position stays.
    EXPECT_EQ(file.Seek(-2, GzipFile::kEnd), -1);
    // Seven minus twenty would be negative, so it is refused and the position is unchanged.
    EXPECT_EQ(file.Seek(-20, GzipFile::kCurrent), -1);
    EXPECT_EQ(file.GetPosition(), 7);
    EXPECT_EQ(file.Read(&c, 1), 1u);
    EXPECT_EQ(c, '7');
}

TEST_F(GzipFileTest, SeeksOnlyForwardWhileWriting) {
    GzipFile file;
    ASSERT_TRUE(file.Open(Target(), GzipFile::kModeCreate | GzipFile::kModeWrite));
    file.Write("ab", 2);
    // Neither seeking from the end nor moving backwards is possible on a compressed output stream.
    EXPECT_EQ(file.Seek(0, GzipFile::kEnd), -1);
    EXPECT_EQ(file.Seek(1, GzipFile::kBegin), -1);
    // A forward seek from 2 by 3 gives 5; later bytes skipped over are written as zeros.
    EXPECT_EQ(file.Seek(3, GzipFile::kCurrent), 5);
    EXPECT_EQ(file.Seek(8, GzipFile::kBegin), 8);
    file.Write("z", 1);
    file.Close();
    // The gap from position 2 to 7 holds six NUL bytes before the "z" written at 8.
    EXPECT_EQ(GzipFile::ReadAll(Target()), std::string("ab\0\0\0\0\0\0z", 9));
}

TEST_F(GzipFileTest, WriteFailingAfterNBytesKeepsOldFileAndLeavesNoTemporary) {
    const std::string old = "old collection";
    const std::string data = NoiseBytes(250000);  // incompressible: ~250000 bytes reach the sink
    // Budgets make the sink fail before the header, inside it, mid-stream and near the end.
    for (std::size_t budget : {std::size_t{0}, std::size_t{10}, std::size_t{70000}, std::size_t{249000}}) {
        SCOPED_TRACE(budget);
        WritePlain(Target(), old);
        GzipFile file(FailingSink::Wrapper(FailingSink::FailAt::Write, budget));
        ASSERT_TRUE(file.Open(Target(), GzipFile::kModeCreate | GzipFile::kModeWrite));
        EXPECT_THROW(
            {
                for (std::size_t at = 0; at < data.size(); at += 5000) file.Write(data.substr(at, 5000));
                file.Close();
            },
            FileError);
        // Abort follows the failure; afterwards the old target must be intact and be the only file
        // left.
        file.Abort();
        EXPECT_EQ(ReadPlain(Target()), old);
        EXPECT_EQ(m_folder.Listing(), OnlyTarget());
    }
}

TEST_F(GzipFileTest, FailedFinishIsReportedAndKeepsOldFile) {
    // Failures while syncing or closing the temporary must also leave the target untouched.
    for (auto at : {FailingSink::FailAt::Sync, FailingSink::FailAt::Close}) {
        WritePlain(Target(), "old");
        GzipFile file(FailingSink::Wrapper(at));
        ASSERT_TRUE(file.Open(Target(), GzipFile::kModeCreate | GzipFile::kModeWrite));
        file.Write("new", 3);
        EXPECT_THROW(file.Close(), FileError);
        // A failed Close still leaves the object closed.
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(ReadPlain(Target()), "old");
        EXPECT_EQ(m_folder.Listing(), OnlyTarget());
    }
}

TEST_F(GzipFileTest, TargetIsReplacedOnlyByClose) {
    WritePlain(Target(), "old");
    GzipFile file;
    ASSERT_TRUE(file.Open(Target(), GzipFile::kModeCreate | GzipFile::kModeWrite));
    EXPECT_EQ(file.GetFilePath(), Target());
    file.Write("new content", 11);
    // Flush pushes data into the temporary file but does not touch the target.
    file.Flush();
    EXPECT_EQ(ReadPlain(Target()), "old");
    auto listing = m_folder.Listing();
    ASSERT_EQ(listing.size(), 2u);
    // After a sync flush the temporary file already decodes to what was written.
    std::string temp = listing[0] == "tunes.col" ? listing[1] : listing[0];
    EXPECT_EQ(Inflate(ReadPlain(m_folder / temp)), "new content");

    file.Close();
    EXPECT_EQ(GzipFile::ReadAll(Target()), "new content");
    EXPECT_EQ(m_folder.Listing(), OnlyTarget());
}

TEST_F(GzipFileTest, AbortOrDestructionKeepsTargetAndRemovesTemporary) {
    WritePlain(Target(), "old");
    {
        // An explicit Abort discards the temporary and closes the file.
        GzipFile file;
        ASSERT_TRUE(file.Open(Target(), GzipFile::kModeCreate | GzipFile::kModeWrite));
        file.Write("half", 4);
        file.Abort();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(ReadPlain(Target()), "old");
        EXPECT_EQ(m_folder.Listing(), OnlyTarget());

        ASSERT_TRUE(file.Open(Target(), GzipFile::kModeCreate | GzipFile::kModeWrite));
        // Left open on purpose so the destructor at the end of the block must discard it as well.
        file.Write("never closed", 12);
    }
    EXPECT_EQ(ReadPlain(Target()), "old");
    EXPECT_EQ(m_folder.Listing(), OnlyTarget());
}

TEST_F(GzipFileTest, AppendKeepsTheOldContent) {
    GzipFile::WriteAllAtomically(Target(), "first ");
    // With kModeNoTruncate new data follows the existing content instead of replacing it; on a
    // missing file it simply creates one.
    const unsigned append = GzipFile::kModeCreate | GzipFile::kModeNoTruncate | GzipFile::kModeWrite;
    {
        GzipFile file(Target(), append);
        file.Write("second", 6);
        file.Close();
    }
    EXPECT_EQ(GzipFile::ReadAll(Target()), "first second");
    GzipFile fresh(m_folder / "new.col", append);
    fresh.Write("only", 4);
    fresh.Close();
    EXPECT_EQ(GzipFile::ReadAll(m_folder / "new.col"), "only");
}

TEST_F(GzipFileTest, FailedOpensReportTheCauseAndTheFile) {
    WritePlain(m_folder / "plain", "x");
    // Each case pairs a path and open flags with the FileError cause it must produce.
    struct Case {
        std::filesystem::path path;
        unsigned flags;
        int cause;
    } cases[] = {
        {m_folder / "missing.col", GzipFile::kModeRead, FileError::kFileNotFound},
        {m_folder / "missing.col", GzipFile::kModeWrite, FileError::kFileNotFound},
        {m_folder / "plain", GzipFile::kModeReadWrite, FileError::kAccessDenied},
        {m_folder.Path(), GzipFile::kModeRead, FileError::kAccessDenied},
        {m_folder.Path(), GzipFile::kModeCreate | GzipFile::kModeWrite, FileError::kAccessDenied},
        {m_folder / "plain" / "below.col", GzipFile::kModeCreate | GzipFile::kModeWrite, FileError::kBadPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string() + " flags " + std::to_string(c.flags));
        GzipFile file;
        std::optional<FileError> error;
        // The bool form reports failure through the optional error; the constructor form below
        // throws the same error.
        EXPECT_FALSE(file.Open(c.path, c.flags, &error));
        EXPECT_FALSE(file.IsOpen());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Cause(), c.cause);
        // The message must name the path that failed.
        EXPECT_NE(std::string(error->what()).find(c.path.string()), std::string::npos) << error->what();
        EXPECT_THROW(GzipFile(c.path, c.flags), FileError);
    }
    // No failed open may leave a file behind.
    EXPECT_EQ(m_folder.Listing(), std::vector<std::string>{"plain"});
}

TEST_F(GzipFileTest, DamagedCompressedDataThrowsArchiveErrorNamingTheFile) {
    const std::string content = NoiseBytes(20000) + std::string(20000, 'q');
    GzipFile::WriteAllAtomically(Target(), content);
    const std::string packed = ReadPlain(Target());
    std::string flipped = packed;
    // XOR 0x55 flips several bits in the middle of the compressed data.
    flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x55);
    std::string badCrc = packed;
    // The trailer ends with a 4-byte CRC and a 4-byte length, so size - 6 lies inside the CRC.
    badCrc[packed.size() - 6] = static_cast<char>(badCrc[packed.size() - 6] ^ 0x01);

    struct Case {
        const char* what;
        std::string bytes;
        ArchiveError::Cause cause;
    } cases[] = {
        {"cut in the middle", packed.substr(0, packed.size() / 2), ArchiveError::Cause::EndOfFile},
        {"trailer missing", packed.substr(0, packed.size() - 8), ArchiveError::Cause::EndOfFile},
        {"byte flipped", flipped, ArchiveError::Cause::Generic},
        {"checksum wrong", badCrc, ArchiveError::Cause::Generic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WritePlain(Target(), c.bytes);
        try {
            GzipFile::ReadAll(Target());
            ADD_FAILURE() << "damaged data was read";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.GetCause(), c.cause) << e.what();
            // The error message must name the file being read.
            EXPECT_NE(std::string(e.what()).find(Target().string()), std::string::npos) << e.what();
        }
    }
}

TEST_F(GzipFileTest, ReadAllRefusesContentBeyondTheLimit) {
    GzipFile::WriteAllAtomically(Target(), std::string(200000, 'z'));
    // The limit is inclusive: exactly 200000 bytes pass, one byte less of allowance throws.
    EXPECT_EQ(GzipFile::ReadAll(Target(), 200000).size(), 200000u);
    EXPECT_THROW(GzipFile::ReadAll(Target(), 199999), ArchiveError);
}

TEST_F(GzipFileTest, UseOfAClosedOrWrongWayFileIsAnInvalidHandle) {
    GzipFile::WriteAllAtomically(Target(), "abc");
    GzipFile reader(Target(), GzipFile::kModeRead);
    GzipFile closed;
    char c = 0;
    auto expectInvalid = [](auto call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.Cause(), FileError::kInvalidFile);
        }
    };
    // Writing to a file opened for reading counts as an invalid handle, like any use of a closed
    // file.
    expectInvalid([&] { reader.Write("x", 1); });
    expectInvalid([&] { closed.Read(&c, 1); });
    expectInvalid([&] { closed.Seek(0, GzipFile::kBegin); });
    expectInvalid([&] { closed.GetPosition(); });
    // Flush and Close on a closed file do nothing instead of throwing.
    EXPECT_NO_THROW(closed.Flush());
    EXPECT_NO_THROW(closed.Close());
}

TEST_F(GzipFileTest, RemoveDeletesOrReportsTheFile) {
    WritePlain(Target(), "x");
    GzipFile::Remove(Target());
    EXPECT_TRUE(m_folder.Listing().empty());
    try {
        // A second removal finds nothing and must throw not-found, carrying the path.
        GzipFile::Remove(Target());
        FAIL() << "removing a missing file succeeded";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Cause(), FileError::kFileNotFound);
        EXPECT_EQ(e.Path(), Target());
    }
}

}  // namespace
}  // namespace vantra
