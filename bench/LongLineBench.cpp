// Imports and lays out, as printed, a BWW tune written on one source line
// of about 400 KB (within the size the program reads), and reports the
// time of each step and the peak memory of the process. A line that long
// must cost time and memory in proportion to its bars, and be laid out
// over as many staffs and pages as it needs.
//
//   vantra_bench_long_line [RUNS] [KIB]

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "formats/common/ForeignFormatDispatcher.h"
#include "platform/SurfaceMapping.h"
#include "platform/qt/NumericLocale.h"
#include "platform/qt/QtSurface.h"
#include "platform/qt/SymbolFont.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/document/DocumentDefaults.h"
#include "score/document/DocumentServices.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CStaff.h"
#include "settings/ConfigSettingsTable.h"
#include "settings/TableSettingsReader.h"

namespace {

namespace fs = std::filesystem;
using namespace vantra;
using Clock = std::chrono::steady_clock;

// A 4/4 march's two bars, gracenotes and doublings included, repeated on
// one line until the file is the size asked for.
std::string OneLineTune(size_t bytes) {
    // The header's title and style lines come first, then the clef, key and 4/4 time that open the
    // single tune line; nothing after this adds a newline until the tune's end.
    std::string tune =
        "Bagpipe Reader:1.0\n"
        "\"Long Line\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n"
        "\"March\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)\n\n"
        "& sharpf sharpc 4_4 ";
    // Each copy adds both bars, each ending in "!". The loop stops while another copy plus 16
    // bytes of slack would still fit, so the 11-byte closing bar keeps the file under the size
    // asked for. For 400 KiB, that is under 409,600 bytes.
    const std::string bars =
        "gg LA_4 tar LAr_8 'la Bl_16 dbc Cr_8 eg LAl_8 dbc Cr_8 El_8 ! "
        "dbha HA_4 strhg HA_4 grp HAr_8 El_8 dbc Cr_8 eg LAl_8 ! ";
    while (tune.size() + bars.size() + 16 < bytes) tune += bars;
    // The last bar, closed with "!I", ends the tune and the line.
    return tune + "dbe E_4 !I\n";
}

// On Linux ru_maxrss is the peak resident size in KiB. It never falls, so a later reading minus an
// earlier one is how much the peak grew.
long PeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
    // A missing or non-numeric argument gives 0 from atoi, which is raised to 1. With no arguments
    // at all, the run uses 5 runs and 400 KiB.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const size_t kib = argc > 2 ? static_cast<size_t>(std::max(1, std::atoi(argv[2]))) : 400;
    // Qt runs offscreen unless the environment names a platform, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the program's name is passed to Qt, so Qt never parses the benchmark's RUNS and KIB.
    // qtArgc must outlive app, which keeps a reference to it.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    vantra::KeepCNumbers();
    std::string error;
    // If the symbol font cannot be registered, the benchmark prints why and exits with 1 before
    // writing any file.
    if (!RegisterSymbolFont(fs::path(VANTRA_SOURCE_DIR) / "resources", &error)) {
        std::cerr << "symbol font: " << error << "\n";
        return 1;
    }
    RegisterScoreClasses();
    // The process id in the name keeps runs that happen at the same time from writing the same
    // file.
    const fs::path file = fs::temp_directory_path() / ("vantra-long-line-" + std::to_string(::getpid()) + ".bww");
    // Shifting by 10 turns KiB into bytes, so 400 becomes 409,600.
    std::ofstream(file, std::ios::binary) << OneLineTune(kib << 10);

    ForeignFormatDispatcher formats({40, 30, 35, 40, 45, 50, 55, 60, 80, 100});
    const ConfigSettingsTable settings;
    const TableSettingsReader reader(settings);
    const DocumentDefaults defaults = DocumentDefaults::FromSettings(reader);
    DocumentServices services;
    services.foreignFormats = &formats;
    services.defaults = &defaults;
    // Layout measures text on a 96-dpi surface that paints into a 4x4 image, so it needs no screen
    // or printer.
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface measuring(painter, SurfaceMapping::Metric(96.0, 96.0), true);

    // The peak is read before the first import, as the baseline for the growth reported at the
    // end.
    const long before = PeakKib();
    std::vector<double> imports;
    std::vector<double> layouts;
    size_t staffs = 0;
    size_t bars = 0;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        // Each run imports into a fresh document, so no run starts from an earlier run's layout.
        CVantraDoc doc(services);
        const auto start = Clock::now();
        if (!doc.OnOpenDocument(file)) {
            std::cerr << "could not open " << file << "\n";
            return 1;
        }
        const auto read = Clock::now();
        PrintPreparation preparation(doc);
        // Prepare returns the page count. The layout time covers only this preparation, not the
        // import.
        pages = preparation.Prepare(measuring);
        const auto laid = Clock::now();
        imports.push_back(Ms(start, read));
        layouts.push_back(Ms(read, laid));
        // The counts are reset in each run, so the last run's figures are the ones reported. Title
        // staffs are skipped.
        staffs = 0;
        bars = 0;
        for (const auto& staff : doc.m_staffs) {
            if (staff->IsTitleStaff()) continue;
            ++staffs;
            bars += staff->m_bars.GetCount();
        }
    }
    fs::remove(file);
    // The median is the element at size/2; with an even number of runs, that is the upper of the
    // middle two. runs is at least 1, so neither vector is empty.
    std::sort(imports.begin(), imports.end());
    std::sort(layouts.begin(), layouts.end());
    std::cout << "one-line BWW of " << kib << " KiB: " << bars << " bars on " << staffs << " staffs, " << pages
              << " pages; runs " << runs << "\n"
              << "  import: median " << imports[imports.size() / 2] << " ms, best " << imports.front() << " ms\n"
              << "  layout: median " << layouts[layouts.size() / 2] << " ms, best " << layouts.front() << " ms\n"
              << "  peak memory: " << PeakKib() / 1024 << " MB (" << (PeakKib() - before) / 1024
              << " MB more than before the first import)\n";
    return 0;
}
