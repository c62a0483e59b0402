/*
 * Builds PNG and BMP files in memory. EncodePng takes a PngSpec and a callback giving each pixel's
 * samples, packs every row at the bit depth, filters it with FilterRow, deflates the whole stream
 * with zlib's compress, and wraps it as IHDR, any chunks in beforeData, IDAT and IEND, each framed
 * by PngChunk. Interlaced pictures are walked in the seven Adam7 passes, each with its own rows.
 * EncodeRgbaPng and EncodeBmp24 cover the common cases of an 8-bit RGBA PNG and an uncompressed
 * 24-bit bitmap.
 */
#pragma once

// Small picture files made in the tests, so that every decoder case has a
// fixture that shows it without binary files in the tree.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vantra::testing {

// Most significant byte first, as PNG stores integers.
inline void PutBe32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>(v >> shift & 0xFF));
}
// Least significant byte first, as bitmap headers store integers.
inline void PutLe16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8 & 0xFF));
}
inline void PutLe32(std::string& s, uint32_t v) {
    PutLe16(s, v & 0xFFFF);
    PutLe16(s, v >> 16);
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
    std::string out;
    // The length counts only the data, while the CRC covers the type and the data.
    PutBe32(out, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    PutBe32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                              static_cast<uInt>(body.size()))));
    return out;
}

// The samples of pixel (x, y), each already at the bit depth.
using PngSamples = std::function<std::vector<unsigned>(int x, int y)>;

struct PngSpec {
    int width = 1;
    int height = 1;
    // Colour types 2, 4 and 6 have three, two and four channels; every other type is taken as one
    // channel.
    int colourType = 6;
    int depth = 8;
    bool interlaced = false;
    std::string beforeData;  // chunks placed before IDAT (PLTE, tRNS)
};

