// vantra3-render-qt: the part of vantra3-render that needs fonts. It opens
// a score, lays it out as the program prints it and writes each output by
// its extension: .pdf (all pages), .png and .svg (one file a page,
// numbered), .vt3 and .vtm (the native formats), .abc and .xml, and .wav (a
// playback, when the playback library is built). Runs without a display, as
// a plain GUI application (no widgets).
//
// With --to it renders many scores in one process, one output each, so that
// a tune book costs one start-up rather than one a tune.

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QGuiApplication>

#ifdef VANTRA_RENDER_FOREIGN
#include "formats/common/ForeignFormatDispatcher.h"
#endif
#include "settings/ConfigSettingsTable.h"
#include "settings/SampleDesc.h"
#include "settings/TableSettingsReader.h"
#include "PageRenderer.h"
#include "RenderCommandLine.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/qt/FontConfiguration.h"
#include "platform/qt/QtSurface.h"
#include "platform/qt/SymbolFont.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/document/DocumentDefaults.h"
#include "score/draw/PrintPreparation.h"
#ifdef VANTRA_RENDER_WAV
#include "PlaybackRender.h"
#include "platform/qt/NumericLocale.h"
#endif

namespace {

using vantra::CVantraDoc;
using vantra::render::Arguments;
using vantra::render::Extension;

bool IsPageOutput(const std::string& ext) {
    return ext == "pdf" || ext == "png" || ext == "svg";
}

bool SaveAsType(CVantraDoc& doc, const std::filesystem::path& path, vantra::SaveType type) {
    doc.SetSaveType(type);
    if (!doc.OnSaveDocument(path)) {
        std::cerr << "vantra3-render: " << doc.LastError() << "\n";
        return false;
    }
    std::cout << "wrote " << path.string() << "\n";
    return true;
}

// Plays the score as it was read, whatever its format.
bool SaveWav(const CVantraDoc& doc, const std::filesystem::path& path) {
#ifdef VANTRA_RENDER_WAV
    return vantra::WriteWavReporting(doc, path);
#else
    (void)doc;
    (void)path;
    return false;
#endif
}

bool Render(vantra::PageRenderer& renderer, const std::filesystem::path& path, const std::string& ext) {
    std::string error;
    std::vector<std::filesystem::path> written;
    bool ok = false;
    if (ext == "pdf") {
        ok = renderer.WritePdf(path, error);
        if (ok) written.push_back(path);
    } else if (ext == "png") {
        ok = renderer.WritePngs(path, written, error);
    } else {
        ok = renderer.WriteSvgs(path, written, error);
    }
    if (!ok) std::cerr << "vantra3-render: " << error << "\n";
    for (const auto& file : written) std::cout << "wrote " << file.string() << "\n";
    return ok;
}

// Reads scores and writes their outputs; the fonts, settings and format
// readers are made once and serve every score.
class ScoreRenderer {
public:
    explicit ScoreRenderer(int zoom)
        : m_zoom(zoom),
#ifdef VANTRA_RENDER_FOREIGN
          // The gracenote values of the default settings: the default, then shapes 1 to 9.
          m_formats({40, 30, 35, 40, 45, 50, 55, 60, 80, 100}),
#endif
          m_reader(m_settings),
          m_defaults(vantra::DocumentDefaults::FromSettings(m_reader)) {
#ifdef VANTRA_RENDER_FOREIGN
        m_services.foreignFormats = &m_formats;
        m_formats.SetMeasuring(vantra::QtSurface::MeasureWith);
        // Parts are named as the default sample library of the install
        // folder describes their instruments, as the program names them.
        int count = 0;
        std::vector<unsigned> graceSets;
        if (vantra::LoadSampleDesc(vantra::Paths::InstallFolder() / "Vantra3.mpl", "", count, m_sampleNames, 0,
                                   graceSets)) {
            m_formats.SetInstrumentNames(
                [this](int instrument) { return vantra::InstrumentNameOf(m_sampleNames, instrument); });
        }
#endif
        m_services.defaults = &m_defaults;
    }

