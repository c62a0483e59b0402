// A tune converted by vantra3-render to the native format is the file the
// program would save for it: printed, it gives the tune's own pages; the bar
// widths it stores are those its page shows; and shown in the program, its
// staffs stand where the print puts them. The same through MusicXML (the
// tune to .xml, that to .vt3); its ABC and MusicXML are the program's Save
// As, and its wave file the program's Create Wave File, byte for byte,
// whatever the size of the program's window. Every BWW tune of the corpus is
// converted by the renderer itself, a run for all tunes of a kind; the pages
// are compared in this process, as the calls that draw them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/CorruptScore.h"
#include "app/ui/tests/RenderedPrint.h"
#include "formats/common/BagpipeDocumentImport.h"
#include "playback/SteppedPlayback.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::FirstDifference;
using testing::OnPaper;
using testing::Picture;
using testing::StaffOnPaper;

// One corpus tune and the files the renderer made of it.
struct ConvertedTune {
    fs::path source;  // in the corpus
    fs::path vt3;     // the tune converted to the native format
    fs::path xml;     // the tune converted to MusicXML
    fs::path xmlVt3;  // that MusicXML converted to the native format
    fs::path abc;     // the tune converted to ABC
    fs::path wav;     // the tune played into a wave file
    fs::path wavWithPages;  // played into a wave file in the run that prints it
};

// A text file's lines; one line saying so when it cannot be read.
Picture FileLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {"cannot read " + file.string()};
    Picture lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A binary file as its size and then lines of 64 KiB each, by offset and
// checksum, so that a difference names where it starts; one line saying so
// when there is none.
Picture FileChunks(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {"no file"};
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr size_t kChunk = 64 * 1024;
    Picture chunks{std::to_string(bytes.size()) + " bytes"};
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        const std::string_view chunk = std::string_view(bytes).substr(at, kChunk);
        chunks.push_back("bytes from " + std::to_string(at) + ": " + std::to_string(chunk.size()) +
                         " summing to " + std::to_string(std::hash<std::string_view>{}(chunk)));
    }
    return chunks;
}

// What a test has the renderer make of every tune.
enum class Conversions { Native, NativeAndMusicXml, Abc, MusicXml, Wav };

// A run of vantra3-render in the background, its output (both streams) in
// a file. Started with posix_spawn, not QProcess: this Qt starts a program
// through a vfork-like clone, which ThreadSanitizer takes for a fork of the
// whole test process, so that it stops checking the thread that started it
// and ends the process at the next thread any part of it starts.
class RendererRun {
public:
    RendererRun(const QStringList& args, const fs::path& log) : m_log(log) {
        std::vector<std::string> words{VANTRA_RENDER_BIN};
        for (const QString& arg : args) words.push_back(arg.toStdString());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int error = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            m_pid = -1;
            m_failure = std::string("vantra3-render did not start: ") + std::strerror(error);
        }
    }
    RendererRun(const RendererRun&) = delete;
    RendererRun& operator=(const RendererRun&) = delete;
    ~RendererRun() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        Reap(0);
    }

    // Waits for the run to end; what it printed when it failed (or did not
    // end within most), else empty.
    std::string Finish(std::chrono::seconds most = std::chrono::minutes(10)) {
        if (m_pid <= 0) return m_failure;
        const auto until = std::chrono::steady_clock::now() + most;
        int status = 0;
        while (!Reap(WNOHANG, &status)) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(m_pid, SIGKILL);
                Reap(0);
                return "vantra3-render did not end in " + std::to_string(most.count()) + " s";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
        std::string printed;
        for (const std::string& line : FileLines(m_log)) printed += line + "\n";
        return printed.empty() ? "vantra3-render failed with status " + std::to_string(status) : printed;
    }

private:
    // Collects the ended run; false while it runs (with WNOHANG).
    bool Reap(int options, int* status = nullptr) {
        int ignored = 0;
        pid_t ended;
        do ended = ::waitpid(m_pid, status != nullptr ? status : &ignored, options);
        while (ended < 0 && errno == EINTR);
        if (ended == 0) return false;
        m_pid = -1;
        return true;
    }

    pid_t m_pid = -1;
    fs::path m_log;
    std::string m_failure;
};

