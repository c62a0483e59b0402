/*
 * Opens the stored fixture files and checks what the document reads from each. It covers the 3011
 * minimal score field by field, the older versions 3008, 2013 and 1001 with their conversions, and
 * the bytes each save level writes. Loading goes through LoadDocument from bytes, which throws
 * ArchiveError, or through OnOpenDocument from a path, which returns false and sets LastError. The
 * later tests feed refused versions, every truncated prefix, every single-byte damage and three
 * hand-made class and schema faults. Each must end in a clean read or in an ArchiveError with the
 * right cause.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ArchiveError.h"
#include "platform/GzipFile.h"
#include "score/archive/tests/ArchiveTestSupport.h"
#include "score/document/HeadingText.h"

namespace vantra {
namespace {

using namespace vantra::testing;

// The heading separator is kept as a std::string so the expected heading texts below can be joined
// with +.
const std::string kSep(HeadingText::kSeparator);

class NativeFixtureTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterScoreClasses(); }
};

TEST_F(NativeFixtureTest, MinimalFileSavesBackByteIdenticalAtLevelOne) {
    std::string fixture = ReadFixture("minimal-3011.vt3");
    ASSERT_FALSE(fixture.empty());
    CVantraDoc doc = LoadDocument(fixture);
    // Level one is the current form: a file read and saved with no change must come back byte for
    // byte, so every field read reaches the writer.
    EXPECT_EQ(doc.SaveNativeBytes(SaveType::Current), fixture);
}

// The older levels are compared with the bytes the fixture generator
// derives for them, independently of the program's writer.
TEST_F(NativeFixtureTest, MinimalFileSavedAtLevelsTwoAndThree) {
    CVantraDoc doc = LoadDocument(ReadFixture("minimal-3011.vt3"));
    // Levels two and three are checked against stored files rather than by reading them back, so a
    // writer fault cannot hide behind a reader that mirrors it.
    EXPECT_EQ(doc.SaveNativeBytes(SaveType::Previous), ReadFixture("minimal-saved-level2.vt3"));
    EXPECT_EQ(doc.SaveNativeBytes(SaveType::Legacy), ReadFixture("minimal-saved-level3.vtm"));
}

TEST_F(NativeFixtureTest, GzipAndPlainFilesOpenToTheSameScore) {
    CVantraDoc plain(FixtureServices());
    CVantraDoc gzip(FixtureServices());
    ASSERT_TRUE(plain.OnOpenDocument(FixturePath("minimal-3011.vt3"))) << plain.LastError();
    ASSERT_TRUE(gzip.OnOpenDocument(FixturePath("minimal-3011-gz.vt3"))) << gzip.LastError();
    // Once opened, the gzip file saves as the plain fixture's bytes, so the score inside is the
    // same and what SaveNativeBytes writes is uncompressed.
    EXPECT_EQ(gzip.SaveNativeBytes(SaveType::Current), ReadFixture("minimal-3011.vt3"));
    EXPECT_EQ(plain.GetSaveType(), SaveType::Current);
    // A document just opened takes the save level of the version it read and counts as unmodified.
    EXPECT_FALSE(plain.IsModified());
}

TEST_F(NativeFixtureTest, MinimalFileDocumentRecord) {
    CVantraDoc doc = LoadDocument(ReadFixture("minimal-3011.vt3"));
    EXPECT_EQ(doc.m_pageSettings.paperCode, 9);
    EXPECT_TRUE(doc.HasMirrorMargins());
    EXPECT_EQ(doc.m_formatFlags, 0x110u);
    EXPECT_EQ(doc.m_pageSettings.margins, Rect(200, 150, 180, 120));
    EXPECT_EQ(doc.m_pageSettings.paperSize, Size(2100, 2970));
    // The print rectangle is the paper less the margins, in 0.1 mm: 2100 − 200 − 180 = 1720 wide
    // and 2970 − 150 − 120 = 2700 tall, stored as a negative bottom.
    EXPECT_EQ(doc.m_printRectOrigin, Rect(0, 0, 1720, -2700));
    EXPECT_EQ(doc.m_defaultFormat.tempo, 0x5A50);
    EXPECT_FLOAT_EQ(doc.m_defaultFormat.minSpaceAbove, 105.0f);
    EXPECT_EQ(doc.m_scaleWord, 0x4086);
    EXPECT_FLOAT_EQ(doc.m_scaleY, 1.34f);
    EXPECT_EQ(doc.m_headerText, "Reel" + kSep + "&[Title]" + kSep + "Page &[Page]");
    // The footer's middle part holds é as two UTF-8 bytes, which must come through reading
    // unchanged.
    EXPECT_EQ(doc.m_footerText, kSep + "Caf\xC3\xA9 &[Pages]" + kSep);
    EXPECT_EQ(doc.m_headerFont.colour, 0x80u);
    EXPECT_EQ(doc.m_notationsText, "&[Tempo]");
}

TEST_F(NativeFixtureTest, MinimalFileStaffsBarsAndNotes) {
    CVantraDoc doc = LoadDocument(ReadFixture("minimal-3011.vt3"));
    ASSERT_EQ(doc.m_staffs.GetCount(), 3u);
    CStaff& title = StaffAt(doc, 0);
    CStaff& pipe = StaffAt(doc, 1);
    CStaff& drum = StaffAt(doc, 2);
    EXPECT_TRUE(title.IsTitleStaff());
    EXPECT_EQ(title.m_titleText, "Mrs Macdonald<br>of Lochgarry");
    EXPECT_EQ(title.m_fonts[CStaff::kFontComposer].alignment, 8);
    EXPECT_EQ(title.m_instrument, 0);
    EXPECT_TRUE(pipe.IsPipeStaff());
    EXPECT_TRUE(drum.IsDrumStaff());
    EXPECT_EQ(pipe.m_options, 0x31u);
    EXPECT_FLOAT_EQ(pipe.m_minSpaceAbove, 120.5f);
    EXPECT_EQ(pipe.m_titleText, "&[Tempo] &[Barno]");
    // The drum staff belongs to the group headed by the pipe staff above it, and the pipe staff is
    // its own head.
    EXPECT_EQ(pipe.GetPartGroupHead(), &pipe);
    EXPECT_EQ(drum.GetPartGroupHead(), &pipe);

    ASSERT_EQ(pipe.m_bars.GetCount(), 2u);
    CBar& first = BarAt(pipe, 0);
    EXPECT_EQ(first.GetStaff(), &pipe);
    EXPECT_TRUE(first.HasOwnSettings());
    EXPECT_EQ(first.m_instrument, 3);
    EXPECT_EQ(first.m_tempo, 90);
    EXPECT_EQ(first.m_beating, 56);
    // The 48 ticks come from the main note; the gracenote, the bar's second note, takes no time.
    EXPECT_EQ(first.m_filledTicks, 48);  // the gracenote adds nothing
    EXPECT_EQ(first.m_markedNotes, 1);
    EXPECT_EQ(pipe.m_markedNotes, 1);

    ASSERT_EQ(first.m_notes.GetCount(), 2u);
    CNote& note = NoteAt(first, 0);
    EXPECT_EQ(note.GetBar(), &first);
    EXPECT_EQ(note.m_pitch, 8);
    EXPECT_EQ(note.m_tupletWord, 0x1323);
    EXPECT_EQ(note.m_userText, "Am");
    EXPECT_FLOAT_EQ(note.m_tailOffset, -2.0f);
    EXPECT_EQ(note.m_beamStates, 0x0105);
    EXPECT_EQ(note.m_dynamicsWord, 0x123u);
    EXPECT_EQ(note.m_chipWord, 0x200000u);  // mid-line symbol 8
    EXPECT_EQ(note.m_flourishWord, 0x0204);
    EXPECT_EQ(note.m_colourWord, 0x00FF0000);
    EXPECT_EQ(note.m_layoutPoints[4], Point(40, -80));
}

TEST_F(NativeFixtureTest, Version3008TakesOptionsFromFlagsAndDefaults) {
    CVantraDoc doc = LoadDocument(ReadFixture("version-3008.vt3"));
    ASSERT_EQ(doc.m_staffs.GetCount(), 2u);
    CStaff& pipe = StaffAt(doc, 1);
    // A 3008 file stores no option word, so the options are derived on reading. The expected 0x29
    // is 0x1, 0x20 and 0x8 together.
    EXPECT_EQ(pipe.m_options, 0x1u | 0x20u | 0x8u);
    // From 3000 to 3008 the minimum space above is the configured one, as
    // a staff made now gets it, times the zoom.
    EXPECT_FLOAT_EQ(pipe.m_minSpaceAbove, FixtureDefaults().minSpaceAbove * 1.34f);
    // A 3008 file still opens at the current save level.
    EXPECT_EQ(doc.GetSaveType(), SaveType::Current);
    CBar& bar = BarAt(pipe, 0);
    EXPECT_FALSE(bar.HasOwnSettings());
    CNote& note = NoteAt(bar, 0);
    EXPECT_EQ(note.m_text, "xy");
    EXPECT_EQ(note.m_colourWord, 0x00123456);
    EXPECT_EQ(pipe.m_fonts[CStaff::kFontStaff], FixtureDefaults().fonts.staff);
}

TEST_F(NativeFixtureTest, Version2013ConvertsTheOldLayout) {
    CVantraDoc doc = LoadDocument(ReadFixture("version-2013.vtm"));
    EXPECT_EQ(doc.GetSaveType(), SaveType::Legacy);
    // Alignment 2 of old headers: the text moves into the right part; the
    // backslash-t and <<page>> forms come back.
    EXPECT_EQ(doc.m_headerText, kSep + kSep + "Page &[Page]" + kSep + "middle");
    EXPECT_EQ(doc.m_headerFont.alignment, 2);
    ASSERT_EQ(doc.m_staffs.GetCount(), 2u);
    CStaff& title = StaffAt(doc, 0);
    EXPECT_EQ(title.m_fonts[CStaff::kFontTitle].alignment, 1);
    EXPECT_EQ(title.m_fonts[CStaff::kFontComposer].alignment, 8);
    EXPECT_EQ(title.m_fonts[CStaff::kFontCategory].alignment, 6);
    CStaff& pipe = StaffAt(doc, 1);
    // Before 3000 at least 10.5 mm stayed free above every staff's lines.
    EXPECT_FLOAT_EQ(pipe.m_minSpaceAbove, 105.0f * doc.m_scaleY);
    EXPECT_EQ(pipe.m_instrument, 0);  // before 3001 instrument 0 stays
    EXPECT_TRUE(pipe.ShowsKeySignature());
    EXPECT_EQ(pipe.m_options, 0u);  // before 3001 flag 0x80 is only the key display
    ASSERT_EQ(pipe.m_bars.GetCount(), 2u);
    CBar& first = BarAt(pipe, 0);
    CBar& second = BarAt(pipe, 1);
    EXPECT_EQ(first.m_key, pipe.m_key);
    // Only the first bar keeps the key's shown bit; the second carries the same key with kKeyShown
    // cleared.
    EXPECT_EQ(second.m_key, pipe.m_key & ~CBar::kKeyShown);
    EXPECT_TRUE(first.m_flags & CBar::kFlagAutoSpacing);
    ASSERT_EQ(first.m_notes.GetCount(), 3u);
    CNote& c = NoteAt(first, 0);
    CNote& f = NoteAt(first, 1);
    CNote& space = NoteAt(first, 2);
    EXPECT_EQ(c.m_pitch, 7);
    EXPECT_TRUE(c.m_flags & 0x4000);
    EXPECT_EQ(c.m_tupletWord, 0x1323);  // triplet from flag bit 1
    EXPECT_EQ(f.m_pitch, 10);
    EXPECT_TRUE(f.m_flags & 0x4000);
    EXPECT_EQ(f.m_tupletWord, 0);
    EXPECT_EQ(space.m_pitch, 255);
    EXPECT_EQ(space.m_colourWord, -1);
    CNote& a = NoteAt(second, 0);
    EXPECT_EQ(a.m_pitch, 8);
    EXPECT_FALSE(a.m_flags & 0x4000);
}

TEST_F(NativeFixtureTest, Version1001TakesTheConfiguredStaffFonts) {
    CVantraDoc doc = LoadDocument(ReadFixture("version-1001.vtm"));
    EXPECT_EQ(doc.GetSaveType(), SaveType::Legacy);
    EXPECT_EQ(doc.m_headerText, kSep + "Old");
    ASSERT_EQ(doc.m_staffs.GetCount(), 1u);
    CStaff& pipe = StaffAt(doc, 0);
    EXPECT_EQ(pipe.m_fonts[CStaff::kFontAnnotation], FixtureDefaults().fonts.annotation);
    ASSERT_EQ(pipe.m_bars.GetCount(), 1u);
    CBar& bar = BarAt(pipe, 0);
    EXPECT_EQ(bar.m_fixedWidth, 0);
    CNote& note = NoteAt(bar, 0);
    EXPECT_EQ(note.m_pitch, 10);
    EXPECT_EQ(note.m_flags, 0x4003u);
    EXPECT_EQ(note.m_markWord, 0x0401u);
    EXPECT_EQ(note.m_tupletWord, 0x1323);
    EXPECT_EQ(note.m_text, "");
    EXPECT_EQ(bar.m_markedNotes, 1);
}

TEST_F(NativeFixtureTest, VersionsOutsideTheReadRangeAreRefused) {
    // Versions 1000 and 3012 lie one below 1001 and one above 3011, the oldest and newest versions
    // the other fixtures open, so each bound is tried from outside.
    for (const char* name : {"bad-version-1000.vt3", "bad-version-3012.vt3"}) {
        CVantraDoc doc(FixtureServices());
        EXPECT_FALSE(doc.OnOpenDocument(FixturePath(name))) << name;
        // Through OnOpenDocument the failure is a false return and a message naming both the file
        // and the bad index; the document stays empty and has no path.
        EXPECT_NE(doc.LastError().find(name), std::string::npos) << doc.LastError();
        EXPECT_NE(doc.LastError().find("bad index"), std::string::npos) << doc.LastError();
        EXPECT_TRUE(doc.m_staffs.IsEmpty());
        EXPECT_TRUE(doc.GetPathName().empty());
        // Through LoadDocument the same bytes throw instead, and the cause must be BadIndex.
        try {
            LoadDocument(ReadFixture(name));
            ADD_FAILURE() << name << " was read";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.GetCause(), ArchiveError::Cause::BadIndex);
        }
    }
}

// Every prefix of the file fails to open, and the document that tried keeps
// what it had.
TEST_F(NativeFixtureTest, TruncatedFilesFailCleanlyAndLeaveTheDocumentAsItWas) {
    std::string fixture = ReadFixture("minimal-3011.vt3");
    std::filesystem::path path = std::filesystem::temp_directory_path() / "vantra-truncated.vt3";
    CVantraDoc doc(FixtureServices());
    // The document first holds the 3008 score. Its saved bytes are kept so that, after the loop,
    // they can show that no failed open changed it.
    ASSERT_TRUE(doc.OnOpenDocument(FixturePath("version-3008.vt3")));
    std::string before = doc.SaveNativeBytes(SaveType::Current);
    // The loop stops one byte short of the full size, so every file written is a strict prefix; n
    // of 0 writes an empty file.
    for (size_t n = 0; n < fixture.size(); ++n) {
        // The temporary stream is destroyed, and so closed, at the end of this statement, so the
        // file is complete on disk before it is opened.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << fixture.substr(0, n);
        ASSERT_FALSE(doc.OnOpenDocument(path)) << n;
        EXPECT_NE(doc.LastError().find(path.string()), std::string::npos);
    }
    EXPECT_EQ(doc.SaveNativeBytes(SaveType::Current), before);
    // The open path still names the 3008 file, so a failed open does not take over the path.
    EXPECT_EQ(doc.m_openPath, FixturePath("version-3008.vt3").string());
    std::filesystem::remove(path);
}

// Every single damaged byte either still reads or is refused with an
// archive error; nothing else escapes and nothing crashes.
TEST_F(NativeFixtureTest, DamagedBytesAreReadOrRefusedCleanly) {
    std::string fixture = ReadFixture("minimal-3011.vt3");
    int refused = 0;
    for (size_t i = 0; i < fixture.size(); ++i) {
        // Each byte is flipped whole, in its top bit and in its low bit, giving three damaged
        // files per byte position.
        for (unsigned char mask : {0xFFu, 0x80u, 0x01u}) {
            std::string bytes = fixture;
            bytes[i] = static_cast<char>(bytes[i] ^ mask);
            try {
                CVantraDoc doc = LoadDocument(bytes);
                // The document is saved as well, so values that read without error must also be
                // writable.
                doc.SaveNativeBytes(SaveType::Current);
            } catch (const ArchiveError&) {
                ++refused;
            }
        }
    }
    // At least one damage must be refused, so a reader that accepted everything would fail here.
    EXPECT_GT(refused, 0);
}

// Describes one named damage: the first occurrence of from is replaced by to, and the read must
// fail with cause.
struct BrokenCase {
    const char* name;
    std::string from, to;
    ArchiveError::Cause cause;
};

// Deriving from NativeFixtureTest runs its SetUp, so the classes are registered for each case.
class BrokenArchiveTest : public NativeFixtureTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenArchiveTest, IsRefusedWithItsCause) {
    std::string bytes = ReadFixture("minimal-3011.vt3");
    // Only the first match is replaced. The find must succeed, or the case would read the
    // unchanged fixture.
    size_t at = bytes.find(GetParam().from);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, GetParam().from.size(), GetParam().to);
    try {
        LoadDocument(bytes);
        ADD_FAILURE() << "read";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.GetCause(), GetParam().cause) << e.what();
    }
}

// The byte strings take explicit lengths because they hold NUL bytes. Each two-byte name length, 6
// for CStaff and 4 for CBar, is a separate literal so the hex escape cannot absorb the following
// C, itself a hex digit. In the last case the replacement is two bytes shorter, so everything
// after it shifts.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenArchiveTest,
    ::testing::Values(
        BrokenCase{"unknownClass", std::string("\x06\x00" "CStaff", 8), std::string("\x06\x00" "CStuff", 8),
                   ArchiveError::Cause::BadClass},
        BrokenCase{"badSchema", std::string("\xFF\xFF\x00\x00\x06\x00" "CStaff", 12),
                   std::string("\xFF\xFF\x01\x00\x06\x00" "CStaff", 12), ArchiveError::Cause::BadSchema},
        // A bar where the staff list expects a staff.
        BrokenCase{"wrongElementClass", std::string("\x06\x00" "CStaff", 8), std::string("\x04\x00" "CBar", 6),
                   ArchiveError::Cause::BadClass}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantra
