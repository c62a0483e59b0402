#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <QIODevice>

#include "platform/AtomicFile.h"

namespace vantra {

// A write-only QIODevice over the safe-save file, for Qt writers that take a
// device (QPdfWriter, QSvgGenerator, QImageWriter): the target keeps its old
// content until Commit, and a failed write, a failed commit or a device
// dropped without Commit leaves no temporary behind. The path is taken as
// bytes, so a file name that is not UTF-8 is written as given.
class AtomicFileDevice : public QIODevice {
public:
    // Opens the device; on failure IsReady is false and Error says why.
    explicit AtomicFileDevice(const std::filesystem::path& target);
    ~AtomicFileDevice() override;

    bool IsReady() const { return m_file != nullptr; }
    // Makes the written bytes the target's content. False, with Error set,
    // when a write failed earlier or the commit itself failed.
    bool Commit();
    const std::string& Error() const { return m_error; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    std::unique_ptr<AtomicFile> m_file;
    std::string m_error;
};

}  // namespace vantra
