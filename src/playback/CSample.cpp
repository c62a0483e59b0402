/*
 * Loads one sample from the sample library file in three steps: the header gives the wave format
 * and the sample count, the sample's record gives its description and kind, and the block section
 * gives the PCM blocks, after which one second of silence is appended. Every read goes through
 * SampleLibraryFile, whose empty optional results are reported as error sentences. Load also turns
 * file and memory exceptions into error text.
 */
#include "playback/CSample.h"

#include <algorithm>
#include <new>

#include "platform/FileError.h"
#include "platform/Windows1252.h"
#include "playback/SampleLibraryFile.h"
#include "playback/SampleLibraryLayout.h"

namespace vantra {
namespace {

// Example: Numbered("block ", 3) gives "block 3".
std::string Numbered(const char* before, int n, const char* after = "") {
    return before + std::to_string(n) + after;
}

std::string Damaged(int number, const std::string& what) {
    return "Bad Sample " + std::to_string(number) + ": " + what + ".";
}

}  // namespace

CSample::CSample(int number) : m_number(number) {}

bool CSample::Load(const std::filesystem::path& path, int number, std::string& error, int& sampleCount) {
    // The drone pointer is cleared before anything else so it never outlives the blocks that Reset
    // replaces below.
    m_droneBlock = nullptr;
    m_droneBlockSize = 0;
    try {
        SampleLibraryFile file(path);
        // Reset leaves kBlockEntries null entries and puts the append counter back at 0, so
        // ReadBlocks fills the entries from the start.
        m_blocks.Reset(mpl::kBlockEntries);
        sampleCount = 0;
        if (number == 0) number = 1;
        m_number = number;
        return ReadHeader(file, number, error, sampleCount) && ReadRecord(file, number, error);
    } catch (const FileError& e) {
        error = e.Reason();
    } catch (const std::bad_alloc&) {
        error = "No memory. Bad Sample";
    }
    return false;
}

bool CSample::ReadHeader(SampleLibraryFile& file, int number, std::string& error, int& sampleCount) {
    // A first word below kHeaderMark marks a file without header: count stays 0, so the check
    // below rejects every sample number.
    const auto mark = file.Word(0);
    std::optional<std::uint32_t> count = 0u;
    if (mark && *mark >= mpl::kHeaderMark) {
        const auto formatBytes = file.Bytes(mpl::kWaveFormatOffset, WaveFormat::kStoredSize);
        // The count is read only when the format bytes are present; otherwise it becomes nullopt
        // and the sample is rejected as invalid.
        count = formatBytes ? file.Word(mpl::kCountOffset) : std::nullopt;
        if (formatBytes) {
            std::array<unsigned char, WaveFormat::kStoredSize> raw{};
            std::copy(formatBytes->begin(), formatBytes->end(), raw.begin());
            m_format = WaveFormat::FromBytes(raw);
        }
    }
    // sampleCount is set before validation and capped at the int maximum, so a caller sees the
    // library's count even when this number is rejected.
    sampleCount = count ? static_cast<int>(std::min<std::uint32_t>(*count, 0x7FFFFFFF)) : 0;
    // Numbers run from 1 up to the count: with a count of 5, numbers 1 to 5 pass and 6 fails.
    if (!mark || !count || *count < static_cast<std::uint32_t>(number) || number < 0) {
        error = Numbered("Invalid Sample ", number, ".");
        return false;
    }
    if (const std::string problem = m_format.Problem(); !problem.empty()) {
        error = "The sample library cannot be played: " + problem + ".";
        return false;
    }
    return true;
}

bool CSample::ReadRecord(SampleLibraryFile& file, int number, std::string& error) {
    // The offset table follows the count word, so the record offset of sample n is the word 4 n
    // bytes after it.
    const auto recordOffset = file.Word(mpl::kCountOffset + 4ull * static_cast<std::uint64_t>(number));
    if (!recordOffset) {
        error = "No Samples";
        return false;
    }
    // A record is a length word, that many description bytes, then a 4-byte block section size;
    // this is why the blocks start 8 bytes past the record offset plus the text length.
    const auto length = file.Word(*recordOffset);
    const auto text = length ? file.Bytes(*recordOffset + 4, *length) : std::nullopt;
    if (!text) {
        error = Damaged(number, "its description lies beyond the end of the library");
        return false;
    }
    // The description is kept converted to UTF-8, while the kind is looked up from the raw bytes
    // before the first tab; without a tab an empty view is passed.
    const std::string raw(text->begin(), text->end());
    m_description = Windows1252::ToUtf8(raw);
    const auto tab = raw.find('\t');
    m_kind = SampleKindOf(tab == std::string::npos ? std::string_view{} : std::string_view(raw).substr(0, tab));
    // The block section size that follows the description is not needed.
    return ReadBlocks(file, *recordOffset + 8 + *length, error);
}

bool CSample::ReadBlocks(SampleLibraryFile& file, std::uint64_t offset, std::string& error) {
    // Each block is a signed length word followed by that many bytes; a length of 0 or below
    // stores a null entry and reads no data, so block numbers stay equal to entry numbers.
    for (int b = 0; b < mpl::kBlocksPerSample; ++b) {
        const auto word = file.Word(offset);
        if (!word) {
            error = Damaged(m_number, Numbered("the library ends before block ", b));
            return false;
        }
        offset += 4;
        const auto length = static_cast<std::int32_t>(*word);
        if (length <= 0) {
            m_blocks.AddBlock(nullptr);
            continue;
        }
        // A length reaching past the end of the file fails here rather than being read short.
        auto data = file.Bytes(offset, static_cast<std::uint64_t>(length));
        if (!data) {
            error = Damaged(m_number, Numbered("block ", b, " runs past the end of the library"));
            return false;
        }
        offset += static_cast<std::uint64_t>(length);
        auto block = std::make_unique<CSampleBlock>(std::move(*data), &m_format);
        // Only a Pipes sample remembers its drone block; the raw pointer stays valid while the
        // array owns the block.
        if (b == mpl::kDroneBlock && m_kind == SampleKind::Pipes) {
            m_droneBlock = block.get();
            m_droneBlockSize = length;
        }
        m_blocks.AddBlock(std::move(block));
    }
    // The silence goes in at the next entry after the file's blocks.
    AddSilence();
    return true;
}

void CSample::AddSilence() {
    // One second of the format's silence byte, avgBytesPerSec bytes long.
    std::vector<unsigned char> silence(m_format.avgBytesPerSec, m_format.SilenceByte());
    m_blocks.AddBlock(std::make_unique<CSampleBlock>(std::move(silence), &m_format));
}

CSampleBlock* CSample::GetBlock(int n) const {
    // A number out of range maps to kSilenceBlock, so it yields the silence; a null result then
    // means only an empty block within range.
    if (n < 0 || n > mpl::kSilenceBlock) n = mpl::kSilenceBlock;
    return m_blocks.GetAt(n);
}

void CSample::RewindBlocks() {
    // Null entries are skipped.
    for (int n = 0; n < m_blocks.GetSize(); ++n) {
        if (CSampleBlock* block = m_blocks.GetAt(n)) block->SetReadOffset(0);
    }
}

}  // namespace vantra
