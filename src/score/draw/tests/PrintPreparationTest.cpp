#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/RecordingSurface.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/ScaleWord.h"
#include "score/draw/ImportedBars.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/layout/tests/LayoutTestScore.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"

namespace vantra {
namespace {

// One music staff whose four bars, each holding the same four quavers, have
// the widths a foreign reader leaves: every new bar took half of the bar
// before it.
struct HalvedBarsScore {
    HalvedBarsScore() {
        CStaff* staff = score.AddMusicStaff();
        score.LayOut();
        CBar* bar = staff->GetFirstBar();
        for (int i = 0; i < 4; ++i) {
            if (i > 0) {
                const int middle = bar->m_rect.left + bar->m_rect.Width() / 2;
                const Rect old = bar->m_rect;
                bar->m_rect.right = middle;
                auto made = std::make_unique<CBar>(staff, middle, old.top, old.right, old.bottom, 0xF002, 0);
                bar = made.get();
                staff->AddBar(std::move(made));
            }
            bar->SetTimeSignature(2, 4);
            for (int pitch : {4, 5, 6, 7}) bar->AddNote(std::make_unique<CNote>(static_cast<uint8_t>(pitch), 8, bar));
        }
        // The music staff built from the default format holds bars of its
        // own; keep only the four made here.
        while (staff->m_bars.GetCount() > 4) staff->m_bars.RemoveHead();
    }

    std::vector<int> Widths() {
        std::vector<int> widths;
        for (const auto& bar : score.Staff(0)->m_bars) widths.push_back(bar->m_rect.Width());
        return widths;
    }

