// The bars a piper plays, worked out from the score (repeats, first and
// second endings over whole bars or inside one bar, the end repeat after
// the second ending as bagpipe music writes it), against every reader of
// the score: the program's playback, vantra3-render's wave file and
// abc2midi's MIDI of the ABC export, on every corpus tune with endings and
// on tunes typed with the guide's keys.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QTest>
#include <QWindow>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/tests/AppTestSupport.h"
#include "formats/abc/AbcDocumentBuilder.h"
#include "formats/abc/AbcWriter.h"
#include "formats/abc/tests/AbcTestScore.h"
#include "formats/musicxml/MusicXmlExportOptions.h"
#include "formats/musicxml/MusicXmlExporter.h"
#include "formats/common/ForeignFormatDispatcher.h"
#include "platform/qt/tests/EventWaits.h"
#include "view/ui/ScoreViewWidget.h"
#include "playback/PlayScore.h"
#include "playback/WavReader.h"
#include "score/layout/BarTiming.h"
#include "playback/ScoreScanner.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/PlayingOrder.h"
#include "score/model/RepeatStructure.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;

// The notes the program's playback scans, in order, as the score's own notes.
std::vector<const CNote*> ScannedNotes(const CVantraDoc& doc) {
    std::vector<const CStaff*> staffs;
    for (const auto& staff : doc.m_staffs) staffs.push_back(staff.get());
    PlayScore copy(staffs, nullptr);
    // Timed as playback times every bar first (line ends, endings running on).
    for (auto& staff : copy.Staffs()) BarTiming::TimeStaff(*staff, {});
    ScoreScanner scanner(copy.Staffs(), copy.NumberBars(), [](const std::string&) {});
    std::vector<const CNote*> notes;
    for (long steps = 0; steps < 1000000 && !scanner.Ended(); ++steps) {
        const CNote* note = scanner.ScanNext(false);
        if (note == nullptr) continue;
        const CStaff* staff = note->GetBar() ? note->GetBar()->GetStaff() : nullptr;
        if (staff && staff->ContinuesPartGroup()) continue;  // the drums follow the pipes
        notes.push_back(copy.SourceOf(note));
    }
    return notes;
}

// Where two note sequences part: the index and the bars of the notes there.
std::string Parting(const std::vector<const CNote*>& got, const std::vector<const CNote*>& want) {
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    if (i == got.size() && i == want.size()) return {};
    auto where = [](const std::vector<const CNote*>& notes, size_t at) {
        if (at >= notes.size()) return std::string("the end");
        const CBar* bar = notes[at]->GetBar();
        return "bar " + std::to_string(bar ? bar->GetBarNumber() : -1) + " pitch " + std::to_string(notes[at]->m_pitch);
    };
    return std::to_string(got.size()) + " notes for " + std::to_string(want.size()) + ", parting at " +
           std::to_string(i) + ": " + where(got, i) + " for " + where(want, i);
}

// The length of a wave file up to the end of its sound.
double WavSeconds(const fs::path& path) {
    const std::optional<WavData> wav = ReadWavFile(path);
    if (!wav || wav->format.avgBytesPerSec == 0) return -1;
    std::size_t end = wav->data.size();
    while (end > 0 && wav->data[end - 1] == 0) --end;
    return static_cast<double>(end) / wav->format.avgBytesPerSec;
}

// The time of a standard MIDI file's last event, its tempo changes followed.
double MidiSeconds(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u = [&](size_t at, int n) {
        unsigned long v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | static_cast<unsigned char>(b.at(at + i));
        return v;
    };
    if (b.size() < 14 || b.compare(0, 4, "MThd") != 0) return -1;
    const unsigned long division = u(12, 2);
    std::map<unsigned long, unsigned long> tempos{{0, 500000}};  // tick -> microseconds a quarter
    std::vector<unsigned long> ends;
    for (size_t at = 8 + u(4, 4); at + 8 <= b.size(); at += 8 + u(at + 4, 4)) {
        if (b.compare(at, 4, "MTrk") != 0) continue;
        const size_t stop = at + 8 + u(at + 4, 4);
        unsigned long tick = 0, last = 0;
        unsigned char status = 0;
        for (size_t i = at + 8; i < stop;) {
            unsigned long delta = 0;
            do delta = delta << 7 | (b[i] & 0x7F); while (b[i++] & 0x80);
            tick += delta;
            unsigned char c = static_cast<unsigned char>(b[i]);
            if (c & 0x80) {
                status = c;
                ++i;
            }
            if (status == 0xFF) {
                const unsigned char type = static_cast<unsigned char>(b[i++]);
                unsigned long length = 0;
                do length = length << 7 | (b[i] & 0x7F); while (b[i++] & 0x80);
                if (type == 0x51) tempos[tick] = u(i, 3);
                i += length;
                if (type != 0x2F) last = tick;
                status = 0;
            } else if (status == 0xF0 || status == 0xF7) {
                unsigned long length = 0;
                do length = length << 7 | (b[i] & 0x7F); while (b[i++] & 0x80);
                i += length;
            } else {
                i += (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                last = tick;
            }
        }
        ends.push_back(last);
    }
    if (ends.empty()) return -1;
    const unsigned long end = *std::max_element(ends.begin(), ends.end());
    double seconds = 0;
    for (auto it = tempos.begin(); it != tempos.end() && it->first < end; ++it) {
        const auto next = std::next(it);
        const unsigned long to = next == tempos.end() ? end : std::min(end, next->first);
        seconds += static_cast<double>(to - it->first) * it->second / 1e6 / division;
    }
    return seconds;
}

bool HasTool(const char* name) {
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

// abc2midi's MIDI of an ABC file: its length, every tune's file in turn
// (abc2midi writes one a tune), or -1 when abc2midi refused it; what it
// said (a pickup in a repeat draws a warning about its length).
double Abc2midiSeconds(const fs::path& abc, std::string& said) {
    const fs::path folder = abc.parent_path() / (abc.stem().string() + ".abc2midi");
    fs::remove_all(folder);
    fs::create_directories(folder);
    testing::CopyAsOwnFile(abc, folder / "tune.abc");
    const int status = std::system(("cd '" + folder.string() + "' && abc2midi tune.abc > abc2midi.log 2>&1").c_str());
    std::ifstream in(folder / "abc2midi.log");
    said.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (status != 0 || said.find("Error") != std::string::npos) return -1;
    double seconds = -1;
    for (int tune = 1; fs::exists(folder / ("tune" + std::to_string(tune) + ".mid")); ++tune) {
        seconds = std::max(seconds, 0.0) + MidiSeconds(folder / ("tune" + std::to_string(tune) + ".mid"));
    }
    return seconds;
}

// The bar lines of the score's music bars, in order.
std::vector<int> BarLines(const CVantraDoc& doc) {
    std::vector<int> lines;
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff()) continue;
        for (const auto& bar : staff->m_bars) lines.push_back(bar->GetBarLineType());
    }
    return lines;
}

// MuseScore's MIDI of a MusicXML file: its length, or -1 when it made
// none. Only `make conformance` asks for it (VANTRA_CONFORMANCE set), with
// MuseScore 3 installed; ordinary test runs leave it out.
bool MuseScoreWanted() { return std::getenv("VANTRA_CONFORMANCE") != nullptr && HasTool("mscore3"); }

