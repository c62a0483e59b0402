// Runs vantra3-render as a user would: many scores in one call, outputs that
// must not harm the file they replace, file names that are not UTF-8, and
// inputs that hold no music.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QImage>

#include "formats/musicxml/tests/MusicXmlOfBars.h"
#include "platform/tests/FileTestSupport.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render";

// What a write past the file-size limit (or a file system's largest file) says.
const std::string kTooLarge =
    "The file would be larger than the disk or the system's file-size limit allows.";

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The lines the renderer itself wrote to stderr (not the toolkit's notes).
std::vector<std::string> RenderMessages(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("vantra3-render: ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("vantra-render-command-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // prefix runs in the shell before the renderer (a limit, say); runner
    // runs the renderer (a tracer, say).
    Outcome Render(const std::vector<std::string>& args, const std::string& prefix = "",
                   const std::string& runner = "") {
        std::string command = prefix + "exec " + runner + Quoted(VANTRA_RENDER_BIN);
        for (const auto& arg : args) command += " " + Quoted(arg);
        command += " >" + Quoted((m_dir / "stdout").string()) + " 2>" + Quoted((m_dir / "stderr").string());
        const int status = std::system(command.c_str());
        Outcome run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadAll(m_dir / "stdout");
        run.err = ReadAll(m_dir / "stderr");
        fs::remove(m_dir / "stdout");
        fs::remove(m_dir / "stderr");
        return run;
    }

    std::vector<std::string> Listing(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

TEST_F(RenderCommand, ManyScoresInOneCallEachToItsOwnOutputWithASummary) {
    fs::create_directories(m_dir / "a");
    fs::create_directories(m_dir / "b");
    fs::copy_file(kFixtures / "pipe-march-2-4.bww", m_dir / "a" / "march.bww");
    fs::copy_file(kFixtures / "pipe-march-2-4.bww", m_dir / "b" / "march.bww");
    WriteAll(m_dir / "empty.abc", "");
    const Outcome run = Render({"--to", "pdf", "--out-dir", (m_dir / "out").string(),
                            (kFixtures / "drum-march-2-4.vt3").string(), (m_dir / "a" / "march.bww").string(),
                            (m_dir / "b" / "march.bww").string(), (m_dir / "empty.abc").string(),
                            (m_dir / "missing.bww").string()});
    EXPECT_EQ(run.exitCode, 1) << "two inputs failed";
    // One output an input that could be read; the second score of one stem
    // does not overwrite the first.
    EXPECT_EQ(Listing(m_dir / "out"), (std::vector<std::string>{"drum-march-2-4.pdf", "march (2).pdf", "march.pdf"}));
    for (const auto& name : Listing(m_dir / "out")) EXPECT_EQ(ReadAll(m_dir / "out" / name).substr(0, 5), "%PDF-");
    EXPECT_NE(run.out.find("rendered 3 of 5 scores, 3 pages"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ms a page"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 failed"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("The file " + (m_dir / "empty.abc").string() + " holds no music."), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("missing.bww\": File not found."), std::string::npos) << run.err;

    // Every input read: exit 0; without --out-dir the output lands beside the input.
    const Outcome beside = Render({"--to", "svg", (m_dir / "a" / "march.bww").string()});
    EXPECT_EQ(beside.exitCode, 0) << beside.err;
    EXPECT_TRUE(fs::exists(m_dir / "a" / "march-1.svg"));
}

// Each input of a batch that fails is named in its message, whatever went
// wrong with it: read, found empty, or played without a note to record.
TEST_F(RenderCommand, EveryFailureOfABatchNamesItsInput) {
    std::vector<std::string> types{"pdf"};
    if (Render({"--help"}).err.find(".wav") != std::string::npos) types.push_back("wav");
    WriteAll(m_dir / "bar-lines-only.bww", "& sharpf sharpc 4_4 ! !t\n");
    WriteAll(m_dir / "empty.abc", "");
    WriteAll(m_dir / "broken.xml", "<score-partwise><part");
    const std::vector<std::pair<std::string, std::vector<std::string>>> failing{
        {"bar-lines-only.bww", {"wav"}},
        {"empty.abc", {"pdf", "wav"}},
        {"broken.xml", {"pdf", "wav"}},
        {"missing.bww", {"pdf", "wav"}},
    };
    for (const std::string& ext : types) {
        SCOPED_TRACE(ext);
        std::vector<std::string> args{"--to", ext, "--out-dir", (m_dir / "out").string(),
                                      (kFixtures / "pipe-march-2-4.bww").string()};
        std::vector<std::string> failed;
        for (const auto& [name, failsTo] : failing) {
            args.push_back((m_dir / name).string());
            if (std::find(failsTo.begin(), failsTo.end(), ext) != failsTo.end()) failed.push_back(name);
        }
        const Outcome run = Render(args);
        EXPECT_EQ(run.exitCode, 1);
        const std::vector<std::string> said = RenderMessages(run.err);
        ASSERT_EQ(said.size(), failed.size()) << run.err;
        for (std::size_t i = 0; i < failed.size(); ++i) {
            EXPECT_NE(said[i].find((m_dir / failed[i]).string()), std::string::npos) << said[i];
        }
    }
}

// Every PDF of a batch stands alone: its fonts embedded as subsets with a
// map back to the characters, so its texts can be selected and searched.
// A font is embedded once, or twice where some of its glyphs stand for
// characters outside the simple encoding: then once as a simple and once
// as a composite font, each with glyphs of its own.
TEST_F(RenderCommand, PdfTextsAreSelectableInSubsetFontsEmbeddedOnce) {
    if (std::system("command -v pdffonts >/dev/null && command -v pdftotext >/dev/null") != 0)
        GTEST_SKIP() << "pdffonts and pdftotext are not installed";
    const Outcome run = Render({"--to", "pdf", "--out-dir", (m_dir / "out").string(),
                                (kFixtures / "pipe-march-2-4.bww").string(), (kFixtures / "drum-march-2-4.vt3").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::pair<std::string, std::string>> titled{{"pipe-march-2-4", "Drawing Fixture March"},
                                                                  {"drum-march-2-4", "Drum Fixture"}};
    for (const auto& [name, title] : titled) {
        const fs::path pdf = m_dir / "out" / (name + ".pdf");
        ASSERT_EQ(std::system(("pdffonts " + Quoted(pdf.string()) + " >" + Quoted((m_dir / "fonts").string()) +
                               " && pdftotext " + Quoted(pdf.string()) + " " + Quoted((m_dir / "text").string()))
                                  .c_str()),
                  0)
            << name;
        std::istringstream fonts(ReadAll(m_dir / "fonts"));
        std::string line;
        std::vector<std::string> faces, kinds;
        for (int row = 0; std::getline(fonts, line); ++row) {
            if (row < 2 || line.empty()) continue;  // the heading and its rule
            std::istringstream fields(line);
            std::string face, kind;
            fields >> face >> kind;
            faces.push_back(face.substr(face.find('+') + 1));
            kinds.push_back(faces.back() + " " + kind);
            EXPECT_NE(line.find("yes yes yes"), std::string::npos) << name << ": embedded, subset, mapped: " << line;
        }
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(std::adjacent_find(kinds.begin(), kinds.end()), kinds.end()) << name << ": a font embedded twice";
        EXPECT_NE(std::find(faces.begin(), faces.end(), "VantraSymbols"), faces.end()) << name;
        EXPECT_NE(std::find(faces.begin(), faces.end(), "LiberationSerif-Bold"), faces.end()) << name;
        EXPECT_NE(ReadAll(m_dir / "text").find(title), std::string::npos) << name << ": the title as text";
    }
}

TEST_F(RenderCommand, WrongBatchArgumentsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases{
        {{"--to", "doc", "x.bww"}, "The file extension .doc is not supported"},
        {{"--to", "pdf"}, "give at least one input score"},
        {{"--out-dir", "x", "in.bww", "out.pdf"}, "--out-dir goes with --to"},
        {{"--to"}, "--to needs a value"},
    };
    for (const auto& c : cases) {
        const Outcome run = Render(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// An empty ABC file and a MusicXML file without parts open without an
// error; writing blank pages for them would hide that they hold no music.
TEST_F(RenderCommand, AFileWithoutMusicFailsWithAMessageAndWritesNothing) {
    const std::vector<std::pair<std::string, std::string>> inputs{
        {"empty.abc", ""},
        {"blank.abc", "\n\n"},
        {"no-parts.xml",
         "<?xml version=\"1.0\"?>\n<score-partwise version=\"2.0\"><part-list/></score-partwise>\n"},
    };
    for (const auto& [name, content] : inputs) {
        WriteAll(m_dir / name, content);
        const Outcome run = Render({(m_dir / name).string(), (m_dir / "out.pdf").string()});
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_NE(run.err.find("holds no music"), std::string::npos) << name << ": " << run.err;
        EXPECT_FALSE(fs::exists(m_dir / "out.pdf")) << name;
    }
}

// A gzip score of many bars of one note that inflates to 62 MiB, inside
// the caps on what a score may inflate to, is read, laid out and written
// in time that grows as the score does, and the command says what it
// wrote. The watchdog only stops a render that runs on far past that.
TEST_F(RenderCommand, AScoreOfManyShortBarsInflatingTo62MiBIsRenderedWithAMessage) {
    const std::string xml = vantra::testing::MusicXmlOfBars(std::size_t{62} << 20, 1);
    const fs::path score = m_dir / "many bars.xml", pdf = m_dir / "many bars.pdf";
    WriteAll(score, vantra::testing::Gzip(xml));
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // A sanitizer build runs several times slower, more so on a loaded machine.
    const char* const watchdog = "timeout 6000 ";
#else
    const char* const watchdog = "timeout 1200 ";
#endif
    const Outcome run = Render({score.string(), pdf.string()}, "", watchdog);
    ASSERT_NE(run.exitCode, 124) << "the watchdog stopped the render";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "wrote " + pdf.string() + "\n");
    const std::string pages = ReadAll(pdf);
    EXPECT_EQ(pages.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pages.find("%%EOF"), std::string::npos);
}

// A PDF of several megabytes goes to its file as it is drawn: written
// whole, or, when the file refuses a write part of the way through, the
// command fails with the one message of the true cause and the old output
// stays as it was.
TEST_F(RenderCommand, ALongPdfIsWrittenAsItIsDrawnAndAWriteRefusedMidwayKeepsTheOldFile) {
    const fs::path score = m_dir / "long.xml", pdf = m_dir / "long.pdf";
    WriteAll(score, vantra::testing::MusicXmlOfBars(std::size_t{16} << 20, 1));
    const Outcome whole = Render({score.string(), pdf.string()});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::string pages = ReadAll(pdf);
    ASSERT_GT(pages.size(), std::size_t{3} << 20);
    EXPECT_EQ(pages.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(pages.substr(pages.size() - 6), "%%EOF\n");

    WriteAll(pdf, "the old output");
    // 2048 blocks of 512 bytes or more: past the first megabyte, short of the whole.
    const Outcome cut = Render({score.string(), pdf.string()}, "trap '' XFSZ; ulimit -f 2048; ");
    EXPECT_EQ(cut.exitCode, 1);
    const std::vector<std::string> said = RenderMessages(cut.err);
    ASSERT_EQ(said.size(), 1u) << cut.err;
    EXPECT_NE(said[0].find("Cannot write \"" + pdf.string() + "\": " + kTooLarge), std::string::npos) << said[0];
    EXPECT_EQ(ReadAll(pdf), "the old output");
    EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{"long.pdf", "long.xml"}));
}

// A playback of a score in any format the program reads: the march goes out
// as ABC and MusicXML, and each of those plays to a WAV file of the same
// length as the march itself. A file the program cannot read is named in
// the message.
TEST_F(RenderCommand, ABCAndMusicXmlScoresPlayToWav) {
    if (Render({"--help"}).err.find(".wav") == std::string::npos) GTEST_SKIP() << "built without playback";
    const fs::path march = kFixtures / "pipe-march-2-4.bww";
    const Outcome exported = Render({march.string(), (m_dir / "march.abc").string(), (m_dir / "march.xml").string(),
                                     (m_dir / "march.wav").string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const size_t length = fs::file_size(m_dir / "march.wav");
    for (const char* input : {"march.abc", "march.xml"}) {
        const fs::path wav = m_dir / (std::string(input) + ".wav");
        const Outcome run = Render({(m_dir / input).string(), wav.string()});
        EXPECT_EQ(run.exitCode, 0) << input << ": " << run.err;
        ASSERT_TRUE(fs::exists(wav)) << input;
        EXPECT_EQ(ReadAll(wav).substr(0, 4), "RIFF") << input;
        // The same notes at the same tempo: the same playing time, within a tenth.
        EXPECT_NEAR(static_cast<double>(fs::file_size(wav)), static_cast<double>(length), length / 10.0) << input;
    }
    WriteAll(m_dir / "broken.xml", "<score-partwise><part");
    const Outcome broken = Render({(m_dir / "broken.xml").string(), (m_dir / "broken.wav").string()});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("broken.xml"), std::string::npos) << broken.err;
    EXPECT_FALSE(fs::exists(m_dir / "broken.wav"));
}

// The page outputs and the playback are written through the safe-save file: a write that
// fails part way (here the file-size limit, as a full disk would, also when
// the last bytes go out as the file is closed) leaves the old file byte for
// byte and no temporary beside it, and a temporary that a killed render left
// behind goes with the next render of that file.
TEST_F(RenderCommand, AFailedWriteKeepsTheOldOutputAndLeavesNoTemporary) {
    const fs::path input = kFixtures / "pipe-march-2-4.vt3";
    std::vector<std::string> types{"pdf", "png", "svg"};
    if (Render({"--help"}).err.find(".wav") != std::string::npos) types.push_back("wav");
    for (const std::string& ext : types) {
        SCOPED_TRACE(ext);
        const std::string page = ext == "pdf" || ext == "wav" ? "out." + ext : "out-1." + ext;
        for (bool hadOld : {false, true}) {
            SCOPED_TRACE(hadOld ? "replacing an old output" : "a new output");
            if (hadOld) WriteAll(m_dir / page, "the old output");
            // 8 blocks of 512 bytes: far less than a page.
            const Outcome failed =
                Render({input.string(), (m_dir / ("out." + ext)).string()}, "trap '' XFSZ; ulimit -f 8; ");
            EXPECT_EQ(failed.exitCode, 1);
            // One message, naming the output and the true cause; nothing
            // about making durable a file that was never made.
            const std::vector<std::string> said = RenderMessages(failed.err);
            ASSERT_EQ(said.size(), 1u) << failed.err;
            EXPECT_NE(said[0].find("Cannot write \"" + (m_dir / page).string() + "\": " + kTooLarge),
                      std::string::npos)
                << said[0];
            EXPECT_EQ(Listing(m_dir), hadOld ? std::vector<std::string>{page} : std::vector<std::string>{});
        }
        EXPECT_EQ(ReadAll(m_dir / page), "the old output");

        const std::string leftover = "." + page + ".Zq3x9A";
        WriteAll(m_dir / leftover, "half a page");
        const Outcome done = Render({input.string(), (m_dir / ("out." + ext)).string()});
        EXPECT_EQ(done.exitCode, 0) << done.err;
        EXPECT_NE(ReadAll(m_dir / page), "the old output");
        EXPECT_EQ(Listing(m_dir), std::vector<std::string>{page});
        fs::remove(m_dir / page);
    }
}

// Every score of the corpora (the bagpipe tunes and the MusicXML suite)
// exported to MusicXML by the renderer, read back and exported again gives
// the same bytes: the program reads back whole what it writes, laid out
// with the fonts it prints with.
// The same score gives the same bytes every time, whatever the run: the
// tunebook converted from the bagpipe corpus (216 tunes, a heading among
// them whose prime comes from a fallback face) printed to PDF by three
// processes, each with its own address layout and one with the clock in
// another time zone. Before, every PDF carried the moment it was written as
// its creation date, and the glyphs of that heading were written in the
// order of a hash of font addresses, one way or the other from run to run.
TEST_F(RenderCommand, TheSameScorePrintsTheSameBytesEveryRun) {
    const fs::path book = fs::path(VANTRA_CORPORA_DIR) / "abc" / "pipeband-music.bww2abc.abc";
    if (!fs::exists(book)) GTEST_SKIP() << "no corpus tunebook at " << book;
    std::vector<std::string> pages;
    for (const std::string prefix : {"", "TZ=Pacific/Kiritimati ", "MALLOC_TOP_PAD_=1048576 "}) {
        const fs::path pdf = m_dir / ("book-" + std::to_string(pages.size()) + ".pdf");
        const Outcome run = Render({book.string(), pdf.string()}, prefix);
        ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
        pages.push_back(ReadAll(pdf));
        ASSERT_GT(pages.back().size(), 100000u);
        EXPECT_EQ(pages.back().find("/CreationDate"), std::string::npos) << "run " << pages.size();
    }
    for (std::size_t i = 1; i < pages.size(); ++i) {
        const auto [differs, _] = std::mismatch(pages[0].begin(), pages[0].end(), pages[i].begin(), pages[i].end());
        EXPECT_TRUE(pages[i] == pages[0]) << "run " << i + 1 << " differs from run 1 at byte "
                                          << (differs - pages[0].begin()) << " of " << pages[0].size();
    }
}

TEST_F(RenderCommand, CorpusMusicXmlExportsReadBackToTheSameBytes) {
    const fs::path corpora(VANTRA_CORPORA_DIR);
    if (!fs::is_directory(corpora)) GTEST_SKIP() << "no corpora under " << corpora;
    std::vector<std::string> first{"--to", "xml", "--out-dir", (m_dir / "first").string()};
    for (const auto& entry : fs::recursive_directory_iterator(corpora)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".bww" || ext == ".bmw" || ext == ".xml") first.push_back(entry.path().string());
    }
    Render(first);
    const std::vector<std::string> exported = Listing(m_dir / "first");
    ASSERT_GT(exported.size(), 300u);
    std::vector<std::string> second{"--to", "xml", "--out-dir", (m_dir / "second").string()};
    for (const std::string& name : exported) second.push_back((m_dir / "first" / name).string());
    const Outcome again = Render(second);
    EXPECT_EQ(again.exitCode, 0) << again.err.substr(0, 2000);
    std::string changed;
    size_t count = 0;
    for (const std::string& name : exported) {
        if (ReadAll(m_dir / "second" / name) == ReadAll(m_dir / "first" / name)) continue;
        if (++count <= 10) changed += "\n  " + name;
    }
    EXPECT_EQ(count, 0u) << count << " of " << exported.size() << " change on the second export:" << changed;
}

// The band march of the drawing's tests (saved from a window at its zoom,
// its drums opening with a roll-in under the pipes' bare opening bar) goes
// to MusicXML and comes back as it was: read back and saved natively, that
// score exports the same bytes and prints the same first page, pixel for
// pixel. Before, the roll-in's column took the width of the pipes' clef,
// key and time in the window's units (the file's zoom, 1.53) as paper
// units: the native score printed it half as wide again as the score read
// from MusicXML did (258 tenths against 206), and every bar of line 1 moved.
TEST_F(RenderCommand, ABandScoreThroughMusicXmlAndBackPrintsAndExportsAsTheNativeFile) {
    const fs::path band = fs::path(VANTRA_SOURCE_DIR) / "tools" / "render" / "tests" / "data" / "band-march-2-4.vt3";
    const Outcome first = Render({band.string(), (m_dir / "first.xml").string(), (m_dir / "first.png").string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const Outcome read = Render({(m_dir / "first.xml").string(), (m_dir / "again.vt3").string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const Outcome again = Render({(m_dir / "again.vt3").string(), (m_dir / "again.xml").string(),
                                  (m_dir / "again.png").string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(ReadAll(m_dir / "again.xml"), ReadAll(m_dir / "first.xml"));
    const QImage native(QString::fromStdString((m_dir / "first-1.png").string()));
    const QImage back(QString::fromStdString((m_dir / "again-1.png").string()));
    ASSERT_FALSE(native.isNull());
    ASSERT_EQ(back.size(), native.size());
    long long different = 0;
    int lowest = -1;
    for (int y = 0; y < native.height(); ++y) {
        for (int x = 0; x < native.width(); ++x) {
            if (native.pixel(x, y) == back.pixel(x, y)) continue;
            ++different;
            lowest = y;
        }
    }
    EXPECT_EQ(different, 0) << "pixels differ down to row " << lowest << " of " << native.height();
}

// Playing a score to WAV needs no fonts: the command does it without loading
// any GUI library, and pages are drawn by a GUI application without widgets.
// The dynamic loader's trace says which libraries a run loaded.
TEST_F(RenderCommand, AWavLoadsNoGuiLibraryAndPagesLoadNoWidgets) {
    if (Render({"--help"}).err.find(".wav") == std::string::npos) GTEST_SKIP() << "built without the playback";
    const std::string input = (kFixtures / "pipe-march-2-4.bww").string();
    const Outcome wav = Render({input, (m_dir / "out.wav").string()}, "LD_DEBUG=files ");
    ASSERT_EQ(wav.exitCode, 0) << wav.err;
    ASSERT_NE(wav.err.find("file=libc.so"), std::string::npos) << "no loader trace: " << wav.err.substr(0, 500);
    EXPECT_EQ(wav.err.find("libQt6"), std::string::npos) << "a WAV loaded Qt";
    EXPECT_EQ(wav.err.find("libX11"), std::string::npos) << "a WAV loaded X11";

    const Outcome pdf = Render({input, (m_dir / "out.pdf").string()}, "LD_DEBUG=files ");
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
    EXPECT_NE(pdf.err.find("libQt6Gui"), std::string::npos);
    EXPECT_EQ(pdf.err.find("libQt6Widgets"), std::string::npos) << "pages loaded the widgets";
    EXPECT_EQ(ReadAll(m_dir / "out.pdf").substr(0, 5), "%PDF-");
}

// A render makes durable what it wrote and nothing else: each output file
// and its folder are flushed to disk, never the whole file system (which
// waits for every other program's writes too). The system-call trace of a
// run says what was flushed; a batch the same.
TEST_F(RenderCommand, EachOutputAndItsFolderAreMadeDurableNotTheWholeFileSystem) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    const std::string input = (kFixtures / "pipe-march-2-4.bww").string();
    std::vector<std::vector<std::string>> runs{{input, (m_dir / "out.pdf").string(), (m_dir / "out.vt3").string()},
                                               {"--to", "pdf", "--out-dir", (m_dir / "batch").string(), input}};
    if (Render({"--help"}).err.find(".wav") != std::string::npos) {
        runs.push_back({input, (m_dir / "alone.wav").string()});
        runs.push_back({input, (m_dir / "pages.pdf").string(), (m_dir / "pages.wav").string()});
    }
    const fs::path trace = m_dir / "trace";
    for (const auto& args : runs) {
        SCOPED_TRACE(args.back());
        // The leak checker of a sanitizer build cannot run under a tracer.
        const Outcome run = Render(args, "ASAN_OPTIONS=detect_leaks=0 ",
                                   "strace -f -y -qq -e trace=fsync,fdatasync,syncfs,sync -o " + Quoted(trace.string()) + " ");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string calls = ReadAll(trace);
        fs::remove(trace);
        EXPECT_EQ(calls.find("syncfs("), std::string::npos) << calls;
        EXPECT_EQ(calls.find("sync()"), std::string::npos) << calls;
        const fs::path folder = args.front() == "--to" ? m_dir / "batch" : m_dir;
        std::vector<fs::path> outputs;
        for (const auto& arg : args) {
            if (arg != input && fs::path(arg).parent_path() == m_dir) outputs.push_back(arg);
        }
        if (args.front() == "--to") outputs = {folder / "pipe-march-2-4.pdf"};
        for (const fs::path& out : outputs) {
            EXPECT_TRUE(fs::exists(out)) << out;
            // Flushed under its own name, or as the temporary it was written to before its rename.
            const std::string temporary = "<" + (out.parent_path() / ("." + out.filename().string() + ".")).string();
            EXPECT_TRUE(calls.find("<" + out.string() + ">") != std::string::npos ||
                        calls.find(temporary) != std::string::npos)
                << out << " not flushed:\n" << calls;
        }
        EXPECT_NE(calls.find("fsync(" ), std::string::npos) << calls;
        EXPECT_NE(calls.find("<" + folder.string() + ">"), std::string::npos) << "folder not flushed:\n" << calls;
    }
}

// A page without colour is stored as 8-bit greyscale: a quarter of the
// bytes of RGBA to encode, the same pixels.
TEST_F(RenderCommand, PngPagesWithoutColourAreGreyscale) {
    const Outcome run = Render({(kFixtures / "pipe-march-2-4.vt3").string(), (m_dir / "page.png").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string png = ReadAll(m_dir / "page-1.png");
    ASSERT_GT(png.size(), 26u);
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(static_cast<int>(png[24]), 8) << "bit depth";
    EXPECT_EQ(static_cast<int>(png[25]), 0) << "colour type: greyscale";
}

// File names are bytes: a name in another encoding than UTF-8 is written as
// given, not with replacement characters.
TEST_F(RenderCommand, OutputNamesThatAreNotUtf8AreKeptByteForByte) {
    const std::string stem = "tune-\xE9t\xE9";  // Latin-1 "été"
    const Outcome run = Render({(kFixtures / "pipe-march-2-4.vt3").string(), (m_dir / (stem + ".pdf")).string(),
                            (m_dir / (stem + ".png")).string(), (m_dir / (stem + ".svg")).string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{stem + "-1.png", stem + "-1.svg", stem + ".pdf"}));
}

// What is not a score file is refused from its kind and size, before
// anything is read or written: /dev/zero behind a score's name would never
// end, a FIFO would wait for ever. The message names the file and the cause;
// the page renderer and the playback to WAV answer alike.
TEST_F(RenderCommand, InputsThatAreNoScoreFilesAreRefusedWithTheCauseAndNothingIsWritten) {
    const bool wav = Render({"--help"}).err.find(".wav") != std::string::npos;
    fs::create_directories(m_dir / "in");
    for (const auto& c : vantra::testing::MakeUnreadablePaths(m_dir / "in", "bww", 50u << 20)) {
        for (const std::string ext : {"pdf", "wav"}) {
            if (ext == "wav" && !wav) continue;
            SCOPED_TRACE(c.what + " to " + ext);
            const Outcome run = Render({c.path.string(), (m_dir / ("out." + ext)).string()});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find(c.path.string()), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(": " + c.reason), std::string::npos) << run.err;
            EXPECT_EQ(Listing(m_dir), std::vector<std::string>{"in"});
        }
    }
    // A name that is not UTF-8 is the file's own and opens.
    const fs::path odd = m_dir / "in" / vantra::testing::NonUtf8Name("bww");
    fs::copy_file(kFixtures / "pipe-march-2-4.bww", odd);
    const Outcome run = Render({odd.string(), (m_dir / "out.pdf").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadAll(m_dir / "out.pdf").substr(0, 5), "%PDF-");
}

// A write-protected output is the user's word that it stays: every output
// type refuses it with a message naming it, leaves it byte for byte, and the
// command exits non-zero.
TEST_F(RenderCommand, AWriteProtectedOutputIsLeftAloneAndTheCommandFails) {
    std::vector<std::string> types{"pdf", "png", "svg", "vt3", "vtm", "abc", "xml"};
    if (Render({"--help"}).err.find(".wav") != std::string::npos) types.push_back("wav");
    const fs::path input = kFixtures / "pipe-march-2-4.bww";
    for (const std::string& ext : types) {
        SCOPED_TRACE(ext);
        const std::string name = ext == "png" || ext == "svg" ? "out-1." + ext : "out." + ext;
        WriteAll(m_dir / name, "protected");
        ASSERT_EQ(::chmod((m_dir / name).c_str(), 0444), 0);
        const Outcome run = Render({input.string(), (m_dir / ("out." + ext)).string()});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find((m_dir / name).string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("It is write-protected."), std::string::npos) << run.err;
        EXPECT_EQ(ReadAll(m_dir / name), "protected");
        EXPECT_EQ(Listing(m_dir), std::vector<std::string>{name});
        fs::remove(m_dir / name);
    }
}

// An output that is not a regular file (a FIFO, a device, a link to one)
// is refused with a message naming it and stays as it was: before, the
// temporary was renamed over it, and run as root a link to /dev/full made
// the device a PDF. A link to a regular file is followed: the file it
// points to takes the output and the link stays.
TEST_F(RenderCommand, AnOutputThatIsNotARegularFileIsRefusedAndALinkIsFollowed) {
    std::vector<std::string> types{"pdf", "png", "vt3", "abc"};
    if (Render({"--help"}).err.find(".wav") != std::string::npos) types.push_back("wav");
    const fs::path input = kFixtures / "pipe-march-2-4.bww";
    for (const std::string& ext : types) {
        SCOPED_TRACE(ext);
        // A page set's first page is out-1.png.
        const std::string suffix = ext == "png" ? "-1." + ext : "." + ext;
        fs::create_directories(m_dir / "out");
        for (const auto& output : vantra::testing::MakeSpecialOutputs(m_dir / "out", suffix)) {
            SCOPED_TRACE(output.what);
            const std::string before = vantra::testing::NodeKind(output.path);
            const std::string kind = output.path.filename().string().substr(0, output.path.filename().string().find_first_of(".-"));
            const Outcome run = Render({input.string(), (m_dir / "out" / (kind + "." + ext)).string()});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find("Cannot save \"" + output.path.string() + "\": It is not a regular file."),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(vantra::testing::NodeKind(output.path), before);
        }
        // Nothing was written beside the nodes either.
        EXPECT_EQ(Listing(m_dir / "out").size(), 3u);
        fs::remove_all(m_dir / "out");

        fs::create_directories(m_dir / "real");
        WriteAll(m_dir / "real" / ("target" + suffix), "the old output");
        fs::create_symlink(fs::path("real") / ("target" + suffix), m_dir / ("link" + suffix));
        const Outcome linked = Render({input.string(), (m_dir / ("link." + ext)).string()});
        EXPECT_EQ(linked.exitCode, 0) << linked.err;
        EXPECT_EQ(vantra::testing::NodeKind(m_dir / ("link" + suffix)), "link to real/target" + suffix);
        EXPECT_NE(ReadAll(m_dir / "real" / ("target" + suffix)), "the old output");
        EXPECT_GT(fs::file_size(m_dir / "real" / ("target" + suffix)), 100u);
        EXPECT_EQ(Listing(m_dir / "real"), std::vector<std::string>{"target" + suffix});
        fs::remove_all(m_dir / "real");
        fs::remove(m_dir / ("link" + suffix));
    }
}

// An output that is a link to a file not made yet is written through the
// link, as a link to an existing file is: the file it leads to is made and
// the link stays (before, the link itself became the output and the file
// it named was never made). A loop of links, or a link into a folder that
// does not exist, is refused with a message naming it, and nothing is
// written.
TEST_F(RenderCommand, AnOutputThatIsALinkToNoFileIsWrittenThroughOrRefused) {
    std::vector<std::string> types{"pdf", "png", "vt3", "abc", "xml"};
    if (Render({"--help"}).err.find(".wav") != std::string::npos) types.push_back("wav");
    const fs::path input = kFixtures / "pipe-march-2-4.bww";
    for (const std::string& ext : types) {
        SCOPED_TRACE(ext);
        const std::string suffix = ext == "png" ? "-1." + ext : "." + ext;
        const fs::path folder = m_dir / ext;
        fs::create_directories(folder);
        for (const auto& output : vantra::testing::MakeLinkOutputs(folder, suffix)) {
            SCOPED_TRACE(output.what);
            const std::string link = vantra::testing::NodeKind(output.path);
            const std::vector<std::string> before = Listing(folder);
            const std::string name = output.path.filename().string();
            const Outcome run = Render(
                {input.string(), (folder / (name.substr(0, name.find_first_of(".-")) + "." + ext)).string()});
            EXPECT_EQ(vantra::testing::NodeKind(output.path), link);
            if (output.reason.empty()) {
                EXPECT_EQ(run.exitCode, 0) << run.err;
                EXPECT_GT(ReadAll(output.written).size(), 100u);
            } else {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_NE(run.err.find("Cannot save \"" + output.path.string() + "\": " + output.reason),
                          std::string::npos)
                    << run.err;
                EXPECT_EQ(Listing(folder), before) << "nothing written";
            }
        }
        for (const auto& name : Listing(folder)) EXPECT_NE(name[0], '.') << "a temporary left: " << name;
    }
}

// Under a file-size limit (ulimit -f) an output that would pass it is not
// written: the command says why and fails, the file that was there keeps
// its bytes and no temporary stays. Before, the system's signal for it
// ended the renderer with status 153 and no word.
TEST_F(RenderCommand, AnOutputPastTheFileSizeLimitFailsWithAMessageAndKeepsTheOldFile) {
    std::vector<std::string> types{"pdf", "png", "vt3", "xml"};
    if (Render({"--help"}).err.find(".wav") != std::string::npos) types.push_back("wav");
    const fs::path input = kFixtures / "pipe-march-2-4.bww";
    for (const std::string& ext : types) {
        SCOPED_TRACE(ext);
        const fs::path old = m_dir / (ext == "png" ? "out-1." + ext : "out." + ext);
        WriteAll(old, "the old output");
        // A block of 512 or 1024 bytes, as the shell counts it: less than
        // any of the outputs.
        const Outcome run = Render({input.string(), (m_dir / ("out." + ext)).string()}, "ulimit -f 1; ");
        EXPECT_EQ(run.exitCode, 1) << run.err;
        // "Cannot write" or "Cannot save", as each type says it of a full disk.
        const std::vector<std::string> said = RenderMessages(run.err);
        ASSERT_EQ(said.size(), 1u) << run.err;
        EXPECT_EQ(said[0].substr(said[0].find('"')), "\"" + old.string() + "\": " + kTooLarge);
        EXPECT_EQ(said[0].rfind("vantra3-render: Cannot ", 0), 0u) << said[0];
        EXPECT_EQ(ReadAll(old), "the old output");
        EXPECT_EQ(Listing(m_dir), std::vector<std::string>{old.filename().string()});
        fs::remove(old);
    }
}

// A PNG or SVG output is a set of files, one a page: a write-protected page
// anywhere in the set refuses the command before anything is written, the
// other outputs asked for with it too. A protected file past the last page
// is not the set's and stays beside it.
TEST_F(RenderCommand, AWriteProtectedPageOfASetRefusesTheWholeCommand) {
    // The fixture's tune twenty times over fills several pages.
    const std::string tune = ReadAll(kFixtures / "pipe-march-2-4.bww");
    const std::string music = tune.substr(tune.find("& sharpf"));
    std::string longTune = tune;
    for (int i = 0; i < 19; ++i) longTune += "\n" + music;
    WriteAll(m_dir / "long.bww", longTune);
    const Outcome probe = Render({(m_dir / "long.bww").string(), (m_dir / "probe.png").string()});
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    ASSERT_TRUE(fs::exists(m_dir / "probe-3.png")) << "three pages at least";
    int pages = 0;
    const auto page = [this](const std::string& stem, int n, const std::string& ext) {
        return m_dir / (stem + "-" + std::to_string(n) + "." + ext);
    };
    while (fs::exists(page("probe", pages + 1, "png"))) fs::remove(page("probe", ++pages, "png"));

    for (const std::string ext : {"png", "svg"}) {
        SCOPED_TRACE(ext);
        const fs::path locked = page("out", 2, ext);
        WriteAll(locked, "protected");
        ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
        const Outcome run = Render({(m_dir / "long.bww").string(), (m_dir / "out.vt3").string(),
                                    (m_dir / ("out." + ext)).string(), (m_dir / "out.pdf").string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("\"" + locked.string() + "\": It is write-protected."), std::string::npos) << run.err;
        EXPECT_EQ(ReadAll(locked), "protected");
        EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{"long.bww", locked.filename().string()}));
        fs::remove(locked);

        const fs::path beyond = page("out", pages + 1, ext);
        WriteAll(beyond, "protected");
        ASSERT_EQ(::chmod(beyond.c_str(), 0444), 0);
        const Outcome written = Render({(m_dir / "long.bww").string(), (m_dir / ("out." + ext)).string()});
        EXPECT_EQ(written.exitCode, 0) << written.err;
        EXPECT_TRUE(fs::exists(page("out", pages, ext)));
        EXPECT_EQ(ReadAll(beyond), "protected");
        for (int n = 1; n <= pages + 1; ++n) fs::remove(page("out", n, ext));
    }
}

}  // namespace
