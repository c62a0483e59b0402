#include "platform/PrintedPdfFile.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string>

#include "platform/FileError.h"
#include "platform/ReadFile.h"

namespace vantra {

namespace {

constexpr std::string_view kEnd = "%%EOF";
constexpr std::string_view kStart = "startxref";
constexpr std::size_t kEntrySize = 20;  // "oooooooooo ggggg n\r\n"

// Room under which a file system counts as full: what a failed write leaves.
constexpr unsigned long long kFullBelow = 1 << 20;
// The largest PDF read back to be checked.
constexpr std::uintmax_t kMostBytes = std::uintmax_t{1} << 30;

bool IsSpace(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// The number at the start of text past blanks; at moves past it.
std::optional<unsigned long long> NumberAt(std::string_view text, std::size_t& at) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + at) return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

// Whether the object the entry lists stands at its offset: "<number> <generation> obj".
bool ObjectStandsAt(std::string_view pdf, unsigned long long number, std::string_view entry) {
    std::size_t at = 0;
    const auto offset = NumberAt(entry, at);
    if (!offset || *offset >= pdf.size()) return false;
    at = static_cast<std::size_t>(*offset);
    const auto object = NumberAt(pdf, at);
    const auto generation = NumberAt(pdf, at);
    while (at < pdf.size() && IsSpace(pdf[at])) ++at;
    return object == number && generation && pdf.substr(at, 3) == "obj";
}

// Every subsection of the table at xref: a first object number and a count,
// then an entry of 20 bytes for each, up to the trailer.
bool TableHolds(std::string_view pdf, std::size_t xref) {
    std::size_t at = xref + 4;
    while (at < pdf.size() && IsSpace(pdf[at])) ++at;
    while (pdf.substr(at, 7) != "trailer") {
        const auto first = NumberAt(pdf, at);
        const auto count = NumberAt(pdf, at);
        if (!first || !count || *count > pdf.size() / kEntrySize) return false;
        while (at < pdf.size() && IsSpace(pdf[at])) ++at;
        for (unsigned long long i = 0; i < *count; ++i, at += kEntrySize) {
            if (at + kEntrySize > pdf.size()) return false;
            const std::string_view entry = pdf.substr(at, kEntrySize);
            if (entry[17] == 'n' && !ObjectStandsAt(pdf, *first + i, entry)) return false;
        }
        while (at < pdf.size() && IsSpace(pdf[at])) ++at;
        if (at >= pdf.size()) return false;
    }
    return true;
}

// Why a printer that does not say so left a file short: the file-size
// limit of the process or the disk full; 0 when neither is the cause.
int ShortWriteCause(const std::filesystem::path& written) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(written, ec);
    struct rlimit limit {};
    if (!ec && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size >= limit.rlim_cur) {
        return EFBIG;
    }
    struct statvfs room {};
    if (::statvfs(written.parent_path().c_str(), &room) == 0) {
        const unsigned long long blocks = ::geteuid() == 0 ? room.f_bfree : room.f_bavail;
        if (blocks * room.f_frsize < kFullBelow) return ENOSPC;
    }
    return 0;
}

}  // namespace

PrintedPdfFile::PrintedPdfFile(std::filesystem::path target) : m_file(std::move(target)) {}

void PrintedPdfFile::Commit() {
    std::string pdf;
    try {
        pdf = ReadWholeFile(WritePath(), kMostBytes);
    } catch (const FileError& e) {
        m_file.Abort();
        throw FileError(e.Cause(), e.SystemError(), m_file.Target(), "write", e.Reason());
    }
    if (!IsWhole(pdf)) {
        const int cause = ShortWriteCause(WritePath());
        m_file.Abort();
        if (cause != 0) throw FileError::FromErrno(cause, m_file.Target(), "write");
        throw FileError(FileError::kGeneric, EIO, m_file.Target(), "write",
                        "The PDF was cut off before its end.");
    }
    m_file.Commit();
}

bool PrintedPdfFile::IsWhole(std::string_view pdf) {
    std::size_t end = pdf.size();
    while (end > 0 && IsSpace(pdf[end - 1])) --end;
    if (end < kEnd.size() || pdf.substr(end - kEnd.size(), kEnd.size()) != kEnd) return false;
    const std::size_t start = pdf.rfind(kStart, end);
    if (start == std::string_view::npos) return false;
    std::size_t at = start + kStart.size();
    const auto xref = NumberAt(pdf, at);
    if (!xref || *xref >= start || pdf.substr(static_cast<std::size_t>(*xref), 4) != "xref") return false;
    return TableHolds(pdf, static_cast<std::size_t>(*xref));
}

}  // namespace vantra
