// The cost of one bar of many notes, as vantra3-render pays it: a BWW tune
// whose one bar holds 2,500 to 100,000 notes (gracenotes, doublings,
// triplets and ties among them), an ABC tune whose one chord holds as many
// and a MusicXML snare drum part of one bar as long (flams, tied rolls,
// triplets and accents), each read, laid out as printed and written to PDF
// by the renderer's own code (the page renderer and its cairo
// surface) in this process, so that the process's start-up does not drown
// the small bars' figures. Each size is timed in rounds that take the sizes
// in turn (a machine busier at one moment than another weighs on every size
// alike), and its figure is the median CPU of its rounds, less the same
// score with one note (the document, fonts, title and page), over the notes;
// so for each step of the render (reading, laying out, writing the PDF and
// freeing the document), which shows the step whose cost grows.
//
// The rule: a note of the largest bar may cost at most three times a note
// of the smallest (2,500). A bar whose cost grows with the square of its
// notes costs forty times as much a note at 100,000 as at 2,500; one that
// grows linearly keeps the ratio near one while the bar's notes fit in the
// processor's caches, and up to about twice that once they do not (each
// note's walks through the layout then wait for memory): three leaves room
// for that and for a loaded machine. A ratio past the rule is timed afresh
// (see kRetimings) before the benchmark fails (exit status 1).
//
//   vantra_bench_huge_bar [ROUNDS] [LARGEST] [EXTENSION]
//
// EXTENSION (bww, abc or xml) times that format alone.

#include <QGuiApplication>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HugeBar.h"
#include "PageRenderer.h"
#include "ProcessTiming.h"
#include "formats/common/ForeignFormatDispatcher.h"
#include "platform/qt/FontConfiguration.h"
#include "platform/qt/NumericLocale.h"
#include "platform/qt/QtSurface.h"
#include "platform/qt/SymbolFont.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/document/DocumentDefaults.h"
#include "score/document/DocumentServices.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "settings/ConfigSettingsTable.h"
#include "settings/TableSettingsReader.h"

namespace {

namespace fs = std::filesystem;
using namespace vantra;

constexpr double kMostRatio = 3.0;

// The renderer's services, made once as vantra3-render makes them.
class Renderer {
public:
    Renderer() : m_formats({40, 30, 35, 40, 45, 50, 55, 60, 80, 100}), m_reader(m_settings),
                 m_defaults(DocumentDefaults::FromSettings(m_reader)) {
        m_formats.SetMeasuring(QtSurface::MeasureWith);
        m_services.foreignFormats = &m_formats;
        m_services.defaults = &m_defaults;
    }

    // CPU in ms of each step of one render.
    struct Steps {
        double read = 0, layout = 0, pdf = 0, free = 0;
        double Total() const { return read + layout + pdf + free; }
    };

    // Reads, lays out and writes input to pdf as vantra3-render does; false
    // when a step failed. steps gets the process's CPU of each step, notes
    // the notes read.
    bool Render(const fs::path& input, const fs::path& pdf, Steps& steps, size_t& notes) {
        double mark = bench::OwnCpuMs();
        const auto lap = [&mark](double& into) {
            const double now = bench::OwnCpuMs();
            into = now - mark;
            mark = now;
        };
        auto doc = std::make_unique<CVantraDoc>(m_services);
        if (!doc->OnOpenDocument(input)) {
            std::fprintf(stderr, "%s: %s\n", input.c_str(), doc->LastError().c_str());
            return false;
        }
        lap(steps.read);
        QtSurface::MeasureWith([&](Surface& measuring) { PrintPreparation::SetImportedOnPaper(*doc, measuring); });
        lap(steps.layout);
        std::string error;
        if (!PageRenderer(*doc, 100).WritePdf(pdf, error)) {
            std::fprintf(stderr, "%s: %s\n", pdf.c_str(), error.c_str());
            return false;
        }
        lap(steps.pdf);
        notes = 0;
        for (const auto& staff : doc->m_staffs) {
            for (const auto& bar : staff->m_bars) notes += bar->m_notes.GetCount();
        }
        mark = bench::OwnCpuMs();
        doc.reset();
        lap(steps.free);
        return true;
    }

private:
    ForeignFormatDispatcher m_formats;
    const ConfigSettingsTable m_settings;
    const TableSettingsReader m_reader;
    const DocumentDefaults m_defaults;
    DocumentServices m_services;
};

using Steps = Renderer::Steps;

// Renders files[0..count) in rounds that take them in turn, adding each
// render's steps to its file's series; false when a render failed.
bool TimeRounds(Renderer& renderer, const std::vector<fs::path>& files, size_t count, int rounds,
                const fs::path& pdf, std::vector<std::vector<Steps>>& steps, std::vector<size_t>& read) {
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < count; ++i) {
            Steps taken;
            if (!renderer.Render(files[i], pdf, taken, read[i])) return false;
            steps[i].push_back(taken);
        }
    }
    return true;
}

double MedianOf(const std::vector<Steps>& series, double (*of)(const Steps&)) {
    std::vector<double> values;
    values.reserve(series.size());
    for (const Steps& steps : series) values.push_back(of(steps));
    return bench::Median(values);
}

// The cost a note in us of one step (or of the whole render) of file i
// over the floor (file 0): the medians of their series.
double PerNote(const std::vector<std::vector<Steps>>& steps, const std::vector<size_t>& read, size_t i,
               double (*of)(const Steps&)) {
    return 1000.0 * (MedianOf(steps[i], of) - MedianOf(steps[0], of)) / static_cast<double>(read[i] - read[0]);
}

