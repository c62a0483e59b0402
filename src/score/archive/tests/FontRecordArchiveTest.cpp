/*
 * Checks the byte layout of one stored font record, and that reading it gives back the written
 * FontSpec. It also covers the cap on the face name's length and the failure on cut-off input.
 */
#include "score/archive/FontRecordArchive.h"

#include <gtest/gtest.h>

#include "platform/Archive.h"

namespace vantra {
namespace {

FontSpec SampleFont(std::string face) {
    FontSpec f;
    // Each field gets a distinct non-default value, so a field written or read in the wrong place
    // makes the round trip differ.
    f.logFont = {-42, 3, 900, 450, 700, 1, 1, 1, 0, 3, 2, 1, 34, std::move(face)};
    f.colour = 0x123456;
    f.alignment = 7;
    return f;
}

TEST(FontRecordArchiveTest, RecordLayoutAndRoundTrip) {
    FontSpec font = SampleFont("Liberation Sans");
    Archive out = Archive::ForStoring();
    FontRecordArchive::Write(out, font);
    const std::string& bytes = out.Bytes();
    // The record is 28 bytes of fixed fields, one length byte, the 15 characters of the face, then
    // two four-byte values.
    ASSERT_EQ(bytes.size(), 28u + 1 + 15 + 4 + 4);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xD6\xFF\xFF\xFF", 4));  // height -42
    EXPECT_EQ(static_cast<unsigned char>(bytes[27]), 34);             // pitch and family
    EXPECT_EQ(bytes.substr(28, 16), "\x0FLiberation Sans");
    Archive in = Archive::ForLoading(out.TakeBytes());
    EXPECT_EQ(FontRecordArchive::Read(in), font);
    EXPECT_TRUE(in.AtEnd());
}

TEST(FontRecordArchiveTest, FaceNamesKeepAtMost31Characters) {
    std::string longFace(40, 'x');
    // The replaced pair is the two-byte UTF-8 é, so the 40-byte name has é as its 31st character,
    // spanning bytes 30 and 31. The name read back is 30 x's and é, 32 bytes, so the limit counts
    // characters, not bytes, and keeps the last one whole.
    longFace.replace(30, 2, "\xC3\xA9");  // an accented character as the 31st
    Archive out = Archive::ForStoring();
    FontRecordArchive::Write(out, SampleFont(longFace));
    Archive in = Archive::ForLoading(out.TakeBytes());
    EXPECT_EQ(FontRecordArchive::Read(in).logFont.faceName, std::string(30, 'x') + "\xC3\xA9");
}

TEST(FontRecordArchiveTest, TruncatedRecordThrows) {
    Archive out = Archive::ForStoring();
    FontRecordArchive::Write(out, SampleFont("Arial"));
    std::string bytes = out.TakeBytes();
    // A length of 0 is empty, 27 ends one byte inside the fixed part, and 30 holds the length byte
    // and only the A of the five-character face.
    for (size_t n : {0u, 27u, 30u}) {
        Archive in = Archive::ForLoading(bytes.substr(0, n));
        EXPECT_THROW(FontRecordArchive::Read(in), ArchiveError) << n;
    }
}

}  // namespace
}  // namespace vantra
