// Every real BWW tune of the shared corpora printed as the program prints
// it, read from the recorded drawing as a piper reads the page: a note with
// flags and no beam has a whole stem with its flags at the stem's end, the
// first note stands clear of the time signature, every heading text of the
// file is on the paper and no staff without music is printed after a tune's
// music. Offenders are listed by file.

#include <gtest/gtest.h>

#include "CorpusTunes.h"
#include "PageChecks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ReadFile.h"
#include "platform/qt/MeasuredRecording.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra::corpus {
namespace {

namespace fs = std::filesystem;

constexpr double kPoint = 254.0 / 72.0;  // logical units (0.1 mm) in a printer's point
// The white a gracenote keeps before its melody note's head, in staff spaces.
constexpr double kHair = 0.1;

// The staff space of the staff a glyph stands on (a quarter of its lines' height).
double SpaceAt(const std::vector<InkBox>& bands, const InkBox& ink) {
    const InkBox* band = RecordedPage::StaffUnder(bands, ink.left, ink.top);
    return band != nullptr ? band->Height() / 4.0 : 0.0;
}

// Every flag of a note standing without a beam whose stem is shorter than
// three staff spaces or whose flags reach back over its own head, one a
// line: the stem is the stem pieces in the flag's column, the head the note
// head the stem leaves.
std::string FlagsOffTheirStemEnds(const RecordedPage& page) {
    const std::vector<InkBox> bands = page.StaffBands();
    std::string faults;
    for (const Glyph& flag : page.Glyphs()) {
        if (!IsFlagGlyph(flag)) continue;
        const double space = SpaceAt(bands, flag.ink);
        if (space <= 0) continue;
        // The stem: the pieces standing in the flag's column and touching it
        // or each other, grown outwards from the flag.
        InkBox stem = flag.ink;
        bool grown = true;
        bool found = false;
        while (grown) {
            grown = false;
            for (const Glyph& piece : page.Glyphs()) {
                if (piece.kind != GlyphKind::Stem || std::abs(piece.ink.left - flag.ink.left) > space / 2) continue;
                if (!piece.ink.Inflated(1.0).Overlaps(stem) || (piece.ink.bottom >= stem.bottom && piece.ink.top <= stem.top))
                    continue;
                if (!found) stem = piece.ink;
                found = true;
                stem = {std::min(stem.left, piece.ink.left), std::max(stem.right, piece.ink.right),
                        std::min(stem.bottom, piece.ink.bottom), std::max(stem.top, piece.ink.top)};
                grown = true;
            }
        }
        if (!found) {
            faults += "    flag at " + Place(flag.ink) + " without a stem\n";
            continue;
        }
        const Glyph* head = nullptr;
        for (const Glyph& g : page.Glyphs()) {
            if (g.kind != GlyphKind::Head || g.ink.right < stem.left - 1 || g.ink.left > stem.right + 1) continue;
            if (g.ink.DistanceTo(stem) > 1.0) continue;
            head = &g;
        }
        if (head == nullptr) continue;  // a beamed note's stem, drawn with its beam
        const bool down = head->ink.top > stem.top - space;
        const double length = down ? head->ink.bottom + head->ink.Height() / 2 - stem.bottom
                                   : stem.top - (head->ink.bottom + head->ink.Height() / 2);
        if (length < 3.0 * space) {
            std::ostringstream out;
            out.precision(1);
            out << std::fixed << "    stem of " << length / space << " staff spaces under the flag at " << Place(flag.ink)
                << "\n";
            faults += out.str();
        } else if (flag.ink.Overlaps(head->ink)) {
            faults += "    flag at " + Place(flag.ink) + " over its own head at " + Place(head->ink) + "\n";
        }
    }
    return faults;
}

// The first note of a staff after its time signature: its ink (an
// accidental, a gracenote, a head or a flag; a down stem stands at its
// head's left edge) starts at least minimum from the time
// signature's ink. One fault a line.
std::string NotesAgainstTheTime(const RecordedPage& page, double minimum) {
    const std::vector<InkBox> bands = page.StaffBands();
    std::string faults;
    for (const InkBox& band : bands) {
        double timeRight = -1;
        for (const Glyph& g : page.Glyphs()) {
            // A time signature stands within its staff's lines.
            const double space = band.Height() / 4;
            if (g.kind != GlyphKind::Time || g.ink.top > band.top + space || g.ink.bottom < band.bottom - space) continue;
            if (g.ink.left < band.left || g.ink.right > band.right) continue;
            timeRight = std::max(timeRight, g.ink.right);
        }
        if (timeRight < 0) continue;
        const Glyph* next = nullptr;
        for (const Glyph& g : page.Glyphs()) {
            const bool music = g.kind == GlyphKind::Head || g.kind == GlyphKind::GraceHead ||
                               g.kind == GlyphKind::Accidental || IsFlagGlyph(g);
            if (!music || g.ink.left < timeRight - 1 || g.ink.left > band.right) continue;
            if (RecordedPage::StaffUnder(bands, g.ink.left, g.ink.bottom + g.ink.Height() / 2) != &band &&
                RecordedPage::StaffUnder(bands, g.ink.left, g.ink.top) != &band)
                continue;
            if (next == nullptr || g.ink.left < next->ink.left) next = &g;
        }
        if (next == nullptr) continue;
        const double gap = next->ink.left - timeRight;
        if (gap < minimum) {
            faults += "    " + GlyphName(*next) + " at " + Place(next->ink) + " " + Millimetres(gap) +
                      " after the time signature\n";
        }
    }
    return faults;
}

// What a text of a heading reads as, for finding it on the page: its
// letters and digits in lower case.
std::string Letters(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
    }
    return out;
}

