// The network module: the update check's HTTP GET with the toolkit's
// network library, loaded by WebFetch when the first fetch is made.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "app/net/WebFetch.h"

namespace {

// One manager serves every fetch and is parented to the first context. If that context destroys
// it, the QPointer becomes null and the next call creates a new manager under the new context.
QNetworkAccessManager* Manager(QObject* context) {
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) manager = new QNetworkAccessManager(context);
    return manager;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void VantraWebFetchStart(QObject* context,
                                                                          const vantra::WebFetchRequest& request,
                                                                          vantra::WebFetchDone done) {
    QNetworkRequest get(QUrl(QString::fromStdString(request.url)));
    get.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(request.agent));
    get.setRawHeader("Accept", "*/*");
    // AlwaysNetwork skips the cache, so each check reads the server's current file.
    get.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    get.setTransferTimeout(request.timeoutMs);
    QNetworkReply* reply = Manager(context)->get(get);
    const qint64 maxBytes = request.maxBytes;
    // The fetch is aborted once more than sixteen times maxBytes has arrived; with 4096 that is
    // past 65536 bytes. The finished handler then reports the abort as an error.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes * 16) reply->abort();
    });
    // Because context is the receiver, the handler runs in context's thread, and not at all if
    // context is destroyed first.
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, maxBytes, done = std::move(done)] {
        // deleteLater takes effect only after this handler returns, so the reply can still be read
        // below.
        reply->deleteLater();
        vantra::WebFetchReply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A status of 0, which means no HTTP status was given, counts as success when there is no
        // network error.
        if (reply->error() == QNetworkReply::NoError && (result.status == 0 || (result.status >= 200 && result.status < 300))) {
            result.ok = true;
            // At most maxBytes of the received data are kept; anything beyond that is dropped.
            result.body = reply->read(maxBytes).toStdString();
        } else {
            result.error = reply->errorString().toStdString();
        }
        done(result);
    });
}
