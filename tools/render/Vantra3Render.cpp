// vantra3-render: opens a score, lays it out as the program prints it and
// writes each output by its extension: .pdf (all pages), .png and .svg (one
// file a page, numbered), .vt3 and .vtm (the native formats), and .wav (a
// playback, when the playback library is built). Runs without a display.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <QGuiApplication>

#ifdef VANTRA_RENDER_FOREIGN
#include "formats/common/ForeignFormatDispatcher.h"
#endif
#include "app/ConfigSettingsTable.h"
#include "app/TableSettingsReader.h"
#include "PageRenderer.h"
#include "platform/Paths.h"
#include "platform/Text.h"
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
    "  Writes the score INPUT to each OUTPUT by its extension:\n"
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
    std::filesystem::path input;
    std::vector<std::filesystem::path> outputs;
    int zoom = 100;
};

std::optional<Arguments> ParseArguments(int argc, char** argv, std::string& error) {
    Arguments args;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--zoom") {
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

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<Arguments> args = ParseArguments(argc, argv, error);
    if (!args) {
        if (!error.empty()) std::cerr << "vantra3-render: " << error << "\n";
        std::cerr << kUsage;
        return error.empty() ? 0 : 2;
    }
    if (!CheckOutputs(args->outputs)) return 2;
    if (!std::filesystem::is_regular_file(args->input)) {
        std::cerr << "vantra3-render: " << args->input.string() << ": no such file\n";
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!vantra::RegisterSymbolFont(vantra::Paths::InstallFolder(), &error)) {
        std::cerr << "vantra3-render: cannot load the music-symbol font: " << error << "\n";
        return 1;
    }
    vantra::RegisterScoreClasses();
#ifdef VANTRA_RENDER_FOREIGN
    // The gracenote values of the default settings: the default, then shapes 1 to 9.
    vantra::ForeignFormatDispatcher formats({40, 30, 35, 40, 45, 50, 55, 60, 80, 100});
#endif
    // The program's built-in numbered settings: fonts, page and staff format.
    const vantra::ConfigSettingsTable settings;
    const vantra::TableSettingsReader reader(settings);
    const vantra::DocumentDefaults defaults = vantra::DocumentDefaults::FromSettings(reader);
    vantra::DocumentServices services;
#ifdef VANTRA_RENDER_FOREIGN
    services.foreignFormats = &formats;
#endif
    services.defaults = &defaults;
    CVantraDoc doc(services);
    if (!doc.OnOpenDocument(args->input)) {
        std::cerr << "vantra3-render: " << doc.LastError() << "\n";
        return 1;
    }
#ifdef VANTRA_RENDER_FOREIGN
    if (!formats.Warnings().empty()) std::cerr << "vantra3-render: warning: " << formats.Warnings() << "\n";
#endif

    bool ok = true;
    for (const auto& out : args->outputs) {
        const std::string ext = Extension(out);
        if (ext == "vt3") ok = SaveAsType(doc, out, vantra::SaveType::Current) && ok;
        if (ext == "vtm") ok = SaveAsType(doc, out, vantra::SaveType::Legacy) && ok;
        if (ext == "abc") ok = SaveAsType(doc, out, vantra::SaveType::Abc) && ok;
        if (ext == "xml") ok = SaveAsType(doc, out, vantra::SaveType::MusicXml) && ok;
        if (ext == "wav") ok = SaveWav(args->input, out) && ok;
    }
    bool anyPages = false;
    for (const auto& out : args->outputs) anyPages = anyPages || IsPageOutput(Extension(out));
    if (!anyPages) return ok ? 0 : 1;
    vantra::PageRenderer renderer(doc, args->zoom);
    for (const auto& out : args->outputs) {
        const std::string ext = Extension(out);
        if (IsPageOutput(ext)) ok = Render(renderer, out, ext) && ok;
    }
    return ok ? 0 : 1;
}