// How long MuseScore plays a MusicXML export in the oracle's order: it
// gives a measure without notes a 64th's time, never none, so each bar
// without notes that the order passes before its last note adds one; but
// an empty bar that opens a line, which the export writes as the line's
// opening bar line.
double MuseScoreExpected(const PlayingOrder& order) {
    double seconds = order.Seconds();
    if (order.stretches.empty()) return seconds;
    const auto last = std::find(order.walk.rbegin(), order.walk.rend(), order.stretches.back().bar);
    for (auto bar = order.walk.begin(); bar != last.base(); ++bar) {
        const CStaff* line = (*bar)->GetStaff();
        const bool opensLine = line != nullptr && line->GetFirstBar() == *bar;
        if ((*bar)->m_notes.IsEmpty() && !opensLine) seconds += PlayingOrder::TickSeconds(**bar);
    }
    return seconds;
}

double MuseScoreSeconds(const fs::path& xml) {
    const fs::path midi = xml.parent_path() / (xml.stem().string() + ".mscore.mid");
    fs::remove(midi);
    const std::string command = "QT_QPA_PLATFORM=offscreen timeout 120 mscore3 -o '" + midi.string() + "' '" +
                                xml.string() + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return -1;
    return MidiSeconds(midi);
}

class PlayingOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterScoreClasses();
        m_services.foreignFormats = &m_formats;
    }

    std::unique_ptr<CVantraDoc> Open(const fs::path& path) {
        auto doc = std::make_unique<CVantraDoc>(m_services);
        if (!doc->OnOpenDocument(path)) return nullptr;
        return doc;
    }

    // Calls visit(tune, score, order) for every corpus tune with endings
    // and no jumps (D.S., D.C., "bis", part variations), which the oracle
    // leaves to the playback's own tests; how many there were.
    template <typename Visit>
    int ForEachTuneWithEndings(Visit visit) {
        int count = 0;
        for (const fs::path& tune : testing::CorpusBwwTunes()) {
            auto doc = Open(tune);
            if (!doc) continue;
            const PlayingOrder order = PlayingOrder::Of(doc->m_staffs);
            if (!order.hasEndings || order.hasJumps) continue;
            ++count;
            visit(tune, *doc, order);
        }
        return count;
    }

    // Every corpus tune with endings copied to folder (numbered: names
    // repeat between the corpus's folders) and written by vantra3-render
    // to type ext beside its copy: the tune, its copy, the oracle's seconds.
    std::vector<std::tuple<fs::path, fs::path, double>> RenderEveryTuneWithEndings(const fs::path& folder,
                                                                                const std::string& ext) {
        std::vector<std::tuple<fs::path, fs::path, double>> chosen;
        std::string inputs;
        ForEachTuneWithEndings([&](const fs::path& tune, const CVantraDoc&, const PlayingOrder& order) {
            const fs::path copy = folder / (std::to_string(chosen.size() + 100) + ".bww");
            testing::CopyAsOwnFile(tune, copy);
            chosen.emplace_back(tune, copy, order.Seconds());
            inputs += " '" + copy.string() + "'";
        });
        const std::string command = std::string("'") + VANTRA_RENDER_BIN + "' --to " + ext + " --out-dir '" +
                                    folder.string() + "'" + inputs + " > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
        return chosen;
    }

    ForeignFormatDispatcher m_formats{{40, 30, 35, 40, 45, 50, 55, 60, 80, 100}};
    DocumentServices m_services;
};

TEST_F(PlayingOrderTest, EveryCorpusTuneWithEndingsIsPlayedInThePipersOrder) {
    if (testing::CorpusBwwTunes().empty()) GTEST_SKIP() << "no corpus";
    std::string offenders;
    const int withEndings = ForEachTuneWithEndings([&](const fs::path& tune, const CVantraDoc& doc, const PlayingOrder& order) {
        const std::string parting = Parting(ScannedNotes(doc), order.Notes());
        if (!parting.empty()) offenders += fs::relative(tune, VANTRA_CORPORA_DIR).string() + ": " + parting + "\n";
    });
    EXPECT_EQ(offenders, "");
    EXPECT_GT(withEndings, 40);
}

// Corpus tunes whose endings name parts ("2 of 2" over the end of part 1,
// written '22 in bagpipe files): each lent second ending is played by its
// own part both times and once more by each part it names whose first
// ending gives way to it; that first ending only once; the playback the
// same. (Two copies of one march in the corpus.)
TEST_F(PlayingOrderTest, EveryCorpusTuneWithEndingsForOtherPartsPlaysThemForThoseParts) {
    if (testing::CorpusBwwTunes().empty()) GTEST_SKIP() << "no corpus";
    int lentEndings = 0;
    std::string offenders;
    for (const fs::path& tune : testing::CorpusBwwTunes()) {
        auto doc = Open(tune);
        if (!doc) continue;
        const RepeatStructure structure = RepeatStructure::Of(doc->m_staffs);
        const PlayingOrder order = PlayingOrder::Of(structure);
        const std::vector<const CNote*> played = order.Notes();
        const auto times = [&](std::size_t note) {
            return std::count(played.begin(), played.end(), structure.Notes()[note].note);
        };
        const std::string name = fs::relative(tune, VANTRA_CORPORA_DIR).string() + ": ";
        for (const RepeatStructure::Ending& first : structure.Endings()) {
            const RepeatStructure::Ending* lent = structure.LentInPlaceOf(first);
            if (lent == nullptr) continue;
            ++lentEndings;
            if (order.hasJumps || times(lent->opening) != 3 || times(first.opening) != 1) {
                offenders += name + "the lent ending played " + std::to_string(times(lent->opening)) +
                             " times, the first ending " + std::to_string(times(first.opening)) + "\n";
            }
        }
        if (std::any_of(structure.Endings().begin(), structure.Endings().end(),
                        [](const RepeatStructure::Ending& e) { return e.lent; })) {
            const std::string parting = Parting(ScannedNotes(*doc), played);
            if (!parting.empty()) offenders += name + parting + "\n";
        }
    }
    EXPECT_EQ(offenders, "");
    EXPECT_GE(lentEndings, 4);  // "2 of 2" and "2 of 4" in each copy
}

#ifdef VANTRA_RENDER_BIN
// Every corpus tune with endings, played into a wave file by vantra3-render
// (which the program's Create Wave File matches byte for byte), lasts as
// long as the oracle's order.
TEST_F(PlayingOrderTest, EveryCorpusTuneWithEndingsLastsThePipersOrderInTheRenderersWaveFile) {
    if (testing::CorpusBwwTunes().empty()) GTEST_SKIP() << "no corpus";
    testing::TestFolder folder;
    const auto chosen = RenderEveryTuneWithEndings(folder.Path(), "wav");
    ASSERT_GT(chosen.size(), 40u);
    std::string offenders;
    for (const auto& [tune, copy, seconds] : chosen) {
        const double wav = WavSeconds(copy.parent_path() / (copy.stem().string() + ".wav"));
        if (std::abs(wav - seconds) > 0.3) {
            offenders += fs::relative(tune, VANTRA_CORPORA_DIR).string() + ": " + std::to_string(wav) + " s for " +
                         std::to_string(seconds) + " s\n";
        }
    }
    EXPECT_EQ(offenders, "");
}
#endif

// The corpus tunes with endings exported by vantra3-render (the program's
// Export) and played by another program: how many last otherwise than the
// oracle's order, by more than 0.3 s, and which.
class CorpusReadersConformance : public PlayingOrderTest {
protected:
    template <typename Seconds>
    std::pair<size_t, std::string> Apart(const std::string& ext, Seconds secondsOf) {
        testing::TestFolder folder;
        const auto chosen = RenderEveryTuneWithEndings(folder.Path(), ext);
        EXPECT_GT(chosen.size(), 40u);
        std::pair<size_t, std::string> apart;
        for (const auto& [tune, copy, seconds] : chosen) {
            const double played = secondsOf(copy.parent_path() / (copy.stem().string() + "." + ext));
            if (std::abs(played - seconds) > 0.3) {
                ++apart.first;
                apart.second += fs::relative(tune, VANTRA_CORPORA_DIR).string() + ": " + std::to_string(played) +
                                " s for " + std::to_string(seconds) + " s\n";
            }
        }
        return apart;
    }
};