// The heading texts of a BWW source: the quoted lines of a title block
// (title, tune type, composer or arranger, footer) that hold letters or digits.
std::vector<std::string> HeadingTexts(const std::string& source) {
    std::vector<std::string> texts;
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find('"');
        const size_t marker = line.find("\",(");
        if (first != 0 || marker == std::string::npos || marker + 3 >= line.size()) continue;
        if (std::string("TYMF").find(line[marker + 3]) == std::string::npos) continue;
        const std::string text = line.substr(1, marker - 1);
        if (!Letters(text).empty()) texts.push_back(text);
    }
    return texts;
}

class PipeTunePrint : public CorpusTunes {};

TEST_F(PipeTunePrint, EveryFlagStandsAtTheEndOfAWholeStem) {
    ExpectNoOffenders("print flags off their stems' ends", [](const fs::path&, CVantraDoc& doc, QtSurface& real) {
        return ForEachPrintedPage(doc, real, FlagsOffTheirStemEnds);
    });
}

TEST_F(PipeTunePrint, TheFirstNoteStandsClearOfTheTimeSignature) {
    ExpectNoOffenders("print a note against the time signature", [](const fs::path&, CVantraDoc& doc, QtSurface& real) {
        return ForEachPrintedPage(doc, real, [](const RecordedPage& page) { return NotesAgainstTheTime(page, 2 * kPoint); });
    });
}

// Every gracenote keeps a hair of white (a tenth of a staff space) between
// its ink (its head, a single one's stem and flags, a group's stems) and
// the head of the melody note it leads into, however tight its line.
TEST_F(PipeTunePrint, EveryGracenoteStandsClearOfTheMelodyHeadItLeadsInto) {
    int contacts = 0;
    ExpectNoOffenders("print a gracenote touching its melody note", [&](const fs::path&, CVantraDoc& doc, QtSurface& real) {
        return ForEachPrintedPage(doc, real, [&](const RecordedPage& page) {
            contacts += static_cast<int>(GracenotesAgainstTheirMelodyHeads(page, kHair).size());
            return GracenotesTouchingTheirMelodyHeads(page, kHair);
        });
    });
    std::cout << "gracenotes within a hair of their melody heads: " << contacts << "\n";
}