// Runs vantra3-render over inputs, each to one file of type to in outDir
// named after it, in runs side by side that share the inputs. Returns what
// the runs that failed printed, else empty.
std::string RenderEach(const std::string& to, const fs::path& outDir, const std::vector<fs::path>& inputs,
                       size_t runs = 1) {
    runs = std::max<size_t>(1, std::min(runs, inputs.size()));
    fs::create_directories(outDir);
    std::vector<std::unique_ptr<RendererRun>> renders;
    for (size_t run = 0; run < runs; ++run) {
        QStringList args{"--to", QString::fromStdString(to), "--out-dir",
                         QString::fromStdString(outDir.string())};
        for (size_t i = inputs.size() * run / runs; i < inputs.size() * (run + 1) / runs; ++i)
            args << QString::fromStdString(inputs[i].string());
        const std::string log = outDir.filename().string() + "-render-" + std::to_string(run + 1) + ".log";
        renders.push_back(std::make_unique<RendererRun>(args, outDir.parent_path() / log));
    }
    std::string failed;
    for (const auto& render : renders) failed += render->Finish();
    return failed;
}

// Starts vantra3-render on input, to each of outputs.
std::unique_ptr<RendererRun> StartRender(const fs::path& input, const std::vector<fs::path>& outputs) {
    QStringList args{QString::fromStdString(input.string())};
    for (const fs::path& output : outputs) args << QString::fromStdString(output.string());
    return std::make_unique<RendererRun>(args, fs::path(outputs.front()).replace_extension(".log"));
}

// One in how many of the corpus's BWW tunes this build plays through the
// program and the renderer: all of them, and under ThreadSanitizer one in
// eight (one in VANTRA_PLAYBACK_TUNE_STRIDE when set). That build is
// unoptimised and checks every memory access, recording a tune some 35
// times slower (the band scores of one tune in eight take 5 minutes, of all
// of them they would take 40); its threads do the same for every tune, and
// the optimised build compares every tune byte for byte.
size_t PlaybackStride() {
#if defined(__SANITIZE_THREAD__)
    if (const char* set = std::getenv("VANTRA_PLAYBACK_TUNE_STRIDE"))
        return std::max<size_t>(1, std::strtoul(set, nullptr, 10));
    return 8;
#else
    return 1;
#endif
}

// The corpus's BWW tunes, one in every stride.
std::vector<fs::path> EveryNthCorpusTune(size_t stride) {
    const std::vector<fs::path> all = testing::CorpusBwwTunes();
    std::vector<fs::path> tunes;
    for (size_t i = 0; i < all.size(); i += stride) tunes.push_back(all[i]);
    return tunes;
}

