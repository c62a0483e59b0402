// A gracenote keeps a hair of white (a tenth of a staff space) between its
// ink and the head of the melody note it leads into, measured on the
// outlines of the glyphs as printed: in lines set at their tightest, for
// the last gracenotes of every embellishment a BWW file can name before
// every melody note of the chanter. The measure reads the ink itself: the
// box around a single gracenote's head, stem and flags may reach over the
// next head where the ink stays clear.

#include <gtest/gtest.h>

#include "CorpusTunes.h"
#include "PageChecks.h"
#include "TightLine.h"

#include <set>
#include <string>
#include <vector>

#include "formats/bww/BwwEmbellishmentTable.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra::corpus {
namespace {

// The white a gracenote keeps before its melody note's head, in staff spaces.
constexpr double kHair = 0.1;

const char* const kMelodyNotes[] = {"LG", "LA", "B", "C", "D", "E", "F", "HG", "HA"};

// One embellishment token for each different ending of a gracenote group
// (its last two gracenotes, or its only one): what stands next to the
// melody note. Written-out movements are left out (their notes are hidden).
std::vector<std::string> GroupEndings() {
    std::set<std::string> endings;
    std::vector<std::string> tokens;
    for (const EmbellishmentEntry& entry : BwwEmbellishmentTable::Entries()) {
        const std::string expansion(entry.expansion);
        if (expansion.find_first_of("(x,0123456789") != std::string::npos) continue;
        if (endings.insert(expansion.substr(expansion.size() > 2 ? expansion.size() - 2 : 0)).second)
            tokens.emplace_back(entry.token);
    }
    return tokens;
}

class GracenoteClearance : public WrittenTunes {
protected:
    // The gracenotes within a hair of their melody heads, one a line.
    std::string Contacts(CVantraDoc& doc) {
        return ForEachPrintedPage(doc, real, [](const RecordedPage& page) {
            return GracenotesTouchingTheirMelodyHeads(page, kHair);
        });
    }
};

// Every ending of a gracenote group before every melody note, the line set
// at its tightest: the bars are as narrow as their notes allow, and no
// gracenote comes within a hair of its melody head.
TEST_F(GracenoteClearance, EveryEmbellishmentKeepsAHairBeforeEveryMelodyNoteInALineAtItsTightest) {
    const std::vector<std::string> tokens = GroupEndings();
    ASSERT_GT(tokens.size(), 40u);
    std::string faults;
    for (const std::string& token : tokens) {
        std::string music;
        for (size_t i = 0; i < std::size(kMelodyNotes); ++i)
            music += token + " " + kMelodyNotes[i] + "_8 " + (i % 3 == 2 && i + 1 < std::size(kMelodyNotes) ? "! " : "");
        const std::string source = OneLineTune(music);
        const int cut = TightestCut(services.services, real, source);
        CVantraDoc doc(services.services);
        OpenNarrowed(doc, source, cut);
        PrintPreparation preparation(doc);
        preparation.Prepare(real);
        long long width = 0, tightest = 0;
        for (const auto& staff : doc.m_staffs) {
            for (const auto& bar : staff->m_bars) {
                width += bar->m_rect.Width();
                tightest += bar->m_spacing.Minimum();
            }
        }
        preparation.Restore();
        ASSERT_GT(cut, 0) << token;
        EXPECT_LE(width - tightest, 3) << token << ": the line is not set at its tightest";
        const std::string own = Contacts(doc);
        if (!own.empty()) faults += token + " (" + music + "):\n" + own;
    }
    EXPECT_EQ(faults, "");
}

// Lines set at their tightest touch nowhere: the heads of a gracenote
// group keep a hair between them (a doubling's neighbouring heads), and a
// melody head with its dots keeps one before the next head (tied notes of
// one pitch, a dotted note before a higher one) and before the gracenotes
// after it. A line that needs more room than that is too full and shares
// its bars (the line fitting's own tests).
TEST_F(GracenoteClearance, ALineAtItsTightestTouchesNowhere) {
    const char* const lines[] = {
        "4_4 dbhg HG_4 dbf F_4 dbe E_4 dbd D_4 ! dbc C_4 dbb B_4 dbla LA_4 dblg LG_4",
        "3_4 E_4 ^te E_4 E_4 ! LA_4 ^tla LA_4 LA_4 ! HA_4 ^tha HA_4 HA_4 ! F_4 ^tf F_4 F_4",
        "3_4 E_4 'e B_8 F_4 ! E_4 'e dbf F_8 D_4 ! LA_4 'la strla B_8 C_4 ! HG_4 'hg gg HA_8 HA_4",
        "2_4 hdbe E_8 'e grp F_16 thrd D_8 'd gg E_16 ! dbhg HG_8 'hg dbf F_16 tar LA_4",
        "2_4 gg Br_32 ^tb Cr_16 'c Fr_16 El_16 gg Br_32 ^tb Cr_16 'c Fr_16 El_16",
        "2_4 Er_8 'e HAl_16 Er_8 'e HAl_16 ! Dr_8 'd HGl_16 Cr_8 'c Fl_16",
    };
    std::string faults;
    for (const char* music : lines) {
        const std::string source = OneLineTune(music);
        const int cut = TightestCut(services.services, real, source);
        ASSERT_GT(cut, 0) << music;
        CVantraDoc doc(services.services);
        OpenNarrowed(doc, source, cut);
        const std::string own = ForEachPrintedPage(doc, real, [](const RecordedPage& page) {
            return ContactLines(GroupHeadsAgainstEachOther(page, kHair)) +
                   ContactLines(HeadsAndDotsAgainstTheNextNote(page, kHair)) +
                   GracenotesTouchingTheirMelodyHeads(page, kHair) +
                   ContactLines(NeighbouringNotesAgainstEachOther(page, kHair));
        });
        if (!own.empty()) faults += std::string(music) + ":\n" + own;
    }
    EXPECT_EQ(faults, "");
}

// What the measure reads: where only the box around a single gracenote's
// glyph reaches over the next head (a high G gracenote before an F in a
// line at its tightest, its flags' box over the F's head), nothing.
TEST_F(GracenoteClearance, TheMeasureReadsTheInkNotTheBoxesAroundIt) {
    const std::string source = OneLineTune("2_4 gg F_8 gg F_8 gg F_8 gg F_8 ! gg F_8 gg F_8 gg F_8 gg F_8");
    CVantraDoc doc(services.services);
    OpenNarrowed(doc, source, TightestCut(services.services, real, source));
    int boxesOverHeads = 0;
    const std::string contacts = ForEachPrintedPage(doc, real, [&](const RecordedPage& page) {
        for (const GraceContact& c : GracenotesAgainstTheirMelodyHeads(page, 4.0)) {
            const InkBox& a = c.grace->ink;
            const InkBox& b = c.head->ink;
            const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
            const double up = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
            if (across > 0 && up > 0 && across * up > 0.05 * b.Width() * b.Height()) ++boxesOverHeads;
        }
        return GracenotesTouchingTheirMelodyHeads(page, kHair);
    });
    EXPECT_EQ(boxesOverHeads, 8);
    EXPECT_EQ(contacts, "");
}

// The measure pairs a gracenote with the head drawn next on its staff (a
// bar draws its notes in order) and finds it touching, however the boxes
// lie; a head drawn before the gracenote is the note before, not paired.
TEST_F(GracenoteClearance, TheMeasurePairsAGracenoteWithTheHeadDrawnNextOnItsStaff) {
    struct Drawn {
        const char* glyph;
        int x;
    };
    struct Case {
        const char* what;
        std::vector<Drawn> drawn;
        size_t contacts;
    } cases[] = {
        {"a head drawn on the gracenote after it", {{"I", 300}, {"B", 305}}, 1},
        {"a head drawn on the gracenote before it", {{"B", 300}, {"I", 305}}, 0},
        {"a head well clear of the gracenote", {{"I", 300}, {"B", 400}}, 0},
        {"a head on the gracenote, another drawn between", {{"I", 300}, {"B", 500}, {"B", 305}}, 0},
    };
    LogFont font;
    font.height = -160;
    font.faceName = "VantraSymbols";
    for (const Case& c : cases) {
        MeasuredRecording record(real, SurfaceMapping::Metric(96.0, 96.0), true);
        record.SelectFont(font);
        record.SetTextAlign(kTextLeft | kTextBaseline);
        for (int x = 0; x < 800; x += record.GetTextExtent("$").cx) record.TextOut({x, 0}, "$");
        for (const Drawn& d : c.drawn) record.TextOut({d.x, 30}, d.glyph);
        EXPECT_EQ(GracenotesAgainstTheirMelodyHeads(RecordedPage(record), kHair).size(), c.contacts) << c.what;
    }
}

}  // namespace
}  // namespace vantra::corpus
