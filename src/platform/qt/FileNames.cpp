/*
 * Converts file names between Qt text and raw bytes through QFile's file-system name codec.
 */
#include "platform/qt/FileNames.h"

#include <QByteArray>
#include <QFile>

namespace vantra {

std::string PathBytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

QString PathText(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string LocalFileBytes(const QUrl& url) {
    // The fully encoded path is ASCII, so Latin-1 conversion loses no byte.
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    return QByteArray::fromPercentEncoding(encoded).toStdString();
}

}  // namespace vantra