// abc2midi: endings that open or close inside a bagpipe bar go out with
// the standard signs it follows. Still apart, 1 of the 47 (29 before
// endings inside a bar, endings running on over a line's end, parts
// repeated back to a final bar line and end repeats closing a second
// ending went out in standard form; 5 before first endings of one bar
// with bars after them that both passes play went out with a "||" ending
// them, or those bars written once more for other programs, and before
// dotted pairs with a fermata kept their lengths): March for a Beginner,
// a piobaireachd whose movements sound through invisible notes abc2midi
// never hears (the bars it hears are shorter) and whose fermatas abc2midi
// holds twice their value. Counted, so that none more join.
TEST_F(CorpusReadersConformance, EveryTuneWithEndingsLastsThePipersOrderInAbc2midisMidiOfTheAbcExport) {
    if (testing::CorpusBwwTunes().empty()) GTEST_SKIP() << "no corpus";
    if (!HasTool("abc2midi")) GTEST_SKIP() << "abc2midi is not installed";
    const auto [apart, offenders] = Apart("abc", [](const fs::path& abc) {
        std::string said;
        return Abc2midiSeconds(abc, said);
    });
    EXPECT_LE(apart, 1u) << offenders;
}

// Every corpus tune with endings, exported to ABC and read back, plays its
// melody notes in the same order, its bar lines as they were: what the
// export writes for other programs alone (repeat signs moved, bars copied
// into an ending) gives the program its own score back. (An ending that a
// bagpipe file opens on the first gracenote of an embellishment comes back
// on its melody note, which may move a gracenote before it into the other
// ending: The Garb of old Gaul.)
TEST_F(CorpusReadersConformance, EveryTuneWithEndingsReadBackFromItsAbcExportIsPlayedInTheSameOrder) {
    if (testing::CorpusBwwTunes().empty()) GTEST_SKIP() << "no corpus";
    testing::TestFolder folder;
    const auto chosen = RenderEveryTuneWithEndings(folder.Path(), "abc");
    ASSERT_GT(chosen.size(), 40u);
    const auto heard = [](const CVantraDoc& doc) {
        std::vector<int> pitches;
        for (const CNote* note : PlayingOrder::Of(doc.m_staffs).Notes()) {
            if (!note->IsGraceNote()) pitches.push_back(note->m_pitch);
        }
        return pitches;
    };
    std::string offenders;
    for (const auto& [tune, copy, seconds] : chosen) {
        auto source = Open(copy);
        auto read = Open(copy.parent_path() / (copy.stem().string() + ".abc"));
        if (!source || !read) {
            offenders += fs::relative(tune, VANTRA_CORPORA_DIR).string() + ": not read back\n";
        } else if (heard(*read) != heard(*source)) {
            offenders += fs::relative(tune, VANTRA_CORPORA_DIR).string() + ": " +
                         std::to_string(heard(*read).size()) + " notes played for " +
                         std::to_string(heard(*source).size()) + "\n";
        } else if (BarLines(*read) != BarLines(*source)) {
            offenders += fs::relative(tune, VANTRA_CORPORA_DIR).string() + ": bar lines\n";
        }
    }
    EXPECT_EQ(offenders, "");
}

// MuseScore (only under `make conformance`): none apart. 1 before a first
// ending that no repeat leads to went out as an ending, which MuseScore
// plays nowhere (a tune of one bar, its only note). 2 before first and
// second endings each marked
// inside a bar they fill kept the end repeat after the second, so that
// MuseScore never played the second ending nor the bars before it again
// (March for a Beginner, a piobaireachd: 365.5 s for 386.4 s). 7 before a bar
// without notes went out as the shortest measure and a later tune of a set
// with its own tempo; 11 before a first ending went on over the end of its
// line as a piper plays it; 15 before a part repeated without a start
// repeat got one for other programs and the end repeat after a second
// ending moved to a first ending on the line before; 25 before a bar whose
// endings open or close inside it went out as a measure for each stretch
// between them; 26 before a second ending's closing end repeat went out
// as a plain bar line. Counted, so that none more join.
TEST_F(CorpusReadersConformance, EveryTuneWithEndingsLastsThePipersOrderInMuseScoresMidiOfTheMusicXmlExport) {
    if (testing::CorpusBwwTunes().empty()) GTEST_SKIP() << "no corpus";
    if (!MuseScoreWanted()) GTEST_SKIP() << "MuseScore is heard only under make conformance";
    const auto [apart, offenders] = Apart("xml", MuseScoreSeconds);
    EXPECT_EQ(apart, 0u) << offenders;
}

// Every corpus tune converted to MusicXML by vantra3-render (the program's
// Export) and read back has the tune's bars, on every line where the lines
// come back as they were: an empty bar that opens a line (holding only the
// clef and key, as bagpipe files often have it) comes back with it. The
// lines are those the renderer set and exported (a line too wide for the
// paper shares its part's bars with the part's other lines), as its native
// file of the tune keeps them. (Lines the import sets otherwise are the
// layout's matter, not the bars'.)
class MusicXmlReadBack : public PlayingOrderTest {};

TEST_F(MusicXmlReadBack, EveryCorpusTuneReadBackFromMusicXmlHasItsBarsOnEveryLine) {
    const std::vector<fs::path> tunes = testing::CorpusBwwTunes();
    if (tunes.empty()) GTEST_SKIP() << "no corpus";
    testing::TestFolder folder;
    std::string inputs;
    std::vector<std::pair<fs::path, fs::path>> copies;
    for (const fs::path& tune : tunes) {
        const fs::path copy = folder.Path() / (std::to_string(copies.size() + 100) + ".bww");
        testing::CopyAsOwnFile(tune, copy);
        copies.emplace_back(tune, copy);
        inputs += " '" + copy.string() + "'";
    }
    // The MusicXML export, and the native file of the same layout: a line
    // too wide for the paper has its part's bars shared among the part's
    // lines there, so the lines exported are the ones the renderer set, not
    // always the file's.
    for (const char* to : {"xml", "vt3"}) {
        const std::string command = std::string("'") + VANTRA_RENDER_BIN + "' --to " + to + " --out-dir '" +
                                    folder.Path().string() + "'" + inputs + " > /dev/null 2>&1";
        std::system(command.c_str());
    }
    const auto barsPerLine = [](const CVantraDoc& doc) {
        std::vector<size_t> bars;
        for (const auto& staff : doc.m_staffs) {
            if (!staff->IsTitleStaff()) bars.push_back(staff->m_bars.GetCount());
        }
        return bars;
    };
    int compared = 0;
    std::string offenders;
    for (const auto& [tune, copy] : copies) {
        auto source = Open(copy);
        auto laidOut = Open(copy.parent_path() / (copy.stem().string() + ".vt3"));
        auto read = Open(copy.parent_path() / (copy.stem().string() + ".xml"));
        if (!source || !laidOut || !read) continue;
        ++compared;
        const std::vector<size_t> got = barsPerLine(*read), want = barsPerLine(*laidOut);
        const auto total = [](const std::vector<size_t>& bars) { return std::accumulate(bars.begin(), bars.end(), size_t{0}); };
        if ((got.size() == want.size() && got != want) || total(got) != total(barsPerLine(*source))) {
            offenders += fs::relative(tune, VANTRA_CORPORA_DIR).string() + ": " + ::testing::PrintToString(got) +
                         " for " + ::testing::PrintToString(want) + "\n";
        }
    }
    EXPECT_GT(compared, 150);
    EXPECT_EQ(offenders, "");
}

