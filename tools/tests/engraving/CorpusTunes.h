#pragma once

// The real BWW tunes of the shared corpora, opened as the program opens
// them, for the tests that lay them out as printed. The tests skip when the
// corpora are absent.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/common/tests/BuiltInDocumentServices.h"
#include "platform/qt/QtSurface.h"
#include "platform/qt/SymbolFont.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"

#include "RecordedPage.h"
#include "platform/qt/NumericLocale.h"

namespace vantra::corpus {

namespace fs = std::filesystem;

class CorpusTunes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "vantra_engraving_tests";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (QGuiApplication::instance() == nullptr) s_app = new QGuiApplication(argc, argv);
        KeepCNumbers();
        std::string error;
        s_fontLoaded = RegisterSymbolFont(fs::path(VANTRA_SOURCE_DIR) / "resources", &error);
        RegisterScoreClasses();
    }

    static std::vector<fs::path> Tunes() {
        std::vector<fs::path> tunes;
        const fs::path root = fs::path(VANTRA_CORPORA_DIR) / "bww";
        if (!fs::is_directory(root)) return tunes;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file() && entry.path().extension() == ".bww") tunes.push_back(entry.path());
        }
        std::sort(tunes.begin(), tunes.end());
        return tunes;
    }

    // Every score of the corpora the program opens: the BWW tunes, the ABC
    // tune book and the MusicXML files.
    static std::vector<fs::path> AllScores() {
        std::vector<fs::path> scores = Tunes();
        const fs::path root(VANTRA_CORPORA_DIR);
        for (const char* folder : {"abc", "musicxml/lilypond-regression"}) {
            if (!fs::is_directory(root / folder)) continue;
            for (const auto& entry : fs::directory_iterator(root / folder)) {
                const std::string ext = entry.path().extension().string();
                if (entry.is_regular_file() && (ext == ".abc" || ext == ".xml")) scores.push_back(entry.path());
            }
        }
        std::sort(scores.begin(), scores.end());
        return scores;
    }

    static std::string Name(const fs::path& tune) { return fs::relative(tune, VANTRA_CORPORA_DIR).string(); }

    // Opens every corpus tune as the program does and lists the faults
    // check (the tune's file, its document and a printing surface that
    // measures with the real fonts) finds, tune by tune.
    template <typename Check>
    void ExpectNoOffenders(const std::string& what, Check check) {
        ExpectNoOffendersIn(Tunes(), what, check);
    }

    template <typename Check>
    void ExpectNoOffendersIn(const std::vector<fs::path>& tunes, const std::string& what, Check check) {
        if (tunes.empty()) GTEST_SKIP() << "no BWW corpus at " << VANTRA_CORPORA_DIR;
        ASSERT_TRUE(s_fontLoaded);
        Services services;
        QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&probe);
        QtSurface real(painter, SurfaceMapping::Metric(96.0, 96.0), true);
        std::string offenders;
        int offending = 0;
        for (const fs::path& tune : tunes) {
            CVantraDoc doc(services.services);
            if (!doc.OnOpenDocument(tune)) continue;  // the readers' own tests judge unreadable files
            const std::string faults = check(tune, doc, real);
            if (!faults.empty()) {
                ++offending;
                offenders += Name(tune) + "\n" + faults;
            }
        }
        EXPECT_EQ(offending, 0) << offending << " of " << tunes.size() << " tunes " << what << ":\n" << offenders;
    }

    // The services a document of the program opens files with.
    using Services = testing::BuiltInDocumentServices;

    static QGuiApplication* s_app;
    static bool s_fontLoaded;
};

// The pages of a document as printed (at the screen's 96 dots an inch),
// each recorded and read by check; its faults, page by page.
template <typename Check>
std::string ForEachPrintedPage(CVantraDoc& doc, QtSurface& real, Check check) {
    PrintPreparation preparation(doc);
    const int pages = preparation.Prepare(real);
    std::string faults;
    for (int page = 1; page <= pages; ++page) {
        MeasuredRecording record(real, SurfaceMapping::Metric(96.0, 96.0), true);
        PageDrawing(doc).PrintPage(record, page);
        const RecordedPage recorded(record);
        const std::string own = check(recorded);
        if (!own.empty()) faults += "  page " + std::to_string(page) + ":\n" + own;
    }
    preparation.Restore();
    return faults;
}

// A staff line of a BWW source as its reader takes it.
struct SourceStaffLine {
    // The first music of a tune or part: of the file, or after a quoted
    // line (a title, a header or footer line, or a heading such as
    // "Seconds" standing in the music).
    bool opensTuneOrPart = false;
    // A time signature written before the line's first note.
    bool writesTime = false;
    // A note (a melody note, a rest or an embellishment's gracenotes) or a
    // bar line that opens a new bar written on the line.
    bool writesMusic = false;
};