// Every BWW tune of the corpus, copied into folder under a numbered name
// (names repeat between the corpus's folders) and converted by the
// renderer: to .vt3 (and to .xml and that to .vt3), to .abc, or played to
// .wav (the tunes PlaybackStride leaves). Empty when the corpus is absent; a
// failed run fails the calling test.
std::vector<ConvertedTune> ConvertCorpus(const fs::path& folder, Conversions conversions) {
    std::vector<ConvertedTune> tunes;
    std::vector<fs::path> copies, xmls;
    fs::create_directories(folder / "bww");
    for (const fs::path& source : EveryNthCorpusTune(conversions == Conversions::Wav ? PlaybackStride() : 1)) {
        char number[16];
        std::snprintf(number, sizeof number, "%03zu", tunes.size() + 1);
        const std::string name = number;
        const fs::path copy = folder / "bww" / (name + ".bww");
        testing::CopyAsOwnFile(source, copy);
        copies.push_back(copy);
        tunes.push_back({source, folder / "vt3" / (name + ".vt3"), folder / "xml" / (name + ".xml"),
                         folder / "xml-vt3" / (name + ".vt3"), folder / "abc" / (name + ".abc"),
                         folder / "wav" / (name + ".wav"), folder / "wav-pdf" / (name + ".wav")});
        xmls.push_back(tunes.back().xml);
    }
    if (tunes.empty()) return tunes;
    for (const auto& [kind, type] :
         {std::pair{Conversions::Abc, "abc"}, std::pair{Conversions::MusicXml, "xml"}}) {
        if (conversions != kind) continue;
        EXPECT_EQ(RenderEach(type, folder / type, copies), "");
        return tunes;
    }
    // A tune without a note to play makes no wave file, which the comparison
    // with the program's recording finds: the renderer's complaint about it
    // is not the test's failure, a complaint about a tune it played is.
    if (conversions == Conversions::Wav) {
        constexpr size_t kRunsAtOnce = 4;
        RenderEach("wav", folder / "wav", copies, kRunsAtOnce);
        // Asked for pages as well, the renderer plays the tune in the run
        // that prints it: a run for each tune, a few side by side.
        fs::create_directories(folder / "wav-pdf");
        std::deque<std::pair<std::unique_ptr<RendererRun>, fs::path>> runs;
        const auto finishOldest = [&runs] {
            const std::string failed = runs.front().first->Finish();
            EXPECT_TRUE(failed.empty() || !fs::exists(runs.front().second))
                << "vantra3-render complains about a tune it played: " << failed;
            runs.pop_front();
        };
        for (std::size_t i = 0; i < tunes.size(); ++i) {
            if (runs.size() >= kRunsAtOnce) finishOldest();
            const fs::path& wav = tunes[i].wavWithPages;
            runs.emplace_back(StartRender(copies[i], {fs::path(wav).replace_extension(".pdf"), wav}), wav);
        }
        while (!runs.empty()) finishOldest();
        return tunes;
    }
    EXPECT_EQ(RenderEach("vt3", folder / "vt3", copies), "");
    if (conversions == Conversions::NativeAndMusicXml) {
        EXPECT_EQ(RenderEach("xml", folder / "xml", copies), "");
        EXPECT_EQ(RenderEach("vt3", folder / "xml-vt3", xmls), "");
    }
    return tunes;
}

std::string Named(const ConvertedTune& tune) {
    return fs::relative(tune.source, VANTRA_CORPORA_DIR).string();
}

// Compares each tune's expected picture with the actual one and fails
// naming every tune where they differ. The number alike is printed.
void ExpectAlike(const std::vector<ConvertedTune>& tunes, const std::string& otherwise,
                 const std::function<Picture(const ConvertedTune&)>& expected,
                 const std::function<Picture(const ConvertedTune&)>& actual) {
    std::string offenders;
    int differing = 0;
    for (const ConvertedTune& tune : tunes) {
        const Picture want = expected(tune);
        ASSERT_FALSE(want.empty()) << Named(tune) << " does not open";
        const std::string difference = FirstDifference(want, actual(tune));
        if (difference.empty()) continue;
        ++differing;
        offenders += "\n  " + Named(tune) + ": " + difference;
    }
    std::cout << tunes.size() - differing << " of " << tunes.size() << " tunes alike\n";
    EXPECT_EQ(differing, 0) << differing << " of " << tunes.size() << " tunes " << otherwise << ":"
                            << offenders;
}

// The lines of a layout as the file stores them: each staff's height and
// width and its bar lines from its left (the rest of PaperGeometry: where
// a staff stands on its page is given by the print's page breaking).
Picture Lines(const CVantraDoc& doc) {
    Picture lines;
    for (const std::string& line : testing::PaperGeometry(doc))
        lines.push_back(line.substr(line.find(" height ")));
    return lines;
}

// The tune's lines as its converted file stores them (read, not laid out).
Picture StoredLines(const fs::path& file) {
    CVantraDoc doc(testing::RendererDocumentServices());
    if (!doc.OnOpenDocument(file)) return {"does not open: " + doc.LastError()};
    return Lines(doc);
}

// The tune's lines as the renderer prints its converted file.
Picture PrintedLines(const fs::path& file) {
    CVantraDoc doc(testing::RendererDocumentServices());
    if (testing::OpenAsRendered(doc, file) == 0) return {"does not open: " + doc.LastError()};
    return Lines(doc);
}

// The program started, so that the pages are measured and drawn in the
// fonts the renderer and the program have.
class RendererConversion : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.Start({})); }

    AppHarness h;
};

