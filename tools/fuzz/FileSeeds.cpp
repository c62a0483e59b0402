// Writes seed inputs for the fuzz targets of the program's own files, each
// made by the program's own writers from real material: collections of the
// given scores' tunes (as a collection window adds them and saves them, and
// as it copies rows), projects that hold those scores in one or two tab
// groups, keyboard maps from the given map, and configuration files from
// the built-in settings with entries changed as the Preferences would,
// small sample libraries and wave files cut from the samples of a library,
// compressed MusicXML files packed from MusicXML files, and settings files
// whose recent lists name the given files.
// Collection streams are stored uncompressed, so that the fuzzer works on
// the stream itself.
//
//   vantra-file-seeds KIND OUTDIR SOURCE FILE...
//   KIND: collection, project (FILE: scores), keymap (SOURCE: a map),
//   config, library, wave (SOURCE: a sample library), mxl (FILE: MusicXML)
//   or settings (FILE: any files, named in the recent lists)
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ProjectLayout.h"
#include "app/RecentFileList.h"
#include "app/RecentFilePositions.h"
#include "collection/CCollectionDoc.h"
#include "collection/CollectionFile.h"
#include "collection/ScoreTuneSummary.h"
#include "collection/TuneSummaryMerge.h"
#include "input/KeyboardMapFile.h"
#include "platform/IniFormat.h"
#include "platform/SettingsStore.h"
#include "playback/CSample.h"
#include "playback/CSampleBlock.h"
#include "playback/SampleLibraryWriter.h"
#include "playback/WavWriter.h"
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

// The first samples of a library with each block cut to at most `cut`
// bytes, so that a library of them stays within the fuzzer's input size.
std::vector<vantra::SampleRecord> CutSamples(const fs::path& library, int count, std::size_t cut,
                                             vantra::WaveFormat& format) {
    std::vector<vantra::SampleRecord> samples;
    int total = 0;
    for (int n = 1; n <= count && (n == 1 || n <= total); ++n) {
        vantra::CSample sample(n);
        std::string error;
        if (!sample.Load(library, n, error, total)) break;
        format = sample.GetFormat();
        const std::size_t keep = cut / std::max<std::size_t>(format.blockAlign, 1) * format.blockAlign;
        vantra::SampleRecord record;
        record.description = sample.GetDescription();
        for (int b = 0; b < static_cast<int>(record.blocks.size()); ++b) {
            const vantra::CSampleBlock* block = sample.GetBlock(b);
            if (block == nullptr) continue;
            const auto* bytes = block->GetData();
            record.blocks[b].assign(bytes, bytes + std::min<std::size_t>(keep, block->GetLength()));
        }
        samples.push_back(std::move(record));
    }
    return samples;
}

// Libraries of one, two and three of the library's samples, cut short, and
// one whose second sample keeps only its first block (the others empty).
int Libraries(const fs::path& out, const fs::path& library) {
    int written = 0;
    for (const auto& [count, cut] : {std::pair{1, 1200}, std::pair{2, 600}, std::pair{3, 400}}) {
        vantra::WaveFormat format;
        auto samples = CutSamples(library, count, cut, format);
        if (samples.empty()) continue;
        if (count == 2 && samples.size() == 2) {
            for (std::size_t b = 1; b < samples[1].blocks.size(); ++b) samples[1].blocks[b].clear();
        }
        Write(out / ("library-" + std::to_string(count) + ".mpl"),
              vantra::SampleLibraryWriter::Encode(format, samples));
        ++written;
    }
    return written;
}

std::string WaveBytes(const vantra::WaveFormat& format, const std::vector<unsigned char>& pcm,
                      bool withList) {
    const auto header = vantra::WavWriter::Header(format, pcm.size());
    std::string bytes(header.begin(), header.end());
    if (withList) {
        // An INFO list before the sound, as recording programs write one.
        const std::string list = std::string("LIST\x16\0\0\0INFOISFT\x0a\0\0\0Recorder\0\0", 30);
        bytes.insert(36, list);
        const std::uint32_t riff =
            static_cast<std::uint32_t>(bytes.size() + pcm.size() + (pcm.size() & 1) - 8);
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(riff >> (8 * i));
    }
    bytes.append(pcm.begin(), pcm.end());
    if (pcm.size() & 1) bytes.push_back('\0');
    return bytes;
}

// Wave files of the library's sounds as the Samples page takes them (the
// first two blocks of each sample that hold sound): in the library's own
// format, as 8-bit, as stereo, with an odd length and with an INFO list
// before the sound.
int Waves(const fs::path& out, const fs::path& library) {
    vantra::WaveFormat format;
    const auto samples = CutSamples(library, 3, 6000, format);
    if (format.bitsPerSample != 16) return 0;
    int written = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        int taken = 0;
        for (std::size_t b = 0; b < samples[i].blocks.size() && taken < 2; ++b) {
            const std::vector<unsigned char>& pcm = samples[i].blocks[b];
            if (pcm.size() < 2) continue;
            ++taken;
            const std::string stem =
                (out / ("sample-" + std::to_string(i + 1) + "-" + std::to_string(b))).string();
            Write(stem + ".wav", WaveBytes(format, pcm, taken == 2));
            std::vector<unsigned char> eight, stereo;
            for (std::size_t at = 0; at + 1 < pcm.size(); at += 2) {
                eight.push_back(static_cast<unsigned char>(pcm[at + 1] ^ 0x80));
                stereo.insert(stereo.end(), {pcm[at], pcm[at + 1], pcm[at], pcm[at + 1]});
            }
            if (eight.size() % 2 == 0) eight.pop_back();  // an odd data chunk, padded
            Write(stem + "-8bit.wav",
                  WaveBytes(vantra::WaveFormat::Pcm(format.samplesPerSec, format.channels, 8), eight, false));
            written += 2;
            if (format.channels == 1) {
                Write(stem + "-stereo.wav",
                      WaveBytes(vantra::WaveFormat::Pcm(format.samplesPerSec, 2, 16), stereo, false));
                ++written;
            }
        }
    }
    return written;
}

