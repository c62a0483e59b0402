/*
 * Adapts an AtomicFile to Qt's write path. The constructor makes the file and opens the device
 * write-only, or keeps the error text and stays closed. writeData passes bytes on, and Commit
 * finalises the file and closes the device. Once m_file is reset, every later write and Commit
 * fails.
 */
#include "platform/qt/AtomicFileDevice.h"

#include "platform/FileError.h"

namespace vantra {

AtomicFileDevice::AtomicFileDevice(const std::filesystem::path& target) {
    try {
        m_file = std::make_unique<AtomicFile>(target);
    } catch (const FileError& e) {
        m_error = e.what();
        return;
    }
    // Reached only when the file exists, so a failed start leaves the device closed.
    open(QIODevice::WriteOnly);
}

AtomicFileDevice::~AtomicFileDevice() = default;  // an uncommitted file removes its temporary

qint64 AtomicFileDevice::readData(char*, qint64) {
    return -1;
}

qint64 AtomicFileDevice::writeData(const char* data, qint64 size) {
    if (!m_file || size < 0) return -1;
    try {
        m_file->Write(data, static_cast<std::size_t>(size));
    } catch (const FileError& e) {
        // The safe-save file has given the save up; later writes fail too.
        if (m_error.empty()) m_error = e.what();
        m_file.reset();
        return -1;
    }
    return size;
}

bool AtomicFileDevice::Commit() {
    if (!m_file) {
        // An earlier write's message is kept over this general one.
        if (m_error.empty()) m_error = "The file was not written.";
        return false;
    }
    try {
        m_file->Commit();
    } catch (const FileError& e) {
        m_error = e.what();
        m_file.reset();
        return false;
    }
    m_file.reset();
    close();
    return true;
}

}  // namespace vantra
