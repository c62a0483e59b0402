#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/common/ForeignFormatDispatcher.h"
#include "platform/ReadFile.h"
#include "platform/RecordingSurface.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/document/DocumentDefaults.h"
#include "score/draw/PrintPreparation.h"
#include "score/layout/BarNoteLayout.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "settings/ConfigSettingsTable.h"
#include "settings/TableSettingsReader.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;

bool HoldsExchangedNotes(const CVantraDoc& doc);

// Every tune of the bagpipe corpus goes out in each format the program
// writes and is opened again through the document's own open and save
// paths, as a user's Save As and Open would.
class CorpusRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(Corpus())) GTEST_SKIP() << "no bagpipe corpus under " << Corpus();
        RegisterScoreClasses();
        m_services.foreignFormats = &m_formats;
        m_folder = fs::temp_directory_path() / ("vantra-corpus-round-trip-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    static fs::path Corpus() { return fs::path(VANTRA_CORPORA_DIR) / "bww"; }

    static std::vector<fs::path> Tunes() {
        std::vector<fs::path> tunes;
        for (const auto& entry : fs::recursive_directory_iterator(Corpus())) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".bww" || ext == ".bmw") tunes.push_back(entry.path());
        }
        std::sort(tunes.begin(), tunes.end());
        return tunes;
    }

    std::unique_ptr<CVantraDoc> Open(const fs::path& path) {
        auto doc = std::make_unique<CVantraDoc>(m_services);
        if (!doc->OnOpenDocument(path)) return nullptr;
        return doc;
    }

    // The score laid out as the screen and the printer lay it out.
    static void LayOut(CVantraDoc& doc) {
        RecordingSurface surface;
        PrintPreparation preparation(doc);
        preparation.Prepare(surface);
        preparation.Restore();
    }

    // The score laid out on paper and left so, as the renderer exports it.
    static void LayOutAsPrinted(CVantraDoc& doc) {
        RecordingSurface surface;
        PrintPreparation(doc).Prepare(surface);
    }

    // Saves through the document's save path and opens the file written. A
    // tune of symbols alone goes to MusicXML without notes, and that file
    // is refused as holding no music.
    std::unique_ptr<CVantraDoc> SaveAndOpen(CVantraDoc& doc, SaveType type, const std::string& name) {
        doc.SetSaveType(type);
        const fs::path path = m_folder / name;
        EXPECT_TRUE(doc.OnSaveDocument(path)) << doc.LastError();
        auto again = std::make_unique<CVantraDoc>(m_services);
        if (again->OnOpenDocument(path)) return again;
        const bool noMusic = again->LastError().find("holds no music") != std::string::npos;
        EXPECT_TRUE(noMusic && type == SaveType::MusicXml && !HoldsExchangedNotes(doc)) << name << ": "
                                                                                        << again->LastError();
        return nullptr;
    }

    fs::path m_folder;
    ForeignFormatDispatcher m_formats{{40, 30, 35, 40, 45, 50, 55, 60, 80, 100}};
    ConfigSettingsTable m_settings;
    TableSettingsReader m_reader{m_settings};
    DocumentDefaults m_defaults{DocumentDefaults::FromSettings(m_reader)};
    DocumentServices m_services;
};

// The notes of every music staff, one line a bar.
std::string Notes(const CVantraDoc& doc, bool everyNote) {
    std::ostringstream out;
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff()) continue;
        for (const auto& bar : staff->m_bars) {
            std::ostringstream line;
            for (const auto& n : bar->m_notes) {
                if (!everyNote && (n->IsInvisible() || n->HasAbbreviation() || n->IsNonNote())) continue;
                line << int(n->m_pitch) << "/" << n->m_duration << " ";
            }
            if (!line.str().empty()) out << line.str() << "\n";
        }
    }
    return out.str();
}

// Notes MusicXML has no form for: invisible notes, embellishments kept as
// one abbreviated note, symbols.
bool IsExchanged(const CNote& n) { return !n.IsInvisible() && !n.HasAbbreviation() && !n.IsNonNote(); }

// What MusicXML carries of a bar: notes, and all of them.
struct BarContent {
    bool notes = false;
    bool onlyExchanged = true;
};

bool HoldsExchangedNotes(const CVantraDoc& doc) {
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) {
            for (const auto& n : bar->m_notes) {
                if (IsExchanged(*n)) return true;
            }
        }
    }
    return false;
}