// ---------------------------------------------------------------- a band

class BandOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.engine = &m_engine;
        ASSERT_TRUE(h.Start({}));
    }

    // File > Create Wave File of the open score, from its start.
    std::optional<WavData> Record(const std::string& name) {
        const fs::path path = h.folder / name;
        fs::remove(path);
        h.dialogs.saveAnswers.push_back({path.string(), 0});
        if (!h.App().ExecuteCommand(appcmd::kRecordWave) || !h.App().ExecuteCommand(appcmd::kStop)) return {};
        return ReadWavFile(path);
    }

    testing::SteppedEngine m_engine;  // outlives the application that uses it
    testing::AppHarness h;
};

// Every corpus tune with endings, recorded as it is and again with drum
// staffs put under the pipes by Insert > Drum Staffs under the Pipes, the
// drum staffs still empty: the band's recording is the pipes' own, sample
// for sample, and lasts the oracle's time (music was skipped at endings
// inside a bar).
TEST_F(BandOrderTest, EveryCorpusTuneWithEndingsPlaysWithEmptyDrumStaffsAsThePipesAlone) {
    const std::vector<fs::path> tunes = testing::CorpusBwwTunes();
    if (tunes.empty()) GTEST_SKIP() << "no corpus";
    int checked = 0;
    std::string offenders;
    for (const fs::path& tune : tunes) {
        AppDocument* doc = h.App().OpenDocumentFile(tune.string());
        if (doc == nullptr) continue;
        ScoreViewWidget* view = h.App().Frame()->Documents()->ActiveFrame()->ScoreView();
        const CVantraDoc& score = view->View().GetDocument();
        const PlayingOrder order = PlayingOrder::Of(score.m_staffs);
        if (order.hasEndings && !order.hasJumps) {
            ++checked;
            const std::string name = fs::relative(tune, VANTRA_CORPORA_DIR).string() + ": ";
            const std::optional<WavData> pipes = Record("Pipes.wav");
            h.App().ExecuteCommand(appcmd::kInsertDrumStaffs);
            const std::optional<WavData> band = Record("Band.wav");
            if (!pipes || !band) {
                offenders += name + "not recorded\n";
            } else if (band->data != pipes->data) {
                offenders += name + "the band lasts " + std::to_string(band->data.size() / double(band->format.avgBytesPerSec)) +
                             " s, the pipes " + std::to_string(pipes->data.size() / double(pipes->format.avgBytesPerSec)) + " s\n";
            }
        }
        h.App().CloseDocument(doc);
    }
    EXPECT_GT(checked, 40);
    EXPECT_EQ(offenders, "");
}

// Every corpus tune with endings, with empty drum staffs put under the
// pipes by the command and exported to MusicXML, played by MuseScore (only
// under `make conformance`): the drum part goes out measure for measure
// with the pipes, so MuseScore plays the band as long as the oracle's
// order. Still apart, 14 of 47 (14 before an empty drum bar under the
// pipes' end repeat after a part's final bar line kept the repeat; 15
// before endings each marked inside a bar they fill got the end repeat
// after the first ending; 36 before the drum part's empty bars took
// the time of the pipes' bars beside them and its opening bar and moved
// repeats followed the pipes'), not yet gone through one by one; among
// them the two copies of Crossing the Rhine, whose second endings lent to
// parts 2 and 4 a band score does not yet write again for other programs
// (every part would need the same measures), so MuseScore passes over
// them. Counted, so that none more join.
TEST_F(BandOrderTest, EveryCorpusTuneWithEndingsAndEmptyDrumStaffsLastsThePipersOrderInMuseScore) {
    if (testing::CorpusBwwTunes().empty()) GTEST_SKIP() << "no corpus";
    if (!MuseScoreWanted()) GTEST_SKIP() << "MuseScore is heard only under make conformance";
    int checked = 0;
    size_t apart = 0;
    std::string offenders;
    for (const fs::path& tune : testing::CorpusBwwTunes()) {
        AppDocument* doc = h.App().OpenDocumentFile(tune.string());
        if (doc == nullptr) continue;
        const CVantraDoc& score = h.App().Frame()->Documents()->ActiveFrame()->ScoreView()->View().GetDocument();
        const PlayingOrder order = PlayingOrder::Of(score.m_staffs);
        if (order.hasEndings && !order.hasJumps) {
            h.App().ExecuteCommand(appcmd::kInsertDrumStaffs);
            const fs::path xml = h.folder / ("Band" + std::to_string(checked++) + ".xml");
            h.dialogs.saveAnswers.push_back({xml.string(), 4});
            h.App().ExecuteCommand(appcmd::kExport);
            testing::Settle();
            const double played = MuseScoreSeconds(xml);
            if (std::abs(played - order.Seconds()) > 0.3) {
                ++apart;
                offenders += fs::relative(tune, VANTRA_CORPORA_DIR).string() + ": " + std::to_string(played) +
                             " s for " + std::to_string(order.Seconds()) + " s\n";
            }
        }
        h.App().CloseDocument(doc);
    }
    EXPECT_GT(checked, 40);
    EXPECT_LE(apart, 14u) << offenders;
}

// ---------------------------------------------------------------- typed with the guide's keys

// An arrangement typed as the guide says: the keys pressed in the window
// ("InsertStaff" is a new line at the end, Insert Staff from a right click
// under the last staff, its sheet taken as it stands), in a tune of the
// given time.
struct Arrangement {
    const char* name;
    const char* time;
    const char* keys;
    double seconds;  // how long a piper plays it at the staff's tempo
    int pickups;     // bars typed as pickups (a quaver before Tab)
};

// Bars of quarter notes in 4/4; a bar put after the current one (Insert >
// Direct Bar, Alt+I R) and filled.
#define BAR4 " A B C D "
#define BAR4E " E F E C "
#define NEW " Alt+I>R "

