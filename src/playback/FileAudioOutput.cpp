/*
 * Extends NullAudioOutput so each played buffer is also written to a WAV file at m_path. Opening
 * creates the writer, PlayBuffer writes and then paces, and closing finishes the file. File errors
 * raised on the output thread are stored under m_errorMutex for TakeError rather than thrown.
 */
#include "playback/FileAudioOutput.h"

#include <utility>

#include "platform/FileError.h"

namespace vantra {

FileAudioOutput::FileAudioOutput(Clock& clock, std::filesystem::path path)
    : NullAudioOutput(clock), m_path(std::move(path)) {}

FileAudioOutput::~FileAudioOutput() { Close(); }

std::vector<AudioDeviceInfo> FileAudioOutput::ListDevices() const {
    return {{"file", "WAV file " + m_path.filename().string()}};
}

std::string FileAudioOutput::TakeError() {
    std::lock_guard lock(m_errorMutex);
    return std::exchange(m_error, {});
}

bool FileAudioOutput::OpenDevice(int device, const WaveFormat& format, std::string* error) {
    // The writer is made only after the base open succeeds.
    if (!NullAudioOutput::OpenDevice(device, format, error)) return false;
    try {
        m_writer = std::make_unique<WavWriter>(m_path, format);
    } catch (const FileError& e) {
        if (error) *error = e.what();
        return false;
    }
    return true;
}

void FileAudioOutput::PlayBuffer(const unsigned char* data, std::size_t n) {
    if (m_writer && m_writer->IsOpen()) {
        try {
            m_writer->Write(data, n);
        } catch (const FileError& e) {
            std::lock_guard lock(m_errorMutex);
            m_error = e.what();
        }
    }
    // Pacing runs even when the write failed, so the timing holds.
    Pace(n);
}

void FileAudioOutput::CloseDevice() {
    if (!m_writer) return;
    try {
        if (m_writer->IsOpen()) m_writer->Close();
    } catch (const FileError& e) {
        std::lock_guard lock(m_errorMutex);
        m_error = e.what();
    }
    // The writer is dropped whether or not closing worked.
    m_writer.reset();
}

}  // namespace vantra
