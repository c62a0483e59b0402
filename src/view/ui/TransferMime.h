#pragma once

#include "view/TransferData.h"

class QMimeData;

namespace vantra {

// The clipboard and drag formats of the score view as MIME types: the
// program's staff, bar and note payloads, a collection's rows and the
// score files a file manager offers.
class TransferMime {
public:
    static constexpr const char* kStaff = "application/x-vantra-staff";
    static constexpr const char* kBar = "application/x-vantra-bar";
    static constexpr const char* kNote = "application/x-vantra-note";
    static constexpr const char* kStaffKind = "application/x-vantra-staff-kind";
    // The rows a collection window copies and drags.
    static constexpr const char* kCollectionRows = "application/x-vantra-collection-rows";

    // A new MIME object holding data (the caller owns it).
    static QMimeData* ToMime(const TransferData& data);
    // What a MIME object offers in the program's formats; local files only.
    static TransferData FromMime(const QMimeData* mime);
    // Only which of the program's formats it offers (no bytes are fetched,
    // so asking costs nothing however much another program copied).
    static TransferData FormatsOf(const QMimeData* mime);
    // FormatsOf the system clipboard, asked of the display server again
    // only after the clipboard's contents changed (the commands' states ask
    // on every idle update).
    static TransferData ClipboardFormats();
    // While held the clipboard counts as empty and is not asked for: asking
    // means a round trip to the program that owns it, and the toolkit loads
    // all its image plugins to answer. The program holds it until its first
    // window is drawn.
    static void HoldClipboard(bool hold);
};

}  // namespace vantra