double TotalOf(const Steps& s) { return s.Total(); }
double ReadOf(const Steps& s) { return s.read; }
double LayoutOf(const Steps& s) { return s.layout; }
double PdfOf(const Steps& s) { return s.pdf; }
double FreeOf(const Steps& s) { return s.free; }

// A loaded machine can slow the largest bar's rounds (whose notes wait for
// memory that other processes contend for) far more than the smallest's:
// a ratio past the rule is timed afresh, the floor, the smallest and the
// largest in new rounds, up to this many times. A cost that really grows
// with the notes is past the rule every time.
constexpr int kRetimings = 2;

// Times every size of one format; false when a note of the largest costs
// more than kMostRatio times a note of the smallest, or a render failed.
bool MeasureFormat(Renderer& renderer, const bench::HugeBarFormat& format, const std::vector<int>& sizes, int rounds,
                   const fs::path& dir) {
    std::vector<fs::path> files{dir / (std::string("floor.") + format.extension)};
    std::ofstream(files[0], std::ios::binary) << format.make(1);
    for (int notes : sizes) {
        files.push_back(dir / (std::to_string(notes) + "." + format.extension));
        std::ofstream(files.back(), std::ios::binary) << format.make(notes);
    }
    std::vector<std::vector<Steps>> steps(files.size());
    std::vector<size_t> read(files.size());
    const fs::path pdf = dir / "out.pdf";
    // A first pass that is not timed opens the fonts and fills the caches
    // that every later score finds ready.
    Steps untimed;
    if (!renderer.Render(files[0], pdf, untimed, read[0])) return false;
    if (!TimeRounds(renderer, files, files.size(), rounds, pdf, steps, read)) return false;
    std::printf("\n%s, %zu bytes for the largest; the smallest tune (the floor): %.1f ms CPU\n", format.name,
                static_cast<size_t>(fs::file_size(files.back())), MedianOf(steps[0], TotalOf));
    std::printf("%10s %10s %10s %12s   %s\n", "notes", "read", "CPU ms", "us a note", "(read, layout, PDF, free)");
    for (size_t i = 1; i < files.size(); ++i) {
        std::printf("%10d %10zu %10.1f %12.2f   (%.2f, %.2f, %.2f, %.2f)\n", sizes[i - 1], read[i],
                    MedianOf(steps[i], TotalOf), PerNote(steps, read, i, TotalOf), PerNote(steps, read, i, ReadOf),
                    PerNote(steps, read, i, LayoutOf), PerNote(steps, read, i, PdfOf),
                    PerNote(steps, read, i, FreeOf));
    }
    bool ok = true;
    for (size_t i = 1; i < files.size(); ++i) {
        if (read[i] < static_cast<size_t>(sizes[i - 1])) {
            std::printf("  the bar of %d notes was read with %zu\n", sizes[i - 1], read[i]);
            ok = false;
        }
    }
    // The floor, the smallest and the largest, for timing afresh.
    std::vector<fs::path> ends{files[0], files[1], files.back()};
    std::vector<size_t> endsRead{read[0], read[1], read.back()};
    std::vector<std::vector<Steps>> endSteps{steps[0], steps[1], steps.back()};
    for (int timing = 0;; ++timing) {
        const double ratio = PerNote(endSteps, endsRead, 2, TotalOf) / PerNote(endSteps, endsRead, 1, TotalOf);
        const bool within = ratio <= kMostRatio;
        std::printf("  a note at %d against one at %d: %.2f x (%s %.0f x)%s\n", sizes.back(), sizes.front(), ratio,
                    within ? "within" : "NOT within", kMostRatio, timing > 0 ? ", timed afresh" : "");
        if (within) return ok;
        if (timing == kRetimings) return false;
        endSteps.assign(ends.size(), {});
        if (!TimeRounds(renderer, ends, ends.size(), rounds, pdf, endSteps, endsRead)) return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int largest = argc > 2 ? std::max(2500, std::atoi(argv[2])) : 100000;
    const std::string only = argc > 3 ? argv[3] : "";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    LoadFontConfiguration();
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    vantra::KeepCNumbers();
    std::string error;
    if (!RegisterSymbolFont(fs::path(VANTRA_SOURCE_DIR) / "resources", &error)) {
        std::fprintf(stderr, "symbol font: %s\n", error.c_str());
        return 1;
    }
    RegisterScoreClasses();
    std::vector<int> sizes;
    for (int notes : {2500, 5000, 10000, 20000, 50000, 100000}) {
        if (notes <= largest) sizes.push_back(notes);
    }
    const double loadAtStart = bench::Load();
    const fs::path dir = fs::temp_directory_path() / ("vantra-bench-huge-bar-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("one bar of many notes read, laid out and written to PDF in this process; median CPU of %d "
                "round(s)\n", rounds);
    Renderer renderer;
    bool ok = true;
    for (const bench::HugeBarFormat& format : bench::HugeBarFormats()) {
        if (!only.empty() && only != format.extension) continue;
        ok = MeasureFormat(renderer, format, sizes, rounds, dir) && ok;
    }
    std::printf("\n");
    bench::ReportLoad(loadAtStart);
    fs::remove_all(dir);
    if (!ok) std::printf("a note of the largest bar costs more than %.0f times one of the smallest\n", kMostRatio);
    return ok ? 0 : 1;
}