// Each tune's converted file (to) prints the pages of the file it was
// converted from (from), and stores the lines those pages show.
void ExpectConvertedAsPrinted(const std::vector<ConvertedTune>& tunes, fs::path ConvertedTune::*from,
                              fs::path ConvertedTune::*to, const std::string& conversion) {
    ExpectAlike(
        tunes, "print otherwise once " + conversion,
        [from](const ConvertedTune& tune) { return testing::RenderedPages(tune.*from); },
        [to](const ConvertedTune& tune) { return testing::RenderedPages(tune.*to); });
    ExpectAlike(
        tunes, "store other lines than their page shows once " + conversion,
        [to](const ConvertedTune& tune) { return PrintedLines(tune.*to); },
        [to](const ConvertedTune& tune) { return StoredLines(tune.*to); });
}

TEST_F(RendererConversion, EveryCorpusTuneConvertedToTheNativeFormatPrintsTheTunesOwnPages) {
    const std::vector<ConvertedTune> tunes = ConvertCorpus(h.folder.Path(), Conversions::Native);
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    EXPECT_GT(tunes.size(), 150u);
    ExpectConvertedAsPrinted(tunes, &ConvertedTune::source, &ConvertedTune::vt3, "converted to .vt3");
}

// The MusicXML file is the tune that is converted: its own print (which
// may differ from the BWW tune's where MusicXML carries less) is the page.
TEST_F(RendererConversion, EveryCorpusTuneConvertedThroughMusicXmlPrintsTheMusicXmlPages) {
    const std::vector<ConvertedTune> tunes = ConvertCorpus(h.folder.Path(), Conversions::NativeAndMusicXml);
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    ExpectConvertedAsPrinted(tunes, &ConvertedTune::xml, &ConvertedTune::xmlVt3,
                             "their MusicXML is converted to .vt3");
}

// Where the screen places a staff otherwise than the paper: another page,
// or a top, height or bar line off by more than the screen's units cut
// off (a unit of each staff or bar before it, and one).
std::string ScreenFault(const std::vector<StaffOnPaper>& screen, double zoom,
                        const std::vector<StaffOnPaper>& paper) {
    if (screen.size() != paper.size())
        return std::to_string(screen.size()) + " staffs for " + std::to_string(paper.size());
    const auto off = [zoom](double a, double b, size_t before) {
        return std::abs(a - b) > (before + 2) / zoom;
    };
    for (size_t s = 0; s < screen.size(); ++s) {
        const StaffOnPaper& shown = screen[s];
        const StaffOnPaper& printed = paper[s];
        const std::string staff = "staff " + std::to_string(s + 1) + ": ";
        if (shown.page != printed.page)
            return staff + "on page " + std::to_string(shown.page) + " for " + std::to_string(printed.page);
        if (off(shown.top, printed.top, s) || off(shown.height, printed.height, 0)) {
            return staff + "at " + std::to_string(shown.top) + " height " + std::to_string(shown.height) +
                   " for " + std::to_string(printed.top) + " height " + std::to_string(printed.height);
        }
        if (shown.bars.size() != printed.bars.size()) return staff + "other bars";
        for (size_t b = 0; b < shown.bars.size(); ++b) {
            if (off(shown.bars[b], printed.bars[b], b)) {
                return staff + "bar " + std::to_string(b + 1) + " ends at " + std::to_string(shown.bars[b]) +
                       " for " + std::to_string(printed.bars[b]);
            }
        }
    }
    return {};
}