// Nothing of a line touches, however full it is: the heads of a gracenote
// group keep a hair of white between them, as a group keeps before its
// melody note, and a melody head with its dots keeps one before the next
// note. A line that could not give that room shares its part's bars with
// the part's other lines. Counted also at a tenth of a point (ink that
// touches to the eye).
TEST_F(PipeTunePrint, NothingTouchesInAnyLine) {
    int groupHeads = 0, touchingGroupHeads = 0, heads = 0, touchingHeads = 0;
    const double touch = 0.1 * kPoint;
    ExpectNoOffenders("print notes touching", [&](const fs::path&, CVantraDoc& doc, QtSurface& real) {
        return ForEachPrintedPage(doc, real, [&](const RecordedPage& page) {
            const std::vector<InkContact> group = GroupHeadsAgainstEachOther(page, kHair);
            const std::vector<InkContact> next = HeadsAndDotsAgainstTheNextNote(page, kHair);
            groupHeads += static_cast<int>(group.size());
            heads += static_cast<int>(next.size());
            for (const InkContact& c : group) touchingGroupHeads += c.gap <= touch ? 1 : 0;
            for (const InkContact& c : next) touchingHeads += c.gap <= touch ? 1 : 0;
            return ContactLines(group) + ContactLines(next);
        });
    });
    std::cout << "gracenote heads of a group within a hair: " << groupHeads << " (touching: " << touchingGroupHeads
              << "); heads and dots within a hair of the next note: " << heads << " (touching: " << touchingHeads
              << ")\n";
}

// No ink of a note touches the ink of its neighbours on the staff: a head
// or its dots, a flag, an accidental or a gracenote of one note keeps a
// hair of white from every piece of the notes beside it, however full the
// line. Each line where two neighbours come nearer is named.
TEST_F(PipeTunePrint, NoNoteTouchesItsNeighbours) {
    int contacts = 0, touching = 0, lines = 0;
    std::map<std::string, int> kinds;
    const double touch = 0.1 * kPoint;
    ExpectNoOffenders("print neighbouring notes touching", [&](const fs::path&, CVantraDoc& doc, QtSurface& real) {
        return ForEachPrintedPage(doc, real, [&](const RecordedPage& page) {
            const std::vector<InkContact> found = NeighbouringNotesAgainstEachOther(page, kHair);
            const std::vector<InkBox> bands = page.StaffBands();
            std::set<const InkBox*> touchedLines;
            for (const InkContact& c : found) {
                ++contacts;
                if (c.gap > touch) continue;
                ++touching;
                ++kinds[GlyphName(*c.before) + " / " + GlyphName(*c.after)];
                touchedLines.insert(StaffBy(bands, c.before->ink));
            }
            lines += static_cast<int>(touchedLines.size());
            return ContactLines(found);
        });
    });
    std::cout << "neighbouring notes within a hair: " << contacts << " (touching: " << touching << ", on " << lines
              << " lines)\n";
    for (const auto& [pair, count] : kinds) std::cout << "  " << pair << ": " << count << "\n";
}

// The band scores of the corpora (the scores with staffs lined up under
// others: a MusicXML file's parts, an ABC tune's voices), printed as
// vantra3-render prints them: nothing touches in their systems either,
// a line too full sharing its part's bars as Enter shares them.
TEST_F(PipeTunePrint, NothingTouchesInTheBandScoresOfTheCorpora) {
    int bands = 0;
    ExpectNoOffendersIn(AllScores(), "print notes touching in a band's systems",
                        [&](const fs::path&, CVantraDoc& doc, QtSurface& real) {
                            bool band = false;
                            for (const auto& staff : doc.m_staffs) band = band || staff->IsAlignBars();
                            if (!band) return std::string();
                            ++bands;
                            PrintPreparation::SetOpenedOnPaper(doc, real);
                            return ForEachPrintedPage(doc, real, [&](const RecordedPage& page) {
                                return ContactLines(GroupHeadsAgainstEachOther(page, kHair)) +
                                       ContactLines(HeadsAndDotsAgainstTheNextNote(page, kHair)) +
                                       GracenotesTouchingTheirMelodyHeads(page, kHair) +
                                       ContactLines(NeighbouringNotesAgainstEachOther(page, kHair));
                            });
                        });
    std::cout << "band scores: " << bands << "\n";
}