const Arrangement kArrangements[] = {
    // The guide's recipe: a start repeat before the pickup, three bars,
    // a first ending and a second ending with the end repeat after it,
    // then part 2 on its own line, a pickup and eight bars.
    {"recipe", "4/4",
     "Home Ctrl+B 7 Ctrl+8 E Tab Ctrl+4" BAR4 BAR4E BAR4 NEW "Ctrl+B Shift+! " BAR4E NEW "Ctrl+B Shift+@ " BAR4
     "Ctrl+B 6 InsertStaff Ctrl+8 E Tab Ctrl+4" BAR4 BAR4E BAR4 NEW BAR4E NEW BAR4 NEW BAR4E NEW BAR4 NEW BAR4E,
     // Twice the pickup (a quaver), three bars and an ending, then the
     // pickup and eight bars, 3 s a bar at 80.
     2 * (0.375 + 4 * 3) + 0.375 + 8 * 3, 2},
    // The same with the tune's end marked by Ctrl+B 3.
    {"recipe_with_final_bar", "4/4",
     "Home Ctrl+B 7 Ctrl+8 E Tab Ctrl+4" BAR4 BAR4E BAR4 NEW "Ctrl+B Shift+! " BAR4E NEW "Ctrl+B Shift+@ " BAR4
     "Ctrl+B 6 InsertStaff Ctrl+8 E Tab Ctrl+4" BAR4 BAR4E BAR4 NEW BAR4E NEW BAR4 NEW BAR4E NEW BAR4 NEW BAR4E
     "Ctrl+B 3",
     2 * (0.375 + 4 * 3) + 0.375 + 8 * 3, 2},
    // Endings in the middle of a line: start repeat, a bar, the endings of
    // one bar each, the end repeat after the second, two bars more.
    {"endings_mid_line", "4/4",
     "Home Ctrl+B 7 Ctrl+4" BAR4 "Ctrl+B Shift+! " BAR4E NEW "Ctrl+B Shift+@ " BAR4 "Ctrl+B 6" NEW BAR4E NEW BAR4
     "Ctrl+B 3",
     2 * (3 + 3) + 2 * 3, 0},
    // An end repeat after the endings and no start repeat, after a part
    // that ends with a plain bar line: the repeat goes back to the start.
    {"end_repeat_without_start", "4/4",
     "Ctrl+4" BAR4 BAR4E BAR4 BAR4E "InsertStaff" BAR4 BAR4E NEW "Ctrl+B Shift+! " BAR4 NEW "Ctrl+B Shift+@ " BAR4E
     "Ctrl+B 6",
     2 * (4 * 3 + 2 * 3 + 3), 0},
    // A first part repeated whole, and a second part with its own repeat
    // and endings.
    {"second_part_own_repeat", "4/4",
     "Home Ctrl+B 7 Ctrl+4" BAR4 BAR4E BAR4 BAR4E "Ctrl+B 6 InsertStaff Home Ctrl+B 7" BAR4 BAR4E BAR4 NEW
     "Ctrl+B Shift+! " BAR4E NEW "Ctrl+B Shift+@ " BAR4 "Ctrl+B 6",
     2 * 4 * 3 + 2 * 4 * 3, 0},
    // A march as a new user types it by the guide, in 2/4: part 1 (a start
    // repeat, a pickup, eight bars and the end repeat) over three lines,
    // each new line from Insert > Staff with its last bar left empty; part
    // 2 on a new line, its start repeat after part 1's end repeat and the
    // empty bar after it, a pickup, four bars, a first ending with an empty
    // bar after it, and the second ending opening a new line whose other
    // bars stay empty: 53 crotchets at 80.
    {"march_typed", "2/4",
     "Home Ctrl+B 7 E Tab Ctrl+4 A B C D InsertStaff E F A B C D InsertStaff E F A B C D Ctrl+B 6 "
     "InsertStaff Home Ctrl+B 7 Ctrl+6 E Tab Ctrl+4 A B C D InsertStaff A B C D Ctrl+B Shift+! E F "
     "InsertStaff Ctrl+B Shift+@ A B Ctrl+B 6",
     0.75 * 53, 2},
    // Three parts on new lines, the second's endings in the middle of its
    // last line with an empty bar after their end repeat, the third with a
    // start repeat of its own.
    {"three_parts", "2/4",
     "Home Ctrl+B 7 E Tab Ctrl+4 A B C D E F InsertStaff A B C D E F A B Ctrl+B 6 "
     "InsertStaff Home Ctrl+B 7 Ctrl+6 E Tab Ctrl+4 A B C D E F InsertStaff A B Ctrl+B Shift+! C D "
     "Ctrl+B Shift+@ E F Ctrl+B 6 InsertStaff Home Ctrl+B 7 Ctrl+6 E Tab Ctrl+4 A B C D Ctrl+B 6",
     2 * (0.1875 + 7 * 1.5) + 2 * (0.1875 + 4 * 1.5) + 2 * 1.5 + 2 * (0.1875 + 2 * 1.5), 3},
    // The first ending ends its line, the second opens a new one whose
    // other bars stay empty, and a third part with an end repeat alone goes
    // back to the bars after the second ending.
    {"first_ending_ends_line", "2/4",
     "Home Ctrl+B 7 E Tab Ctrl+4 A B C D E F InsertStaff A B C D E F A B Ctrl+B 6 "
     "InsertStaff Home Ctrl+B 7 Ctrl+6 E Tab Ctrl+4 A B C D E F InsertStaff A B C D E F Ctrl+B Shift+! A B "
     "InsertStaff Ctrl+B Shift+@ C D Ctrl+B 6 InsertStaff A B C D E F A B Ctrl+B 6",
     2 * (0.1875 + 7 * 1.5) + 2 * (0.1875 + 6 * 1.5) + 2 * 1.5 + 2 * 4 * 1.5, 2},
    // The march, in 4/4: a start repeat before the pickup, two
    // bars, first and second endings of two bars each, typed as the guide
    // says (the ending key before an ending's first bar, the bars typed on
    // after it carrying it), the end repeat after the second; a second
    // part of four bars repeated.
    {"two_bar_endings", "4/4",
     "Home Ctrl+B 7 Ctrl+8 E Tab Ctrl+4" BAR4 BAR4E "Ctrl+B Shift+! " BAR4 NEW BAR4E NEW "Ctrl+B Shift+@ " BAR4 NEW
     BAR4E "Ctrl+B 6 InsertStaff Home Ctrl+B 7" BAR4 BAR4E BAR4 NEW BAR4E "Ctrl+B 6",
     2 * (0.375 + 4 * 3) + 2 * 4 * 3, 1},
    // Two-bar endings in both parts, the second part's first ending keyed
    // at the end of a full bar.
    {"two_bar_endings_in_two_parts", "4/4",
     "Home Ctrl+B 7 Ctrl+8 E Tab Ctrl+4" BAR4 BAR4E "Ctrl+B Shift+! " BAR4 NEW BAR4E NEW "Ctrl+B Shift+@ " BAR4 NEW
     BAR4E "Ctrl+B 6 InsertStaff Home Ctrl+B 7" BAR4 BAR4E "Ctrl+B Shift+! " BAR4 BAR4E NEW
     "Ctrl+B Shift+@ " BAR4 NEW BAR4E "Ctrl+B 6",
     2 * (0.375 + 4 * 3) + 2 * 4 * 3, 1},
    // The same march with endings of one bar each and a bar both passes
    // play after them: the second ending's key pressed again after the
    // first note of the bar it went on into takes that bar out of it.
    {"one_bar_endings_then_a_shared_bar", "4/4",
     "Home Ctrl+B 7 Ctrl+8 E Tab Ctrl+4" BAR4 BAR4E "Ctrl+B Shift+! " BAR4 NEW "Ctrl+B Shift+@ " BAR4E NEW
     " E Ctrl+B Shift+@ F E C Ctrl+B 6 InsertStaff Home Ctrl+B 7" BAR4 BAR4E BAR4 NEW BAR4E "Ctrl+B 6",
     2 * (0.375 + 4 * 3) + 2 * 4 * 3, 1},
    // A first ending of two bars with no second: the second time through
    // the repeat passes over it.
    {"first_ending_without_a_second", "4/4",
     "Home Ctrl+B 7 Ctrl+4" BAR4 BAR4E "Ctrl+B Shift+! " BAR4 NEW BAR4E "Ctrl+B 6 InsertStaff Home Ctrl+B 7"
     BAR4 BAR4E BAR4 NEW BAR4E "Ctrl+B 6",
     (2 + 2 + 2) * 3 + 2 * 4 * 3, 0},
    // Two-bar endings whose second ends at an end and start repeat that
    // opens the second part (Ctrl+B 8), on lines of their own: the end
    // repeat goes back to the tune's start, the start repeat opens part 2.
    {"endings_closed_by_an_end_and_start_repeat", "4/4",
     "Home Ctrl+B 7 Ctrl+4" BAR4 BAR4E "Ctrl+B Shift+! " BAR4 BAR4E "InsertStaff Ctrl+B Shift+@ " BAR4 BAR4E
     "Ctrl+B 8" BAR4 BAR4E "Ctrl+B 6",
     (4 + 4) * 3 + 2 * 2 * 3, 0},
    // A second ending of two bars standing alone after a repeated part, on
    // a line of its own, then two bars and the tune's end: played once,
    // after the repeat.
    {"second_ending_alone_after_a_part", "4/4",
     "Home Ctrl+B 7 Ctrl+4" BAR4 BAR4E BAR4 NEW BAR4E "Ctrl+B 6 InsertStaff Ctrl+B Shift+@ " BAR4 BAR4E
     " A Ctrl+B Shift+@ B C D" BAR4E "Ctrl+B 3",
     2 * 4 * 3 + 4 * 3, 0},
};

