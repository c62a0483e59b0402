// The program's code runs on the GUI thread and on the threads the program
// starts itself (std::thread: the sound, the audio output, the timer),
// never on a thread the toolkit starts. The ThreadSanitizer build watches
// only those: a thread the toolkit starts runs unwatched there
// (tools/tsan-qt-threads), since the toolkit's own hand-overs on it cannot
// be seen. Code of the program run on such a thread would race unseen in
// that build. A check at run time would have to see which code a thread
// runs, which the plain build cannot, and would catch a hand-over only on
// the paths some test happens to run; a hand-over on a rare path (an error,
// a dialog) would pass. The one place where program code is always seen
// being handed to a toolkit thread is the source that hands it over: the
// toolkit's thread pool, its concurrent runs and futures, a QThread
// started or subclassed, an object moved to another thread, or a class
// whose functions the toolkit calls on a worker of its own. So the sources
// are read for those, here, in every test run; a use that is really needed
// must first be watched in the sanitizer build and then be listed below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace vantra {
namespace {

namespace fs = std::filesystem;

// A way to put code on a thread the toolkit starts, and why.
struct Handover {
    const char* pattern;  // matched against code without its comments and literals
    const char* why;
};

const Handover kHandovers[] = {
    {R"(\bQThreadPool\b)", "runs what it is given on the toolkit's pooled threads"},
    {R"(\bQtConcurrent\b)", "runs the function on the toolkit's thread pool"},
    {R"(\bQRunnable\b)", "is run by the toolkit's thread pool"},
    {R"(\bQ(Future|FutureWatcher|FutureSynchronizer|FutureInterface|Promise)\b|\bQtFuture\b)",
     "its continuations run on the thread that finishes the work, one of the toolkit's"},
    {R"(\bmoveToThread\b)", "the object's slots and events then run on that thread"},
    // QThread: starting one or deriving from one; asking which thread runs
    // (currentThread, isMainThread) or sleeping starts nothing.
    {R"(\bQThread\b(?!\s*::\s*(currentThread|isMainThread|sleep|msleep|usleep|yieldCurrentThread)\b))",
     "a thread the toolkit starts, running the program's function or run()"},
    {R"(\bQ(Abstract)?FileIconProvider\b|\bsetIconProvider\b)",
     "the file dialogs' model asks its icon provider from the toolkit's file-information thread"},
    {R"(\bQ(AudioSink|AudioSource|MediaPlayer|MediaRecorder|VideoSink|AudioDecoder)\b)",
     "the media classes read the program's devices and hand frames over on their own threads"},
    {R"(\bQQuick\w*|\bQSG\w*)", "a scene graph renders, and calls the program's items, on its own thread"},
};

// Uses that were watched in the sanitizer build and may stay:
// "path relative to the source folder: pattern". None so far.
const std::set<std::string> kAllowed = {};

// The source without its comments, string and character literals and
// #include lines (each replaced by spaces, lines kept), so that a word in a
// comment or a message, or a header named, is not taken for code.
std::string CodeOnly(const std::string& source) {
    std::string code;
    code.reserve(source.size());
    std::size_t i = 0;
    const auto skipTo = [&](std::size_t end) {
        for (; i < end && i < source.size(); ++i) code += source[i] == '\n' ? '\n' : ' ';
    };
    const auto atLineStart = [&] {
        std::size_t before = i;
        while (before > 0 && (source[before - 1] == ' ' || source[before - 1] == '\t')) --before;
        return before == 0 || source[before - 1] == '\n';
    };
    while (i < source.size()) {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        if (c == '#' && atLineStart() && source.compare(i, 8, "#include") == 0) {
            skipTo(source.find('\n', i));
        } else if (c == '/' && next == '/') {
            skipTo(source.find('\n', i));
        } else if (c == '/' && next == '*') {
            const std::size_t end = source.find("*/", i + 2);
            skipTo(end == std::string::npos ? source.size() : end + 2);
        } else if (c == 'R' && next == '"' &&
                   (i == 0 ||
                    !(std::isalnum(static_cast<unsigned char>(source[i - 1])) || source[i - 1] == '_'))) {
            const std::size_t open = source.find('(', i + 2);
            if (open == std::string::npos) {
                skipTo(source.size());
                continue;
            }
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = source.find(close, open);
            skipTo(end == std::string::npos ? source.size() : end + close.size());
        } else if (c == '"' ||
                   (c == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(source[i - 1]))))) {
            // A quote after a digit or letter separates digits (48'000).
            std::size_t end = i + 1;
            while (end < source.size() && source[end] != c && source[end] != '\n')
                end += source[end] == '\\' ? 2 : 1;
            skipTo(end + 1);
        } else {
            code += c;
            ++i;
        }
    }
    return code;
}

struct Finding {
    std::string where;  // "path:line"
    std::string pattern;
    std::string why;
};

