// Lays every real BWW tune of the shared corpora out as printed, records the
// drawing of each page and checks what a reader would see: no two noteheads
// or gracenote heads on top of each other, no note, dot, flag or bracket on
// a bar line, the time signature on the first
// line of a tune whose source names one, and heading and annotation texts
// on the paper, clear of each other, of the gracenotes (heads, stems and
// flags) and of the noteheads.
// Offenders are listed by file.

#include <gtest/gtest.h>

#include "CorpusTunes.h"
#include "PageChecks.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/ReadFile.h"
#include "platform/RecordingSurface.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;

constexpr double kScreenDpi = 96.0;

// A box in logical units, y upwards.
struct Box {
    double left = 0, right = 0, bottom = 0, top = 0;
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
};

double Overlap(double a0, double a1, double b0, double b1) {
    return std::min(a1, b1) - std::max(a0, b0);
}

struct Head {
    Box box;
    Box ink;  // the whole glyph: a gracenote's stem and flag too
    bool grace = false;
};

struct PlacedText {
    Box box;
    std::string text;
};

std::string Describe(const Box& b) {
    std::ostringstream out;
    out << "(" << static_cast<int>(b.left) << "," << static_cast<int>(b.top) << ")";
    return out.str();
}


// Whether the source names a time signature in its music.
bool SourceHasTimeSignature(const std::string& source) {
    static const std::regex kTime(R"((^|\s)(\d+_\d+|C|C_)(?=\s|$))");
    std::istringstream lines(source);
    std::string line;
    bool music = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '&') music = true;
        if (music && std::regex_search(line, kTime)) return true;
    }
    return false;
}

bool IsMainHead(const std::string& t) {
    if (t.empty() || (t[0] != 'A' && t[0] != 'B')) return false;
    return t.find_first_not_of("CD ", 1) == std::string::npos;
}

bool IsGraceHead(const std::string& t) {
    return t == "I" || t == "J" || t == "K" || t == "L" || t == "M";
}

bool IsTimeSignatureGlyph(const std::string& t) {
    return t == "'" || t == "\"" || (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos);
}

// Checks one laid-out score; returns its faults, one a line.
class PageChecker {
public:
    PageChecker(CVantraDoc& doc, QtSurface& real) : m_doc(doc), m_real(real) {}

    std::string CheckPage(int page) {
        MeasuredRecording record(m_real, SurfaceMapping::Metric(kScreenDpi, kScreenDpi), true);
        PageDrawing(m_doc).PrintPage(record, page);
        std::vector<Head> heads;
        std::vector<PlacedText> texts;
        for (const auto& call : record.Texts()) {
            m_real.SelectFont(call.font);
            const bool symbol = record.IsSymbolFace(call.font.faceName);
            if (symbol && (IsMainHead(call.text) || IsGraceHead(call.text))) {
                heads.push_back(HeadBox(call));
            } else if (!symbol && call.text.find_first_not_of(" \t") != std::string::npos) {
                texts.push_back({TextBox(call), call.text});
            }
        }
        std::string faults = HeadCollisions(heads, page) + TextCollisions(texts, heads, page) + TextsOffThePaper(texts, page);
        const corpus::RecordedPage recorded(record);
        if (const std::string onHeads = corpus::TextsOnNoteheads(recorded); !onHeads.empty())
            faults += "  page " + std::to_string(page) + ":\n" + onHeads;
        if (const std::string onLines = corpus::InkOnBarLines(recorded); !onLines.empty())
            faults += "  page " + std::to_string(page) + ":\n" + onLines;
        for (const auto& call : record.Texts()) {
            if (record.IsSymbolFace(call.font.faceName) && IsTimeSignatureGlyph(call.text)) {
                m_timeSignatureXs.push_back({page, call.at});
            }
        }
        return faults;
    }