class TypedArrangementTest : public ::testing::TestWithParam<Arrangement> {
protected:
    void SetUp() override {
        h.engine = &m_engine;
        ASSERT_TRUE(h.Start({}));
        m_view = testing::NewScoreView(h);
        ASSERT_NE(m_view, nullptr);
        InsertStaff();
    }

    void InsertStaff() { testing::AppendStaffWithTime(h, *m_view, GetParam().time); }

    void TypeKeys(const char* keys) { testing::TypeInWindow(m_view, keys, {{"InsertStaff", [this] { InsertStaff(); }}}); }

    CVantraDoc& Score() { return m_view->View().GetDocument(); }

    testing::SteppedEngine m_engine;  // outlives the application that uses it
    testing::AppHarness h;
    ScoreViewWidget* m_view = nullptr;
};

// Each arrangement typed with the guide's keys is played as a piper reads
// it: the program's playback scans the oracle's notes, and the program's
// Create Wave File, vantra3-render's wave file of the saved score,
// abc2midi's MIDI of the ABC export and (in `make conformance`) MuseScore's
// MIDI of the MusicXML export each last the oracle's time; the program
// reads its MusicXML back with the bar lines typed.
TEST_P(TypedArrangementTest, IsPlayedAsAPiperReadsIt) {
    const Arrangement& arrangement = GetParam();
    TypeKeys(arrangement.keys);
    const CVantraDoc& doc = Score();
    std::string written;
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) {
            written += "|";
            for (const auto& note : bar->m_notes) {
                written += " " + std::to_string(note->m_pitch);
                if (note->m_markWord != 0) written += "/" + std::to_string(note->m_markWord);
            }
            written += " " + std::to_string(bar->GetBarLineType()) + "\n";
        }
    }
    const PlayingOrder order = PlayingOrder::Of(doc.m_staffs);
    ASSERT_TRUE(order.hasEndings || std::string(arrangement.keys).find("Ctrl+B 6") != std::string::npos);
    ASSERT_FALSE(order.runaway) << written;
    const double seconds = order.Seconds();
    EXPECT_NEAR(seconds, arrangement.seconds, 1e-6) << written;
    EXPECT_EQ(Parting(ScannedNotes(doc), order.Notes()), "") << written;

    // File > Create Wave File, from the tune's start.
    QTest::keyClick(m_view->window()->windowHandle(), Qt::Key_Home, Qt::ControlModifier);
    testing::Settle();
    const fs::path recorded = h.folder / "Recorded.wav";
    h.dialogs.saveAnswers.push_back({recorded.string(), 0});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kRecordWave) && h.App().ExecuteCommand(appcmd::kStop));
    EXPECT_NEAR(WavSeconds(recorded), seconds, 0.3) << "Create Wave File\n" << written;

#ifdef VANTRA_RENDER_BIN
    // Saved, and played by vantra3-render.
    const fs::path saved = h.folder / "Typed.vt3";
    h.dialogs.saveAnswers.push_back({saved.string(), testing::ScriptedFileDialogs::kProposedType});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSaveAs));
    ASSERT_TRUE(fs::exists(saved)) << h.ui.LastText();
    const fs::path rendered = h.folder / "Rendered.wav";
    const std::string command =
        std::string("'") + VANTRA_RENDER_BIN + "' '" + saved.string() + "' '" + rendered.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NEAR(WavSeconds(rendered), seconds, 0.3) << "vantra3-render\n" << written;
#endif

    // File > Export as MusicXML: read back by the program with the bar
    // lines as typed, and by MuseScore as a piper plays it.
    const fs::path xml = h.folder / "Typed.xml";
    h.dialogs.saveAnswers.push_back({xml.string(), 4});
    h.App().ExecuteCommand(appcmd::kExport);
    testing::Settle();
    ASSERT_TRUE(fs::exists(xml));
    {
        RegisterScoreClasses();
        DocumentServices services;
        ForeignFormatDispatcher formats{{40, 30, 35, 40, 45, 50, 55, 60, 80, 100}};
        services.foreignFormats = &formats;
        CVantraDoc read(services);
        ASSERT_TRUE(read.OnOpenDocument(xml)) << read.LastError();
        // Each pickup is a measure other programs leave out of their count.
        pugi::xml_document tree;
        ASSERT_TRUE(tree.load_file(xml.c_str()));
        EXPECT_EQ(tree.select_nodes("//measure[@implicit='yes']").size(), static_cast<size_t>(arrangement.pickups));
        EXPECT_EQ(BarLines(read), BarLines(doc)) << "MusicXML read back";
    }
    if (MuseScoreWanted()) {
        EXPECT_NEAR(MuseScoreSeconds(xml), MuseScoreExpected(order), 0.3) << "MuseScore\n" << written;
    }

    // File > Export as ABC, read by abc2midi.
    if (!HasTool("abc2midi")) return;
    const fs::path abc = h.folder / "Typed.abc";
    h.dialogs.saveAnswers.push_back({abc.string(), 3});
    h.App().ExecuteCommand(appcmd::kExport);
    testing::Settle();
    ASSERT_TRUE(fs::exists(abc));
    std::string said;
    std::ifstream in(abc);
    const std::string abcText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NEAR(Abc2midiSeconds(abc, said), seconds, 0.3) << "abc2midi\n" << said << abcText;
}

INSTANTIATE_TEST_SUITE_P(ReadersConformance, TypedArrangementTest, ::testing::ValuesIn(kArrangements),
                         [](const ::testing::TestParamInfo<Arrangement>& info) { return info.param.name; });

// Endings of one bar in a longer repeated stretch, as bagpipe files write
// them, exported to ABC: abc2midi plays each tune in the piper's order, and
// the program reads the export back to the same order and bar lines. Bars
// are given as "pitch mark" notes and a bar line code; an empty bar at a
// line's start carries the start repeat.
struct OneBarEndingTune {
    const char* name;
    std::vector<std::pair<std::vector<std::pair<int, uint32_t>>, int>> bars;
    // Whether abc2midi can play it: it ends a variant only at an end
    // repeat, a "||" or a start repeat, and knows no bar between a first
    // and a second ending that both times play. Those endings go out for
    // the program alone, and abc2midi plays the repeat without them.
    bool abc2midiFollows = true;
};