// Each converted file opened in the program with File > Open and shown in
// the page view: its staffs, titles and bar lines stand on the
// screen where the print of the file it was converted from puts them.
TEST_F(RendererConversion, EveryCorpusTuneConvertedToTheNativeFormatIsShownAsItPrints) {
    const std::vector<ConvertedTune> tunes = ConvertCorpus(h.folder.Path(), Conversions::NativeAndMusicXml);
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    MainFrame* frame = h.App().Frame();
    frame->resize(1000, 700);
    struct Conversion {
        const char* what;
        fs::path ConvertedTune::*from;
        fs::path ConvertedTune::*to;
    };
    for (const Conversion& c :
         {Conversion{"to .vt3", &ConvertedTune::source, &ConvertedTune::vt3},
          Conversion{"through MusicXML", &ConvertedTune::xml, &ConvertedTune::xmlVt3}}) {
        std::string offenders;
        int differing = 0;
        for (const ConvertedTune& tune : tunes) {
            CVantraDoc printed(testing::RendererDocumentServices());
            ASSERT_GT(testing::OpenAsRendered(printed, tune.*c.from), 0) << Named(tune);
            h.dialogs.openAnswers.push_back({(tune.*c.to).string()});
            ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileOpen));
            AppDocument* doc = h.App().ActiveDocument();
            ASSERT_NE(doc, nullptr) << Named(tune) << ": " << h.ui.LastText();
            ASSERT_EQ(fs::path(doc->PathName()), tune.*c.to) << Named(tune) << ": " << h.ui.LastText();
            CVantraDoc& score = *doc->Score();
            if (!ScaleWord::IsPageView(score.m_scaleWord)) {
                ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageView));
            }
            frame->grab();
            const std::string fault = ScreenFault(OnPaper(score), score.m_scaleY, OnPaper(printed));
            h.App().CloseDocument(doc);
            if (fault.empty()) continue;
            ++differing;
            offenders += "\n  " + Named(tune) + ": " + fault;
        }
        EXPECT_EQ(differing, 0) << differing << " of " << tunes.size() << " tunes converted " << c.what
                                << " are shown otherwise than printed:" << offenders;
    }
}

// Each tune opened in the program from a window narrower than the paper,
// drawn, and saved with File > Save As as the type the Save As dialog lists
// at filter (the renderer's conversion to: its file, made at the paper's
// size, is the one saved, byte for byte).
void ExpectSavedAsConverted(AppHarness& h, const std::vector<ConvertedTune>& tunes, int filter,
                            fs::path ConvertedTune::*to) {
    h.App().Frame()->resize(500, 700);
    const fs::path saved = h.folder / ("Saved" + (tunes.front().*to).extension().string());
    ExpectAlike(
        tunes, "are saved otherwise by the program than converted to " + saved.extension().string(),
        [to](const ConvertedTune& tune) { return FileLines(tune.*to); },
        [&](const ConvertedTune& tune) {
            AppDocument* doc = h.App().OpenDocumentFile(tune.source.string());
            if (doc == nullptr) return Picture{"does not open: " + h.ui.LastText()};
            h.App().Frame()->grab();
            fs::remove(saved);
            h.dialogs.saveAnswers.push_back({saved.string(), filter});
            const bool done = h.App().ExecuteCommand(appcmd::kFileSaveAs);
            h.App().CloseDocument(doc);
            return done ? FileLines(saved) : Picture{"not saved: " + h.ui.LastText()};
        });
}

// ABC holds no zoom, nor anything of the page.
TEST_F(RendererConversion, EveryCorpusTuneConvertedToAbcIsTheFileTheProgramSaves) {
    const std::vector<ConvertedTune> tunes = ConvertCorpus(h.folder.Path(), Conversions::Abc);
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    constexpr int kAbcType = 3;  // the ABC filter of Save As
    ExpectSavedAsConverted(h, tunes, kAbcType, &ConvertedTune::abc);
}

// MusicXML describes the page: its bar widths, staff distances and system
// breaks are those the tune prints, not those of the window it was saved
// from.
TEST_F(RendererConversion, EveryCorpusTuneConvertedToMusicXmlIsTheFileTheProgramSaves) {
    const std::vector<ConvertedTune> tunes = ConvertCorpus(h.folder.Path(), Conversions::MusicXml);
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    constexpr int kMusicXmlType = 4;  // the MusicXML filter of Save As
    ExpectSavedAsConverted(h, tunes, kMusicXmlType, &ConvertedTune::xml);
}

class RendererPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        h.engine = &engine;
        ASSERT_TRUE(h.Start({}));
    }

    testing::SteppedEngine engine;
    AppHarness h;
};

