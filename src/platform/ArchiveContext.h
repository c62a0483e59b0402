#pragma once

#include <cstdint>

namespace vantra {

// The values every Serialize branches on, held for the duration of one
// archive. The document's reader sets fileVersion from the first word of the
// file; the writer sets both before it writes the first record.
struct ArchiveContext {
    // Version of the archive being read or written (e.g. 3011).
    uint16_t fileVersion = 0;
    // Layout written: 1 (newest) to 3 (oldest, fewest fields).
    int writeLevel = 1;
};

}  // namespace vantra