const OneBarEndingTune kOneBarEndingTunes[] = {
    // A first ending of one bar, then bars both passes play up to the end
    // repeat (its close on their last note), then a second ending.
    {"FirstEndingOfOneBarThenBarsBothPassesPlay",
     {{{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kLowA, 0}}, CBar::kBarLineSingle},
      {{{abctest::kC, 0x1}, {abctest::kD, 0}}, CBar::kBarLineSingle},
      {{{abctest::kE, 0}}, CBar::kBarLineSingle},
      {{{abctest::kF, 0}, {abctest::kB, CNote::kMarkOpenStart}}, CBar::kBarLineRightRepeat},
      {{{abctest::kHighG, 0x2}}, CBar::kBarLineSingle},
      {{{abctest::kHighA, 0}}, CBar::kBarLineThinThick}}},
    // First and second endings of one bar each (of the second group, as
    // bagpipe files read them), then a bar both passes play before the
    // end repeat.
    {"TwoEndingsOfOneBarThenABarBothPassesPlay",
     {{{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kLowA, 0}}, CBar::kBarLineSingle},
      {{{abctest::kC, 0x8010000}, {abctest::kD, 0}}, CBar::kBarLineSingle},
      {{{abctest::kE, 0x8020000}, {abctest::kF, 0}}, CBar::kBarLineSingle},
      {{{abctest::kB, 0}}, CBar::kBarLineRightRepeat},
      {{{abctest::kHighA, 0}}, CBar::kBarLineThinThick}}},
    // A part after a repeated one, closed by a final bar line, repeated
    // back to that line.
    {"EndRepeatBackToAFinalBarLine",
     {{{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kLowA, 0}}, CBar::kBarLineRightRepeat},
      {{{abctest::kB, 0}}, CBar::kBarLineThinThick},
      {{{abctest::kC, 0}}, CBar::kBarLineSingle},
      {{{abctest::kD, 0}}, CBar::kBarLineRightRepeat}}},
    // The first tune's endings, the part closed by a final bar line and a
    // last empty bar with an end repeat that repeats nothing.
    {"EmptyEndRepeatAfterTheSecondEnding",
     {{{}, CBar::kBarLineThickThin},
      {{{abctest::kLowA, 0}}, CBar::kBarLineSingle},
      {{{abctest::kC, 0x1}, {abctest::kD, 0}}, CBar::kBarLineSingle},
      {{{abctest::kE, 0}}, CBar::kBarLineRightRepeat},
      {{{abctest::kHighG, 0x2}}, CBar::kBarLineSingle},
      {{{abctest::kHighA, 0}}, CBar::kBarLineThinThick},
      {{}, CBar::kBarLineRightRepeat}}},
    // A part repeated by an end repeat alone after a part whose end repeat
    // closes its second ending: it goes back to that end repeat.
    {"EndRepeatAloneAfterASecondEnding",
     {{{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kLowA, 0}}, CBar::kBarLineSingle},
      {{{abctest::kB, 0x801}, {abctest::kC, CNote::kMarkOpenStart}}, CBar::kBarLineSingle},
      {{{abctest::kD, 0x802}, {abctest::kE, CNote::kMarkOpenStart}}, CBar::kBarLineRightRepeat},
      {{}, CBar::kBarLineSingle},
      {{{abctest::kF, 0}}, CBar::kBarLineSingle},
      {{{abctest::kHighG, 0}}, CBar::kBarLineRightRepeat}}},
    // Three parts: the second repeated by its end repeat alone, the third
    // with endings and no start repeat of its own.
    {"EndingsAfterTwoEndRepeats",
     {{{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kLowA, 0}}, CBar::kBarLineRightRepeat},
      {{{abctest::kB, 0}}, CBar::kBarLineRightRepeat},
      {{{abctest::kC, 0}}, CBar::kBarLineSingle},
      {{{abctest::kD, 0x801}, {abctest::kE, CNote::kMarkOpenStart}}, CBar::kBarLineSingle},
      {{{abctest::kF, 0x802}, {abctest::kHighG, CNote::kMarkOpenStart}}, CBar::kBarLineRightRepeat}}},
    // A first ending of one bar, a bar under no bracket that both passes
    // play, the second ending, and a bar both passes play before the end
    // repeat: a e1 s1 s2, then a s1 e2 s2.
    {"ABarBetweenTheEndingsAndOneBeforeTheRepeat",
     {{{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kLowA, 0}}, CBar::kBarLineSingle},
      {{{abctest::kB, 0x801}, {abctest::kC, CNote::kMarkOpenStart}}, CBar::kBarLineSingle},
      {{{abctest::kD, 0}}, CBar::kBarLineSingle},
      {{{abctest::kE, 0x802}, {abctest::kF, CNote::kMarkOpenStart}}, CBar::kBarLineSingle},
      {{{abctest::kHighG, 0}}, CBar::kBarLineRightRepeat},
      {{{abctest::kHighA, 0}}, CBar::kBarLineThinThick}},
     false},
    // The same with the end repeat closing the second ending.
    {"ABarBetweenTheEndingsTheRepeatClosingTheSecond",
     {{{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kLowA, 0}}, CBar::kBarLineSingle},
      {{{abctest::kB, 0x801}, {abctest::kC, CNote::kMarkOpenStart}}, CBar::kBarLineSingle},
      {{{abctest::kD, 0}}, CBar::kBarLineSingle},
      {{{abctest::kE, 0x802}, {abctest::kF, CNote::kMarkOpenStart}}, CBar::kBarLineRightRepeat},
      {{{abctest::kHighA, 0}}, CBar::kBarLineThinThick}},
     false},
    // An end and start repeat after a part's end repeat.
    {"EndAndStartRepeatAfterAnEndRepeat",
     {{{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kLowA, 0}}, CBar::kBarLineRightRepeat},
      {{{abctest::kB, 0}}, CBar::kBarLineRightLeftRepeat},
      {{{abctest::kC, 0}}, CBar::kBarLineRightRepeat}}},
};

TEST(AbcExportOrder, EndingsOfOneBarArePlayedAndReadBackInThePipersOrder) {
    RegisterScoreClasses();
    testing::TestFolder folder;
    for (const OneBarEndingTune& tune : kOneBarEndingTunes) {
        SCOPED_TRACE(tune.name);
        abctest::TestScore score;
        score.Title(tune.name);
        CStaff& staff = score.Pipe(2, 4, 80);
        for (const auto& [notes, line] : tune.bars) {
            CBar& bar = score.Bar(staff, line);
            for (const auto& [pitch, mark] : notes) {
                score.Note(bar, pitch, 32 / static_cast<int>(notes.size())).m_markWord = mark;
            }
        }
        const CVantraDoc& doc = score.Doc();
        const PlayingOrder order = PlayingOrder::Of(doc.m_staffs);
        const std::string text = AbcWriter::WriteDocument(doc, AbcWriterOptions::ForDocument(doc, true));
        const fs::path abc = folder.Path() / (std::string(tune.name) + ".abc");
        std::ofstream(abc, std::ios::binary) << text;
        std::string said;
        if (tune.abc2midiFollows && HasTool("abc2midi")) {
            EXPECT_NEAR(Abc2midiSeconds(abc, said), order.Seconds(), 0.3) << said << text;
        }
        CVantraDoc read;
        ASSERT_TRUE(AbcDocumentBuilder::ReadInto(read, text, AbcReadOptions(), ImportBuildSettings()).Ok());
        const auto pitches = [](const PlayingOrder& played) {
            std::vector<int> heard;
            for (const CNote* note : played.Notes()) heard.push_back(note->m_pitch);
            return heard;
        };
        EXPECT_EQ(pitches(PlayingOrder::Of(read.m_staffs)), pitches(order)) << text;
        const auto bars = [](const CVantraDoc& score) {
            std::ostringstream out;
            for (const auto& line : score.m_staffs) {
                if (!line->IsPipeStaff()) continue;
                for (const auto& bar : line->m_bars) {
                    out << bar->GetBarLineType() << ":";
                    for (const auto& note : bar->m_notes) out << " " << int(note->m_pitch) << " m" << note->m_markWord;
                    out << "\n";
                }
            }
            return out.str();
        };
        EXPECT_EQ(bars(read), bars(doc)) << text;
    }
}

