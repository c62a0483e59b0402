/*
 * Keeps an editable list of a sample library's items in memory and turns it back into a library
 * file. Load reads only the header and each sample's description, and records each item's number
 * in the file as its source. The edits reorder and rename items, or append samples from wave files
 * that are held in m_added under negative sources. Write reads every kept sample's blocks again
 * from the loaded file, in list order, and writes a new file. It then records how old numbers map
 * to new ones before it renumbers every source to match the file just written.
 */
#include "playback/SampleLibraryEdit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/Windows1252.h"
#include "playback/SampleLibraryFile.h"
#include "playback/SampleLibraryLayout.h"
#include "playback/WavReader.h"

namespace vantra {
namespace {

// Stores the reason when the caller asked for one, and returns false so each failure path is one
// line.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// One record of the library: its description and its 41 blocks.
bool ReadRecord(SampleLibraryFile& file, int number, SampleRecord& record) {
    // The offset table entry of sample n sits at 22 + 4 n; each lookup yields nullopt past the
    // file's end, and the chain stops at the first missing value.
    const auto at = file.Word(mpl::kCountOffset + 4ull * static_cast<std::uint64_t>(number));
    const auto length = at ? file.Word(*at) : std::nullopt;
    const auto text = length ? file.Bytes(*at + 4, *length) : std::nullopt;
    if (!text) return false;
    record.description = Windows1252::ToUtf8(std::string(text->begin(), text->end()));
    // Skips the description length word, the text and the record's section-size word: a record at
    // 100 with a 10-byte description has its first block size at 118.
    std::uint64_t offset = *at + 8 + *length;
    for (auto& block : record.blocks) {
        const auto size = file.Word(offset);
        if (!size) return false;
        offset += 4;
        // A size whose signed value is zero or negative leaves the block empty and advances only
        // past its size word.
        if (static_cast<std::int32_t>(*size) <= 0) continue;
        auto bytes = file.Bytes(offset, *size);
        if (!bytes) return false;
        block = std::move(*bytes);
        offset += *size;
    }
    return true;
}

// Splits at the first tab into type and description; text with no tab becomes the description,
// with an empty type.
SampleLibraryEdit::Item ItemOf(const std::string& description, int source) {
    const auto tab = description.find('\t');
    if (tab == std::string::npos) return {std::string(), description, source};
    return {description.substr(0, tab), description.substr(tab + 1), source};
}

}  // namespace

SampleLibraryEdit::SampleLibraryEdit(std::filesystem::path programFolder, std::filesystem::path userFolder)
    : m_programFolder(std::move(programFolder)), m_userFolder(std::move(userFolder)) {}

// Any kind other than 1 or 2 gives Pipes.
std::string SampleLibraryEdit::TypeName(int kind) {
    switch (kind) {
    case 1: return "Drums";
    case 2: return "Other";
    default: return "Pipes";
    }
}

bool SampleLibraryEdit::Load(const std::filesystem::path& path, std::string* error) {
    try {
        SampleLibraryFile file(path);
        const auto mark = file.Word(0);
        const auto formatBytes = file.Bytes(mpl::kWaveFormatOffset, WaveFormat::kStoredSize);
        const auto count = file.Word(mpl::kCountOffset);
        // Only a mark of at least kHeaderMark has the format and count this code reads.
        if (!mark || *mark < mpl::kHeaderMark || !formatBytes || !count) {
            return Fail(error, path.string() + " is not a sample library.");
        }
        std::array<unsigned char, WaveFormat::kStoredSize> raw{};
        std::copy(formatBytes->begin(), formatBytes->end(), raw.begin());
        std::vector<Item> items;
        // A count beyond what the offset table can hold is a damaged file.
        if (*count > file.Size() / 4) return Fail(error, path.string() + " is damaged: its sample count is wrong.");
        // Each description is read through its table entry, and the item keeps its file number as
        // source so Write can fetch its blocks later.
        for (std::uint32_t n = 1; n <= *count; ++n) {
            const auto at = file.Word(mpl::kCountOffset + 4ull * n);
            const auto length = at ? file.Word(*at) : std::nullopt;
            const auto text = length ? file.Bytes(*at + 4, *length) : std::nullopt;
            if (!text) return Fail(error, path.string() + " is damaged: sample " + std::to_string(n) + " cannot be read.");
            items.push_back(ItemOf(Windows1252::ToUtf8(std::string(text->begin(), text->end())), static_cast<int>(n)));
        }
        m_path = path;
        m_format = WaveFormat::FromBytes(raw);
        m_items = std::move(items);
        m_fileCount = Count();
        m_renumbered.clear();
        m_added.clear();
        // The default keeps its index when the new list is long enough: 5 with a 3-sample library
        // becomes 2, and any default becomes 0 for an empty library.
        m_default = std::clamp(m_default, 0, std::max(0, Count() - 1));
        m_unsaved = false;
        return true;
    } catch (const FileError& e) {
        return Fail(error, e.what());
    }
}

bool SampleLibraryEdit::ReadRecords(std::vector<SampleRecord>& records, std::string* error) const {
    // The loaded file is opened only when a kept item comes from it, and then once for all such
    // items.
    std::unique_ptr<SampleLibraryFile> file;
    for (const Item& item : m_items) {
        SampleRecord record;
        if (item.source < 0) {
            // Source -1 is m_added[0], -2 is m_added[1], and so on.
            record = m_added[static_cast<std::size_t>(-item.source - 1)];
        } else {
            if (!file) file = std::make_unique<SampleLibraryFile>(m_path);
            if (!ReadRecord(*file, item.source, record)) {
                return Fail(error, m_path.string() + " is damaged: sample " + std::to_string(item.source) +
                                       " cannot be read.");
            }
        }
        // The stored description is rebuilt from the item's current type and text, replacing what
        // the file held.
        record.description = item.type + "\t" + item.description;
        records.push_back(std::move(record));
    }
    return true;
}

bool SampleLibraryEdit::Write(const std::filesystem::path& path, std::string* error) {
    std::vector<SampleRecord> records;
    try {
        // All blocks are gathered before anything is written, so an unreadable source sample fails
        // without touching the target.
        if (!ReadRecords(records, error)) return false;
        if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path());
        SampleLibraryWriter::Save(path, m_format, records);
    } catch (const FileError& e) {
        return Fail(error, e.what());
    } catch (const std::exception& e) {
        return Fail(error, "The sample library " + path.string() + " could not be written: " + e.what());
    }
    // Where each sample of the file the list came from stands in the new
    // one (0: deleted), for the scores that play them by number.
    m_renumbered.assign(static_cast<std::size_t>(m_fileCount) + 1, 0);
    // This must run before the sources are reset below, while NumberOf still matches old file
    // numbers. With 3 samples, the second deleted and the rest kept in order, this gives 0, 1, 0,
    // 2.
    for (int n = 1; n <= m_fileCount; ++n) m_renumbered[static_cast<std::size_t>(n)] = NumberOf(n);
    // The list now describes the new file, sample by sample.
    for (std::size_t i = 0; i < m_items.size(); ++i) m_items[i].source = static_cast<int>(i) + 1;
    m_fileCount = Count();
    // The added samples are now in the file under positive sources, so their copies are dropped.
    m_added.clear();
    // Later saves go to the file just written; after a save of the program's library, that is the
    // user's copy.
    m_path = path;
    m_unsaved = false;
    return true;
}

