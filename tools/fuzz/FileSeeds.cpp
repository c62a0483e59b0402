// Writes seed inputs for the fuzz targets of the program's own files, each
// made by the program's own writers from real material: collections of the
// given scores' tunes (as a collection window adds them and saves them, and
// as it copies rows), projects that hold those scores in one or two tab
// groups, keyboard maps from the given map, and configuration files from
// the built-in settings with entries changed as the Preferences would.
// Collection streams are stored uncompressed, so that the fuzzer works on
// the stream itself.
//
//   vantra-file-seeds KIND OUTDIR KEYMAP.txt SCORE.vt3...
//   KIND: collection, project, keymap or config
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ProjectLayout.h"
#include "collection/CCollectionDoc.h"
#include "collection/CollectionFile.h"
#include "collection/ScoreTuneSummary.h"
#include "collection/TuneSummaryMerge.h"
#include "input/KeyboardMapFile.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "settings/ConfigFile.h"
#include "settings/ConfigSettingsTable.h"
#include "settings/DefaultSettings.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Collections of 1, 5 and all scores, and the rows of each copied.
int Collections(const fs::path& out, const std::vector<fs::path>& scores) {
    int written = 0;
    for (std::size_t size : {std::size_t{1}, std::size_t{5}, scores.size()}) {
        vantra::CCollectionDoc collection;
        for (std::size_t i = 0; i < size && i < scores.size(); ++i) {
            vantra::CVantraDoc doc;
            if (!doc.OnOpenDocument(scores[i])) continue;
            vantra::MergeTuneSummary(collection, vantra::ScoreTuneSummary(doc));
        }
        const std::vector<std::string> lines = collection.Model().RecordsToLines(false);
        const std::string stem = (out / ("collection-" + std::to_string(size))).string();
        Write(stem + ".col", vantra::CollectionFile::Encode(vantra::CollectionLayout(), lines));
        std::vector<const vantra::CCollectionRecord*> rows;
        for (const auto& record : collection.Model().Records()) rows.push_back(record.get());
        Write(stem + "-rows.clip", collection.TransferData(rows));
        written += 2;
    }
    return written;
}

// One group of every score; two groups side by side and one above the
// other, with recent files, cursor points and companion files.
int Projects(const fs::path& out, const std::vector<fs::path>& scores) {
    std::vector<std::string> paths;
    for (const fs::path& score : scores) paths.push_back(fs::absolute(score).string());
    vantra::ProjectLayout one;
    one.workspaces.push_back({0.0, 0, 0, paths});
    Write(out / "project-one-group.vtj", one.ToXml());
    for (bool horizontal : {false, true}) {
        vantra::ProjectLayout two;
        two.horizontal = horizontal;
        const std::size_t half = paths.size() / 2;
        two.workspaces.push_back({640.0, 0, 0, {paths.begin(), paths.begin() + half}});
        two.workspaces.push_back({380.5, static_cast<int>(paths.size() - half) - 1, 0, {paths.begin() + half, paths.end()}});
        two.configFile = "/home/piper/.config/Vantra3/Vantra3.cfg";
        two.sampleFile = "/usr/share/vantra3/samples.mpl";
        two.mapFile = "/home/piper/band\\keys.txt";
        for (std::size_t i = 0; i < paths.size() && i < 15; ++i) {
            two.mruFiles.push_back(paths[i]);
            two.positions[paths[i]] = {static_cast<int>(40 * i), static_cast<int>(1200 - 70 * i)};
        }
        two.paneLayout = "AAAA/wAAAAD9AAAAAQAAAAA=\ttab\nline";
        Write(out / (std::string("project-two-groups-") + (horizontal ? "across" : "down") + ".vtj"), two.ToXml());
    }
    return 3;
}

// The given map as the program writes it, every second binding, and the
// bindings in reverse order.
int KeyMaps(const fs::path& out, const fs::path& map) {
    const vantra::KeyboardMapReadResult read = vantra::KeyboardMapFile::Load(map);
    if (!read.Ok()) return 0;
    std::vector<vantra::KeyBinding> half, reversed(read.bindings.rbegin(), read.bindings.rend());
    for (std::size_t i = 0; i < read.bindings.size(); i += 2) half.push_back(read.bindings[i]);
    Write(out / "keymap-full.txt", vantra::KeyboardMapFile::Format(read.bindings));
    Write(out / "keymap-half.txt", vantra::KeyboardMapFile::Format(half));
    Write(out / "keymap-reversed.txt", vantra::KeyboardMapFile::Format(reversed));
    return 3;
}

// The built-in settings as written, and with entries changed as a user
// changes them (a tempo, a font, a folder with blanks and a tab, a flag).
int Configs(const fs::path& out) {
    const vantra::ConfigSettingsTable& defaults = vantra::BuiltInDefaultSettings();
    Write(out / "config-defaults.cfg", vantra::ConfigFile::Format(defaults));
    vantra::ConfigSettingsTable edited = defaults;
    for (int n = 1; n < edited.Count(); n += 7) {
        const std::string value = edited.GetSettingString(n);
        edited.SetEntry(n, edited.Name(n), edited.Flags(n) | 0x8000u,
                        value.empty() ? "C:\\Tunes\\Band book\t2" : value + " 1");
    }
    Write(out / "config-edited.cfg", vantra::ConfigFile::Format(edited));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vantra-file-seeds collection|project|keymap|config OUTDIR KEYMAP.txt SCORE.vt3...\n");
        return 2;
    }
    vantra::RegisterScoreClasses();
    const std::string kind = argv[1];
    const fs::path out = argv[2];
    fs::create_directories(out);
    const std::vector<fs::path> scores(argv + 4, argv + argc);
    int written = 0;
    if (kind == "collection") written = Collections(out, scores);
    if (kind == "project") written = Projects(out, scores);
    if (kind == "keymap") written = KeyMaps(out, argv[3]);
    if (kind == "config") written = Configs(out);
    std::printf("%d seeds\n", written);
    return written > 0 ? 0 : 1;
}
