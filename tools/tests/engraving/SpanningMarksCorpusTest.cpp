// Prints every real BWW tune of the shared corpora, records the drawing of
// each page and measures, from the ink of the music font's glyphs and the
// lines drawn, what a piper trips over in the marks drawn over the notes:
//   - gracenote beams: none through a gracenote head.
// Offenders are listed by file, with the places found.

#include <gtest/gtest.h>

#include "CorpusTunes.h"
#include "RecordedPage.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

using corpus::Glyph;
using corpus::GlyphKind;
using corpus::RecordedPage;
using corpus::Stroke;
using corpus::fs::path;

constexpr double kScreenDpi = 96.0;

std::string At(double x, double y) {
    std::ostringstream out;
    out << "(" << std::lround(x) << "," << std::lround(y) << ")";
    return out.str();
}

// The marks of one page sorted by what they are: the beams drawn for a
// gracenote follow its stem.
struct PageMarks {
    explicit PageMarks(const RecordedPage& page) : page(page) {
        for (const Stroke& s : page.Strokes()) {
            const Glyph* before = page.GlyphBefore(s.order);
            if (!s.polyline && before != nullptr && before->kind == GlyphKind::GraceStem)
                graceBeams.push_back(&s);
        }
    }

    const RecordedPage& page;
    std::vector<const Stroke*> graceBeams;
};

// ---------------------------------------------------------------- gracenote beams

std::string GraceBeamFaults(const PageMarks& marks) {
    std::string faults;
    for (const Stroke* beam : marks.graceBeams) {
        for (const Glyph& g : marks.page.Glyphs()) {
            if (g.kind == GlyphKind::GraceHead && beam->Enters(g.head.Inflated(-1))) {
                faults += "    gracenote beam at " + At(beam->points.front().x, beam->points.front().y) +
                          " through a gracenote head at " + At(g.head.left, g.head.top) + "\n";
                break;
            }
        }
    }
    return faults;
}

// ---------------------------------------------------------------- printing

// A tune as printed: its pages recorded.
struct PrintedTune {
    CVantraDoc& doc;
    std::vector<RecordedPage> pages;
};

// Every page of a tune printed as the program prints it, recorded.
PrintedTune Print(CVantraDoc& doc, QtSurface& real) {
    PrintedTune printed{doc, {}};
    PrintPreparation preparation(doc);
    const int pages = preparation.Prepare(real);
    for (int page = 1; page <= pages; ++page) {
        MeasuredRecording record(real, SurfaceMapping::Metric(kScreenDpi, kScreenDpi), true);
        PageDrawing(doc).PrintPage(record, page);
        printed.pages.emplace_back(record);
    }
    preparation.Restore();
    return printed;
}

class SpanningMarksCorpus : public corpus::CorpusTunes {
protected:
    // Runs a check of marks on every page of the tune.
    static std::string OnEveryPage(PrintedTune& printed, std::string (*check)(const PageMarks&)) {
        std::string faults;
        for (size_t p = 0; p < printed.pages.size(); ++p) {
            const std::string own = check(PageMarks(printed.pages[p]));
            if (!own.empty()) faults += "  page " + std::to_string(p + 1) + ":\n" + own;
        }
        return faults;
    }
};

TEST_F(SpanningMarksCorpus, NoGracenoteBeamRunsThroughAGracenoteHead) {
    int beams = 0;
    ExpectNoOffenders("draw gracenote beams through heads",
                      [&](const path&, CVantraDoc& doc, QtSurface& real) {
                          PrintedTune printed = Print(doc, real);
                          for (const RecordedPage& page : printed.pages)
                              beams += static_cast<int>(PageMarks(page).graceBeams.size());
                          return OnEveryPage(printed, GraceBeamFaults);
                      });
    if (IsSkipped()) return;
    std::cout << beams << " gracenote beam lines\n";
    EXPECT_GT(beams, 1000);
}

}  // namespace
}  // namespace vantra
