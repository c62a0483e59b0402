#include "collection/CollectionColumn.h"

#include <array>

namespace vantra {

std::string_view DefaultColumnCaption(int column) {
    static constexpr std::array<std::string_view, kCollectionColumnCount> kCaptions = {
        "Category", "Signature", "Title", "Composer", "Parts", "Musicfile", "Check", "User1", "User2"};
    if (column < 0 || column >= kCollectionColumnCount) return {};
    return kCaptions[static_cast<size_t>(column)];
}

}  // namespace vantra
