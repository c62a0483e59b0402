#pragma once

#include <filesystem>
#include <memory>

#include "playback/NullAudioOutput.h"
#include "playback/WavWriter.h"

namespace vantra {

// An output that writes what it plays to a WAV file, paced by a clock like
// the silent output. The file is complete (sizes written, renamed into
// place) when the output closes; TakeError tells whether that failed.
class FileAudioOutput : public NullAudioOutput {
public:
    FileAudioOutput(Clock& clock, std::filesystem::path path);
    ~FileAudioOutput() override;

    std::vector<AudioDeviceInfo> ListDevices() const override;
    // The reason the recording failed, once; empty when it did not.
    std::string TakeError();

protected:
    bool OpenDevice(int device, const WaveFormat& format, std::string* error) override;
    void PlayBuffer(const unsigned char* data, std::size_t n) override;
    void CloseDevice() override;

private:
    std::filesystem::path m_path;
    std::unique_ptr<WavWriter> m_writer;  // used on the output thread only once open
    std::mutex m_errorMutex;
    std::string m_error;
};

}  // namespace vantra