// Each MusicXML file packed as a compressed MusicXML file, with the
// container description that names it, and every third one also without
// it (readers then take the first score inside).
int Mxls(const fs::path& out, const std::vector<fs::path>& scores) {
    int written = 0;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        std::ifstream in(scores[i], std::ios::binary);
        const std::string score((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string inside = "score/" + scores[i].stem().string() + ".xml";
        const std::string container =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container>\n  <rootfiles>\n    <rootfile "
            "full-path=\"" +
            inside + "\"/>\n  </rootfiles>\n</container>\n";
        for (bool described : {true, false}) {
            if (!described && i % 3 != 0) continue;
            const fs::path file = out / (scores[i].stem().string() + (described ? "" : "-bare") + ".mxl");
            int error = 0;
            zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
            if (archive == nullptr) continue;
            std::deque<std::string> kept;  // the entries' bytes, read at zip_close
            const auto add = [archive, &kept](const std::string& name, std::string bytes) {
                const std::string& held = kept.emplace_back(std::move(bytes));
                zip_source_t* source = zip_source_buffer(archive, held.data(), held.size(), 0);
                if (source == nullptr) return;
                const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
                if (index < 0) {
                    zip_source_free(source);
                } else if (name == "mimetype") {
                    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
                }
            };
            add("mimetype", "application/vnd.recordare.musicxml");
            if (described) add("META-INF/container.xml", container);
            add(inside, score);
            if (zip_close(archive) == 0) ++written;
        }
    }
    return written;
}

// Settings files as the program leaves them: recent files (the given names,
// and one that is not UTF-8) with their places, recent projects, the
// folders last used and a window layout of binary bytes; one with a short
// list, one with the lists full.
int SettingsFiles(const fs::path& out, const std::vector<fs::path>& files) {
    int written = 0;
    for (std::size_t count : {std::size_t{3}, files.size()}) {
        vantra::MemorySettingsStore store;
        vantra::RecentFileList recent = vantra::RecentFileList::Files();
        vantra::RecentFileList projects = vantra::RecentFileList::Projects();
        vantra::RecentFilePositions positions;
        recent.Add("/home/piper/\xc9tude-\xe0-\xff.bww");
        for (std::size_t i = 0; i < count && i < files.size(); ++i) {
            const std::string path = fs::absolute(files[i]).lexically_normal().string();
            recent.Add(path);
            positions.Set(path, {static_cast<int>(35 * i), static_cast<int>(1400 - 90 * i)});
            if (i % 4 == 0) projects.Add(fs::path(path).replace_extension(".vtj").string());
        }
        recent.WriteList(store);
        projects.WriteList(store);
        positions.WriteToStore(store, recent.Entries());
        if (!files.empty())
            store.SetString("Settings", "OpenDir",
                            fs::absolute(files[0]).lexically_normal().parent_path().string());
        store.SetString("Settings", "SampleFile", "/home/piper/.local/share/Vantra3/Vantra3.mpl");
        store.SetString("Settings", "MapFile", "/home/piper/band keys.txt");
        std::string layout = std::string("\0\0\0\xff\0\0\0\0\xfd\0\0\0\x01 toolbar\tmain\r\n ", 29);
        layout.resize(layout.size() + 5 * count, '\x7f');
        store.SetString("Settings", "CommandBars", layout);
        Write(out / ("settings-" + std::to_string(count) + ".conf"), vantra::IniFormat::Write(store));
        ++written;
    }
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vantra-file-seeds KIND OUTDIR SOURCE FILE...\n");
        return 2;
    }
    vantra::RegisterScoreClasses();
    const std::string kind = argv[1];
    const fs::path out = argv[2];
    fs::create_directories(out);
    const std::vector<fs::path> scores(argv + 4, argv + argc);  // or MusicXML files
    int written = 0;
    if (kind == "collection") written = Collections(out, scores);
    if (kind == "project") written = Projects(out, scores);
    if (kind == "keymap") written = KeyMaps(out, argv[3]);
    if (kind == "config") written = Configs(out);
    if (kind == "library") written = Libraries(out, argv[3]);
    if (kind == "wave") written = Waves(out, argv[3]);
    if (kind == "mxl") written = Mxls(out, scores);
    if (kind == "settings") written = SettingsFiles(out, scores);
    std::printf("%d seeds\n", written);
    return written > 0 ? 0 : 1;
}
