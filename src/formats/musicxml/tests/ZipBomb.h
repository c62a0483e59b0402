// Zip bombs for the tests and benchmarks of reading .mxl files: a container
// whose one entry inflates to far more zero bytes than its headers declare.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace vantra::testing {

// A raw deflate stream of that many zero bytes: about a thousand to one.
inline std::string DeflatedZeros(uint64_t size) {
    z_stream zs{};
    deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_RLE);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    for (uint64_t left = size; left > 0 || zs.avail_in > 0;) {
        if (zs.avail_in == 0) {
            const uInt chunk = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            zs.avail_in = chunk;
            left -= chunk;
        }
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        deflate(&zs, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - zs.avail_out);
    }
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = deflate(&zs, Z_FINISH);
        out.append(buffer, sizeof buffer - zs.avail_out);
    }
    deflateEnd(&zs);
    return out;
}

inline void PutLe(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The CRC-32 of that many zero bytes.
inline uLong ZerosCrc(uint64_t size) {
    uLong crc = crc32(0, nullptr, 0);
    const std::string zeros(1 << 20, '\0');
    for (uint64_t left = size; left > 0;) {
        const uInt chunk = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), chunk);
        left -= chunk;
    }
    return crc;
}

// A gzip file of `inflated` zero bytes (a score named .xml may be gzip
// compressed): about a thousand to one.
inline std::string MakeGzipBomb(uint64_t inflated) {
    std::string gz("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
    gz += DeflatedZeros(inflated);
    PutLe(gz, ZerosCrc(inflated), 4);
    PutLe(gz, inflated & 0xFFFFFFFFu, 4);
    return gz;
}

// A zip container of one deflated entry named name: data, its deflated
// bytes, whose CRC-32 and inflated size its headers give as crc and
// declared (as an .mxl without a container description holds its score).
inline std::string ZipOfOneEntry(const std::string& name, const std::string& data, uLong crc, uint64_t declared) {
    const auto header = [&](bool central) {
        std::string h;
        PutLe(h, central ? 0x02014b50 : 0x04034b50, 4);
        if (central) PutLe(h, 20, 2);  // made by
        PutLe(h, 20, 2);               // needed to extract
        PutLe(h, 0, 2);                // flags
        PutLe(h, 8, 2);                // deflate
        PutLe(h, 0, 4);                // time and date
        PutLe(h, crc, 4);
        PutLe(h, data.size(), 4);
        PutLe(h, declared, 4);
        PutLe(h, name.size(), 2);
        PutLe(h, 0, 2);  // extra field
        if (central) {
            PutLe(h, 0, 6);  // comment, disk, internal attributes
            PutLe(h, 0, 8);  // external attributes, local header at 0
        }
        return h + name;
    };
    std::string zip = header(false) + data;
    const std::string directory = header(true);
    const size_t directoryAt = zip.size();
    zip += directory;
    PutLe(zip, 0x06054b50, 4);
    PutLe(zip, 0, 4);
    PutLe(zip, 1, 2);
    PutLe(zip, 1, 2);
    PutLe(zip, directory.size(), 4);
    PutLe(zip, directoryAt, 4);
    PutLe(zip, 0, 2);
    return zip;
}

// A zip container of one entry, tune.xml, whose headers say it inflates to
// `declared` bytes while its data inflates to `inflated` zero bytes: the
// shape of a zip bomb.
inline std::string MakeBomb(uint32_t declared, uint64_t inflated) {
    return ZipOfOneEntry("tune.xml", DeflatedZeros(inflated), ZerosCrc(inflated), declared);
}

}  // namespace vantra::testing