// Each tune opened in the program from a window narrower than the paper,
// drawn, and recorded with File > Create Wave File (played to its end, then
// stopped): the file is the one the renderer plays the tune into, byte for
// byte, whether the wave file is all it is asked for or it prints the tune
// in the same run. What is played never depends on how or whether a window
// laid the tune out. (Under ThreadSanitizer, the tunes PlaybackStride
// leaves.)
TEST_F(RendererPlayback, EveryCorpusTuneRecordedAsAWaveFileIsTheRenderersWaveFile) {
    const std::vector<ConvertedTune> tunes = ConvertCorpus(h.folder.Path(), Conversions::Wav);
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    const auto played = std::count_if(tunes.begin(), tunes.end(), [](const ConvertedTune& t) { return fs::exists(t.wav); });
    EXPECT_GT(played, 200 / static_cast<int>(PlaybackStride())) << "the renderer played only " << played << " tunes";
    h.App().Frame()->resize(500, 700);
    const fs::path recorded = h.folder / "Recorded.wav";
    ExpectAlike(
        tunes, "are recorded otherwise by the program than played by the renderer",
        [](const ConvertedTune& tune) { return FileChunks(tune.wav); },
        [&](const ConvertedTune& tune) {
            AppDocument* doc = h.App().OpenDocumentFile(tune.source.string());
            if (doc == nullptr) return Picture{"does not open: " + h.ui.LastText()};
            h.App().Frame()->grab();
            fs::remove(recorded);
            h.dialogs.saveAnswers.push_back({recorded.string(), 0});
            const bool played =
                h.App().ExecuteCommand(appcmd::kRecordWave) && h.App().ExecuteCommand(appcmd::kStop);
            h.App().CloseDocument(doc);
            return played ? FileChunks(recorded) : Picture{"not recorded: " + h.ui.LastText()};
        });
    ExpectAlike(
        tunes, "are played otherwise by the renderer when it prints them as well",
        [](const ConvertedTune& tune) { return FileChunks(tune.wav); },
        [](const ConvertedTune& tune) { return FileChunks(tune.wavWithPages); });
}

// The samples of a wave file that reach full scale.
int FullScaleSamples(const fs::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::size_t kHeader = 44;
    int count = 0;
    for (std::size_t i = kHeader; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
        count += sample == 32767 || sample == -32768 ? 1 : 0;
    }
    return count;
}

