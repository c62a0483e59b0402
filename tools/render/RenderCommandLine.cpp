// What the programs of vantra3-render share beyond reading their arguments:
// the checks of inputs and outputs, and the batch form.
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

bool IsPageOutput(const std::string& ext) {
    return ext == "pdf" || ext == "png" || ext == "svg";
}

}  // namespace

// wav is supported only when VANTRA_RENDER_WAV is defined, and abc and xml only when
// VANTRA_RENDER_FOREIGN is.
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
    // Every output is looked at, so all unsupported ones are named in one run rather than only the
    // first.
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
    // Every refused file is named before the result is returned.
    for (const auto& file : files) {
        const std::optional<FileError> refused = RefusedSaveTarget(file);
        if (!refused) continue;
        std::cerr << "vantra3-render: " << refused->what() << "\n";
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

std::filesystem::path BatchOutput(const std::filesystem::path& input, const Arguments& args,
                                  std::set<std::filesystem::path>& taken) {
    // With an out-dir, inputs from different folders share one folder, so their names can clash
    // even when their paths differ.
    const std::filesystem::path folder = args.outDir.empty() ? input.parent_path() : args.outDir;
    const std::string stem = input.stem().string();
    std::filesystem::path out = folder / (stem + "." + args.to);
    // taken holds lexically normal paths, so "out/./tune.pdf" and "out/tune.pdf" clash. For
    // example, a/tune.abc and b/tune.vt3 with "--out-dir out --to pdf" give out/tune.pdf, then
    // out/tune (2).pdf.
    for (int n = 2; !taken.insert(out.lexically_normal()).second; ++n)
        out = folder / (stem + " (" + std::to_string(n) + ")." + args.to);
    return out;
}

int RunBatch(const Arguments& args, const RenderOne& render) {
    if (!args.outDir.empty()) {
        std::error_code ec;
        // The error is ignored; the is_directory check below decides, and it also accepts a folder
        // that already existed.
        std::filesystem::create_directories(args.outDir, ec);
        if (!std::filesystem::is_directory(args.outDir)) {
            std::cerr << "vantra3-render: cannot make the folder " << args.outDir.string() << "\n";
            return 1;
        }
    }
    // Progress lines go to stderr only on a terminal, so redirected output shows only the summary.
    const bool progress = ::isatty(STDERR_FILENO) == 1;
    const auto started = std::chrono::steady_clock::now();
    std::set<std::filesystem::path> taken;
    std::size_t failed = 0;
    long long pages = 0;
    for (std::size_t i = 0; i < args.inputs.size(); ++i) {
        const std::filesystem::path& input = args.inputs[i];
        if (progress) std::cerr << "[" << i + 1 << "/" << args.inputs.size() << "] " << input.string() << "\n";
        int scorePages = 0;
        // The name is reserved before rendering, so even a failed input keeps its name from a
        // later one.
        if (render(input, BatchOutput(input, args, taken), scorePages)) {
            pages += scorePages;
        } else {
            ++failed;
        }
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::cout << "rendered " << args.inputs.size() - failed << " of " << args.inputs.size() << " scores";
    // Timings are shown only when pages were counted, which also avoids dividing by zero.
    if (pages > 0) {
        std::cout << ", " << pages << " pages, in " << std::fixed << std::setprecision(0) << ms << " ms ("
                  << std::setprecision(2) << ms / static_cast<double>(pages) << " ms a page)";
    }
    if (failed > 0) std::cout << "; " << failed << " failed";
    std::cout << "\n";
    return failed == 0 ? 0 : 1;
}

}  // namespace vantra::render
