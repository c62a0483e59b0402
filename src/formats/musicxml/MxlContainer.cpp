/*
 * Finds and opens the score inside an in-memory MusicXML zip container through the dynamically
 * provided zip library. OpenScore opens the archive, takes the score's name from the first
 * rootfile in META-INF/container.xml or, without that entry, picks the first non-empty .xml or
 * .musicxml entry outside META-INF, then hands back an EntrySource that owns the archive.
 * EntrySource inflates its entry on demand, and Rewind must run before Read yields anything. It
 * refuses an entry whose declared or actual inflated size passes its limit. ExtractScore reads the
 * whole score into a string.
 */
#include "formats/musicxml/MxlContainer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "formats/musicxml/MusicXmlSource.h"
#include "formats/musicxml/ZipLibrary.h"
#include "platform/InflationGuard.h"
#include "platform/Text.h"

namespace vantra {
namespace {

constexpr const char* kContainerEntry = "META-INF/container.xml";
// The container description is read with its own limit of 1048576 bytes, not the score limit.
constexpr size_t kMaxContainerBytes = size_t{1} << 20;

// zip_discard closes the archive without writing anything back, which fits an archive opened
// read-only.
struct ArchiveCloser {
    const ZipLibrary* zip;
    void operator()(zip_t* archive) const { zip->zip_discard(archive); }
};
struct EntryCloser {
    const ZipLibrary* zip;
    void operator()(zip_file_t* file) const { zip->zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

constexpr const char* kTooLarge = "The compressed MusicXML file holds a score too large to open.";

// The size an entry says it inflates to, when the container says it, and
// the size it takes compressed (0 when not said).
std::optional<zip_uint64_t> DeclaredSize(const ZipLibrary& zip, zip_t* archive, zip_int64_t index,
                                         zip_uint64_t& compressed) {
    zip_stat_t stat;
    // Clearing the stat first keeps valid flags from an earlier call from leaking into this one.
    zip.zip_stat_init(&stat);
    compressed = 0;
    if (zip.zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0) return std::nullopt;
    // The compressed size is kept even when the inflated size is unknown, so the ratio check can
    // still run.
    if (stat.valid & ZIP_STAT_COMP_SIZE) compressed = stat.comp_size;
    if ((stat.valid & ZIP_STAT_SIZE) == 0) return std::nullopt;
    return stat.size;
}

// The inflated bytes of one entry, read as often as asked, never more
// than limit nor than the entry says it holds: an entry declared larger
// than the limit is refused before anything is inflated, and one that
// inflates past its declared size (a zip bomb's lie) or past the ratio
// every compressed input is held to is refused as soon as it does, so that
// neither costs more than the score it may hold.
class EntrySource : public MusicXmlSource {
public:
    // The entry handle starts null, so a Read before any Rewind reports zero bytes without error.
    EntrySource(const ZipLibrary& zip, zip_t* archive, zip_int64_t index, size_t limit)
        : m_zip(zip), m_archive(archive), m_index(index), m_limit(limit), m_file(nullptr, EntryCloser{&zip}) {}

    // The archive closes with the source.
    void Own(Archive archive) { m_owned = std::move(archive); }
    zip_t* Container() const { return m_archive; }
    zip_int64_t Index() const { return m_index; }

    bool Rewind(std::string& error) override {
        // Closing the old handle and zeroing the count lets the entry be read again from its
        // start.
        m_file.reset();
        m_inflated = 0;
        m_declared = DeclaredSize(m_zip, m_archive, m_index, m_compressed);
        if (m_declared && *m_declared > m_limit) {
            error = kTooLarge;
            return false;
        }
        m_file.reset(m_zip.zip_fopen_index(m_archive, static_cast<zip_uint64_t>(m_index), 0));
        if (!m_file) {
            error = std::string("The compressed MusicXML file cannot be read: ") + m_zip.zip_strerror(m_archive);
            return false;
        }
        return true;
    }

    bool Read(char* buffer, size_t size, size_t& got, std::string& error) override {
        got = 0;
        if (!m_file) return true;
        const zip_int64_t n = m_zip.zip_fread(m_file.get(), buffer, size);
        if (n < 0) {
            error = std::string("The compressed MusicXML file is damaged: ") + m_zip.zip_file_strerror(m_file.get());
            return false;
        }
        // With no declared size the limit is the bound; for example, declared 500, 400 already
        // inflated and a read of 200 gives 600 > 500 and fails naming 500 bytes.
        const size_t allowed = m_declared ? static_cast<size_t>(*m_declared) : m_limit;
        if (m_inflated + static_cast<size_t>(n) > allowed) {
            error = m_declared ? "The compressed MusicXML file is damaged: its score inflates to more than the " +
                                     std::to_string(allowed) + " bytes it declares."
                               : kTooLarge;
            return false;
        }
        m_inflated += static_cast<size_t>(n);
        // The ratio check applies only when the compressed size is known.
        if (m_compressed != 0 && !InflationGuard::Allows(m_inflated, m_compressed, m_limit)) {
            error = kTooLarge;
            return false;
        }
        got = static_cast<size_t>(n);
        return true;
    }

private:
    const ZipLibrary& m_zip;
    // A null pointer never reaches its deleter, so the null library here is never used; declared
    // before m_file, this member is destroyed after it, closing the entry before the archive.
    Archive m_owned{nullptr, ArchiveCloser{nullptr}};
    zip_t* m_archive;
    zip_int64_t m_index;
    size_t m_limit;
    std::unique_ptr<zip_file_t, EntryCloser> m_file;
    std::optional<zip_uint64_t> m_declared;
    zip_uint64_t m_compressed = 0;
    size_t m_inflated = 0;
};

bool ReadEntry(const ZipLibrary& zip, zip_t* archive, zip_int64_t index, size_t limit, std::string& out,
               std::string& error) {
    // The archive is not handed over here, so it stays with the caller.
    EntrySource entry(zip, archive, index, limit);
    return entry.ReadAll(out, error);
}

// The score's name as META-INF/container.xml gives it (the first rootfile).
std::string RootFileName(const std::string& containerXml) {
    pugi::xml_document doc;
    // Unparsable XML or missing elements yield an empty name, since pugixml gives "" for an absent
    // attribute.
    if (!doc.load_buffer(containerXml.data(), containerXml.size())) return {};
    pugi::xml_node rootfile = doc.child("container").child("rootfiles").child("rootfile");
    return rootfile.attribute("full-path").as_string();
}

// Without a container description: the first MusicXML file at any place
// but META-INF that holds anything (an empty entry is no score).
zip_int64_t FirstScoreEntry(const ZipLibrary& zip, zip_t* archive) {
    const zip_int64_t count = zip.zip_get_num_entries(archive, 0);
    // A negative count from a failed lookup runs no iterations and ends in -1.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip.zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        const std::string lower = text::ToLower(name);
        // The name is lower-cased first, so this prefix test ignores case.
        if (lower.rfind("meta-inf/", 0) == 0) continue;
        const size_t dot = lower.rfind('.');
        // The extension runs from the last dot, so "Score.XML" matches while a name without a dot
        // does not.
        const std::string ext = dot == std::string::npos ? std::string() : lower.substr(dot);
        if (ext != ".xml" && ext != ".musicxml") continue;
        zip_uint64_t compressed = 0;
        // An unknown size counts as non-empty; only an entry declared as zero bytes is skipped.
        if (DeclaredSize(zip, archive, i, compressed).value_or(1) != 0) return i;
    }
    return -1;
}

// What a container without a score is missing, its entries counted.
std::string NoScoreText(const ZipLibrary& zip, zip_t* archive) {
    // A failed count is shown as zero rather than a negative number.
    const zip_int64_t count = std::max<zip_int64_t>(zip.zip_get_num_entries(archive, 0), 0);
    return "The compressed MusicXML file holds no score: it has no " + std::string(kContainerEntry) +
           " to name one, and none of its " + std::to_string(count) + (count == 1 ? " entry" : " entries") +
           " is a MusicXML file (.xml or .musicxml) with anything in it.";
}

Archive OpenFromMemory(const ZipLibrary& zip, std::string_view bytes, std::string& error) {
    zip_error_t zerr;
    zip.zip_error_init(&zerr);
    zip_source_t* source = zip.zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
    zip_t* archive = source ? zip.zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr) : nullptr;
    if (!archive) {
        // If opening fails the source is freed here; on success the archive holds it.
        if (source) zip.zip_source_free(source);
        error = std::string("The file is not a compressed MusicXML file: ") + zip.zip_error_strerror(&zerr);
    }
    // The error text has already been copied into the string before the error is released.
    zip.zip_error_fini(&zerr);
    return Archive(archive, ArchiveCloser{&zip});
}

}  // namespace

std::unique_ptr<MusicXmlSource> MxlContainer::OpenScore(std::string_view zipBytes, std::string& error) {
    const ZipLibrary* zip = ZipLibrary::Get(error);
    if (!zip) return nullptr;
    Archive archive = OpenFromMemory(*zip, zipBytes, error);
    if (!archive) return nullptr;
    zip_int64_t index = -1;
    const zip_int64_t container = zip->zip_name_locate(archive.get(), kContainerEntry, 0);
    if (container >= 0) {
        std::string containerXml;
        if (!ReadEntry(*zip, archive.get(), container, kMaxContainerBytes, containerXml, error)) return nullptr;
        const std::string name = RootFileName(containerXml);
        if (name.empty()) {
            error = "The compressed MusicXML file names no score in META-INF/container.xml.";
            return nullptr;
        }
        index = zip->zip_name_locate(archive.get(), name.c_str(), 0);
        if (index < 0) {
            error = "The compressed MusicXML file does not hold the score it names (" +
                    text::Excerpt(name, 80) + ").";
            return nullptr;
        }
    } else {
        index = FirstScoreEntry(*zip, archive.get());
        if (index < 0) {
            error = NoScoreText(*zip, archive.get());
            return nullptr;
        }
    }
    // The raw archive pointer is taken before the move below, and stays valid because the source
    // then owns the archive.
    auto score = std::make_unique<EntrySource>(*zip, archive.get(), index, kMaxScoreBytes);
    score->Own(std::move(archive));
    // An empty score is told now, before any reading of it.
    char first = 0;
    size_t got = 0;
    if (!score->Rewind(error) || !score->Read(&first, 1, got, error)) return nullptr;
    if (got == 0) {
        // A missing entry name is quoted as an empty text.
        const char* name = zip->zip_get_name(score->Container(), static_cast<zip_uint64_t>(score->Index()), 0);
        error = "The score " + text::QuotedExcerpt(name ? name : "", 80) +
                " that the compressed MusicXML file holds is empty.";
        return nullptr;
    }
    return score;
}

bool MxlContainer::ExtractScore(std::string_view zipBytes, std::string& score, std::string& error) {
    const std::unique_ptr<MusicXmlSource> source = OpenScore(zipBytes, error);
    // Returns false when either opening or reading fails, with the error set by the step that
    // failed.
    return source && source->ReadAll(score, error);
}

}  // namespace vantra