    testing::LayoutTestScore score{1.0f, 1};
    // Measures at the paper's scale, as the program and the renderer do.
    RecordingSurface surface{SurfaceMapping::Metric(96.0, 96.0), true};
};

TEST(PrintPreparationTest, ImportedBarsAreSharedByTheirMeasuredWidths) {
    HalvedBarsScore imported;
    // Glyphs narrow enough for the four bars to fit one line.
    imported.surface.AddSymbolFace(imported.score.Staff(0)->m_fonts[CStaff::kFontStaff].logFont.faceName);
    for (char32_t code = 0x20; code < 0x80; ++code) imported.surface.SetSymbolWidth(code, 0.3);
    imported.score.doc.m_imported = 1;
    PrintPreparation(imported.score.doc).Prepare(imported.surface);
    const std::vector<int> widths = imported.Widths();
    ASSERT_EQ(widths.size(), 4u);
    // The bars after the first have the same notes, so the same width (up
    // to rounding); the first also holds the clef and signatures.
    EXPECT_NEAR(widths[1], widths[2], 1);
    EXPECT_NEAR(widths[3], widths[1], 5);
    EXPECT_GE(widths[0], widths[1]);
    EXPECT_LT(widths[0], 2 * widths[1]);
    const CStaff* staff = imported.score.Staff(0);
    EXPECT_EQ(staff->GetLastBar()->m_rect.right, staff->m_rect.right);

    // Only once: widths set by hand afterwards survive the next print (a
    // bar dragged narrower is no longer sized automatically).
    CBar* second = imported.score.Staff(0)->GetFirstBar();
    second = imported.score.Staff(0)->GetNextBar(second);
    second->SetAutoSize(false);
    second->m_rect.right -= 40;
    imported.score.Staff(0)->GetNextBar(second)->m_rect.left -= 40;
    const std::vector<int> byHand = imported.Widths();
    PrintPreparation(imported.score.doc).Prepare(imported.surface);
    EXPECT_EQ(imported.Widths(), byHand);
}

// The four bars fit one line only set tighter than their natural widths:
// they keep their line, each bar at least its tightest, the notes in order
// and apart.
TEST(PrintPreparationTest, AnImportedLineThatFitsSetTightKeepsItsLine) {
    HalvedBarsScore imported;
    imported.score.doc.m_imported = 1;
    PrintPreparation(imported.score.doc).Prepare(imported.surface);
    PageDrawing(imported.score.doc).PrintPage(imported.surface, 1);  // lays the notes out
    ASSERT_EQ(imported.score.doc.m_staffs.GetCount(), 1u);
    const CStaff* staff = imported.score.Staff(0);
    ASSERT_EQ(staff->m_bars.GetCount(), 4u);
    int natural = 0;
    for (const auto& bar : staff->m_bars) {
        natural += bar->m_spacing.Natural();
        EXPECT_GE(bar->m_rect.Width(), bar->m_spacing.Minimum());
        // Quavers a step apart: each keeps its head and a gap clear of the next.
        const CNote* previous = nullptr;
        for (const auto& note : bar->m_notes) {
            if (previous != nullptr) {
                EXPECT_GT(note->m_layoutPoints[0].x - previous->m_layoutPoints[0].x, previous->m_tightAdvance);
            }
            previous = note.get();
        }
    }
    EXPECT_GT(natural, staff->GetLastBar()->m_rect.right - staff->GetFirstBar()->m_rect.left);
    EXPECT_EQ(staff->GetLastBar()->m_rect.right, staff->m_rect.right);
}

TEST(PrintPreparationTest, AnImportedLineWhoseTightestOverflowsIsSplitAtBarLines) {
    // Heads so wide that even set tight the four bars need more than one
    // line: they go on two staffs, none below its tightest width.
    HalvedBarsScore imported;
    imported.surface.AddSymbolFace(imported.score.Staff(0)->m_fonts[CStaff::kFontStaff].logFont.faceName);
    imported.surface.SetSymbolWidth(U'B', 2.5);
    imported.score.doc.m_imported = 1;
    const int pages = PrintPreparation(imported.score.doc).Prepare(imported.surface);
    EXPECT_EQ(pages, 1);
    ASSERT_EQ(imported.score.doc.m_staffs.GetCount(), 2u);
    const CStaff* first = imported.score.Staff(0);
    const CStaff* second = imported.score.Staff(1);
    EXPECT_EQ(first->m_bars.GetCount(), 2u);
    EXPECT_EQ(second->m_bars.GetCount(), 2u);
    EXPECT_EQ(second->m_rect.top, first->m_rect.bottom);
    EXPECT_EQ(second->m_rect.Width(), first->m_rect.Width());
    EXPECT_EQ(second->IsTitleStaff(), 0);
    int notes = 0;
    for (const CStaff* staff : {first, second}) {
        EXPECT_EQ(staff->GetLastBar()->m_rect.right, staff->m_rect.right);
        for (const auto& bar : staff->m_bars) {
            EXPECT_EQ(bar->GetStaff(), staff);
            EXPECT_GE(bar->m_rect.Width(), bar->m_spacing.Minimum());
            notes += static_cast<int>(bar->m_notes.GetCount());
        }
    }
    EXPECT_EQ(notes, 16);
}

// A native score's bars print set by what their notes need, as the bars
// of a score just imported (the edges a file holds were rounded at the zoom
// of the window it was saved from); a staff with a bar sized by hand keeps
// its bars as they stand.
TEST(PrintPreparationTest, BarsOfANativeScoreAreSetByTheirNotesUnlessSizedByHand) {
    HalvedBarsScore native;
    const std::vector<int> halved = native.Widths();
    PrintPreparation(native.score.doc).Prepare(native.surface);
    const std::vector<int> printed = native.Widths();
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_NE(printed, halved);
    EXPECT_NEAR(printed[1], printed[2], 1);
    EXPECT_NEAR(printed[3], printed[1], 5);

    HalvedBarsScore sized;
    sized.score.Staff(0)->GetLastBar()->SetAutoSize(false);
    PrintPreparation(sized.score.doc).Prepare(sized.surface);
    EXPECT_EQ(sized.Widths(), halved);
}

// The print layout is at zoom 1 in the page view whatever the screen shows,
// with or without the view's border, and Restore puts back every value the
// screen layout had.
TEST(PrintPreparationTest, RestorePutsBackTheScreenState) {
    struct Case {
        const char* what;
        bool withoutBorder;
    };
    for (const Case& c : {Case{"renderer", false}, Case{"print job", true}}) {
        SCOPED_TRACE(c.what);
        testing::LayoutTestScore score(1.5f);
        score.AddMusicStaffs(12);
        CVantraDoc& doc = score.doc;
        doc.m_pageSettings.border = 50;
        doc.m_scaleWord = 150;  // continuous view
        doc.m_pageRect = Rect(1, -2, 3, -4);
        doc.m_printRect = Rect(5, -6, 7, -8);
        doc.m_previousPrintRect = Rect(0, 0, 0, 0);
        doc.m_lastPageIndex = 0;
        doc.m_printState = 1;

        PrintPreparation preparation(doc);
        const int pages = preparation.LayOutOnPaper(c.withoutBorder);
        EXPECT_GE(pages, 1);
        EXPECT_EQ(doc.m_scaleY, 1.0f);
        EXPECT_TRUE(ScaleWord::IsPageView(doc.m_scaleWord));
        EXPECT_TRUE(doc.m_printing);
        EXPECT_EQ(doc.m_pageSettings.border, c.withoutBorder ? 0 : 50);
        EXPECT_EQ(doc.m_printRect.left, doc.m_pageSettings.border + doc.m_pageSettings.margins.left);

        preparation.Restore();
        EXPECT_EQ(doc.m_scaleX, 1.5f);
        EXPECT_EQ(doc.m_scaleY, 1.5f);
        EXPECT_EQ(doc.m_scaleWord, 150);
        EXPECT_FALSE(doc.m_printing);
        EXPECT_EQ(doc.m_printState, 1);
        EXPECT_EQ(doc.m_pageSettings.border, 50);
        EXPECT_EQ(doc.m_pageRect, Rect(1, -2, 3, -4));
        EXPECT_EQ(doc.m_printRect, Rect(5, -6, 7, -8));
        EXPECT_EQ(doc.m_lastPageIndex, 0);
    }
}

// The footer of a printed page stands on the bottom margin: the header
// above the staffs takes room from the top of the page, not from its foot.
TEST(PrintPreparationTest, PrintedFooterStandsOnTheBottomMarginWithOrWithoutHeader) {
    const auto footerBaseline = [](const std::string& header) {
        testing::LayoutTestScore score(1.0f);
        score.AddMusicStaffs(2);
        score.doc.m_headerText = header;
        score.doc.m_footerText = "Foot";
        score.doc.m_footerFont.logFont.height = -10;
        RecordingSurface measuring{SurfaceMapping::Metric(96.0, 96.0), true};
        PrintPreparation(score.doc).Prepare(measuring);
        RecordingSurface page{SurfaceMapping::Metric(96.0, 96.0), true};
        PageDrawing(score.doc).PrintPage(page, 1);
        for (const auto& call : page.Texts()) {
            if (call.text == "Foot") return std::optional<int>(call.at.y);
        }
        return std::optional<int>();
    };
    const std::optional<int> alone = footerBaseline("");
    const std::optional<int> withHeader = footerBaseline("Head<br>Second line");
    ASSERT_TRUE(alone && withHeader);
    EXPECT_EQ(*withHeader, *alone);
}

// Pages printed in order by one drawing go on from where the page before
// stopped instead of walking the staffs from the first: each page draws
// what a drawing of that page alone draws in its place (tunes opening on
// later pages, a time change, page headers and footers), and a page asked
// for again or out of order starts the walk over.
TEST(PrintPreparationTest, PagesPrintedInOrderByOneDrawingAreThePagesPrintedAlone) {
    struct Score {
        Score() {
            score.doc.m_headerText = "Head";
            score.doc.m_footerText = "Foot";
            for (int tune = 0; tune < 3; ++tune) {
                score.AddTitleStaff()->m_titleText = "Tune " + std::to_string(tune + 1);
                for (int line = 0; line < 14; ++line) {
                    CStaff* staff = score.AddMusicStaff();
                    if (line == 9) staff->m_beats = 3;
                }
            }
            RecordingSurface measuring{SurfaceMapping::Metric(96.0, 96.0), true};
            pages = PrintPreparation(score.doc).Prepare(measuring);
        }
        std::vector<std::string> Print(PageDrawing& drawing, int page) {
            RecordingSurface surface{SurfaceMapping::Metric(96.0, 96.0), true};
            drawing.PrintPage(surface, page);
            return surface.Calls();
        }
        // What printing left on the staffs: their numbers within their tunes and their flags.
        std::vector<std::pair<int, int>> Marks() const {
            std::vector<std::pair<int, int>> marks;
            for (const auto& staff : score.doc.m_staffs) marks.emplace_back(staff->m_staffNumber, staff->m_flags);
            return marks;
        }
        testing::LayoutTestScore score{1.0f};
        int pages = 0;
    };
    Score alone, together;
    ASSERT_GE(alone.pages, 4);
    ASSERT_EQ(together.pages, alone.pages);
    std::vector<int> order;
    for (int page = 1; page <= alone.pages; ++page) order.push_back(page);
    order.insert(order.end(), {2, 1, 3, 3, alone.pages});
    PageDrawing oneDrawing(together.score.doc);
    for (std::size_t i = 0; i < order.size(); ++i) {
        PageDrawing ownDrawing(alone.score.doc);
        EXPECT_EQ(together.Print(oneDrawing, order[i]), alone.Print(ownDrawing, order[i]))
            << "page " << order[i] << ", printed " << i + 1 << ". in a row";
        EXPECT_EQ(together.Marks(), alone.Marks()) << "page " << order[i] << ", printed " << i + 1 << ". in a row";
    }
}

// A score read from a file none of whose lines crowds comes out of the
// look for crowded lines as it went in: a window's score with its very
// objects, the renderer's with its staffs read back from the native format
// where that holds every text and kept as they are where a text holds a
// character the format lacks (a prime, a CJK character).
TEST(PrintPreparationTest, AScoreWithoutCrowdedLinesIsLeftAsItWas) {
    RegisterScoreClasses();
    for (const std::string text : {"^Pipe Major's", "^The 78th\u2032s", "_\u4E2D caf\u00E9"}) {
        HalvedBarsScore score;
        score.surface.AddSymbolFace(score.score.Staff(0)->m_fonts[CStaff::kFontStaff].logFont.faceName);
        for (char32_t code = 0x20; code < 0x80; ++code) score.surface.SetSymbolWidth(code, 0.3);
        CVantraDoc doc(score.score.doc.Services());
        doc.LoadNativeBytes(score.score.doc.SaveNativeBytes(SaveType::Current));
        const auto firstNote = [&doc] { return doc.m_staffs.GetHead()->GetFirstBar()->m_notes.GetHead(); };
        firstNote()->m_text = text;
        const std::string before = doc.SaveNativeBytes(SaveType::Current);

        // A score a window shows keeps the very objects its caret and
        // history name.
        const CNote* held = firstNote();
        EXPECT_FALSE(PrintPreparation::ShareCrowdedLines(doc, score.surface)) << text;
        EXPECT_EQ(firstNote(), held) << text;
        EXPECT_EQ(doc.SaveNativeBytes(SaveType::Current), before) << text;

        EXPECT_FALSE(PrintPreparation::ShareCrowdedLines(doc, score.surface, /*letGo=*/true)) << text;
        EXPECT_EQ(doc.SaveNativeBytes(SaveType::Current), before) << text;
        ASSERT_NE(firstNote(), nullptr);
        EXPECT_EQ(firstNote()->m_text, text);
        EXPECT_EQ(firstNote()->GetBar(), doc.m_staffs.GetHead()->GetFirstBar()) << text;
    }
}

// Whether the score's lines are too full as it prints: a copy read back
// from its native bytes, laid out on paper with every height fitted as the
// print fits it (titles, room above endings), and asked for its crowded
// parts.
bool CrowdedAsPrinted(CVantraDoc& doc, Surface& surface) {
    CVantraDoc copy(doc.Services());
    copy.LoadNativeBytes(doc.SaveNativeBytes(SaveType::Current));
    copy.UpdateHeaderFooterFields();
    copy.NumberBars();
    PrintPreparation paper(copy);
    paper.Prepare(surface);
    const bool crowded = ImportedBars::ShareCrowdedParts(copy, 1.0);
    paper.Restore();
    return crowded;
}

// An opened score is looked at for crowded lines without the heights the
// print fits after its lines: whether a line is too full is the same
// answer the whole print layout gives, from heads narrow enough for the
// bars to share a line to heads so wide that they cannot, for a window's
// score and the renderer's alike.
TEST(PrintPreparationTest, TheOpenedScoresCrowdedLinesAreTheOnesThePrintFinds) {
    RegisterScoreClasses();
    int crowded = 0, roomy = 0;
    for (const double head : {0.3, 1.0, 1.6, 2.0, 2.5, 3.0}) {
        for (const bool letGo : {false, true}) {
            HalvedBarsScore score;
            score.surface.AddSymbolFace(score.score.Staff(0)->m_fonts[CStaff::kFontStaff].logFont.faceName);
            score.surface.SetSymbolWidth(U'B', head);
            CVantraDoc doc(score.score.doc.Services());
            doc.LoadNativeBytes(score.score.doc.SaveNativeBytes(SaveType::Current));
            doc.UpdateHeaderFooterFields();
            doc.NumberBars();
            const bool expected = CrowdedAsPrinted(doc, score.surface);
            (expected ? crowded : roomy) += 1;
            EXPECT_EQ(PrintPreparation::ShareCrowdedLines(doc, score.surface, letGo), expected)
                << "heads " << head << (letGo ? ", let go" : "");
            if (expected) EXPECT_GE(doc.m_staffs.GetCount(), 2u) << "heads " << head;
        }
    }
    EXPECT_GT(crowded, 0) << "no case crowds its line";
    EXPECT_GT(roomy, 0) << "every case crowds its line";
}

}  // namespace
}  // namespace vantra
