/*
 * Decodes PNG bytes into an Image in three stages. ReadChunks walks the chunks, checks each CRC
 * and gathers the header, palette, transparency and all IDAT data into Chunks. Decode then sizes a
 * buffer for the filtered rows of every pass and Inflate must fill it exactly. Each pass is then
 * unfiltered in place and its pixels converted to 0xAARRGGBB and set on the image. An image that
 * is not interlaced is one pass over every pixel; an interlaced one has the seven Adam7 passes,
 * stored one after another in the inflated data.
 */
#include "platform/PngDecoder.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vantra {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

// Big-endian, as every PNG integer is; the caller makes sure four bytes remain at at.
uint32_t ReadU32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    int depth = 0;
    int colourType = 0;
    bool interlaced = false;

    // Colour type 2 is RGB, 4 grey with alpha and 6 RGBA; grey (0) and palette index (3) have one
    // sample.
    int Channels() const {
        switch (colourType) {
            case 2: return 3;
            case 4: return 2;
            case 6: return 4;
            default: return 1;
        }
    }
    int BitsPerPixel() const { return Channels() * depth; }
    // Bytes of one filtered row of w pixels, without the filter byte.
    size_t RowBytes(uint32_t w) const { return (static_cast<size_t>(w) * BitsPerPixel() + 7) / 8; }
};

// The depths the PNG format allows for each colour type; any other type fails.
bool ValidDepth(int colourType, int depth) {
    switch (colourType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6: return depth == 8 || depth == 16;
        default: return false;
    }
}

// The chunks a picture is made from, checked and gathered.
struct Chunks {
    Header header;
    // Palette entries start opaque; a tRNS chunk may lower their alpha.
    std::vector<uint32_t> palette;  // 0xAARRGGBB
    std::string data;               // all IDAT contents
    bool hasKey = false;            // tRNS of grey and truecolour pictures
    // The transparent colour in raw samples at the image's depth, compared before scaling to 8
    // bits.
    std::array<uint16_t, 3> key{};
};

bool ReadHeader(std::string_view d, Header& h, std::string& error) {
    // The comma expression sets error and returns false in one statement, as throughout this file.
    if (d.size() != 13) return error = "bad IHDR", false;
    h.width = ReadU32(d, 0);
    h.height = ReadU32(d, 4);
    h.depth = static_cast<unsigned char>(d[8]);
    h.colourType = static_cast<unsigned char>(d[9]);
    // Compression and filter method must be 0 and the interlace method 0 or 1.
    if (d[10] != 0 || d[11] != 0 || static_cast<unsigned char>(d[12]) > 1) return error = "unknown PNG method", false;
    h.interlaced = d[12] == 1;
    if (!ValidDepth(h.colourType, h.depth)) return error = "bad colour type or bit depth", false;
    // Also rejects a zero width or height.
    if (!Image::SizeAllowed(h.width, h.height)) return error = "image too large or empty", false;
    return true;
}

void ReadTransparency(std::string_view d, Chunks& c) {
    if (c.header.colourType == 3) {
        // A tRNS shorter than the palette leaves the remaining entries opaque; extra bytes are
        // ignored, and a tRNS before PLTE finds no entries to change.
        for (size_t i = 0; i < d.size() && i < c.palette.size(); ++i) {
            c.palette[i] = (c.palette[i] & 0xFFFFFF) | static_cast<uint32_t>(static_cast<unsigned char>(d[i])) << 24;
        }
    } else if (c.header.colourType == 0 && d.size() >= 2) {
        c.hasKey = true;
        // The grey key is the chunk's first two bytes, big-endian.
        c.key[0] = static_cast<uint16_t>(static_cast<unsigned char>(d[0]) << 8 | static_cast<unsigned char>(d[1]));
    } else if (c.header.colourType == 2 && d.size() >= 6) {
        c.hasKey = true;
        for (size_t i = 0; i < 3; ++i) {
            c.key[i] = static_cast<uint16_t>(static_cast<unsigned char>(d[2 * i]) << 8 |
                                             static_cast<unsigned char>(d[2 * i + 1]));
        }
    }
}

