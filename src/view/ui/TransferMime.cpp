/*
 * Converts the program's transfer payloads to and from Qt MIME data through one table that pairs
 * each TransferData format name with its MIME type. ToMime and FromMime copy bytes both ways,
 * while FormatsOf only records which formats are present. ClipboardFormats caches FormatsOf of the
 * system clipboard and refreshes it on the clipboard's change signal. HoldClipboard can make it
 * report an empty clipboard without asking.
 */
#include "view/ui/TransferMime.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "platform/qt/FileNames.h"

namespace vantra {
namespace {

struct Pair {
    std::string_view format;
    const char* mime;
};

// The only formats exchanged; a format missing from this table is neither written nor read.
constexpr Pair kPairs[] = {
    {TransferData::kStaff, TransferMime::kStaff},
    {TransferData::kBar, TransferMime::kBar},
    {TransferData::kNote, TransferMime::kNote},
    {TransferData::kStaffKind, TransferMime::kStaffKind},
    {TransferData::kCollection, TransferMime::kCollectionRows},
};

}  // namespace

QMimeData* TransferMime::ToMime(const TransferData& data) {
    auto* mime = new QMimeData;
    for (const Pair& pair : kPairs) {
        // A format that data lacks is skipped; the explicit length keeps any zero bytes inside the
        // payload.
        if (const std::string* bytes = data.Get(pair.format)) {
            mime->setData(pair.mime, QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
        }
    }
    return mime;
}

TransferData TransferMime::FromMime(const QMimeData* mime) {
    TransferData data;
    // A null MIME object gives empty data with no formats and no files.
    if (mime == nullptr) return data;
    for (const Pair& pair : kPairs) {
        if (!mime->hasFormat(pair.mime)) continue;
        const QByteArray bytes = mime->data(pair.mime);
        data.formats.emplace(pair.format, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    if (mime->hasUrls()) {
        for (const QUrl& url : mime->urls()) {
            // Each local file's bytes are read now; URLs that are not local files are dropped.
            if (url.isLocalFile()) data.files.push_back(LocalFileBytes(url));
        }
    }
    return data;
}

TransferData TransferMime::FormatsOf(const QMimeData* mime) {
    TransferData data;
    if (mime == nullptr) return data;
    for (const Pair& pair : kPairs) {
        // Empty strings mark only that the format is present.
        if (mime->hasFormat(pair.mime)) data.formats.emplace(pair.format, std::string());
    }
    // Files are offered; which ones is read when they are dropped.
    if (mime->hasUrls()) data.files.emplace_back();
    return data;
}

namespace {
// Process-wide; set through HoldClipboard and read on every ClipboardFormats call.
bool g_clipboardHeld = false;
}  // namespace

void TransferMime::HoldClipboard(bool hold) { g_clipboardHeld = hold; }

TransferData TransferMime::ClipboardFormats() {
    if (g_clipboardHeld) return {};
    // QPointer becomes null if the clipboard object is destroyed, so a later clipboard compares
    // unequal and gets a fresh connection and a refetch.
    static QPointer<QClipboard> watched;
    static TransferData formats;
    static bool stale = true;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (watched != clipboard) {
        watched = clipboard;
        stale = true;
        // The clipboard is also the connection's context, so the connection ends with that object;
        // the signal only marks the cache stale, and the fetch happens on the next call.
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] { stale = true; });
    }
    if (stale) {
        formats = FormatsOf(clipboard->mimeData());
        stale = false;
    }
    // Returns a copy of the cached formats, so callers cannot change the cache.
    return formats;
}

}  // namespace vantra