bool SampleLibraryEdit::Save(std::string* error) {
    // The copy keeps the default library's file name, in the user's folder.
    if (IsProgramDefault(m_path)) return Write(m_userFolder / m_path.filename(), error);
    return Write(m_path, error);
}

bool SampleLibraryEdit::SaveAs(const std::filesystem::path& path, std::string* error) {
    if (IsProgramDefault(path)) return Fail(error, "The program's own sample library cannot be replaced.");
    return Write(path, error);
}

bool SampleLibraryEdit::IsProgramDefault(const std::filesystem::path& path) const {
    return Paths::IsIn(path, m_programFolder);
}

bool SampleLibraryEdit::MoveUp(int index) {
    // Index 0 has nothing above it.
    if (index < 1 || index >= Count()) return false;
    std::swap(m_items[static_cast<std::size_t>(index)], m_items[static_cast<std::size_t>(index) - 1]);
    // The default follows its item: with default 3, MoveUp(3) makes it 2; with default 2,
    // MoveUp(3) makes it 3.
    if (m_default == index || m_default == index - 1) m_default = m_default == index ? index - 1 : index;
    m_unsaved = true;
    return true;
}

// Moving item i down is moving item i + 1 up; the last item cannot move down.
bool SampleLibraryEdit::MoveDown(int index) { return index >= 0 && index < Count() - 1 && MoveUp(index + 1); }

