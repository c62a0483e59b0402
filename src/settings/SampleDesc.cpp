/*
 * Reads the description table from the header of a sample library and derives a gracenote set and
 * an instrument name from each description. ReadLibrary first checks the path with
 * OpenRegularFile, then reopens it through HeaderReader, which knows the file's size and refuses
 * any read that would pass it. The count word and the per-sample offset words lead to
 * length-prefixed Windows-1252 texts that are converted to UTF-8. LoadSampleDesc touches its
 * output parameters only after the whole table has been read, so a damaged file leaves them as
 * they were. GraceSetOf and InstrumentNameOf work on the description strings alone, each splitting
 * at the first tab.
 */
#include "settings/SampleDesc.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/FileError.h"
#include "platform/ReadFile.h"
#include "platform/Text.h"
#include "platform/Windows1252.h"

namespace vantra {

namespace {

// A first word below this value makes ReadLibrary return an empty library with no error, rather
// than a damaged one.
constexpr std::uint32_t kHeaderMark = 65536;
// Offset of the sample-count word; sample n's record offset sits in the word at kCountOffset + 4n,
// so sample 1's is at 26, straight after the count.
constexpr std::uint64_t kCountOffset = 22;
// Inclusive upper bound for each gracenote value in a type word; values below 1 are refused as
// well.
constexpr unsigned kMaxGraceValue = 2000;
// The largest library opened, as the playback opens it.
constexpr std::uintmax_t kMaxLibraryBytes = std::uintmax_t{4} << 30;

// Reads little-endian words and byte runs at absolute offsets, never beyond
// the file's end.
class HeaderReader {
public:
    // Binary mode keeps the bytes unchanged; the size is taken once by seeking to the end, and
    // m_size stays 0 if the open failed, so any read of one byte or more is then refused.
    explicit HeaderReader(const std::filesystem::path& path) : m_in(path, std::ios::binary) {
        if (m_in) {
            m_in.seekg(0, std::ios::end);
            m_size = static_cast<std::uint64_t>(m_in.tellg());
        }
    }
    bool IsOpen() const { return static_cast<bool>(m_in); }

    // Assembles four bytes least significant first: bytes 10 00 00 00 give 16. Empty when fewer
    // than four bytes remain at offset.
    std::optional<std::uint32_t> Word(std::uint64_t offset) {
        auto bytes = Bytes(offset, 4);
        if (!bytes) {
            return std::nullopt;
        }
        const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }

    std::optional<std::string> Bytes(std::uint64_t offset, std::uint64_t n) {
        // Written as n > m_size - offset, not offset + n > m_size, so a huge offset or n cannot
        // wrap around; offset equal to m_size with n zero passes and yields an empty string.
        if (offset > m_size || n > m_size - offset) {
            return std::nullopt;
        }
        std::string bytes(n, '\0');
        // Clears the eof or fail state left by the seek to the end or an earlier read, since a
        // stream in a failed state ignores seekg and read.
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(offset));
        m_in.read(bytes.data(), static_cast<std::streamsize>(n));
        // A short read gives no value instead of a partly zero-filled buffer.
        if (!m_in) {
            return std::nullopt;
        }
        return bytes;
    }

private:
    std::ifstream m_in;
    std::uint64_t m_size = 0;
};

// Result of ReadLibrary: an empty error means descriptions is complete; a non-empty error means
// reading stopped part way and descriptions is not used by the caller.
struct Library {
    std::vector<std::string> descriptions;
    std::string error;
};

std::string Damaged(const std::filesystem::path& path, const std::string& what) {
    return "The sample library \"" + path.string() + "\" is damaged: " + what + ".";
}

// Follows sample n (counted from 1) through two indirections: its offset word in the table after
// the count, then the length word at that offset, then exactly that many bytes after it. Example:
// offset 40 and length 5 read bytes 44 to 48. Any step that would pass the file's end gives no
// value.
std::optional<std::string> ReadDescription(HeaderReader& reader, std::uint32_t n) {
    const auto recordOffset = reader.Word(kCountOffset + 4ull * n);
    if (!recordOffset) {
        return std::nullopt;
    }
    const auto length = reader.Word(*recordOffset);
    if (!length) {
        return std::nullopt;
    }
    auto bytes = reader.Bytes(*recordOffset + 4ull, *length);
    if (!bytes) {
        return std::nullopt;
    }
    // Converted one description at a time, so the stored texts are UTF-8 whatever the locale.
    return Windows1252::ToUtf8(*bytes);
}

Library ReadLibrary(const std::filesystem::path& path) {
    Library library;
    // What is not a regular file (a FIFO would block the open below, a
    // device would never end) is refused from its kind before it is opened.
    try {
        ::close(OpenRegularFile(path, kMaxLibraryBytes));
    } catch (const FileError& e) {
        library.error = "The sample library \"" + path.string() + "\" could not be opened: " + e.Reason();
        return library;
    }
    // The file is opened a second time for the actual reading; the check above only decides
    // whether the path may be read at all.
    HeaderReader reader(path);
    if (!reader.IsOpen()) {
        library.error = "The sample library \"" + path.string() + "\" could not be opened: " + std::strerror(errno) + ".";
        return library;
    }
    const auto mark = reader.Word(0);
    if (!mark) {
        library.error = Damaged(path, "it ends before its header");
        return library;
    }
    // A mark below kHeaderMark ends reading with no descriptions and no error, so the caller sees
    // a valid library of zero samples.
    if (*mark < kHeaderMark) {
        return library;
    }
    const auto count = reader.Word(kCountOffset);
    if (!count) {
        library.error = Damaged(path, "it ends inside its header");
        return library;
    }
    // Runs from 1 to *count inclusive, matching the table layout; a count of 0 reads nothing, and
    // a count larger than the file can hold stops at the first sample whose offset word lies past
    // the end, naming that sample in the message.
    for (std::uint32_t n = 1; n <= *count; ++n) {
        auto description = ReadDescription(reader, n);
        if (!description) {
            library.error = Damaged(path, "it names " + std::to_string(*count) +
                                              " samples but ends before the description of sample " +
                                              std::to_string(n));
            return library;
        }
        library.descriptions.push_back(std::move(*description));
    }
    return library;
}

}  // namespace