    // Whether a time-signature glyph stands at the head of the staff's first bar.
    bool ShowsTimeSignature(const CStaff& staff) const {
        const CBar* first = staff.GetFirstBar();
        if (first == nullptr) return true;
        const int limit = first->m_rect.left + std::max(first->m_firstNoteX, 1);
        for (const auto& [page, at] : m_timeSignatureXs) {
            if (page == staff.GetPageNumber() && at.x >= first->m_rect.left && at.x <= limit &&
                std::abs(at.y - Offset(staff) - staff.m_rect.top) <= std::abs(staff.m_rect.Height())) {
                return true;
            }
        }
        return false;
    }

private:
    // The vertical offset PrintPage gives the staffs of a page.
    int Offset(const CStaff& staff) const {
        for (auto pos = m_doc.m_staffs.GetHeadPosition(); pos;) {
            const CStaff* s = m_doc.m_staffs.GetNext(pos);
            if (s->GetPageNumber() == staff.GetPageNumber()) return m_doc.m_printRect.top - s->m_rect.top;
        }
        return 0;
    }

    // The inked part of a head: its left and width from the head glyph of
    // its kind (a gracenote glyph may carry a stem and flag beside the head),
    // two pitch steps (a tenth of the font's height) up from the ink's foot.
    Head HeadBox(const RecordingSurface::TextCall& call) {
        const bool grace = IsGraceHead(call.text);
        const TextMetrics metrics = m_real.GetTextMetrics();
        const QFont font = SymbolFont(call.font.faceName);
        const QFontMetricsF fm(font);
        const double scale = std::abs(metrics.height) / fm.height();
        const QRectF own = fm.tightBoundingRect(QString::fromStdString(call.text.substr(0, 1)));
        const QRectF head = fm.tightBoundingRect(grace ? QStringLiteral("I") : QStringLiteral("B"));
        const unsigned vertical = call.align & kTextVerticalMask;
        const double baseline = vertical == kTextBaseline ? call.at.y
                                : vertical == kTextBottom ? call.at.y + metrics.descent
                                                          : call.at.y - metrics.ascent;
        Head result;
        result.grace = grace;
        result.box.left = call.at.x + own.left() * scale;
        result.box.right = result.box.left + head.width() * scale;
        result.box.bottom = baseline - own.bottom() * scale;
        result.box.top = result.box.bottom + std::min(own.height() * scale, std::abs(metrics.height) / 10.0);
        result.ink = {call.at.x + own.left() * scale, call.at.x + own.right() * scale, baseline - own.bottom() * scale,
                      baseline - own.top() * scale};
        return result;
    }

    static QFont SymbolFont(const std::string& faceName) {
        QFont font(QtSurface::FamilyFor(faceName));
        font.setPixelSize(1000);
        return font;
    }

    Box TextBox(const RecordingSurface::TextCall& call) {
        const Size extent = m_real.GetTextExtent(call.text);
        const TextMetrics metrics = m_real.GetTextMetrics();
        Box box;
        const unsigned horizontal = call.align & kTextHorizontalMask;
        const double x = call.at.x;
        box.left = horizontal == kTextCenter ? x - extent.cx / 2.0 : horizontal == kTextRight ? x - extent.cx : x;
        box.right = box.left + extent.cx;
        const unsigned vertical = call.align & kTextVerticalMask;
        const double y = call.at.y;
        if (vertical == kTextBaseline) {
            box.bottom = y - metrics.descent;
            box.top = y + metrics.ascent;
        } else if (vertical == kTextBottom) {
            box.bottom = y;
            box.top = y + metrics.height;
        } else {
            box.top = y;
            box.bottom = y - metrics.height;
        }
        // The ink of a line of text lies within its cell less the leading.
        const double inset = metrics.internalLeading / 2.0 + 1;
        box.top -= inset;
        box.bottom += inset;
        return box;
    }

