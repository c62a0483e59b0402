#pragma once

#include <string_view>

namespace vantra {

// The nine values of a collection row, in the order a plain line holds them.
enum CollectionColumn : int {
    kColCategory = 0,
    kColSignature = 1,
    kColTitle = 2,
    kColComposer = 3,
    kColParts = 4,
    kColMusicfile = 5,
    kColCheck = 6,
    kColUser1 = 7,
    kColUser2 = 8,
};

inline constexpr int kCollectionColumnCount = 9;

// Column alignments carried by the header marks "<", "^" and ">".
enum ColumnAlignment : int {
    kAlignLeft = 0,
    kAlignCenter = 1,
    kAlignRight = 2,
};

// The default caption of a column ("Category", "Signature", ...).
std::string_view DefaultColumnCaption(int column);

}  // namespace vantra