// No tie (or slur) of any score of the corpora, solo tune or band score,
// comes within a hair of a note head it does not join, of the dots of any
// note, or of another tie, printed as vantra3-render prints it (as read,
// its too-full lines shared out).
TEST_F(PipeTunePrint, NoTieTouchesANoteOrATieItDoesNotBelongTo) {
    if (AllScores().empty()) GTEST_SKIP() << "no corpora at " << VANTRA_CORPORA_DIR;
    int ties = 0, contacts = 0;
    ExpectNoOffendersIn(AllScores(), "print a tie touching other ink",
                        [&](const fs::path&, CVantraDoc& doc, QtSurface& real) {
                            PrintPreparation::SetOpenedOnPaper(doc, real);
                            return ForEachPrintedPage(doc, real, [&](const RecordedPage& page) {
                                ties += static_cast<int>(TiesOf(page).size());
                                const std::vector<TieContact> found = TiesAgainstOtherInk(page, kHair);
                                contacts += static_cast<int>(found.size());
                                return TieContactLines(found);
                            });
                        });
    std::cout << "ties printed: " << ties << "; within a hair of other ink: " << contacts << "\n";
    EXPECT_GT(ties, 0) << "the corpora's ties were found on the pages";
}

// Every heading line of the file is on the paper: a second line of a kind
// (an arranger's credit), a tune type or composer without a title, the
// footer lines of every tune of a file.
TEST_F(PipeTunePrint, EveryHeadingTextOfTheFileIsPrinted) {
    ExpectNoOffenders("print without heading texts their files give", [](const fs::path& tune, CVantraDoc& doc,
                                                                           QtSurface& real) {
        std::string printed;
        ForEachPrintedPage(doc, real, [&](const RecordedPage& page) {
            for (const PageText& text : page.Texts()) printed += Letters(text.text);
            return std::string();
        });
        std::string faults;
        for (const std::string& heading : HeadingTexts(ReadWholeFile(tune))) {
            if (printed.find(Letters(heading)) == std::string::npos) faults += "  \"" + heading + "\" not printed\n";
        }
        return faults;
    });
}

// No staff without a note is printed after a tune's music (a file ending
// with a bare staff line printed an empty staff at its end).
TEST_F(PipeTunePrint, NoEmptyStaffIsPrintedAfterATunesMusic) {
    ExpectNoOffenders("print an empty staff after a tune's music", [](const fs::path&, CVantraDoc& doc, QtSurface& real) {
        const auto hasNotes = [](const CStaff& staff) {
            for (const auto& bar : staff.m_bars) {
                if (!bar->m_notes.IsEmpty()) return true;
            }
            return false;
        };
        std::string faults;
        bool music = false;  // a staff of the tune before the last one holds notes
        const CStaff* last = nullptr;
        const auto endOfTune = [&] {
            if (music && last != nullptr && !hasNotes(*last)) faults += "  an empty staff ends a tune\n";
            music = false;
            last = nullptr;
        };
        PrintPreparation preparation(doc);
        preparation.Prepare(real);
        for (const auto& staff : doc.m_staffs) {
            if (staff->IsTitleStaff()) {
                if (!staff->m_titleText.empty()) endOfTune();
                continue;
            }
            music = music || (last != nullptr && hasNotes(*last));
            last = staff.get();
        }
        endOfTune();
        preparation.Restore();
        return faults;
    });
}

}  // namespace
}  // namespace vantra::corpus