    static std::string HeadCollisions(std::vector<Head>& heads, int page) {
        std::sort(heads.begin(), heads.end(), [](const Head& a, const Head& b) { return a.box.left < b.box.left; });
        std::string faults;
        for (size_t i = 0; i < heads.size(); ++i) {
            for (size_t j = i + 1; j < heads.size() && heads[j].box.left < heads[i].box.right; ++j) {
                const Box& a = heads[i].box;
                const Box& b = heads[j].box;
                // Heads that share more than a sliver of width and come within
                // two pitch steps of each other lie on top of each other.
                const double across = Overlap(a.left, a.right, b.left, b.right);
                const double up = Overlap(a.bottom, a.top, b.bottom, b.top);
                if (across > 0.15 * std::min(a.Width(), b.Width()) && up > 0) {
                    faults += "  page " + std::to_string(page) + ": heads overlap at " + Describe(a) + " and " +
                              Describe(b) + "\n";
                }
            }
        }
        return faults;
    }

    // A heading or annotation that runs past the paper's side is lost to the reader.
    std::string TextsOffThePaper(const std::vector<PlacedText>& texts, int page) const {
        const Rect paper = m_doc.m_pageSettings.PageRect();
        std::string faults;
        for (const PlacedText& text : texts) {
            if (text.box.left < paper.left - 1 || text.box.right > paper.right + 1) {
                faults += "  page " + std::to_string(page) + ": text off the paper: \"" + text.text + "\"\n";
            }
        }
        return faults;
    }

    static std::string TextCollisions(const std::vector<PlacedText>& texts, const std::vector<Head>& heads, int page) {
        std::string faults;
        const auto overlaps = [](const Box& a, const Box& b) {
            return Overlap(a.left, a.right, b.left, b.right) > 1 && Overlap(a.bottom, a.top, b.bottom, b.top) > 1;
        };
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t j = i + 1; j < texts.size(); ++j) {
                if (overlaps(texts[i].box, texts[j].box)) {
                    faults += "  page " + std::to_string(page) + ": texts overlap: \"" + texts[i].text + "\" and \"" +
                              texts[j].text + "\"\n";
                }
            }
            for (const Head& head : heads) {
                if (head.grace && overlaps(texts[i].box, head.ink)) {
                    faults += "  page " + std::to_string(page) + ": text \"" + texts[i].text +
                              "\" over a gracenote at " + Describe(head.box) + "\n";
                    break;
                }
            }
        }
        return faults;
    }

    CVantraDoc& m_doc;
    QtSurface& m_real;
    std::vector<std::pair<int, Point>> m_timeSignatureXs;
};

using EngravingCorpus = corpus::CorpusTunes;

TEST_F(EngravingCorpus, RealTunesPrintWithoutCollisions) {
    ExpectNoOffenders("print with faults", [](const fs::path& tune, CVantraDoc& doc, QtSurface& real) {
        PrintPreparation preparation(doc);
        const int pages = preparation.Prepare(real);
        PageChecker checker(doc, real);
        std::string faults;
        for (int page = 1; page <= pages; ++page) faults += checker.CheckPage(page);
        if (SourceHasTimeSignature(ReadWholeFile(tune))) {
            const CStaff* firstMusic = nullptr;
            for (auto pos = doc.m_staffs.GetHeadPosition(); pos && firstMusic == nullptr;) {
                const CStaff* staff = doc.m_staffs.GetNext(pos);
                if (!staff->IsTitleStaff() && !staff->m_bars.IsEmpty()) firstMusic = staff;
            }
            if (firstMusic != nullptr && !checker.ShowsTimeSignature(*firstMusic)) {
                faults += "  no time signature on the first line\n";
            }
        }
        preparation.Restore();
        return faults;
    });
}

