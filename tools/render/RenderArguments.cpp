// The command line of vantra3-render, read alike by the command (which only
// chooses the program that does the work), its WAV player and its page
// renderer (everything that needs fonts). Needs nothing of the libraries
// but their text helpers, so that the command can be linked on its own.
#include "RenderArguments.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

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

}  // namespace

const char* Usage() { return kUsage; }

// Options may stand anywhere among the positional arguments and are read in one pass; a repeated
// option keeps its last value. After "--", every argument is positional, so a score named "--zoom"
// can still be given. The first form ends with at least two positionals and the batch form with at
// least one.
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
                // The type is stored as Extension returns one, so "--to .PNG" and "--to png" both
                // give "png"; an empty value stays empty.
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
            // The range is checked after parsing, so "--zoom 5" is refused here rather than later.
            if (args.zoom < 10 || args.zoom > 1000) {
                error = "--zoom must be between 10 and 1000";
                return std::nullopt;
            }
        } else if (arg == "-h" || arg == "--help") {
            // Help wins over any error that was not yet found, and the arguments after it are not
            // read.
            error.clear();
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    // Checked after the loop, so it holds whichever order --out-dir and --to were given in.
    if (!args.outDir.empty() && !args.batch) {
        error = "--out-dir goes with --to";
        return std::nullopt;
    }
    if (args.batch) {
        if (positional.empty()) {
            error = "give at least one input score";
            return std::nullopt;
        }
        // In the batch form every positional is an input; outputs stay empty and their names come
        // from BatchOutput.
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

// Only the last dot counts: "Song.PDF" gives "pdf", "a.tar.gz" gives "gz", and a name without an
// extension gives an empty string.
std::string Extension(const std::filesystem::path& path) {
    std::string ext = text::ToLower(path.extension().string());
    return ext.empty() ? ext : ext.substr(1);
}

bool OnlyOutputsOf(const Arguments& args, const std::string& ext) {
    // In the batch form the type given to --to decides alone.
    if (args.batch) return args.to == ext;
    for (const auto& out : args.outputs) {
        if (Extension(out) != ext) return false;
    }
    // With no outputs there is nothing of type ext, so the answer is false rather than true for an
    // empty list.
    return !args.outputs.empty();
}

int RunBeside(const char* program, char** argv) {
    std::error_code ec;
    // /proc/self/exe names the real program file, so a command started through a symlink or PATH
    // still finds the programs installed beside it.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If that link cannot be read, the folder of argv[0] is used; an argv[0] without a folder
    // leaves just the program name, which execv takes relative to the current folder.
    const std::filesystem::path path = (ec ? std::filesystem::path(argv[0]).parent_path() : self.parent_path()) / program;
    ::execv(path.c_str(), argv);
    std::cerr << "vantra3-render: cannot run " << path.string() << ": " << std::strerror(errno) << "\n";
    return 1;
}

}  // namespace vantra::render
