/*
 * Decodes Windows bitmap and icon bytes into an Image. DecodeBmp checks the 14-byte file header
 * and hands the rest to DecodeDib, with the pixel offset made relative to the DIB. DecodeIco picks
 * one directory entry and passes it to the PNG decoder or to DecodeDib in icon mode. DecodeDib
 * reads the header, then the channel masks, then the palette, then the pixel rows, and for icons
 * applies the one-bit transparency mask. Every function reports failure by returning false, with
 * the reason in error.
 */
#include "platform/BmpDecoder.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/PngDecoder.h"

namespace vantra {
namespace {

// Little-endian read; the caller must have checked that both bytes lie inside b.
uint32_t U16(std::string_view b, size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
uint32_t U32(std::string_view b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// A colour channel given by a bit mask, scaled to 8 bits.
uint32_t Channel(uint32_t value, uint32_t mask) {
    // A zero mask means the channel is absent, giving 0. For mask 0x03E0: shift 5, max 31, so a
    // field of 16 gives 16*255/31 = 131.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t max = mask >> shift;
    return ((value & mask) >> shift) * 255 / max;
}

struct DibHeader {
    uint32_t size = 0;
    long long width = 0;
    long long height = 0;  // negative: rows from top to bottom
    int bits = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
};

// A 12-byte core header holds unsigned 16-bit sizes and the bit count at byte 10. A header of 40
// bytes or more holds signed 32-bit sizes and must fit inside dib.
bool ReadDibHeader(std::string_view dib, DibHeader& h, std::string& error) {
    if (dib.size() < 12) return error = "file ends early", false;
    h.size = U32(dib, 0);
    if (h.size == 12) {
        h.width = U16(dib, 4);
        h.height = U16(dib, 6);
        h.bits = static_cast<int>(U16(dib, 10));
    } else if (h.size >= 40 && h.size <= dib.size()) {
        h.width = static_cast<int32_t>(U32(dib, 4));
        h.height = static_cast<int32_t>(U32(dib, 8));
        h.bits = static_cast<int>(U16(dib, 14));
        h.compression = U32(dib, 16);
        h.coloursUsed = U32(dib, 32);
    } else {
        return error = "unknown bitmap header", false;
    }
    return true;
}

// The channel masks of 16- and 32-bit pixels: given after the header (bit
// fields) or the defaults (5-5-5, 8-8-8).
bool ReadMasks(std::string_view dib, DibHeader& h, size_t& paletteAt, std::string& error) {
    // The defaults are set before compression is checked, so an uncompressed 16- or 32-bit image
    // keeps them.
    if (h.bits == 16) h.masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (h.bits == 32) h.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    if (h.compression == 0) return true;
    // Only bit-field compression is accepted: 3 for three masks, 6 for four.
    if ((h.compression != 3 && h.compression != 6) || (h.bits != 16 && h.bits != 32)) {
        return error = "compressed bitmaps are not supported", false;
    }
    const size_t count = h.compression == 6 ? 4 : 3;
    // Headers of 52 bytes or more contain the masks at byte 40; shorter ones have them right after
    // the header.
    const size_t at = h.size >= 52 ? 40 : h.size;
    if (dib.size() < at + 4 * count) return error = "file ends early", false;
    for (size_t i = 0; i < count; ++i) h.masks[i] = U32(dib, at + 4 * i);
    // With only three masks and a header too short to hold an alpha mask, the default alpha mask
    // is cleared, so 32-bit pixels come out opaque.
    if (h.size < 56 && count == 3) h.masks[3] = 0;
    // For the 40-byte header the masks sit outside it, so the palette and pixels start after them.
    if (h.size == 40) paletteAt += 4 * count;
    return true;
}

}  // namespace

bool BmpDecoder::IsBmp(std::string_view bytes) { return bytes.size() >= 2 && bytes.substr(0, 2) == "BM"; }

bool BmpDecoder::IsIco(std::string_view bytes) {
    return bytes.size() >= 6 && U16(bytes, 0) == 0 && U16(bytes, 2) == 1 && U16(bytes, 4) > 0;
}

bool BmpDecoder::DecodeBmp(std::string_view bytes, Image& out, std::string& error) {
    if (!IsBmp(bytes) || bytes.size() < 14) return error = "not a bitmap file", false;
    // The offset counts from the file's start; the DIB begins after the 14-byte file header. A
    // result of 0 lets DecodeDib place the pixels itself.
    const uint32_t offset = U32(bytes, 10);
    if (offset < 14 || offset > bytes.size()) return error = "bad pixel offset", false;
    return DecodeDib(bytes.substr(14), offset - 14, false, out, error);
}

bool BmpDecoder::DecodeDib(std::string_view dib, size_t pixelsAt, bool icon, Image& out, std::string& error) {
    DibHeader h;
    if (!ReadDibHeader(dib, h, error)) return false;
    const bool topDown = h.height < 0;
    const long long fullHeight = std::llabs(h.height);
    // An icon's stored height covers both the colour rows and the mask rows, so only half is
    // image.
    const long long height = icon ? fullHeight / 2 : fullHeight;
    if (!Image::SizeAllowed(h.width, height)) return error = "image too large or empty", false;
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) {
        return error = "unsupported bits per pixel", false;
    }
    size_t paletteAt = h.size;
    if (!ReadMasks(dib, h, paletteAt, error)) return false;
    std::vector<uint32_t> palette;
    if (h.bits <= 8) {
        // Core headers store 3-byte palette entries and the others 4-byte ones, in blue, green,
        // red order.
        const size_t entry = h.size == 12 ? 3 : 4;
        // A count of 0 means the full 2^bits entries; for example, 4 bits gives 16.
        size_t count = h.coloursUsed ? h.coloursUsed : size_t{1} << h.bits;
        if (count > 256) return error = "bad palette", false;
        if (dib.size() < paletteAt + entry * count) return error = "file ends early", false;
        for (size_t i = 0; i < count; ++i) {
            const size_t at = paletteAt + entry * i;
            palette.push_back(0xFF000000u | static_cast<uint32_t>(static_cast<unsigned char>(dib[at + 2])) << 16 |
                              static_cast<uint32_t>(static_cast<unsigned char>(dib[at + 1])) << 8 |
                              static_cast<unsigned char>(dib[at]));
        }
        if (pixelsAt == 0) pixelsAt = paletteAt + entry * count;
    } else if (pixelsAt == 0) {
        pixelsAt = paletteAt;
    }
    // Rows are padded to 4 bytes. For example, width 10 at 24 bits is 240 bits, (240+31)/32*4 = 32
    // bytes.
    const size_t stride = (static_cast<size_t>(h.width) * h.bits + 31) / 32 * 4;
    const size_t maskStride = (static_cast<size_t>(h.width) + 31) / 32 * 4;
    // Icons under 32 bits must carry their mask rows; 32-bit icons may lack them.
    const size_t need = pixelsAt + stride * height + (icon && h.bits < 32 ? maskStride * height : 0);
    if (dib.size() < need) return error = "file ends early", false;

    Image image(static_cast<int>(h.width), static_cast<int>(height));
    bool anyAlpha = false;
    for (long long y = 0; y < height; ++y) {
        // Rows are bottom-up unless the height was negative.
        const size_t row = pixelsAt + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        for (long long x = 0; x < h.width; ++x) {
            uint32_t argb = 0;
            if (h.bits <= 8) {
                const size_t bit = static_cast<size_t>(x) * h.bits;
                const unsigned index =
                    (static_cast<unsigned char>(dib[row + bit / 8]) >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
                // An index past the palette gives opaque black.
                argb = index < palette.size() ? palette[index] : 0xFF000000u;
            } else if (h.bits == 24) {
                const size_t at = row + 3 * static_cast<size_t>(x);
                argb = 0xFF000000u | static_cast<uint32_t>(static_cast<unsigned char>(dib[at + 2])) << 16 |
                       static_cast<uint32_t>(static_cast<unsigned char>(dib[at + 1])) << 8 |
                       static_cast<unsigned char>(dib[at]);
            } else {
                const uint32_t v = h.bits == 16 ? U16(dib, row + 2 * x) : U32(dib, row + 4 * x);
                // With no alpha mask, the pixel is opaque.
                const uint32_t alpha = h.masks[3] ? Channel(v, h.masks[3]) : 255;
                anyAlpha = anyAlpha || (h.masks[3] && alpha != 0);
                argb = alpha << 24 | Channel(v, h.masks[0]) << 16 | Channel(v, h.masks[1]) << 8 | Channel(v, h.masks[2]);
            }
            image.SetPixel(static_cast<int>(x), static_cast<int>(y), argb);
        }
    }
    // An alpha channel of nothing but zeros means "no alpha".
    if (h.masks[3] && !anyAlpha) {
        for (uint32_t& p : image.pixels) p |= 0xFF000000u;
    }
    // The mask applies when the icon has no usable alpha. A set bit makes the pixel fully
    // transparent, and a 32-bit icon without mask rows is left as decoded.
    if (icon && (h.bits < 32 || !anyAlpha)) {
        const size_t maskAt = pixelsAt + stride * height;
        if (dib.size() >= maskAt + maskStride * height) {
            for (long long y = 0; y < height; ++y) {
                const size_t row = maskAt + maskStride * static_cast<size_t>(topDown ? y : height - 1 - y);
                for (long long x = 0; x < h.width; ++x) {
                    if ((static_cast<unsigned char>(dib[row + x / 8]) >> (7 - x % 8)) & 1) {
                        image.SetPixel(static_cast<int>(x), static_cast<int>(y), 0);
                    }
                }
            }
        }
    }
    out = std::move(image);
    return true;
}

bool BmpDecoder::DecodeIco(std::string_view bytes, Image& out, std::string& error) {
    if (!IsIco(bytes)) return error = "not an icon file", false;
    const size_t count = U16(bytes, 4);
    // Each directory entry is 16 bytes, following the 6-byte header.
    if (bytes.size() < 6 + 16 * count) return error = "file ends early", false;
    size_t best = count;
    long long bestScore = -1;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 6 + 16 * i;
        // A stored width or height of 0 means 256.
        const long long w = static_cast<unsigned char>(bytes[at]) ? static_cast<unsigned char>(bytes[at]) : 256;
        const long long hgt = static_cast<unsigned char>(bytes[at + 1]) ? static_cast<unsigned char>(bytes[at + 1]) : 256;
        // Area shifted left 8, or-ed with the bit count, so the larger area wins and the bit count
        // breaks ties. For example, 32x32 at 32 bits scores 1024<<8|32 = 262176. The strict >
        // keeps the first of equal scores.
        const long long score = (w * hgt) << 8 | U16(bytes, at + 6);
        if (score > bestScore) bestScore = score, best = i;
    }
    const size_t at = 6 + 16 * best;
    const uint32_t size = U32(bytes, at + 8), offset = U32(bytes, at + 12);
    // Written as a subtraction so that offset + size cannot overflow.
    if (offset > bytes.size() || size > bytes.size() - offset) return error = "file ends early", false;
    const std::string_view data = bytes.substr(offset, size);
    // An entry is either a whole PNG file or a DIB without a file header, whose pixels follow its
    // palette.
    if (PngDecoder::IsPng(data)) return PngDecoder::Decode(data, out, error);
    return DecodeDib(data, 0, true, out, error);
}

}  // namespace vantra
