#include "app/ui/ProgramLauncher.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <memory>
#include <optional>

namespace vantra {
namespace {

constexpr int kPollMs = 200;
constexpr int kGiveUpMs = 60 * 60 * 1000;

// The shell's script: run the helper, then write its exit code into the
// status file in one step (a half-written code is never read).
constexpr const char* kScript = "status=$1; shift; \"$@\"; code=$?; echo $code > \"$status.part\" && mv \"$status.part\" \"$status\"";

// An empty status file of our own in the temporary folder.
QString MakeStatusFile() {
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/vantra3-helper-XXXXXX");
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return {};
    ::close(fd);
    return QFile::decodeName(pattern);
}

// The exit code written, once the shell has written it.
std::optional<int> ReadStatus(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = file.read(32).trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const int code = text.toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

}  // namespace

bool ProgramLauncher::Start(const std::string& program, const std::vector<std::string>& args, Finished finished) {
    const QString status = MakeStatusFile();
    if (status.isEmpty()) return false;
    QStringList arguments = {"-c", kScript, "sh", status, QFile::decodeName(QByteArray::fromStdString(program))};
    for (const std::string& arg : args) arguments << QString::fromStdString(arg);
    if (!QProcess::startDetached("/bin/sh", arguments)) {
        QFile::remove(status);
        return false;
    }
    auto* timer = new QTimer(QCoreApplication::instance());
    auto waited = std::make_shared<int>(0);
    timer->setInterval(kPollMs);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, status, finished = std::move(finished)] {
        const std::optional<int> code = ReadStatus(status);
        *waited += kPollMs;
        if (!code && *waited < kGiveUpMs) return;
        timer->stop();
        timer->deleteLater();
        if (!code) return;
        QFile::remove(status);
        if (finished) finished(*code);
    });
    timer->start();
    return true;
}

}  // namespace vantra