// The staff lines of a BWW source as its reader takes them: a line starts
// at "&", or at a note after a line ended, and ends at "!t", "!I" or "''!I"
// closing a line of the text (or at the next "&"). Header lines, quoted
// texts and the mapping lists that end a tune are no music. Bare lines at
// a tune's end (no note, no bar line: "&" alone, with a key or time
// signature, a tempo, ties) after lines with notes are left out; a title
// line after the music starts a tune.
inline std::vector<SourceStaffLine> SourceStaffLines(std::string source) {
    std::replace(source.begin(), source.end(), '\r', '\n');
    static const std::regex kNote(R"(^(LG|LA|HG|HA|[B-F])[rl]?_[0-9]+$|^REST_[0-9]+$)", std::regex::icase);
    static const std::regex kTime(R"(^([0-9]+_[0-9]+|C|C_)$)");
    std::vector<SourceStaffLine> lines;
    bool music = false;
    bool inStaff = false;
    bool noteSeen = false;
    bool opening = true;
    size_t tuneStart = 0;
    bool tuneHasNotes = false;
    const auto endTune = [&] {
        while (tuneHasNotes && lines.size() > tuneStart && !lines.back().writesMusic) lines.pop_back();
        tuneStart = lines.size();
        tuneHasNotes = false;
    };
    std::istringstream text(source);
    std::string line;
    while (std::getline(text, line)) {
        std::vector<std::string> tokens;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            // A token holding "&" after its first character is cut before it.
            for (size_t at = word.find('&', 1); at != std::string::npos; at = word.find('&', 1)) {
                tokens.push_back(word.substr(0, at));
                word = word.substr(at);
            }
            tokens.push_back(word);
        }
        if (tokens.empty()) continue;
        if (tokens[0][0] == '"') {
            if (music && line.find("\",(T,") != std::string::npos) endTune();
            opening = true;
            continue;
        }
        for (size_t i = 0; i < tokens.size(); ++i) {
            const std::string& t = tokens[i];
            if (t.find("Mappings") != std::string::npos) {
                if (music) endTune();
                music = inStaff = false;
                opening = true;
            } else if (t[0] == '&') {
                lines.push_back({opening, false});
                music = inStaff = true;
                noteSeen = opening = false;
            } else if (music && !inStaff && std::regex_match(t, kNote)) {
                lines.push_back({opening, false});
                inStaff = noteSeen = tuneHasNotes = true;
                opening = false;
            } else if (i + 1 == tokens.size() && (t == "!t" || t == "!I" || t == "''!I")) {
                inStaff = false;
            } else if (inStaff && !noteSeen && std::regex_match(t, kTime)) {
                lines.back().writesTime = true;
            } else if (std::regex_match(t, kNote)) {
                noteSeen = tuneHasNotes = true;
            }
            // Lower-case words other than key signatures, accidentals and
            // marks are embellishments, which make gracenotes.
            static const std::regex kEmbellishment(R"(^[a-z]+$)");
            static const std::regex kNoNotes(R"(^(sharp|flat|natural|space|fine|segno|dalsegno|dacapo|bis|coda).*$)");
            const bool notes = std::regex_match(t, kNote) ||
                               (std::regex_match(t, kEmbellishment) && !std::regex_match(t, kNoNotes));
            const bool barLine = t == "!" || t.rfind("I!", 0) == 0 || t == "''!I";
            if (music && !lines.empty() && (notes || barLine)) lines.back().writesMusic = true;
        }
    }
    endTune();
    return lines;
}

// Opens a BWW source written for a check as the program opens a file.
inline void OpenWrittenSource(CVantraDoc& doc, const std::string& name, const std::string& source) {
    const fs::path dir = fs::temp_directory_path() / ("vantra-" + name + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path tune = dir / (name + ".bww");
    std::ofstream(tune) << source;
    EXPECT_TRUE(doc.OnOpenDocument(tune));
    fs::remove_all(dir);
}

// Tunes written for a check as BWW sources, opened as the program opens a
// file, printed with the real fonts.
class WrittenTunes : public CorpusTunes {
protected:
    static void OpenSource(CVantraDoc& doc, const std::string& name, const std::string& source) {
        OpenWrittenSource(doc, name, source);
    }

    void SetUp() override { ASSERT_TRUE(s_fontLoaded); }

    Services services;
    QImage probe{4, 4, QImage::Format_ARGB32_Premultiplied};
    QPainter painter{&probe};
    QtSurface real{painter, SurfaceMapping::Metric(96.0, 96.0), true};
};

inline QGuiApplication* CorpusTunes::s_app = nullptr;
inline bool CorpusTunes::s_fontLoaded = false;

}  // namespace vantra::corpus
