#pragma once

#include <array>
#include <cstdint>
#include <unordered_set>

#include "platform/Point.h"
#include "score/model/FontRecord.h"

namespace vantra {

class CStaff;

// What the staff, bar and note records need beyond the archive's version and
// write level, for the duration of one archive: where rectangles are stored
// relative to, and the application's defaults that old files lack. The
// document sets it around its archive; in-memory archives (clipboard, undo)
// use the plain defaults. One per thread; scopes nest.
struct ScoreArchiveContext {
    // Added to staff and bar rectangles when they are written: minus the
    // top-left corner of the first staff, so files hold positions relative
    // to it.
    Point origin;
    // The instrument (1-based) a staff read with instrument 0 takes.
    uint8_t defaultInstrument = 1;
    // Annotation, chord and staff fonts of staffs from version 1001 files.
    std::array<FontSpec, 3> staffFonts{};
    // Staffs whose part-group bits are written cleared (level 3 drops the
    // drum and other staffs; their group neighbours must not chain on).
    const std::unordered_set<const CStaff*>* groupBitsCleared = nullptr;

    // The context in force on this thread (plain defaults outside a scope).
    static const ScoreArchiveContext& Current();

    // Makes a context current until the scope ends.
    class Scope {
    public:
        explicit Scope(const ScoreArchiveContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const ScoreArchiveContext* m_previous;
    };
};

}  // namespace vantra