// Row filters cycle through all five kinds, so the decoder undoes each.
inline void FilterRow(std::string& out, const std::string& row, const std::string& prior, size_t bpp, int filter) {
    // Each filtered row starts with its filter type byte.
    out.push_back(static_cast<char>(filter));
    for (size_t i = 0; i < row.size(); ++i) {
        const int x = static_cast<unsigned char>(row[i]);
        // a is the byte one pixel (bpp bytes) to the left, b the byte above, c the byte
        // above-left; each is 0 at the row start or on a pass's first row.
        const int a = i >= bpp ? static_cast<unsigned char>(row[i - bpp]) : 0;
        const int b = prior.empty() ? 0 : static_cast<unsigned char>(prior[i]);
        const int c = i >= bpp && !prior.empty() ? static_cast<unsigned char>(prior[i - bpp]) : 0;
        int predictor = 0;
        if (filter == 1) predictor = a;
        if (filter == 2) predictor = b;
        if (filter == 3) predictor = (a + b) / 2;
        if (filter == 4) {
            // Paeth predictor with ties going to a, then b: a=10, b=20, c=15 gives p=15, pa=5,
            // pb=5, pc=0, so c is chosen.
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        // The difference wraps modulo 256, which the decoder undoes by adding the predictor back.
        out.push_back(static_cast<char>((x - predictor) & 0xFF));
    }
}

inline std::string EncodePng(const PngSpec& spec, const PngSamples& samples) {
    const int channels = spec.colourType == 2 ? 3 : spec.colourType == 4 ? 2 : spec.colourType == 6 ? 4 : 1;
    // At least one byte, because depths below 8 give zero here: one-bit grey gives 0, so 1 is
    // used; 16-bit RGBA gives 8.
    const size_t bpp = std::max<size_t>(1, static_cast<size_t>(channels * spec.depth / 8));
    struct Pass {
        int x0, y0, dx, dy;
    };
    // Adam7 pass origins and steps in x and y.
    const std::vector<Pass> passes = spec.interlaced
                                         ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                         : std::vector<Pass>{{0, 0, 1, 1}};
    std::string raw;
    int rowNumber = 0;
    for (const Pass& p : passes) {
        // Each pass is filtered as a separate image, so its first row has no row above.
        std::string prior;
        for (int y = p.y0; y < spec.height; y += p.dy) {
            std::string row;
            unsigned bits = 0, count = 0;
            bool any = false;
            for (int x = p.x0; x < spec.width; x += p.dx) {
                any = true;
                for (unsigned v : samples(x, y)) {
                    if (spec.depth == 16) {
                        row.push_back(static_cast<char>(v >> 8));
                        row.push_back(static_cast<char>(v & 0xFF));
                    } else if (spec.depth == 8) {
                        row.push_back(static_cast<char>(v));
                    } else {
                        // Sub-byte samples are packed from the most significant bit, and a byte is
                        // emitted once 8 bits are collected.
                        bits = bits << spec.depth | v;
                        count += spec.depth;
                        if (count == 8) row.push_back(static_cast<char>(bits)), bits = 0, count = 0;
                    }
                }
            }
            // A pass with no columns at this width contributes no rows at all; with width 1, the
            // passes starting at x 4, 2 and 1 are skipped.
            if (!any) break;
            // A partial last byte is padded with zero low bits: three one-bit samples are shifted
            // left by 5.
            if (count > 0) row.push_back(static_cast<char>(bits << (8 - count)));
            // The filter type cycles 0 to 4 across all rows of all passes, since rowNumber is
            // never reset.
            FilterRow(raw, row, prior, bpp, rowNumber++ % 5);
            prior = row;
        }
    }
    // compressBound sizes the buffer for the worst case, and compress shrinks size to the bytes
    // actually written.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    std::string header;
    PutBe32(header, static_cast<uint32_t>(spec.width));
    PutBe32(header, static_cast<uint32_t>(spec.height));
    // Compression method and filter method 0, then the interlace flag.
    header += {static_cast<char>(spec.depth), static_cast<char>(spec.colourType), 0, 0,
               static_cast<char>(spec.interlaced ? 1 : 0)};
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + spec.beforeData +
           PngChunk("IDAT", packed) + PngChunk("IEND", "");
}

// An RGBA picture (pixels 0xAARRGGBB, rows top down) as an 8-bit RGBA PNG.
inline std::string EncodeRgbaPng(int width, int height, const std::vector<uint32_t>& pixels) {
    return EncodePng({width, height, 6, 8, false, ""}, [&](int x, int y) {
        // Pixels are row-major, width per row.
        const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
        // Reorders 0xAARRGGBB into the R, G, B, A sample order of colour type 6.
        return std::vector<unsigned>{p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, p >> 24};
    });
}

// A bottom-up 24-bit bitmap file of opaque pixels.
inline std::string EncodeBmp24(int width, int height, const std::function<uint32_t(int x, int y)>& rgb) {
    // Each row is padded to a multiple of 4 bytes: width 5 needs 15 bytes, stored as 16.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::string pixels;
    // A positive height in the header means rows are stored bottom row first.
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = rgb(x, y);
            // Bitmap pixels are stored blue, green, red.
            row += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF), static_cast<char>(c >> 16 & 0xFF)};
        }
        row.resize(stride, '\0');
        pixels += row;
    }
    std::string out = "BM";
    // The 54 bytes are the 14-byte file header plus the 40-byte info header.
    PutLe32(out, static_cast<uint32_t>(54 + pixels.size()));
    PutLe32(out, 0);
    // Offset of the pixel data from the start of the file.
    PutLe32(out, 54);
    PutLe32(out, 40);
    PutLe32(out, static_cast<uint32_t>(width));
    PutLe32(out, static_cast<uint32_t>(height));
    // One plane, 24 bits per pixel.
    PutLe16(out, 1);
    PutLe16(out, 24);
    // Zero compression, image size, both resolutions, colours used and important colours.
    for (int i = 0; i < 6; ++i) PutLe32(out, 0);
    return out + pixels;
}

}  // namespace vantra::testing