// Each tune opened in the program and saved as a native file, and once more
// made a band score (Insert > Drum Staffs under the Pipes) and saved, its
// drum staffs empty and then with taps typed in its first drum bar: each
// recorded with File > Create Wave File is the file vantra3-render plays the
// saved score into, byte for byte, whether the wave file is all it is asked
// for or it prints the score in the same run; and no band score's mix
// reaches full scale (under ThreadSanitizer, for the tunes PlaybackStride
// leaves). The renderer plays each saved score in the background
// while the program goes on, a few runs at a time; each score's files are
// compared as its runs end, and removed.
TEST_F(RendererPlayback, EveryCorpusTuneSavedAndMadeABandScoreIsRecordedAsTheRendererPlaysIt) {
    const size_t stride = PlaybackStride();
    const std::vector<fs::path> tunes = EveryNthCorpusTune(stride);
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    h.App().Frame()->resize(700, 700);
    h.App().Frame()->show();
    // One score saved and recorded by the program, and the renderer's runs
    // that play the saved file alone and while printing it.
    struct Playing {
        size_t tune;
        std::string kind;
        fs::path saved, recorded, alone, pages;
        std::unique_ptr<RendererRun> playsAlone, playsPrinting;
    };
    std::deque<Playing> playing;
    std::vector<std::string> differences(tunes.size());  // each tune's first, by kind
    const auto noteDifference = [&](size_t tune, const std::string& difference) {
        if (differences[tune].empty()) differences[tune] = difference;
    };
    // Compares the oldest score's recording with the renderer's files, once
    // both runs ended.
    const auto finishOldest = [&] {
        Playing& oldest = playing.front();
        const Picture program = FileChunks(oldest.recorded);
        for (const auto& [run, rendered] : {std::pair{oldest.playsAlone.get(), oldest.alone},
                                            std::pair{oldest.playsPrinting.get(), oldest.pages}}) {
            const std::string how = run == oldest.playsAlone.get() ? "played alone" : "played while printed";
            // A score without a note to play is recorded by neither; one the
            // program recorded, the renderer plays without a complaint.
            const std::string failed = run->Finish();
            std::string differs = FirstDifference(program, FileChunks(rendered));
            if (differs.empty() && !failed.empty() && fs::exists(oldest.recorded)) differs = failed;
            if (!differs.empty()) noteDifference(oldest.tune, oldest.kind + ", " + how + ": " + differs);
        }
        for (const fs::path& file : {oldest.saved, oldest.recorded, oldest.alone, oldest.pages}) {
            for (const char* extension : {".vt3", ".wav", ".pdf", ".log"})
                fs::remove(fs::path(file).replace_extension(extension));
        }
        playing.pop_front();
    };
    constexpr size_t kScoresAtOnce = 3;
    int scores = 0, loud = 0;
    // Saves and records the open score and has the renderer play the saved
    // file; whether the program recorded it.
    const auto play = [&](size_t tune, const std::string& kind) {
        const std::string name = "Score" + std::to_string(++scores);
        Playing score{tune, kind, h.folder / (name + ".vt3"), h.folder / (name + "-Recorded.wav"),
                      h.folder / (name + "-Alone.wav"), h.folder / (name + "-Pages.wav"), nullptr, nullptr};
        h.dialogs.saveAnswers.push_back({score.saved.string(), 0});
        if (!h.App().ExecuteCommand(appcmd::kFileSaveAs) || !fs::exists(score.saved)) {
            noteDifference(tune, kind + " not saved: " + h.ui.LastText());
            return false;
        }
        h.dialogs.saveAnswers.push_back({score.recorded.string(), 0});
        if (!h.App().ExecuteCommand(appcmd::kRecordWave) || !h.App().ExecuteCommand(appcmd::kStop)) {
            noteDifference(tune, kind + " not recorded: " + h.ui.LastText());
            return false;
        }
        while (playing.size() >= kScoresAtOnce) finishOldest();
        score.playsAlone = StartRender(score.saved, {score.alone});
        score.playsPrinting =
            StartRender(score.saved, {fs::path(score.pages).replace_extension(".pdf"), score.pages});
        const bool recorded = fs::exists(score.recorded);
        loud += recorded && kind != "native file" && FullScaleSamples(score.recorded) > 0 ? 1 : 0;
        playing.push_back(std::move(score));
        return recorded;
    };
    int played = 0;
    for (size_t i = 0; i < tunes.size(); ++i) {
        AppDocument* doc = h.App().OpenDocumentFile(tunes[i].string());
        if (doc == nullptr) continue;
        h.App().Frame()->grab();
        const bool recorded = play(i, "native file");
        played += recorded ? 1 : 0;
        if (recorded && h.App().ExecuteCommand(appcmd::kInsertDrumStaffs)) {
            play(i, "band score");
            // Taps typed where the command leaves the caret, the first drum bar.
            ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
            if (frame != nullptr && frame->ScoreView() != nullptr) {
                frame->ScoreView()->setFocus();
                testing::TypeKeys(frame->ScoreView()->viewport(), "R L R L Ctrl+Home");
                play(i, "band score with drums");
            }
        }
        h.App().CloseDocument(doc);
    }
    while (!playing.empty()) finishOldest();
    std::string offenders;
    int differing = 0;
    for (size_t i = 0; i < tunes.size(); ++i) {
        if (differences[i].empty()) continue;
        ++differing;
        offenders += "\n  " + fs::relative(tunes[i], VANTRA_CORPORA_DIR).string() + ": " + differences[i];
    }
    std::cout << tunes.size() - differing << " of " << tunes.size() << " tunes alike"
              << (stride > 1 ? " (one in " + std::to_string(stride) + " of the corpus)" : std::string()) << "\n";
    EXPECT_GT(played, 200 / static_cast<int>(stride)) << "the program recorded only " << played << " tunes";
    EXPECT_EQ(differing, 0) << differing << " tunes are played otherwise once saved:" << offenders;
    EXPECT_EQ(loud, 0) << loud << " band scores reach full scale";
}