bool SampleLibraryEdit::Remove(int index) {
    if (index < 0 || index >= Count()) return false;
    m_items.erase(m_items.begin() + index);
    // Removing an item before the default shifts the default down one. Removing the default itself
    // leaves the index on the item that took its place. When the default was the last item, it
    // moves to the new last item: default 2 of 3 with Remove(2) gives 1.
    if (m_default > index || m_default >= Count()) m_default = std::max(0, m_default - 1);
    m_unsaved = true;
    return true;
}

bool SampleLibraryEdit::SetText(int index, const std::string& type, const std::string& description) {
    // A tab in the type would change where the text splits when it is read back, since the first
    // tab separates type from description.
    if (index < 0 || index >= Count() || type.find('\t') != std::string::npos) return false;
    Item& item = m_items[static_cast<std::size_t>(index)];
    item.type = type;
    item.description = description;
    m_unsaved = true;
    return true;
}

bool SampleLibraryEdit::SetDefault(int index) {
    if (index < 0 || index >= Count()) return false;
    // Choosing the default does not mark the list unsaved.
    m_default = index;
    return true;
}

bool SampleLibraryEdit::AddFromWave(const std::string& type, const std::string& description,
                                    const std::filesystem::path& wave, std::string* error) {
    std::string why;
    const auto wav = ReadWavFile(wave, &why);
    if (!wav) return Fail(error, wave.string() + ": " + why);
    const WaveFormat& f = wav->format;
    // Only the rate, channel count and bit depth are compared.
    if (f.samplesPerSec != m_format.samplesPerSec || f.channels != m_format.channels ||
        f.bitsPerSample != m_format.bitsPerSample) {
        return Fail(error, wave.string() + " is not in the sample library's format (" + FormatLine() + ").");
    }
    if (wav->data.empty()) return Fail(error, wave.string() + " holds no sound.");
    SampleRecord record;
    // All 41 blocks hold the same sound.
    for (auto& block : record.blocks) block = wav->data;
    m_added.push_back(std::move(record));
    // The negative source is the record's place in m_added: the first added sample is -1.
    m_items.push_back({type, description, -static_cast<int>(m_added.size())});
    m_unsaved = true;
    return true;
}

std::string SampleLibraryEdit::FormatLine() const {
    // An empty list gives no text, even though a format was loaded.
    if (m_items.empty()) return {};
    char text[96];
    // The separators are UTF-8 bytes. A channel count other than 1 reads as Stereo, and text
    // longer than the buffer is cut off by snprintf.
    std::snprintf(text, sizeof text, "%uHz \xC2\xB7 %u-Bit \xC2\xB7 %s", static_cast<unsigned>(m_format.samplesPerSec),
                  static_cast<unsigned>(m_format.bitsPerSample), m_format.channels == 1 ? "Mono" : "Stereo");
    return text;
}

std::vector<std::string> SampleLibraryEdit::Descriptions() const {
    std::vector<std::string> texts;
    // Joins type and text with a tab, as Write stores them.
    for (const Item& item : m_items) texts.push_back(item.type + "\t" + item.description);
    return texts;
}

int SampleLibraryEdit::NumberOf(int source) const {
    // Linear search that takes the first match; the numbers it returns are 1-based positions in
    // the list.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].source == source) return static_cast<int>(i) + 1;
    }
    return 0;
}

std::vector<int> SampleLibraryEdit::NumbersSince(const std::vector<Item>& before) const {
    std::vector<int> numbers(before.size() + 1, 0);
    // Entry n + 1 is where the n-th earlier item stands now: before [A, B, C] and now [C, A] give
    // 0, 2, 0, 1.
    for (std::size_t n = 0; n < before.size(); ++n) numbers[n + 1] = NumberOf(before[n].source);
    return numbers;
}

bool SampleLibraryEdit::Renumbers() const {
    for (std::size_t n = 1; n < m_renumbered.size(); ++n) {
        // Any moved or deleted sample counts, since 0 differs from its own number; an empty table,
        // before any save, gives false.
        if (m_renumbered[n] != static_cast<int>(n)) return true;
    }
    return false;
}

}  // namespace vantra
