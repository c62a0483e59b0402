#pragma once

namespace vantra {

// While one lives on a thread, cairo writes a PDF there by two shortcuts
// that give the same document faster:
//
// - A zlib stream that this thread opens at zlib's default level is
//   compressed whole by libdeflate at its fastest level when it ends.
//   cairo compresses every stream of a PDF (page contents, fonts) at the
//   default level and has no setting for it; on a tune book that level took
//   a quarter of the renderer's time, zlib's fastest level a third of that,
//   and libdeflate's fastest level less again for smaller files.
//   (FastDeflate.cpp)
// - The numbers cairo writes (it formats each with snprintf, "%f" and
//   "%d") are formatted by short exact routines of the program's and the
//   standard library's (std::to_chars) instead of the C library's general
//   printf machinery: the same digits in a fraction of the time.
//   (FastNumbers.cpp) So is the locale's decimal point cairo asks for
//   before each number: asked of the C library once a scope.
//
// The page renderer defines those C functions itself, so cairo's calls come
// here first; everything else, and every call outside a scope, goes on to
// the C library or zlib as asked.
class CairoShortcutScope {
public:
    CairoShortcutScope();
    ~CairoShortcutScope();
    CairoShortcutScope(const CairoShortcutScope&) = delete;
    CairoShortcutScope& operator=(const CairoShortcutScope&) = delete;

    // Whether a scope is open on this thread.
    static bool Active();
    // Which outermost scope this thread has open (a new number each time
    // one opens), for what is kept for a scope's length.
    static unsigned long Serial();
};

}  // namespace vantra
