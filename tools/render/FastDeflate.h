#pragma once

namespace vantra {

// While one lives on a thread, a zlib stream that this thread opens at
// zlib's default level is opened at its fastest level instead.
//
// cairo compresses every stream of a PDF (page contents, fonts) at the
// default level and has no setting for it; on a tune book that level took
// a quarter of the renderer's time, where the fastest level takes a third
// of that for files about a tenth larger. The page renderer defines zlib's
// deflateInit_ itself (see FastDeflate.cpp), so cairo's calls come here
// first; everything else, and the default level outside a scope, goes on to
// zlib as asked.
class FastDeflateScope {
public:
    FastDeflateScope();
    ~FastDeflateScope();
    FastDeflateScope(const FastDeflateScope&) = delete;
    FastDeflateScope& operator=(const FastDeflateScope&) = delete;

    // Whether a scope is open on this thread.
    static bool Active();
};

}  // namespace vantra
