// zlib's deflate as cairo calls it. Inside a CairoShortcutScope (see
// CairoShortcuts.h) a stream opened at zlib's default level is compressed by
// libdeflate at its fastest level instead: cairo hands a stream's bytes in
// pieces and takes the compressed bytes at its end, so the stream keeps
// what it is given and compresses it whole when cairo finishes it, in the
// same zlib format, several times faster than zlib's own fastest level.
// Every other stream goes on to zlib as asked.
#include <dlfcn.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "CairoShortcuts.h"

namespace {

// What a stream kept so far, and its compressed bytes once finished.
struct WholeStream {
    z_streamp stream = nullptr;
    std::vector<unsigned char> input;
    std::vector<unsigned char> output;
    std::size_t delivered = 0;
    bool compressed = false;
};

// The streams this thread compresses whole (a page's contents, a font).
thread_local std::vector<std::unique_ptr<WholeStream>> t_streams;

WholeStream* WholeStreamOf(z_streamp stream) {
    for (const auto& whole : t_streams) {
        if (whole->stream == stream) return whole.get();
    }
    return nullptr;
}

libdeflate_compressor* Compressor() {
    thread_local std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(1), libdeflate_free_compressor);
    return compressor.get();
}

template <typename Function>
Function Zlib(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using DeflateInit = int (*)(z_streamp, int, const char*, int);
using Deflate = int (*)(z_streamp, int);
using DeflateEnd = int (*)(z_streamp);

bool Compress(WholeStream& whole) {
    libdeflate_compressor* compressor = Compressor();
    if (!compressor) return false;
    whole.output.resize(libdeflate_zlib_compress_bound(compressor, whole.input.size()));
    const std::size_t size =
        libdeflate_zlib_compress(compressor, whole.input.data(), whole.input.size(), whole.output.data(),
                                 whole.output.size());
    if (size == 0) return false;
    whole.output.resize(size);
    whole.compressed = true;
    return true;
}

// Takes what the stream is given; at its end hands over the compressed
// bytes as far as the caller has room.
int DeflateWhole(WholeStream& whole, int flush) {
    z_streamp stream = whole.stream;
    if (stream->avail_in > 0) {
        whole.input.insert(whole.input.end(), stream->next_in, stream->next_in + stream->avail_in);
        stream->total_in += stream->avail_in;
        stream->next_in += stream->avail_in;
        stream->avail_in = 0;
    }
    if (flush != Z_FINISH) return Z_OK;
    if (!whole.compressed && !Compress(whole)) return Z_STREAM_ERROR;
    const std::size_t count = std::min<std::size_t>(stream->avail_out, whole.output.size() - whole.delivered);
    if (count == 0 && whole.delivered < whole.output.size()) return Z_BUF_ERROR;  // no room: no progress
    std::memcpy(stream->next_out, whole.output.data() + whole.delivered, count);
    whole.delivered += count;
    stream->next_out += count;
    stream->avail_out -= static_cast<uInt>(count);
    stream->total_out += count;
    return whole.delivered == whole.output.size() ? Z_STREAM_END : Z_OK;
}

}  // namespace

// The deflateInit macro of zlib.h calls this. Being defined in the program,
// these are the ones the shared libraries (cairo among them) call too.
extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize) {
    if (level == Z_DEFAULT_COMPRESSION && vantra::CairoShortcutScope::Active() && stream) {
        auto whole = std::make_unique<WholeStream>();
        whole->stream = stream;
        stream->total_in = stream->total_out = 0;
        stream->msg = nullptr;
        t_streams.push_back(std::move(whole));
        return Z_OK;
    }
    static const DeflateInit next = Zlib<DeflateInit>("deflateInit_");
    if (!next) return Z_VERSION_ERROR;
    return next(stream, level, version, streamSize);
}

extern "C" int deflate(z_streamp stream, int flush) {
    if (WholeStream* whole = WholeStreamOf(stream)) return DeflateWhole(*whole, flush);
    static const Deflate next = Zlib<Deflate>("deflate");
    return next ? next(stream, flush) : Z_STREAM_ERROR;
}

extern "C" int deflateEnd(z_streamp stream) {
    const auto found = std::find_if(t_streams.begin(), t_streams.end(),
                                    [&](const std::unique_ptr<WholeStream>& whole) { return whole->stream == stream; });
    if (found != t_streams.end()) {
        t_streams.erase(found);
        return Z_OK;
    }
    static const DeflateEnd next = Zlib<DeflateEnd>("deflateEnd");
    return next ? next(stream) : Z_STREAM_ERROR;
}
