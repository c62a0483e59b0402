/*
 * Loads a picture from a path: Load refuses missing, non-regular or oversized files, reads the
 * bytes with a limit through ReadLimited, then hands them to Decode, which picks the decoder by
 * the leading bytes and turns any failure into an error text with an empty image.
 */
#include "platform/ImageFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "platform/BmpDecoder.h"
#include "platform/PngDecoder.h"
#include "platform/Text.h"

namespace vantra {
namespace {

// Reads at most limit + 1 bytes, so that a file that grows past the limit
// while it is read is still refused.
bool ReadLimited(const std::filesystem::path& path, std::uintmax_t limit, std::string& bytes) {
    // O_NONBLOCK keeps open from waiting when the path is a FIFO; O_CLOEXEC keeps the descriptor
    // out of child processes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    bytes.clear();
    char buffer[65536];
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read error returns false, end of file returns true; EINTR only retries.
        if (n <= 0) {
            ::close(fd);
            return n == 0;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

bool ImageFile::HasImageExtension(const std::filesystem::path& path) {
    const std::string ext = text::ToLower(path.extension().string());
    return ext == ".png" || ext == ".bmp" || ext == ".dib" || ext == ".ico";
}

ImageFile::Result ImageFile::Decode(std::string_view bytes) {
    Result result;
    std::string why;
    bool ok = false;
    if (PngDecoder::IsPng(bytes)) {
        ok = PngDecoder::Decode(bytes, result.image, why);
    } else if (BmpDecoder::IsBmp(bytes)) {
        ok = BmpDecoder::DecodeBmp(bytes, result.image, why);
    } else if (BmpDecoder::IsIco(bytes)) {
        ok = BmpDecoder::DecodeIco(bytes, result.image, why);
    } else {
        why = "not a PNG, bitmap or icon file";
    }
    if (!ok) {
        // The decoder may have filled part of the image before failing, so it is cleared.
        result.image = Image();
        result.error = "is damaged or not a picture (" + why + ")";
    }
    return result;
}

ImageFile::Result ImageFile::Load(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return {Image(), "cannot be found"};
    if (!std::filesystem::is_regular_file(status)) return {Image(), "is not a file"};
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return {Image(), "cannot be read"};
    // The size on disk is checked first, so a large file is refused before any byte is read.
    if (size > kMaxFileBytes) return {Image(), "is too large for a picture"};
    std::string bytes;
    if (!ReadLimited(path, kMaxFileBytes, bytes)) return {Image(), "cannot be read"};
    // ReadLimited stops only once it has passed the limit, so more bytes here means the file grew
    // after file_size was taken.
    if (bytes.size() > kMaxFileBytes) return {Image(), "is too large for a picture"};
    return Decode(bytes);
}

}  // namespace vantra