    // Writes input to every output; false when reading it or any output failed.
    // pages gets the number of pages laid out (0 without page outputs).
    bool Run(const std::filesystem::path& input, const std::vector<std::filesystem::path>& outputs, int& pages) {
        pages = 0;
        CVantraDoc doc(m_services);
        if (!Open(input, doc) || !CheckWritable(input, outputs)) return false;
        // A playback is made from the score as read, as the playback
        // renderer makes it when it is the only output.
        bool ok = true;
        for (const auto& out : outputs) {
            if (Extension(out) == "wav") ok = SaveWav(doc, out) && ok;
        }
        SetOnPaper(doc);
        // Every file is saved from the score as the program opens it (the
        // MusicXML export sets a copy on paper itself), before the pages
        // are laid out in the page view.
        bool anyPages = false;
        for (const auto& out : outputs) {
            const std::string ext = Extension(out);
            if (ext == "vt3") ok = SaveAsType(doc, out, vantra::SaveType::Current) && ok;
            if (ext == "vtm") ok = SaveAsType(doc, out, vantra::SaveType::Legacy) && ok;
            if (ext == "abc") ok = SaveAsType(doc, out, vantra::SaveType::Abc) && ok;
            if (ext == "xml") ok = SaveAsType(doc, out, vantra::SaveType::MusicXml) && ok;
            anyPages = anyPages || IsPageOutput(ext);
        }
        if (!anyPages) return ok;
        vantra::PageRenderer renderer(doc, m_zoom);
        pages = renderer.PageCount();
        for (const auto& out : outputs) {
            const std::string ext = Extension(out);
            if (IsPageOutput(ext)) ok = Render(renderer, out, ext) && ok;
        }
        return ok;
    }

private:
    // Reads input into doc and tells what a user should know of it; false
    // (and said why) when it cannot be read or holds no music.
    bool Open(const std::filesystem::path& input, CVantraDoc& doc) {
        if (!vantra::render::CheckInput(input)) return false;
        if (!doc.OnOpenDocument(input)) {
            std::cerr << "vantra3-render: " << doc.LastError() << "\n";
            return false;
        }
#ifdef VANTRA_RENDER_FOREIGN
        if (!m_formats.Warnings().empty()) std::cerr << "vantra3-render: warning: " << m_formats.Warnings() << "\n";
#endif
        // The pages are still written, without the pictures that cannot be shown.
        for (const std::string& problem : doc.HeadingPictureProblems()) {
            std::cerr << "vantra3-render: warning: " << input.string() << ": " << problem << "\n";
        }
        // A score without staffs (an empty file of the program's own) says
        // so, as the foreign files without music do, rather than write blank
        // pages.
        if (doc.m_staffs.IsEmpty()) {
            std::cerr << "vantra3-render: The file " << input.string() << " holds no music.\n";
            return false;
        }
        return true;
    }

    // Sets a score just read from another program's format on paper as the
    // program sets a tune it opens, before it shows or saves it: every file
    // written from it is the one the program would save, and prints and
    // shows the pages the tune prints. A score laid out before (a native
    // file) whose stored lines are too full for their notes to stand a hair
    // apart has them shared out as Enter shares them.
    static void SetOnPaper(CVantraDoc& doc) {
        vantra::QtSurface::MeasureWith([&](vantra::Surface& measuring) {
            vantra::PrintPreparation::SetOpenedOnPaper(doc, measuring, /*letGo=*/true);
        });
    }