BarContent ContentOf(const CBar& bar) {
    BarContent content;
    for (const auto& n : bar.m_notes) {
        content.notes = content.notes || IsExchanged(*n);
        content.onlyExchanged = content.onlyExchanged && IsExchanged(*n);
    }
    return content;
}

std::vector<Rect> BarRects(const CVantraDoc& doc) {
    std::vector<Rect> rects;
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) rects.push_back(bar->m_rect);
    }
    return rects;
}

// A bar holding notes MusicXML carries (it leaves out bars without them):
// its rectangle, whether it holds nothing else, and how many bars share
// its staff line.
struct ExchangedBar {
    Rect rect;
    bool onlyExchanged = true;
    size_t lineBars = 0;
    bool afterOpening = false;  // the first measure also holds the staff's empty opening bar
};

std::vector<ExchangedBar> ExchangedBars(const CVantraDoc& doc) {
    std::vector<ExchangedBar> bars;
    for (const auto& staff : doc.m_staffs) {
        bool opening = staff->m_bars.GetCount() > 1 && staff->GetFirstBar()->HasNoNotes();
        for (const auto& bar : staff->m_bars) {
            const BarContent content = ContentOf(*bar);
            if (!content.notes) continue;
            bars.push_back({bar->m_rect, content.onlyExchanged, staff->m_bars.GetCount(), opening});
            opening = false;
        }
    }
    return bars;
}

std::string Show(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Laid out, saved as .vt3 and opened again, a tune has the same notes and
// the same bar rectangles once laid out again.
TEST_F(CorpusRoundTripTest, NativeFilesKeepNotesAndBarGeometry) {
    int compared = 0;
    for (const fs::path& tune : Tunes()) {
        SCOPED_TRACE(tune.string());
        auto doc = Open(tune);
        if (!doc) continue;
        LayOut(*doc);
        const std::vector<Rect> before = BarRects(*doc);
        auto again = SaveAndOpen(*doc, SaveType::Current, "tune.vt3");
        if (!again) continue;
        LayOut(*again);
        EXPECT_EQ(Notes(*again, true), Notes(*doc, true));
        const std::vector<Rect> after = BarRects(*again);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(Show(after[i]), Show(before[i])) << "bar " << i;
        }
        ++compared;
    }
    EXPECT_GT(compared, 150);
}

// Exported as MusicXML and imported again, a tune keeps its notes, and a
// bar that ends up on a line of as many bars as in the direct import is
// laid out close to the width the direct import gives it: within a quarter
// for nearly all, within a third for every one. (Where a long line is
// broken, the two imports may break it at different bars.) Before the
// imported bars were measured, they kept the reader's halving guesses.
TEST_F(CorpusRoundTripTest, MusicXmlKeepsNotesAndBarWidths) {
    // The staff size goes out with the file: the tunes open with the staff
    // fonts a document of the program starts with, as in the program.
    m_services.defaults = &m_defaults;
    int compared = 0, bars = 0, beyondAQuarter = 0, onOtherLines = 0;
    for (const fs::path& tune : Tunes()) {
        SCOPED_TRACE(tune.string());
        auto doc = Open(tune);
        if (!doc) continue;
        LayOutAsPrinted(*doc);
        auto again = SaveAndOpen(*doc, SaveType::MusicXml, "tune.xml");
        if (!again) continue;
        EXPECT_EQ(Notes(*again, false), Notes(*doc, false));
        LayOutAsPrinted(*again);
        const auto direct = ExchangedBars(*doc), imported = ExchangedBars(*again);
        ASSERT_EQ(direct.size(), imported.size());
        for (size_t i = 0; i < direct.size(); ++i) {
            // A bar with embellishments or symbols that MusicXML writes
            // out as notes, or not at all, is measured on other notes.
            if (!direct[i].onlyExchanged || direct[i].afterOpening) continue;
            if (direct[i].lineBars != imported[i].lineBars) {
                ++onOtherLines;
                continue;
            }
            const double width = std::max(direct[i].rect.Width(), 1);
            const double difference = std::abs(imported[i].rect.Width() - width);
            EXPECT_LE(difference, width / 3) << "bar " << i << ": " << width << " directly, "
                                             << imported[i].rect.Width();
            ++bars;
            if (difference > width / 4) ++beyondAQuarter;
        }
        ++compared;
    }
    EXPECT_GT(compared, 150);
    // The imports break long lines apart on their own; enough bars stand on
    // lines of the same length in both for the widths to be compared.
    EXPECT_GT(bars, 500) << onOtherLines << " bars stand on lines of other lengths";
    EXPECT_LE(beyondAQuarter, bars / 100) << beyondAQuarter << " of " << bars << " bars";
}

