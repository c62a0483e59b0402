// The command line of vantra3-render, shared by the command (which plays
// scores to WAV itself) and its page renderer (everything that needs fonts).
#include "RenderCommandLine.h"

#include <unistd.h>

#include <chrono>
#include <iomanip>
#include <iostream>

#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/ReadFile.h"
#include "platform/Text.h"

namespace vantra::render {
namespace {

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

bool IsPageOutput(const std::string& ext) {
    return ext == "pdf" || ext == "png" || ext == "svg";
}

}  // namespace

const char* Usage() { return kUsage; }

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
                args.to = text::ToLower(argv[++i]);
                if (!args.to.empty() && args.to.front() == '.') args.to.erase(0, 1);
            } else {
                args.outDir = argv[++i];
            }
        } else if (arg == "--zoom") {
            if (i + 1 >= argc) {
                error = "--zoom needs a number";
                return std::nullopt;
            }
            args.zoom = text::Atoi(argv[++i]);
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
    std::string ext = text::ToLower(path.extension().string());
    return ext.empty() ? ext : ext.substr(1);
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

bool CheckWritable(const std::vector<std::filesystem::path>& files) {
    bool ok = true;
    for (const auto& file : files) {
        if (!IsWriteProtected(file)) continue;
        std::cerr << "vantra3-render: " << FileError::WriteProtected(file, "save").what() << "\n";
        ok = false;
    }
    return ok;
}

bool CheckInput(const std::filesystem::path& input) {
    try {
        ::close(OpenRegularFile(input, kDefaultReadLimit));
        return true;
    } catch (const FileError& e) {
        std::cerr << "vantra3-render: " << e.what() << "\n";
        return false;
    }
}

bool OnlyOutputsOf(const Arguments& args, const std::string& ext) {
    if (args.batch) return args.to == ext;
    for (const auto& out : args.outputs) {
        if (Extension(out) != ext) return false;
    }
    return !args.outputs.empty();
}

std::filesystem::path BatchOutput(const std::filesystem::path& input, const Arguments& args,
                                  std::set<std::filesystem::path>& taken) {
    const std::filesystem::path folder = args.outDir.empty() ? input.parent_path() : args.outDir;
    const std::string stem = input.stem().string();
    std::filesystem::path out = folder / (stem + "." + args.to);
    for (int n = 2; !taken.insert(out.lexically_normal()).second; ++n)
        out = folder / (stem + " (" + std::to_string(n) + ")." + args.to);
    return out;
}

int RunBatch(const Arguments& args, const RenderOne& render) {
    if (!args.outDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(args.outDir, ec);
        if (!std::filesystem::is_directory(args.outDir)) {
            std::cerr << "vantra3-render: cannot make the folder " << args.outDir.string() << "\n";
            return 1;
        }
    }
    const bool progress = ::isatty(STDERR_FILENO) == 1;
    const auto started = std::chrono::steady_clock::now();
    std::set<std::filesystem::path> taken;
    std::size_t failed = 0;
    long long pages = 0;
    for (std::size_t i = 0; i < args.inputs.size(); ++i) {
        const std::filesystem::path& input = args.inputs[i];
        if (progress) std::cerr << "[" << i + 1 << "/" << args.inputs.size() << "] " << input.string() << "\n";
        int scorePages = 0;
        if (render(input, BatchOutput(input, args, taken), scorePages)) {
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

}  // namespace vantra::render