// Whether the source names any of the classes and functions above at all:
// most do not, and are not read further.
bool MayHandOver(const std::string& source) {
    for (const char* word : {"QThread", "QtConcurrent", "QRunnable", "QFuture", "QPromise", "QtFuture",
                             "moveToThread", "IconProvider", "QAudio", "QMedia", "QVideo", "QQuick", "QSG"}) {
        if (source.find(word) != std::string::npos) return true;
    }
    return false;
}

// Every hand-over in a source, with its line.
std::vector<Finding> FindHandovers(const std::string& source, const std::string& path) {
    std::vector<Finding> found;
    if (!MayHandOver(source)) return found;
    const std::string code = CodeOnly(source);
    for (const Handover& handover : kHandovers) {
        const std::regex pattern(handover.pattern);
        for (auto it = std::sregex_iterator(code.begin(), code.end(), pattern); it != std::sregex_iterator();
             ++it) {
            const auto line = 1 + std::count(code.begin(), code.begin() + it->position(), '\n');
            found.push_back({path + ":" + std::to_string(line), handover.pattern, handover.why});
        }
    }
    return found;
}

bool IsSource(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc";
}

// The detector itself, on the ways in it must see and the mentions it must
// leave: a check that saw nothing would pass for ever.
TEST(ToolkitThreads, EveryWayToRunCodeOnAToolkitThreadIsSeenAndMentionsAreNot) {
    const char* const seen[] = {
        "QThreadPool::globalInstance()->start([] { Work(); });",
        "auto done = QtConcurrent::run([] { return Work(); });",
        "QThreadPool pool; pool.start(QRunnable::create(Work));",
        "class Job : public QRunnable { void run() override; };",
        "QFuture<int> f; f.then([](int) {});",
        "QPromise<int> promise;",
        "QThread* t = QThread::create([] { Work(); }); t->start();",
        "class Worker : public QThread {",
        "worker->moveToThread(&m_thread);",
        "class Icons : public QAbstractFileIconProvider {",
        "dialog.setIconProvider(&icons);",
        "QAudioSink sink(format);",
        "auto* item = new QQuickPaintedItem;",
    };
    for (const char* line : seen) {
        EXPECT_FALSE(FindHandovers(line, "x.cpp").empty()) << line;
    }
    const char* const left[] = {
        "// QThreadPool runs this elsewhere; QtConcurrent::run is not used",
        "/* a QThread subclass\n would */ int x = 0;",
        "Tell(\"QThreadPool is not used\");",
        "const char* text = R\"(QtConcurrent::run)\";",
        "if (QThread::currentThread() == app->thread()) Draw();",
        "QThread::msleep(5);",
        "int rate = 48'000; const char q = '\"'; ++m_moveToThreadCount;",
        "std::thread worker([] { Work(); });",
        "#include <QThread>\nif (QThread::isMainThread()) {}",
    };
    for (const char* line : left) {
        const std::vector<Finding> found = FindHandovers(line, "x.cpp");
        EXPECT_TRUE(found.empty()) << line << "\nseen as " << (found.empty() ? "" : found.front().pattern);
    }
}

// No source of the program, its tools, benchmarks or tests hands code to a
// thread the toolkit starts.
TEST(ToolkitThreads, NoCodeOfTheProgramIsHandedToAThreadTheToolkitStarts) {
    const fs::path root = VANTRA_SOURCE_DIR;
    std::string report;
    int files = 0;
    for (const char* folder : {"src", "tools", "bench"}) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
            ++files;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            const std::string path = entry.path().lexically_relative(root).generic_string();
            for (const Finding& found : FindHandovers(source, path)) {
                if (kAllowed.count(path + ": " + found.pattern) != 0) continue;
                report += found.where + ": " + found.why + "\n";
            }
        }
    }
    EXPECT_GT(files, 500) << "the sources were not found under " << root;
    EXPECT_EQ(report, "") << "Program code handed to a thread the toolkit starts, which the ThreadSanitizer "
                             "build does not watch (see tools/tsan-qt-threads):\n"
                          << report;
}

// The build links none of the toolkit's modules whose work runs the
// program's functions on threads of their own (concurrent runs, media,
// the scene graph).
TEST(ToolkitThreads, NoBuildFileLinksTheToolkitsThreadedModules) {
    const fs::path root = VANTRA_SOURCE_DIR;
    std::string report;
    const std::regex module(R"(\b(Concurrent|Multimedia\w*|Quick\w*)\b)");
    std::vector<fs::path> files = {root / "CMakeLists.txt"};
    for (const char* folder : {"src", "tools", "bench", "cmake"}) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() &&
                (name == "CMakeLists.txt" || entry.path().extension() == ".cmake")) {
                files.push_back(entry.path());
            }
        }
    }
    for (const fs::path& file : files) {
        const std::string path = file.lexically_relative(root).generic_string();
        std::ifstream in(file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::string code = line.substr(0, line.find('#'));
            if (std::regex_search(code, module))
                report += path + ":" + std::to_string(number) + ": " + line + "\n";
        }
    }
    EXPECT_EQ(report, "") << report;
}

}  // namespace
}  // namespace vantra