// Looks only at the type word before the first tab, and within it at what follows the first colon.
// Example: "Pipes:30,35,40,45,50\tChant" gives 30, 35, 40, 45, 50; "Pipes\tChant", a list of four,
// or one field of "0", "2001" or "3x" each give kGraceValuesPerSet copies of kDefaultGraceValue,
// because a single bad field discards the whole set.
std::vector<unsigned> GraceSetOf(std::string_view description) {
    const std::string_view typeWord = description.substr(0, description.find('\t'));
    const auto colon = typeWord.find(':');
    const std::vector<unsigned> fallback(kGraceValuesPerSet, kDefaultGraceValue);
    if (colon == std::string_view::npos) {
        return fallback;
    }
    const auto fields = text::Split(typeWord.substr(colon + 1), ',');
    if (fields.size() != static_cast<std::size_t>(kGraceValuesPerSet)) {
        return fallback;
    }
    std::vector<unsigned> values;
    for (const auto& field : fields) {
        const std::string digits = text::Trim(field);
        const int value = text::Atoi(digits);
        // The digit-only test on the trimmed field rejects signs, decimal points and inner spaces
        // before Atoi's value is held to the range 1 to kMaxGraceValue.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || value < 1 ||
            value > static_cast<int>(kMaxGraceValue)) {
            return fallback;
        }
        values.push_back(static_cast<unsigned>(value));
    }
    return values;
}

// graceSets is appended to, not replaced, so a caller that reloads clears it first; descriptions
// is replaced and sampleCount overwritten. A library with a mark below the header mark succeeds
// with sampleCount 0.
bool LoadSampleDesc(const std::filesystem::path& library, std::string_view /*localeName*/, int& sampleCount,
                    std::vector<std::string>& descriptions, int /*reserved*/, std::vector<unsigned>& graceSets,
                    std::string* error) {
    Library read = ReadLibrary(library);
    if (!read.error.empty()) {
        if (error) {
            *error = read.error;
        }
        return false;
    }
    for (const auto& description : read.descriptions) {
        const auto set = GraceSetOf(description);
        graceSets.insert(graceSets.end(), set.begin(), set.end());
    }
    sampleCount = static_cast<int>(read.descriptions.size());
    descriptions = std::move(read.descriptions);
    return true;
}

// instrument is 1-based: 1 takes descriptions[0]. Example: "Drums\tSnare" gives "Snare"; a
// description with no tab is returned whole, and 0 or a number past the end gives an empty string.
std::string InstrumentNameOf(const std::vector<std::string>& descriptions, int instrument) {
    if (instrument < 1 || static_cast<std::size_t>(instrument) > descriptions.size()) return {};
    const std::string& description = descriptions[static_cast<std::size_t>(instrument) - 1];
    const std::size_t tab = description.find('\t');
    return tab == std::string::npos ? description : description.substr(tab + 1);
}

}  // namespace vantra