// Second endings lent by one part to another ("2 of 2" over the end of
// part 1, as bagpipe files write them), exported: abc2midi plays the ABC
// and (under `make conformance`) MuseScore the MusicXML in the piper's
// order, where the lent bars go out again, for them only, as the second
// ending of the part that takes them; the program reads either export
// back to the same order, bar lines and marks. Bars as in the table above;
// copies: how many measures the MusicXML writes for other programs alone;
// seconds: how many second endings it gives them (none over lent bars in
// their own part).
struct LentEndingTune {
    const char* name;
    std::vector<std::pair<std::vector<std::pair<int, uint32_t>>, int>> bars;
    size_t copies;
    size_t seconds;
};

constexpr uint32_t kTwoOfTwo = 0x80A;   // a second ending for part 2, running on
constexpr uint32_t kTwoOfFour = 0x822;  // for part 4
constexpr uint32_t kFirst = 0x801, kSecond = 0x802, kClosed = CNote::kMarkOpenStart;

const LentEndingTune kLentEndingTunes[] = {
    // Part 1's second bar is part 2's second ending: a e, a e, b f, b e.
    {"LentToTheNextPart",
     {{{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kLowA, 0}}, CBar::kBarLineSingle},
      {{{abctest::kE, kTwoOfTwo}, {abctest::kF, kClosed}}, CBar::kBarLineRightRepeat},
      {{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kB, 0}}, CBar::kBarLineSingle},
      {{{abctest::kHighG, kFirst}, {abctest::kHighA, kClosed}}, CBar::kBarLineRightRepeat}},
     1, 1},
    // The lent ending closes before its part's end repeat: the bar after
    // it goes with it; parts 2 and 4 each take one, part 3 lends to 4.
    {"LentToPartsTwoAndFour",
     {{{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kLowA, 0}}, CBar::kBarLineSingle},
      {{{abctest::kE, kTwoOfTwo}, {abctest::kF, kClosed}}, CBar::kBarLineSingle},
      {{{abctest::kD, 0}}, CBar::kBarLineRightRepeat},
      {{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kB, 0}}, CBar::kBarLineSingle},
      {{{abctest::kHighG, kFirst}, {abctest::kHighA, kClosed}}, CBar::kBarLineRightRepeat},
      {{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kC, 0}}, CBar::kBarLineSingle},
      {{{abctest::kF, kTwoOfFour}, {abctest::kE, kClosed}}, CBar::kBarLineRightRepeat},
      {{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kD, 0}}, CBar::kBarLineSingle},
      {{{abctest::kHighA, kFirst}, {abctest::kHighG, kClosed}}, CBar::kBarLineRightRepeat}},
     3, 2},
    // Part 2 has a second ending of its own after its first: that one is
    // played, and nothing is written again.
    {"APartsOwnSecondEndingBeforeALentOne",
     {{{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kLowA, 0}}, CBar::kBarLineSingle},
      {{{abctest::kE, kTwoOfTwo}, {abctest::kF, kClosed}}, CBar::kBarLineRightRepeat},
      {{}, CBar::kBarLineLeftRepeat},
      {{{abctest::kB, 0}}, CBar::kBarLineSingle},
      {{{abctest::kHighG, kFirst}, {abctest::kHighA, kClosed}}, CBar::kBarLineSingle},
      {{{abctest::kC, kSecond}, {abctest::kD, kClosed}}, CBar::kBarLineRightRepeat}},
     0, 1},
};

TEST(LentEndingExport, OtherProgramsAndTheProgramPlayTheLentEndingForThePartItNames) {
    RegisterScoreClasses();
    testing::TestFolder folder;
    for (const LentEndingTune& tune : kLentEndingTunes) {
        SCOPED_TRACE(tune.name);
        abctest::TestScore score;
        score.Title(tune.name);
        CStaff& staff = score.Pipe(2, 4, 80);
        for (const auto& [notes, line] : tune.bars) {
            CBar& bar = score.Bar(staff, line);
            for (const auto& [pitch, mark] : notes) {
                score.Note(bar, pitch, 32 / static_cast<int>(notes.size())).m_markWord = mark;
            }
        }
        CVantraDoc& doc = score.Doc();
        doc.NumberBars();
        const PlayingOrder order = PlayingOrder::Of(doc.m_staffs);
        ASSERT_FALSE(order.hasJumps);
        const auto pitches = [](const CVantraDoc& played) {
            std::vector<int> heard;
            for (const CNote* note : PlayingOrder::Of(played.m_staffs).Notes()) heard.push_back(note->m_pitch);
            return heard;
        };
        const auto bars = [](const CVantraDoc& written) {
            std::ostringstream out;
            for (const auto& line : written.m_staffs) {
                if (!line->IsPipeStaff()) continue;
                for (const auto& bar : line->m_bars) {
                    if (bar->m_notes.IsEmpty()) continue;
                    out << bar->GetBarLineType() << ":";
                    for (const auto& note : bar->m_notes) out << " " << int(note->m_pitch) << " m" << note->m_markWord;
                    out << "\n";
                }
            }
            return out.str();
        };

        const std::string text = AbcWriter::WriteDocument(doc, AbcWriterOptions::ForDocument(doc, true));
        const fs::path abc = folder.Path() / (std::string(tune.name) + ".abc");
        std::ofstream(abc, std::ios::binary) << text;
        std::string said;
        if (HasTool("abc2midi")) {
            EXPECT_NEAR(Abc2midiSeconds(abc, said), order.Seconds(), 0.3) << said << text;
        }
        CVantraDoc fromAbc;
        ASSERT_TRUE(AbcDocumentBuilder::ReadInto(fromAbc, text, AbcReadOptions(), ImportBuildSettings()).Ok());
        fromAbc.NumberBars();
        EXPECT_EQ(pitches(fromAbc), pitches(doc)) << text;
        EXPECT_EQ(bars(fromAbc), bars(doc)) << text;

        MusicXmlExportOptions options = MusicXmlExportOptions::ForDocument(doc);
        const std::string xml = MusicXmlExporter::Write(doc, options);
        const fs::path xmlPath = folder.Path() / (std::string(tune.name) + ".xml");
        std::ofstream(xmlPath, std::ios::binary) << xml;
        pugi::xml_document tree;
        ASSERT_TRUE(tree.load_string(xml.c_str(), pugi::parse_default | pugi::parse_comments));
        size_t copies = 0;
        for (const pugi::xpath_node& measure : tree.select_nodes("//measure")) {
            const pugi::xml_node first = measure.node().first_child();
            if (first.type() == pugi::node_comment && std::string(first.value()) == "Vantra-copy") ++copies;
        }
        EXPECT_EQ(copies, tune.copies) << xml;
        EXPECT_EQ(tree.select_nodes("//ending[@number='2' and @type='start']").size(), tune.seconds) << xml;
        ForeignFormatDispatcher formats{{40, 30, 35, 40, 45, 50, 55, 60, 80, 100}};
        DocumentServices services;
        services.foreignFormats = &formats;
        CVantraDoc fromXml(services);
        ASSERT_TRUE(fromXml.OnOpenDocument(xmlPath)) << fromXml.LastError();
        EXPECT_EQ(pitches(fromXml), pitches(doc)) << xml;
        EXPECT_EQ(bars(fromXml), bars(doc)) << xml;
        if (MuseScoreWanted()) {
            EXPECT_NEAR(MuseScoreSeconds(xmlPath), MuseScoreExpected(order), 0.3) << xml;
        }
    }
}

}  // namespace
}  // namespace vantra
