#pragma once

#include <string>

#include "playback/ThreadedAudioOutput.h"

typedef struct _snd_pcm snd_pcm_t;

namespace vantra {

// Sound through ALSA: the output thread writes each buffer with
// snd_pcm_writei, a period at a time, so a Reset or Close is noticed within
// one period. Devices come from ALSA's name hints; the default device is
// ALSA's "default" (which desktops route to PipeWire or PulseAudio).
class AlsaAudioOutput : public ThreadedAudioOutput {
public:
    // defaultName: the ALSA device that device number -1 opens.
    explicit AlsaAudioOutput(std::string defaultName = "default");
    ~AlsaAudioOutput() override;

    std::vector<AudioDeviceInfo> ListDevices() const override;
    bool QueryFormat(int device, const WaveFormat& format) const override;

protected:
    bool OpenDevice(int device, const WaveFormat& format, std::string* error) override;
    void PlayBuffer(const unsigned char* data, std::size_t n) override;
    void DropPending() override;
    void CloseDevice() override;

private:
    std::string DeviceName(int device) const;
    static snd_pcm_t* OpenPcm(const std::string& name, const WaveFormat& format, std::string* error);

    std::string m_defaultName;
    snd_pcm_t* m_pcm = nullptr;
    unsigned long m_periodFrames = 512;
};

}  // namespace vantra
