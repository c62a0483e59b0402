#pragma once

#include <string>

#include <QString>
#include <QUrl>

namespace vantra {

// File names are bytes on Linux and need not be valid UTF-8 (a file copied
// from an older system keeps its Latin-1 name). The program keeps them as
// bytes from where they come in to the open call; these turn them into text
// for Qt and back, in the file system's own encoding.

// The bytes of a file name Qt holds as text.
std::string PathBytes(const QString& text);

// A file name's bytes as text for Qt (a label, a dialog's start).
QString PathText(const std::string& bytes);

// The bytes of a local file's path in a dropped URL, taken from its
// percent-encoded form, so that a name that is not UTF-8 arrives whole.
std::string LocalFileBytes(const QUrl& url);

}  // namespace vantra