// A band's tune book carries a page header. Every page after the first
// starts with music, whose gracenotes and ending brackets reach above the
// top of its staff: the header keeps its band clear of them, as it does of
// the title block on the first page.
TEST_F(EngravingCorpus, APageHeaderStandsClearOfTheMusicOnEveryPage) {
    int laterPages = 0;
    ExpectNoOffenders("print a header over their music", [&](const fs::path&, CVantraDoc& doc, QtSurface& real) {
        doc.m_headerText = "Pipes and Drums of the Glen\xC2\xB8" "March set\xC2\xB8" "page &[Page]";
        doc.m_headerFont.logFont.faceName = "Arial";
        doc.m_headerFont.logFont.height = -10;
        PrintPreparation preparation(doc);
        const int pages = preparation.Prepare(real);
        PageChecker checker(doc, real);
        std::string faults;
        for (int page = 2; page <= pages; ++page) faults += checker.CheckPage(page);
        laterPages += std::max(0, pages - 1);
        preparation.Restore();
        return faults;
    });
    if (IsSkipped()) return;  // no corpus here: there were no pages to count
    EXPECT_GT(laterPages, 20);
}

// Every score of the corpora, the ABC tune book's and the MusicXML files'
// too, printed: no text stands on a notehead, and no ending bracket comes
// near the staff above its own.
TEST_F(EngravingCorpus, NoTextOnANoteheadAndNoEndingIntoTheStaffAboveInAnyScore) {
    constexpr ColorRef kEndingColour = MakeRgb(1, 2, 3);
    int scores = 0;
    ExpectNoOffendersIn(AllScores(), "print texts on noteheads or endings into the staff above",
                        [&](const fs::path&, CVantraDoc& doc, QtSurface& real) {
                            ++scores;
                            for (auto& staff : doc.m_staffs) staff->m_fonts[CStaff::kFontAnnotation].colour = kEndingColour;
                            return corpus::ForEachPrintedPage(doc, real, [&](const corpus::RecordedPage& recorded) {
                                return corpus::TextsOnNoteheads(recorded) +
                                       corpus::EndingsReachingTheStaffAbove(recorded, kEndingColour, 5.0);
                            });
                        });
    if (IsSkipped()) return;
    EXPECT_GT(scores, 350);
}

// An author's line numbers over the first note of each line: a text
// "2" over a high A, over a high G after a start repeat, over an F on the
// top line, and over notes standing under their gracenotes. Each number
// stands clear of the head under it (before, the "2" and the "4" were
// printed on their heads).
class NumberedLineTexts : public corpus::WrittenTunes {};

TEST_F(NumberedLineTexts, StandClearOfTheFirstNoteOfTheirLine) {
    const char* const firstNotes[] = {"gg LA_4", "HA_4", "I!'' HG_4", "I!'' F_4", "I!'' dbha HA_4", "thrd D_4"};
    std::string source =
        "Bagpipe Reader:1.0\n\n\"Numbered\",(T,C,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n\n";
    int line = 0;
    for (const char* first : firstNotes) {
        ++line;
        source += "\"" + std::to_string(line) + "\",(I,L,0,0,Times New Roman,10,400,0,0,18,0,0,0)\n";
        source += std::string("& sharpf sharpc ") + (line == 1 ? "4_4 " : "") + first +
                  " B_4 C_4 D_4 ! gg E_4 F_4 HG_4 HA_4 ! dbe E_4 C_4 B_4 LA_4 " +
                  (std::string(first).rfind("I!''", 0) == 0 ? "''!I" : "!I") + "\n";
    }
    CVantraDoc doc(services.services);
    OpenSource(doc, "numbered-line-texts", source);
    PrintPreparation preparation(doc);
    const int pages = preparation.Prepare(real);
    std::string faults;
    std::vector<std::string> numbers;
    for (int page = 1; page <= pages; ++page) {
        MeasuredRecording record(real, SurfaceMapping::Metric(kScreenDpi, kScreenDpi), true);
        PageDrawing(doc).PrintPage(record, page);
        const corpus::RecordedPage recorded(record);
        faults += corpus::TextsOnNoteheads(recorded);
        for (const corpus::PageText& t : recorded.Texts()) {
            if (t.text.size() == 1 && std::isdigit(static_cast<unsigned char>(t.text[0]))) numbers.push_back(t.text);
        }
    }
    preparation.Restore();
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(faults, "");
}

}  // namespace
}  // namespace vantra