// Saved as ABC and opened again, a tune keeps every note.
TEST_F(CorpusRoundTripTest, AbcKeepsNotes) {
    int compared = 0;
    for (const fs::path& tune : Tunes()) {
        SCOPED_TRACE(tune.string());
        auto doc = Open(tune);
        if (!doc) continue;
        auto again = SaveAndOpen(*doc, SaveType::Abc, "tune.abc");
        if (!again) continue;
        EXPECT_EQ(Notes(*again, true), Notes(*doc, true));
        ++compared;
    }
    EXPECT_GT(compared, 150);
}

// Scores of the corpora whose second export still differs from the first.
constexpr size_t kMostUnstableNative = 0;
constexpr size_t kMostUnstableMusicXml = 0;
constexpr size_t kMostUnstableAbc = 0;

// Every score of the corpora, one file a score: the BWW and BMW tunes, the
// MusicXML files and each tune of the ABC tune book, written to a file of
// its own in folder.
std::vector<fs::path> EveryCorpusScore(const fs::path& folder) {
    std::vector<fs::path> scores;
    const fs::path root(VANTRA_CORPORA_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".bww" || ext == ".bmw" || ext == ".xml" || ext == ".musicxml") scores.push_back(entry.path());
        if (ext != ".abc") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line, tune;
        int index = 0;
        auto flush = [&] {
            if (tune.find("X:") == std::string::npos) return;
            const fs::path path = folder / (entry.path().stem().string() + "-" + std::to_string(++index) + ".abc");
            std::ofstream(path, std::ios::binary) << tune;
            scores.push_back(path);
        };
        while (std::getline(in, line)) {
            if (line.rfind("X:", 0) == 0) {
                flush();
                tune.clear();
            }
            tune += line + "\n";
        }
        flush();
    }
    std::sort(scores.begin(), scores.end());
    return scores;
}

// Exported, opened again and exported once more, a score of the corpora
// gives the same bytes as its first export, in the program's own format,
// in MusicXML and in ABC: what the program writes it reads back whole.
// Every score does so in each of them (six MusicXML suite scores once came
// back with another music size; a piobaireachd's abbreviated movements once
// lost their notes in MusicXML).
// The scores that differ are listed, and their number may only fall. Laid
// out as printed, as the renderer exports them.
TEST_F(CorpusRoundTripTest, ExportsReadBackToTheSameBytes) {
    // Documents start with the program's fonts and sizes, as in the program.
    m_services.defaults = &m_defaults;
    const fs::path tunes = m_folder / "tunes";
    fs::create_directories(tunes);
    const std::vector<fs::path> scores = EveryCorpusScore(tunes);
    struct Format {
        SaveType type;
        const char* ext;
        size_t mostUnstable;
    };
    for (const auto& [type, ext, mostUnstable] :
         {Format{SaveType::Current, ".vt3", kMostUnstableNative}, Format{SaveType::MusicXml, ".xml", kMostUnstableMusicXml},
          Format{SaveType::Abc, ".abc", kMostUnstableAbc}}) {
        int exported = 0;
        std::vector<std::string> unstable;
        for (const fs::path& score : scores) {
            auto doc = Open(score);
            if (!doc || doc->m_staffs.IsEmpty()) continue;
            LayOutAsPrinted(*doc);
            auto again = SaveAndOpen(*doc, type, std::string("first") + ext);
            if (!again) continue;
            ++exported;
            LayOutAsPrinted(*again);
            again->SetSaveType(type);
            const fs::path second = m_folder / (std::string("second") + ext);
            ASSERT_TRUE(again->OnSaveDocument(second)) << again->LastError();
            if (ReadWholeFile(m_folder / (std::string("first") + ext)) != ReadWholeFile(second)) {
                unstable.push_back((score.parent_path().filename() / score.filename()).string());
            }
        }
        std::ostringstream list;
        for (const std::string& name : unstable) list << "\n  " << name;
        EXPECT_GT(exported, 550) << ext;
        EXPECT_LE(unstable.size(), mostUnstable) << ext << ": " << unstable.size() << " of " << exported
                                                 << " change on the second export:" << list.str();
        std::cout << ext << ": " << exported - static_cast<int>(unstable.size()) << " of " << exported
                  << " exports read back to the same bytes\n";
    }
}