// Every score of the corpora (the BWW and BMW tunes, the MusicXML files and
// the ABC tune book) converted to MusicXML by the renderer, and that file
// converted to MusicXML once more, gives the same bytes: the program reads
// back what it writes, the measure widths its page gave too, with the fonts
// the pages are measured in, the piobaireachd movements shown as symbols
// (a hiharin, a taorluath) included. A file that makes no MusicXML (one
// without music) is left out.
// A damaged score whose class name is read with its length word hands the
// renderer 33 KB of binary as the name: it refuses the file in one short
// line that quotes a printable excerpt of the name, and writes nothing.
TEST(RendererRefusal, AScoreWithALongBinaryClassNameIsRefusedInOneShortLine) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    CVantraDoc tune;
    const std::array<std::uint16_t, 10> grace{};
    ASSERT_TRUE(BagpipeDocumentImport::Import(tune, "bww", "& sharpf sharpc 2_4 LA_4 B_4 !I\n", grace).Ok());
    const std::string damaged = testing::WithLongClassName(tune);
    ASSERT_FALSE(damaged.empty());
    std::ofstream(folder / "damaged.vt3", std::ios::binary) << damaged;
    const std::string printed = StartRender(folder / "damaged.vt3", {folder / "damaged.pdf"})->Finish();
    EXPECT_NE(printed.find("unknown class \""), std::string::npos) << printed.substr(0, 300);
    EXPECT_LT(printed.size(), 400u) << printed.substr(0, 600);
    EXPECT_EQ(
        std::count_if(printed.begin(), printed.end(), [](char c) { return c >= 0 && c < 0x20 && c != '\n'; }),
        0)
        << "no control byte in what is printed";
    EXPECT_FALSE(fs::exists(folder / "damaged.pdf"));
}

TEST(RendererMusicXmlRoundTrip, EveryCorpusScoreConvertedToMusicXmlTwiceGivesTheSameFile) {
    std::vector<fs::path> sources;
    if (fs::is_directory(VANTRA_CORPORA_DIR)) {
        for (const auto& entry : fs::recursive_directory_iterator(VANTRA_CORPORA_DIR)) {
            const std::string ext = entry.path().extension().string();
            const bool score = ext == ".bww" || ext == ".bmw" || ext == ".xml" || ext == ".musicxml" || ext == ".abc";
            if (score) sources.push_back(entry.path());
        }
    }
    if (sources.empty()) GTEST_SKIP() << "no corpora under " << VANTRA_CORPORA_DIR;
    std::sort(sources.begin(), sources.end());
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const fs::path folder(temporary.path().toStdString());
    fs::create_directories(folder / "scores");
    // Numbered copies: names repeat between the corpora's folders.
    std::vector<fs::path> copies;
    for (const fs::path& source : sources) {
        char number[16];
        std::snprintf(number, sizeof number, "%03zu", copies.size() + 1);
        copies.push_back(folder / "scores" / (number + source.extension().string()));
        testing::CopyAsOwnFile(source, copies.back());
    }
    constexpr size_t kRuns = 4;
    RenderEach("xml", folder / "first", copies, kRuns);
    std::vector<fs::path> firsts;
    for (const fs::path& copy : copies) {
        const fs::path first = folder / "first" / copy.filename().replace_extension(".xml");
        if (fs::exists(first)) firsts.push_back(first);
    }
    EXPECT_EQ(RenderEach("xml", folder / "second", firsts, kRuns), "");
    std::string offenders;
    size_t differing = 0;
    for (size_t i = 0; i < copies.size(); ++i) {
        const fs::path first = folder / "first" / copies[i].filename().replace_extension(".xml");
        if (!fs::exists(first)) continue;
        const Picture want = FileLines(first);
        const std::string difference = FirstDifference(want, FileLines(folder / "second" / first.filename()));
        if (difference.empty()) continue;
        ++differing;
        offenders += "\n  " + fs::relative(sources[i], VANTRA_CORPORA_DIR).string() + ": " + difference;
    }
    std::cout << firsts.size() - differing << " of " << firsts.size() << " scores alike\n";
    EXPECT_GT(firsts.size(), 350u) << "only " << firsts.size() << " of " << sources.size() << " scores converted";
    EXPECT_EQ(differing, 0u) << differing << " of " << firsts.size()
                             << " scores give other MusicXML on their second conversion:" << offenders;
}

}  // namespace
}  // namespace vantra