bool ReadChunks(std::string_view bytes, Chunks& c, std::string& error) {
    size_t at = kSignature.size();
    bool header = false;
    while (true) {
        // Every chunk needs 12 bytes beyond its data: length, type and CRC.
        if (bytes.size() - at < 12) return error = "file ends early", false;
        const uint32_t length = ReadU32(bytes, at);
        // Written as a subtraction so that a huge length cannot overflow at + 12 + length.
        if (length > bytes.size() - at - 12) return error = "file ends early", false;
        const std::string_view type = bytes.substr(at + 4, 4);
        const std::string_view data = bytes.substr(at + 8, length);
        const uint32_t crc = ReadU32(bytes, at + 8 + length);
        const auto* typed = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        // The CRC covers the type and data but not the length field.
        if (crc32(0, typed, static_cast<uInt>(length + 4)) != crc) return error = "bad checksum in " + std::string(type), false;
        at += 12 + length;
        // The first chunk must be IHDR.
        if (!header && type != "IHDR") return error = "IHDR missing", false;
        if (type == "IHDR") {
            // A second IHDR leaves error empty and gets "bad IHDR"; ReadHeader's own reason is
            // kept otherwise.
            if (header || !ReadHeader(data, c.header, error)) return error.empty() ? (error = "bad IHDR", false) : false;
            header = true;
        } else if (type == "PLTE") {
            // At most 256 entries of three bytes each.
            if (data.size() % 3 != 0 || data.size() > 768) return error = "bad palette", false;
            for (size_t i = 0; i < data.size(); i += 3) {
                c.palette.push_back(0xFF000000u | static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 16 |
                                    static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8 |
                                    static_cast<unsigned char>(data[i + 2]));
            }
        } else if (type == "tRNS") {
            ReadTransparency(data, c);
        } else if (type == "IDAT") {
            // The zlib stream may be split over many IDAT chunks, so their data is joined in
            // order.
            c.data.append(data);
        } else if (type == "IEND") {
            break;
        } else if (!(static_cast<unsigned char>(type[0]) & 0x20)) {
            return error = "unknown critical chunk " + std::string(type), false;
        }
    }
    // A palette image without PLTE has no colours to look up.
    if (c.header.colourType == 3 && c.palette.empty()) return error = "palette missing", false;
    if (c.data.empty()) return error = "no image data", false;
    return true;
}

bool Inflate(const std::string& in, std::vector<unsigned char>& out, std::string& error) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return error = "cannot start decompression", false;
    // zlib's next_in is not const; inflate only reads the input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // One call decodes the whole stream into the exactly sized buffer.
    const int result = inflate(&z, Z_FINISH);
    // The buffer must be filled completely; short data fails, while data left over once it is full
    // is ignored (Z_BUF_ERROR or Z_OK).
    const bool full = z.avail_out == 0;
    inflateEnd(&z);
    if (!full || (result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK)) {
        return error = "image data damaged", false;
    }
    return true;
}

// Picks the neighbour nearest p = a + b - c, preferring a, then b: a=10, b=20, c=15 gives p=15 and
// picks c.
unsigned char Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Undoes the row filters of one pass in place; rows are 1 + rowBytes long.
bool Unfilter(unsigned char* data, size_t rows, size_t rowBytes, size_t bpp, std::string& error) {
    const unsigned char* prior = nullptr;
    for (size_t r = 0; r < rows; ++r) {
        // Each row is a filter type byte followed by rowBytes filtered bytes.
        unsigned char* row = data + r * (rowBytes + 1);
        const int filter = row[0];
        unsigned char* px = row + 1;
        for (size_t i = 0; i < rowBytes; ++i) {
            // a is bpp bytes to the left, b directly above and c above-left; outside the row or on
            // a pass's first row they are 0.
            const int a = i >= bpp ? px[i - bpp] : 0;
            const int b = prior ? prior[i] : 0;
            const int c = prior && i >= bpp ? prior[i - bpp] : 0;
            switch (filter) {
                case 0: break;
                case 1: px[i] = static_cast<unsigned char>(px[i] + a); break;
                case 2: px[i] = static_cast<unsigned char>(px[i] + b); break;
                // The average rounds down, as the format defines it.
                case 3: px[i] = static_cast<unsigned char>(px[i] + (a + b) / 2); break;
                case 4: px[i] = static_cast<unsigned char>(px[i] + Paeth(a, b, c)); break;
                default: return error = "bad row filter", false;
            }
        }
        // The next row is built from this row's reconstructed bytes, not its filtered ones.
        prior = px;
    }
    return true;
}

// Sample i (0-based) of a row at the header's depth.
unsigned Sample(const unsigned char* row, size_t i, int depth) {
    // Samples below 8 bits are packed from the high bit: depth 2, sample 5 is bit 10, in byte 1
    // shifted right by 4, masked with 3.
    switch (depth) {
        case 16: return static_cast<unsigned>(row[2 * i] << 8 | row[2 * i + 1]);
        case 8: return row[i];
        default: {
            const size_t bit = i * depth;
            return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
        }
    }
}