// A note as it sounds: its pitch and its alteration (-1, 0 or 1). A note
// without an accidental sounds as its bar's key gives.
std::pair<int, int> Sounding(const CNote& note) {
    int alteration = note.IsNotInKeySignature() ? 0 : 1;
    if (note.GetAccidental() == CNote::kAccidentalSharp) alteration = 1;
    if (note.GetAccidental() == CNote::kAccidentalNatural) alteration = 0;
    if (note.GetAccidental() == CNote::kAccidentalFlat) alteration = -1;
    return {note.m_pitch, alteration};
}

std::vector<std::pair<int, int>> SoundingNotes(const CVantraDoc& doc) {
    std::vector<std::pair<int, int>> notes;
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff()) continue;
        for (const auto& bar : staff->m_bars) {
            for (const auto& n : bar->m_notes) {
                if (!n->IsRest() && !n->IsNonNote()) notes.push_back(Sounding(*n));
            }
        }
    }
    return notes;
}

constexpr std::array<int, 7> kStepSemitones{0, 2, 4, 5, 7, 9, 11};  // C D E F G A B

// A pitch in semitones above the staff's lowest C: a score's pitch (a step
// counted from that C) and its alteration.
int Semitones(int step, int alteration) { return 12 * (step / 7) + kStepSemitones[step % 7] + alteration; }

// A written pitch of MusicXML in semitones above the staff's lowest C (C4),
// and whether the score can hold it in the octave written (C4 to A6).
struct WrittenPitch {
    int semitones = 0;
    bool inRange = false;
};

WrittenPitch Written(pugi::xml_node pitch, bool chanterSharps) {
    const std::string letters = "CDEFGAB";
    const int step = static_cast<int>(letters.find(pitch.child_value("step")[0])) + 7 * (pitch.child("octave").text().as_int() - 4);
    int alteration = pitch.child("alter").text().as_int();
    // Without a key signature a pipe staff's C and F of the chanter's
    // octave are its sharp ones unless the file alters them or marks them.
    const bool marked = pitch.child("alter") || pitch.parent().child("accidental");
    if (chanterSharps && !marked && (step == 7 || step == 10)) alteration = 1;
    const int octaves = step < 0 ? (step - 6) / 7 : step / 7;
    return {Semitones(step - 7 * octaves, alteration) + 12 * octaves, step >= 0 && step <= 20};
}

// The pitch table of the MusicXML suite (every natural, sharp and flat,
// double sharps and double flats) opened and then saved as ABC and opened
// again sounds as written, note for note: a note written beyond the staff
// in the same pitch class, one within it at the same pitch. A score holds
// one sharp or flat a note, so a double sharp or flat comes as the note of
// the same sound (C double sharp as D); before, C double sharp came back as
// C sharp and C double flat as C flat. And the natural C of the chanter's
// octave once went out as a plain "c", which reads as the chanter's sharp
// one.
TEST_F(CorpusRoundTripTest, PitchTableComesBackThroughAbc) {
    const fs::path table = fs::path(VANTRA_CORPORA_DIR) / "musicxml/lilypond-regression/01a-Pitches-Pitches.xml";
    if (!fs::exists(table)) GTEST_SKIP() << "no " << table;
    pugi::xml_document source;
    ASSERT_TRUE(source.load_file(table.c_str()));
    const pugi::xpath_node_set pitches = source.select_nodes("//note/pitch");
    std::set<int> alterations;
    for (pugi::xpath_node pitch : pitches) alterations.insert(pitch.node().child("alter").text().as_int());
    EXPECT_EQ(alterations, (std::set<int>{-2, -1, 0, 1, 2})) << "the table's accidentals";
    EXPECT_EQ(source.select_nodes("//key[fifths='0']").size(), 1u) << "the table's key";
    m_services.defaults = &m_defaults;
    auto doc = Open(table);
    ASSERT_NE(doc, nullptr);
    LayOutAsPrinted(*doc);  // which leaves a natural the key gives without its sign
    const auto imported = SoundingNotes(*doc);
    ASSERT_EQ(imported.size(), pitches.size());
    const std::set<std::pair<int, int>> chanterCs{imported.begin(), imported.end()};
    for (int alteration : {-1, 0, 1}) EXPECT_EQ(chanterCs.count({7, alteration}), 1u) << "C5 " << alteration;
    auto again = SaveAndOpen(*doc, SaveType::Abc, "table.abc");
    ASSERT_NE(again, nullptr);
    const auto back = SoundingNotes(*again);
    ASSERT_EQ(back.size(), imported.size());
    bool chanterSharps = false;  // the table stands on pipe staffs, which show no key
    for (const auto& staff : doc->m_staffs) chanterSharps = chanterSharps || staff->IsPipeStaff();
    for (size_t i = 0; i < imported.size(); ++i) {
        const WrittenPitch written = Written(pitches[i].node(), chanterSharps);
        const pugi::xml_node pitch = pitches[i].node();
        const std::string trace = "note " + std::to_string(i) + " (" + pitch.child_value("step") +
                                  pitch.child_value("octave") + " altered " + pitch.child_value("alter") + ")";
        for (const auto& [name, notes] : {std::pair{"opened", &imported}, std::pair{"through ABC", &back}}) {
            const int heard = Semitones((*notes)[i].first, (*notes)[i].second);
            EXPECT_EQ((heard - written.semitones) % 12, 0) << trace << " " << name << ": " << heard;
            if (written.inRange) {
                EXPECT_EQ(heard, written.semitones) << trace << " " << name;
            }
        }
    }
}

