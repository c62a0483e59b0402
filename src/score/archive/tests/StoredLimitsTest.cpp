/*
 * Checks how a score is read back after its stored values have been damaged. Each hostile case
 * writes out-of-range fields into a freshly loaded fixture score, saves it to native bytes and
 * loads those bytes again, so any bringing into range happens on the read path. The reloaded score
 * is then checked field by field and handed to the layout-and-draw routine. The other tests open
 * every fuzzer seed file (each must either draw or be refused with a message) and confirm that
 * in-range values and the saved bytes survive a round trip unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/RecordingSurface.h"
#include "score/archive/StoredLimits.h"
#include "score/archive/tests/ArchiveTestSupport.h"
#include "score/fuzz/LayOutAndDraw.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

using namespace vantra::testing;

// The two ends of int, plus float values that are NaN or finite but far too large, so both the
// non-finite and the oversized-float cases reach the reader.
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kHuge = 1e30f;

// A value a damaged file may hold, written into the fixture score, and
// what reading it must give instead.
struct HostileValue {
    // write damages the document before it is saved; readSafely looks only at the reloaded
    // document and returns false as soon as one field is out of range.
    const char* what;
    std::function<void(CVantraDoc&)> write;
    std::function<bool(CVantraDoc&)> readSafely;
};

CStaff& Music(CVantraDoc& doc) { return StaffAt(doc, 1); }
CBar& FirstBar(CVantraDoc& doc) { return BarAt(Music(doc), 0); }
CNote& FirstNote(CVantraDoc& doc) { return NoteAt(FirstBar(doc), 0); }

// The range is inclusive and symmetric: Within(-5, 5) and Within(5, 5) are true, Within(6, 5) is
// false.
bool Within(int value, int limit) { return value >= -limit && value <= limit; }

const HostileValue kHostileValues[] = {
    {"bar rectangle at the ends of int",
     [](CVantraDoc& d) { FirstBar(d).m_rect = Rect(kMin, kMax, kMax, kMin); },
     [](CVantraDoc& d) {
         const Rect& r = FirstBar(d).m_rect;
         return Within(r.left, StoredLimits::kCoordinate) && Within(r.top, StoredLimits::kCoordinate) &&
                Within(r.right, StoredLimits::kCoordinate) && Within(r.bottom, StoredLimits::kCoordinate);
     }},
    {"staff rectangle and line space out of reach",
     [](CVantraDoc& d) {
         Music(d).m_rect = Rect(kMax, kMin, kMin, kMax);
         Music(d).m_lineSpace = kNaN;
         Music(d).m_minSpaceAbove = -kHuge;
     },
     [](CVantraDoc& d) {
         const CStaff& s = Music(d);
         return Within(s.m_rect.top, StoredLimits::kCoordinate) && Within(s.m_rect.bottom, StoredLimits::kCoordinate) &&
                std::isfinite(s.m_lineSpace) && s.m_lineSpace >= 0.0f && s.m_minSpaceAbove >= 0.0f;
     }},
    {"note layout points and manual offsets",
     [](CVantraDoc& d) {
         CNote& n = FirstNote(d);
         // Every layout point is damaged, so the check has to walk all of them.
         for (Point& p : n.m_layoutPoints) p = {kMin, kMax};
         n.m_headOffset = kNaN;
         n.m_tailOffset = kHuge;
     },
     [](CVantraDoc& d) {
         const CNote& n = FirstNote(d);
         for (const Point& p : n.m_layoutPoints) {
             if (!Within(p.x, StoredLimits::kCoordinate) || !Within(p.y, StoredLimits::kCoordinate)) return false;
         }
         // The two offsets are expected to come back differently: the NaN head offset as 0, the
         // huge tail offset as exactly kTailOffset.
         return n.m_headOffset == 0.0f && n.m_tailOffset == StoredLimits::kTailOffset;
     }},
    {"bar width and spacing",
     [](CVantraDoc& d) {
         FirstBar(d).m_fixedWidth = kMin;
         FirstBar(d).m_noteSpacing = std::numeric_limits<float>::infinity();
     },
     [](CVantraDoc& d) {
         // The width only has to fall in range, while the infinite spacing must come back as
         // exactly 0.
         return Within(FirstBar(d).m_fixedWidth, StoredLimits::kCoordinate) && FirstBar(d).m_noteSpacing == 0.0f;
     }},
    {"paper, margins and zoom",
     [](CVantraDoc& d) {
         d.m_pageSettings.paperSize = {kMax, kMin};
         d.m_pageSettings.margins.left = kMin;
         d.m_scaleY = kNaN;
     },
     [](CVantraDoc& d) {
         const PageSettings& p = d.m_pageSettings;
         // The paper width must lie in 0..kPaper, the height must only be non-negative, and the
         // NaN zoom must come back as 1.
         return p.paperSize.cx >= 0 && p.paperSize.cx <= StoredLimits::kPaper && p.paperSize.cy >= 0 &&
                Within(p.margins.left, StoredLimits::kPaper) && d.m_scaleY == 1.0f;
     }},
    // Words are kept as they are (any value is a valid word); layout
    // works their products wide.
    {"note length, beats and capacity at the ends of a word",
     [](CVantraDoc& d) {
         FirstBar(d).m_beatCount = 65534;
         FirstBar(d).m_capacity = 1;
         FirstNote(d).m_duration = 65533;
     },
     [](CVantraDoc& d) {
         return FirstBar(d).m_beatCount == 65534 && FirstBar(d).m_capacity == 1 && FirstNote(d).m_duration == 65533;
     }},
    {"fonts of every size",
     [](CVantraDoc& d) {
         // The angle field is held to kFontAngle rather than kFontSize.
         d.m_staffFonts[2].logFont.height = kMin;
         d.m_headerFont.logFont.width = kMax;
         d.m_titleFonts[0].logFont.escapement = kMax;
     },
     [](CVantraDoc& d) {
         return Within(d.m_staffFonts[2].logFont.height, StoredLimits::kFontSize) &&
                Within(d.m_headerFont.logFont.width, StoredLimits::kFontSize) &&
                Within(d.m_titleFonts[0].logFont.escapement, StoredLimits::kFontAngle);
     }},
};

// Every hostile value is brought into range as the file is read, and the
// score it damages still lays out and draws in bounded time and memory
// (before, such files overflowed in layout or drew staff lines and stems
// without end).
TEST(StoredLimitsTest, HostileValuesAreBroughtIntoRangeAndTheScoreStillDraws) {
    RegisterScoreClasses();
    for (const HostileValue& value : kHostileValues) {
        SCOPED_TRACE(value.what);
        // Each case starts from a fresh fixture, so damage from one case never reaches the next.
        CVantraDoc doc = LoadDocument(ReadFixture("minimal-3011.vt3"));
        value.write(doc);
        // Checking doc itself would still see the raw values; only the saved-then-loaded copy
        // shows what reading does.
        CVantraDoc read = LoadDocument(doc.SaveNativeBytes(SaveType::Current));
        EXPECT_TRUE(value.readSafely(read));
        // LayOutAndDraw gives nothing back to check, so the case passes when it returns.
        fuzz::LayOutAndDraw(read);
    }
}

// Files the fuzzer made that once broke layout or drawing (kept beside the
// fuzz target as its seeds): each opens or is refused with a message, and
// what opens lays out and draws.
TEST(StoredLimitsTest, FilesThatOnceBrokeLayoutOpenAndDraw) {
    RegisterScoreClasses();
    const std::filesystem::path folder = std::filesystem::path(VANTRA_SOURCE_DIR) / "src/score/fuzz/corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        CVantraDoc doc;
        if (doc.OnOpenDocument(entry.path())) {
            fuzz::LayOutAndDraw(doc);
        } else {
            // A refusal counts only if it leaves a message behind.
            EXPECT_FALSE(doc.LastError().empty());
        }
        ++files;
    }
    // Without this check, an empty corpus folder would let the test pass having checked nothing.
    EXPECT_GE(files, 1);
}

TEST(StoredLimitsTest, ValuesInRangeAreKeptExactly) {
    RegisterScoreClasses();
    CVantraDoc doc = LoadDocument(ReadFixture("minimal-3011.vt3"));
    FirstNote(doc).m_headOffset = 0.375f;
    FirstNote(doc).m_tailOffset = -12.5f;
    FirstBar(doc).m_noteSpacing = 7.25f;
    // The exact negative limit is used to show that the bound itself is kept, not pulled inward.
    FirstBar(doc).m_rect.left = -StoredLimits::kCoordinate;
    CVantraDoc read = LoadDocument(doc.SaveNativeBytes(SaveType::Current));
    EXPECT_EQ(FirstNote(read).m_headOffset, 0.375f);
    EXPECT_EQ(FirstNote(read).m_tailOffset, -12.5f);
    EXPECT_EQ(FirstBar(read).m_noteSpacing, 7.25f);
    EXPECT_EQ(FirstBar(read).m_rect.left, -StoredLimits::kCoordinate);
    // Saving the reloaded copy must give the same bytes, so reading altered nothing that the save
    // writes.
    EXPECT_EQ(read.SaveNativeBytes(SaveType::Current), doc.SaveNativeBytes(SaveType::Current));
}

}  // namespace
}  // namespace vantra