uint32_t PixelAt(const Chunks& c, const unsigned char* row, uint32_t x) {
    const Header& h = c.header;
    const int n = h.Channels();
    const auto to8 = [&](unsigned v) -> uint32_t {
        if (h.depth == 16) return v >> 8;
        if (h.depth == 8) return v;
        // Scales to 0..255: at depth 4, 15 gives 255 and 7 gives 119.
        return v * 255 / ((1u << h.depth) - 1);
    };
    if (h.colourType == 3) {
        const unsigned index = Sample(row, x, h.depth);
        // An index past the palette's end becomes opaque black.
        return index < c.palette.size() ? c.palette[index] : 0xFF000000u;
    }
    std::array<unsigned, 4> s{};
    for (int i = 0; i < n; ++i) s[i] = Sample(row, static_cast<size_t>(x) * n + i, h.depth);
    uint32_t r, g, b, alpha = 255;
    if (h.colourType == 0 || h.colourType == 4) {
        r = g = b = to8(s[0]);
        if (h.colourType == 4) alpha = to8(s[1]);
        // The key is matched against raw samples, so a 16-bit key must match exactly.
        if (h.colourType == 0 && c.hasKey && s[0] == c.key[0]) alpha = 0;
    } else {
        r = to8(s[0]), g = to8(s[1]), b = to8(s[2]);
        if (h.colourType == 6) alpha = to8(s[3]);
        if (h.colourType == 2 && c.hasKey && s[0] == c.key[0] && s[1] == c.key[1] && s[2] == c.key[2]) alpha = 0;
    }
    return alpha << 24 | r << 16 | g << 8 | b;
}

struct Pass {
    uint32_t x0, y0, dx, dy;
};
// Each pass is start column, start row, column step and row step.
constexpr std::array<Pass, 7> kAdam7{{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
constexpr Pass kWhole{0, 0, 1, 1};

uint32_t PassSize(uint32_t full, uint32_t start, uint32_t step) {
    // Pixels of a pass along one axis: width 10, start 4, step 8 gives (6 + 7) / 8 = 1, column 4
    // only.
    return full > start ? (full - start + step - 1) / step : 0;
}

}  // namespace

bool PngDecoder::IsPng(std::string_view bytes) { return bytes.substr(0, kSignature.size()) == kSignature; }

bool PngDecoder::Decode(std::string_view bytes, Image& out, std::string& error) {
    if (!IsPng(bytes)) return error = "not a PNG file", false;
    Chunks c;
    if (!ReadChunks(bytes, c, error)) return false;
    const Header& h = c.header;
    const std::vector<Pass> passes =
        h.interlaced ? std::vector<Pass>(kAdam7.begin(), kAdam7.end()) : std::vector<Pass>{kWhole};
    size_t total = 0;
    for (const Pass& p : passes) {
        const uint32_t w = PassSize(h.width, p.x0, p.dx), rows = PassSize(h.height, p.y0, p.dy);
        // A pass with no columns or no rows adds no bytes, not even filter bytes, and is skipped
        // again below.
        if (w > 0) total += rows * (h.RowBytes(w) + 1);
    }
    std::vector<unsigned char> raw(total);
    if (!Inflate(c.data, raw, error)) return false;
    Image image(static_cast<int>(h.width), static_cast<int>(h.height));
    // Filters step back in whole bytes, one byte for depths below 8 bits.
    const size_t bpp = std::max(1, h.BitsPerPixel() / 8);
    size_t at = 0;
    for (const Pass& p : passes) {
        const uint32_t w = PassSize(h.width, p.x0, p.dx), rows = PassSize(h.height, p.y0, p.dy);
        if (w == 0 || rows == 0) continue;
        const size_t rowBytes = h.RowBytes(w);
        if (!Unfilter(raw.data() + at, rows, rowBytes, bpp, error)) return false;
        for (uint32_t r = 0; r < rows; ++r) {
            const unsigned char* row = raw.data() + at + r * (rowBytes + 1) + 1;
            for (uint32_t x = 0; x < w; ++x) {
                // Pass pixel (x, r) lies at column x0 + x*dx and row y0 + r*dy of the image.
                image.SetPixel(static_cast<int>(p.x0 + x * p.dx), static_cast<int>(p.y0 + r * p.dy), PixelAt(c, row, x));
            }
        }
        at += rows * (rowBytes + 1);
    }
    // out is assigned only once the whole image decoded.
    out = std::move(image);
    return true;
}

}  // namespace vantra
