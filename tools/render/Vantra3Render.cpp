// vantra3-render: opens a score, lays it out as the program prints it and
// writes each output by its extension: .pdf (all pages), .png and .svg (one
// file a page, numbered), .vt3 and .vtm (the native formats), and .wav (a
// playback, when the playback library is built). Runs without a display.
//
// With --to it renders many scores in one process, one output each, so that
// a tune book costs one start-up rather than one a tune.

#include <unistd.h>

#include <chrono>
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
#include "settings/TableSettingsReader.h"
#include "PageRenderer.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/qt/QtSurface.h"
#include "platform/qt/SymbolFont.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/document/DocumentDefaults.h"
#ifdef VANTRA_RENDER_WAV
#include "PlaybackRender.h"
#endif

namespace {

using vantra::CVantraDoc;

constexpr const char* kUsage =
    "usage: vantra3-render INPUT OUTPUT... [--zoom N]\n"
    "       vantra3-render --to EXT [--out-dir DIR] [--zoom N] INPUT...\n"
    "  The first form writes the score INPUT to each OUTPUT by its extension;\n"
    "  the second writes each INPUT to one output of type EXT, named after the\n"
    "  input, in DIR (default: beside the input), and ends with a summary.\n"
    "  Types:\n"
    "    .pdf  all pages in one file\n"
    "    .png  one image a page (name-1.png, name-2.png, ...)\n"
    "    .svg  one drawing a page (name-1.svg, ...)\n"
    "    .vt3  the native format; .vtm the older native format\n"
#ifdef VANTRA_RENDER_FOREIGN
    "    .abc  ABC text; .xml MusicXML 2.0\n"
#endif
#ifdef VANTRA_RENDER_WAV
    "    .wav  a playback with the default sample library\n"
#endif
    "  --zoom N  size of PNG and SVG pages in percent (100: 96 dots an inch; default 100)\n";

struct Arguments {
    // The first form: one input, its outputs.
    std::filesystem::path input;
    std::vector<std::filesystem::path> outputs;
    // The second form (batch true): many inputs, one output type.
    bool batch = false;
    std::string to;
    std::filesystem::path outDir;
    std::vector<std::filesystem::path> inputs;
    int zoom = 100;
};

std::optional<Arguments> ParseArguments(int argc, char** argv, std::string& error) {
    Arguments args;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded) {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--to" || arg == "--out-dir") {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            if (arg == "--to") {
                args.batch = true;
                args.to = vantra::text::ToLower(argv[++i]);
                if (!args.to.empty() && args.to.front() == '.') args.to.erase(0, 1);
            } else {
                args.outDir = argv[++i];
            }
        } else if (arg == "--zoom") {
            if (i + 1 >= argc) {
                error = "--zoom needs a number";
                return std::nullopt;
            }
            args.zoom = vantra::text::Atoi(argv[++i]);
            if (args.zoom < 10 || args.zoom > 1000) {
                error = "--zoom must be between 10 and 1000";
                return std::nullopt;
            }
        } else if (arg == "-h" || arg == "--help") {
            error.clear();
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (!args.outDir.empty() && !args.batch) {
        error = "--out-dir goes with --to";
        return std::nullopt;
    }
    if (args.batch) {
        if (positional.empty()) {
            error = "give at least one input score";
            return std::nullopt;
        }
        args.inputs.assign(positional.begin(), positional.end());
        return args;
    }
    if (positional.size() < 2) {
        error = "give an input score and at least one output file";
        return std::nullopt;
    }
    args.input = positional.front();
    args.outputs.assign(positional.begin() + 1, positional.end());
    return args;
}

std::string Extension(const std::filesystem::path& path) {
    std::string ext = vantra::text::ToLower(path.extension().string());
    return ext.empty() ? ext : ext.substr(1);
}

bool IsPageOutput(const std::string& ext) {
    return ext == "pdf" || ext == "png" || ext == "svg";
}

bool IsSupported(const std::string& ext) {
#ifdef VANTRA_RENDER_WAV
    if (ext == "wav") return true;
#endif
#ifdef VANTRA_RENDER_FOREIGN
    if (ext == "abc" || ext == "xml") return true;
#endif
    return IsPageOutput(ext) || ext == "vt3" || ext == "vtm";
}