// Each line of a staff as the bars and widths MusicXML carries: the bars
// of every music staff, the staff's empty opening bar (written within the
// first measure) counted in the bar after it, as offsets from the line's
// start at the paper's scale.
std::vector<std::vector<int>> LineEdges(const CVantraDoc& doc) {
    std::vector<std::vector<int>> lines;
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff() || staff->m_bars.IsEmpty()) continue;
        const CBar* first = staff->GetFirstBar();
        const bool opening = staff->m_bars.GetCount() > 1 && first->HasNoNotes();
        std::vector<int> edges;
        for (const auto& bar : staff->m_bars) {
            if (bar.get() == first && opening) continue;
            edges.push_back(bar->m_rect.right - first->m_rect.left);
        }
        lines.push_back(edges);
    }
    return lines;
}

// Laid out as printed, exported as MusicXML and read back, every tune keeps
// its lines: as many staffs, the same bars on each, and each bar line where
// it stood, to a unit or two of 0.1 mm.
TEST_F(CorpusRoundTripTest, MusicXmlKeepsLinesAndBarWidths) {
    m_services.defaults = &m_defaults;
    // An exercise book whose lines open with a bar of symbols alone (a
    // start repeat and marks MusicXML has no form for): that bar is written
    // as a measure of its own and comes back inside the next one.
    const std::set<std::string> exceptions{"March_for_a_Beginner.bww"};
    int compared = 0, lines = 0, bars = 0;
    for (const fs::path& tune : Tunes()) {
        SCOPED_TRACE(tune.string());
        if (exceptions.count(tune.filename().string()) != 0) continue;
        auto doc = Open(tune);
        if (!doc) continue;
        LayOutAsPrinted(*doc);
        auto again = SaveAndOpen(*doc, SaveType::MusicXml, "tune.xml");
        if (!again) continue;
        LayOutAsPrinted(*again);
        const auto direct = LineEdges(*doc), imported = LineEdges(*again);
        EXPECT_EQ(imported.size(), direct.size()) << "staffs";
        for (size_t i = 0; i < direct.size() && i < imported.size(); ++i) {
            EXPECT_EQ(imported[i].size(), direct[i].size()) << "bars on staff " << i;
            if (imported[i].size() != direct[i].size()) continue;
            for (size_t b = 0; b < direct[i].size(); ++b) {
                EXPECT_NEAR(imported[i][b], direct[i][b], 2) << "staff " << i << ", bar " << b;
            }
            ++lines;
            bars += static_cast<int>(direct[i].size());
        }
        ++compared;
    }
    EXPECT_GT(compared, 150);
    std::cout << compared << " tunes, " << lines << " staffs, " << bars << " bars kept\n";
}

// What an edit counts between layouts is what the layout counts: every bar
// of every tune, triplets and hidden rests included.
TEST_F(CorpusRoundTripTest, EditsCountBarsAsTheLayoutDoes) {
    int bars = 0;
    int tuplets = 0;
    for (const fs::path& tune : Tunes()) {
        SCOPED_TRACE(tune.string());
        auto doc = Open(tune);
        if (!doc) continue;
        LayOut(*doc);
        for (const auto& staff : doc->m_staffs) {
            for (const auto& bar : staff->m_bars) {
                EXPECT_EQ(BarNoteLayout::FilledTicks(*bar), bar->m_filledTicks) << "bar " << bar->GetBarNumber();
                ++bars;
                for (const auto& note : bar->m_notes) tuplets += note->IsTuplet() ? 1 : 0;
            }
        }
    }
    EXPECT_GT(bars, 2000);
    EXPECT_GT(tuplets, 50) << "the corpus has triplets to count";
}

}  // namespace
}  // namespace vantra
