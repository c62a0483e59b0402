// zlib's deflateInit_ as cairo calls it: the fastest level inside a
// CairoShortcutScope (see CairoShortcuts.h).
#include <dlfcn.h>
#include <zlib.h>

#include "CairoShortcuts.h"

namespace {

using DeflateInit = int (*)(z_streamp, int, const char*, int);

// zlib's own deflateInit_, the next definition after this program's.
DeflateInit ZlibDeflateInit() {
    static const DeflateInit next = reinterpret_cast<DeflateInit>(::dlsym(RTLD_NEXT, "deflateInit_"));
    return next;
}

}  // namespace

// The deflateInit macro of zlib.h calls this. Being defined in the program,
// it is the one the shared libraries (cairo among them) call too.
extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize) {
    if (level == Z_DEFAULT_COMPRESSION && vantra::CairoShortcutScope::Active()) level = Z_BEST_SPEED;
    const DeflateInit next = ZlibDeflateInit();
    if (!next) return Z_VERSION_ERROR;
    return next(stream, level, version, streamSize);
}