    // Whether every file the outputs make can be written, each page of a
    // PNG or SVG set too; a write-protected one, a FIFO or a device is named. Looked at before
    // any is written, so that a refused score writes nothing rather than
    // part of what was asked. The page count of a set is known once the
    // score is laid out, which changes what the other outputs write: only
    // when a protected page file lies where a set may reach is a second
    // copy of the score read and laid out to count its pages.
    bool CheckWritable(const std::filesystem::path& input, const std::vector<std::filesystem::path>& outputs) {
        std::vector<std::filesystem::path> files;
        bool protectedPage = false;
        for (const auto& out : outputs) {
            if (!IsPageSet(Extension(out))) {
                files.push_back(out);
                continue;
            }
            for (int page = 1; page <= kMostPages && !protectedPage; ++page) {
                protectedPage = vantra::RefusedSaveTarget(vantra::PageRenderer::NumberedPath(out, page)).has_value();
            }
        }
        CVantraDoc copy(m_services);
        if (protectedPage && copy.OnOpenDocument(input)) {
            SetOnPaper(copy);
            const int pages = vantra::PageRenderer(copy, m_zoom).PageCount();
            for (const auto& out : outputs) {
                if (!IsPageSet(Extension(out))) continue;
                for (int page = 1; page <= pages; ++page) files.push_back(vantra::PageRenderer::NumberedPath(out, page));
            }
        }
        return vantra::render::CheckWritable(files);
    }

    static bool IsPageSet(const std::string& ext) { return ext == "png" || ext == "svg"; }

    static constexpr int kMostPages = 999;

    int m_zoom;
#ifdef VANTRA_RENDER_FOREIGN
    vantra::ForeignFormatDispatcher m_formats;
    std::vector<std::string> m_sampleNames;  // the default library's descriptions
#endif
    // The program's built-in numbered settings: fonts, page and staff format.
    const vantra::ConfigSettingsTable m_settings;
    const vantra::TableSettingsReader m_reader;
    const vantra::DocumentDefaults m_defaults;
    vantra::DocumentServices m_services;
};

// Every page file is built in memory buffers of a few megabytes that are
// freed when it is written; keeping freed memory in the process, rather than
// handing it back to the system and faulting it in again for the next score,
// takes a third of the CPU time of a tune book.
void KeepFreedMemory() {
    constexpr int kTrimThreshold = 256 << 20;
    constexpr int kMmapThreshold = 64 << 20;
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TOP_PAD, 16 << 20);
}

// Ends the process once every output is written and durable, without
// tearing down the toolkit, its font database and the fonts one by one:
// unmapping each font cache and font file on the way out costs more than
// the rest of the exit, and the system frees them all at once. Builds with
// sanitizers return instead, so that leaks are still reported.
void EndAfterWriting(int status) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)status;
#else
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    vantra::LetWritesFailPastTheSizeLimit();
    KeepFreedMemory();
    using namespace vantra::render;
    std::string error;
    std::optional<Arguments> args = ParseArguments(argc, argv, error);
    if (!args) {
        if (!error.empty()) std::cerr << "vantra3-render: " << error << "\n";
        std::cerr << Usage();
        return error.empty() ? 0 : 2;
    }
    if (args->batch) {
        if (!CheckOutputs({std::filesystem::path("out." + args->to)})) return 2;
    } else {
        if (!CheckOutputs(args->outputs)) return 2;
        if (!CheckInput(args->input)) return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vantra::LoadFontConfiguration();
    QGuiApplication app(argc, argv);
    vantra::KeepCNumbers();
    if (!vantra::RegisterSymbolFont(vantra::Paths::InstallFolder(), &error)) {
        std::cerr << "vantra3-render: cannot load the music-symbol font: " << error << "\n";
        return 1;
    }
    vantra::RegisterScoreClasses();
    ScoreRenderer renderer(args->zoom);
    // Every output is a new rendering, not the user's document: each is
    // written to a temporary file and renamed as ever, and all of them are
    // made durable together before the command says it succeeded.
    vantra::AtomicFile::DeferredSync durable;
    int status = 0;
    if (args->batch) {
        status = RunBatch(*args, [&renderer](const std::filesystem::path& input, const std::filesystem::path& output,
                                             int& pages) { return renderer.Run(input, {output}, pages); });
    } else {
        int pages = 0;
        status = renderer.Run(args->input, args->outputs, pages) ? 0 : 1;
    }
    if (!durable.Sync(error)) {
        std::cerr << "vantra3-render: " << error << "\n";
        return 1;
    }
    EndAfterWriting(status);
    return status;
}