bool CheckOutputs(const std::vector<std::filesystem::path>& outputs) {
    bool ok = true;
    for (const auto& out : outputs) {
        if (!IsSupported(Extension(out))) {
            std::cerr << "vantra3-render: The file extension ." << Extension(out) << " is not supported ("
                      << out.string() << ").\n";
            ok = false;
        }
    }
    return ok;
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

bool SaveWav(const std::filesystem::path& input, const std::filesystem::path& path) {
#ifdef VANTRA_RENDER_WAV
    vantra::RenderOptions options;
    options.sampleLibrary = vantra::Paths::InstallFolder() / "Vantra3.mpl";
    std::string error;
    if (!vantra::RenderScoreToWav(input, path, options, &error)) {
        std::cerr << "vantra3-render: " << error << "\n";
        return false;
    }
    std::cout << "wrote " << path.string() << "\n";
    return true;
#else
    (void)input;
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
#endif
        m_services.defaults = &m_defaults;
    }

    // Writes input to every output; false when reading it or any output failed.
    // pages gets the number of pages laid out (0 without page outputs).
    bool Run(const std::filesystem::path& input, const std::vector<std::filesystem::path>& outputs, int& pages) {
        pages = 0;
        if (!std::filesystem::is_regular_file(input)) {
            std::cerr << "vantra3-render: " << input.string() << ": no such file\n";
            return false;
        }
        CVantraDoc doc(m_services);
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
        // An empty ABC file or a MusicXML file without parts opens as a score
        // without staffs: say so rather than write blank pages.
        if (doc.m_staffs.IsEmpty()) {
            std::cerr << "vantra3-render: " << input.string() << ": The file holds no music.\n";
            return false;
        }
        bool ok = true;
        bool anyPages = false;
        bool anyMusicXml = false;
        for (const auto& out : outputs) {
            const std::string ext = Extension(out);
            if (ext == "vt3") ok = SaveAsType(doc, out, vantra::SaveType::Current) && ok;
            if (ext == "vtm") ok = SaveAsType(doc, out, vantra::SaveType::Legacy) && ok;
            if (ext == "abc") ok = SaveAsType(doc, out, vantra::SaveType::Abc) && ok;
            if (ext == "wav") ok = SaveWav(input, out) && ok;
            anyPages = anyPages || IsPageOutput(ext);
            anyMusicXml = anyMusicXml || ext == "xml";
        }
        if (!anyPages && !anyMusicXml) return ok;
        // MusicXML describes the pages as they are drawn: the score is laid
        // out on paper first, as the program's window has it when it saves.
        vantra::PageRenderer renderer(doc, m_zoom);
        for (const auto& out : outputs) {
            if (Extension(out) == "xml") ok = SaveAsType(doc, out, vantra::SaveType::MusicXml) && ok;
        }
        if (!anyPages) return ok;
        pages = renderer.PageCount();
        for (const auto& out : outputs) {
            const std::string ext = Extension(out);
            if (IsPageOutput(ext)) ok = Render(renderer, out, ext) && ok;
        }
        return ok;
    }

private:
    int m_zoom;
#ifdef VANTRA_RENDER_FOREIGN
    vantra::ForeignFormatDispatcher m_formats;
#endif
    // The program's built-in numbered settings: fonts, page and staff format.
    const vantra::ConfigSettingsTable m_settings;
    const vantra::TableSettingsReader m_reader;
    const vantra::DocumentDefaults m_defaults;
    vantra::DocumentServices m_services;
};

// The output of input in the batch form: its stem with the new extension, in
// outDir or beside the input. Two inputs of one stem ("a/tune.bww",
// "b/tune.bww") would overwrite each other; the later ones get " (2)", " (3)"...
std::filesystem::path BatchOutput(const std::filesystem::path& input, const Arguments& args,
                                  std::set<std::filesystem::path>& taken) {
    const std::filesystem::path folder = args.outDir.empty() ? input.parent_path() : args.outDir;
    const std::string stem = input.stem().string();
    std::filesystem::path out = folder / (stem + "." + args.to);
    for (int n = 2; !taken.insert(out.lexically_normal()).second; ++n)
        out = folder / (stem + " (" + std::to_string(n) + ")." + args.to);
    return out;
}

int RunBatch(const Arguments& args) {
    if (!args.outDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(args.outDir, ec);
        if (!std::filesystem::is_directory(args.outDir)) {
            std::cerr << "vantra3-render: cannot make the folder " << args.outDir.string() << "\n";
            return 1;
        }
    }
    ScoreRenderer renderer(args.zoom);
    const bool progress = ::isatty(STDERR_FILENO) == 1;
    const auto started = std::chrono::steady_clock::now();
    std::set<std::filesystem::path> taken;
    std::size_t failed = 0;
    long long pages = 0;
    for (std::size_t i = 0; i < args.inputs.size(); ++i) {
        const std::filesystem::path& input = args.inputs[i];
        if (progress) std::cerr << "[" << i + 1 << "/" << args.inputs.size() << "] " << input.string() << "\n";
        int scorePages = 0;
        if (renderer.Run(input, {BatchOutput(input, args, taken)}, scorePages)) {
            pages += scorePages;
        } else {
            ++failed;
        }
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::cout << "rendered " << args.inputs.size() - failed << " of " << args.inputs.size() << " scores";
    if (pages > 0) {
        std::cout << ", " << pages << " pages, in " << std::fixed << std::setprecision(0) << ms << " ms ("
                  << std::setprecision(2) << ms / static_cast<double>(pages) << " ms a page)";
    }
    if (failed > 0) std::cout << "; " << failed << " failed";
    std::cout << "\n";
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<Arguments> args = ParseArguments(argc, argv, error);
    if (!args) {
        if (!error.empty()) std::cerr << "vantra3-render: " << error << "\n";
        std::cerr << kUsage;
        return error.empty() ? 0 : 2;
    }
    if (args->batch) {
        if (!CheckOutputs({std::filesystem::path("out." + args->to)})) return 2;
    } else {
        if (!CheckOutputs(args->outputs)) return 2;
        if (!std::filesystem::is_regular_file(args->input)) {
            std::cerr << "vantra3-render: " << args->input.string() << ": no such file\n";
            return 1;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!vantra::RegisterSymbolFont(vantra::Paths::InstallFolder(), &error)) {
        std::cerr << "vantra3-render: cannot load the music-symbol font: " << error << "\n";
        return 1;
    }
    vantra::RegisterScoreClasses();
    if (args->batch) return RunBatch(*args);
    ScoreRenderer renderer(args->zoom);
    int pages = 0;
    return renderer.Run(args->input, args->outputs, pages) ? 0 : 1;
}
