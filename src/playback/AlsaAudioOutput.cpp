#include "playback/AlsaAudioOutput.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>

namespace vantra {
namespace {

constexpr unsigned kLatencyMicroseconds = 100000;

std::string HintValue(void* hint, const char* id) {
    char* value = snd_device_name_get_hint(hint, id);
    std::string text = value ? value : "";
    std::free(value);
    return text;
}

std::string FirstLine(std::string text) {
    const auto end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

AlsaAudioOutput::AlsaAudioOutput(std::string defaultName) : m_defaultName(std::move(defaultName)) {}

AlsaAudioOutput::~AlsaAudioOutput() { Close(); }

std::vector<AudioDeviceInfo> AlsaAudioOutput::ListDevices() const {
    std::vector<AudioDeviceInfo> devices;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return devices;
    for (void** hint = hints; *hint; ++hint) {
        const std::string name = HintValue(*hint, "NAME");
        const std::string io = HintValue(*hint, "IOID");
        if (name.empty() || io == "Input") continue;
        const std::string description = FirstLine(HintValue(*hint, "DESC"));
        devices.push_back({name, description.empty() ? name : description});
    }
    snd_device_name_free_hint(hints);
    return devices;
}

std::string AlsaAudioOutput::DeviceName(int device) const {
    if (device < 0) return m_defaultName;
    const auto devices = ListDevices();
    return device < static_cast<int>(devices.size()) ? devices[static_cast<std::size_t>(device)].id : std::string{};
}

bool AlsaAudioOutput::QueryFormat(int device, const WaveFormat& format) const {
    const std::string name = DeviceName(device);
    if (name.empty() || !format.Problem().empty()) return false;
    snd_pcm_t* pcm = OpenPcm(name, format, nullptr);
    if (!pcm) return false;
    snd_pcm_close(pcm);
    return true;
}

snd_pcm_t* AlsaAudioOutput::OpenPcm(const std::string& name, const WaveFormat& format, std::string* error) {
    snd_pcm_t* pcm = nullptr;
    int rc = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (rc >= 0) {
        const auto sampleFormat = format.bitsPerSample == 16 ? SND_PCM_FORMAT_S16_LE : SND_PCM_FORMAT_U8;
        rc = snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                                format.samplesPerSec, 1, kLatencyMicroseconds);
        if (rc < 0) {
            snd_pcm_close(pcm);
            pcm = nullptr;
        }
    }
    if (rc < 0 && error) {
        *error = "The sound device \"" + name + "\" cannot be opened: " + snd_strerror(rc) + ".";
    }
    return rc < 0 ? nullptr : pcm;
}

bool AlsaAudioOutput::OpenDevice(int device, const WaveFormat& format, std::string* error) {
    const std::string name = DeviceName(device);
    if (name.empty()) {
        if (error) *error = "There is no sound device number " + std::to_string(device + 1) + ".";
        return false;
    }
    if (const std::string problem = format.Problem(); !problem.empty()) {
        if (error) *error = "The sound format cannot be played: " + problem + ".";
        return false;
    }
    m_pcm = OpenPcm(name, format, error);
    if (!m_pcm) return false;
    snd_pcm_uframes_t buffer = 0;
    snd_pcm_uframes_t period = 0;
    if (snd_pcm_get_params(m_pcm, &buffer, &period) == 0 && period > 0) m_periodFrames = period;
    return true;
}

void AlsaAudioOutput::PlayBuffer(const unsigned char* data, std::size_t n) {
    const std::size_t frameBytes = std::max<std::size_t>(1, Format().blockAlign);
    std::size_t frames = n / frameBytes;
    while (frames > 0 && !Abandoning() && m_pcm) {
        const auto chunk = static_cast<snd_pcm_uframes_t>(std::min<std::size_t>(frames, m_periodFrames));
        snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, data, chunk);
        if (written < 0) written = snd_pcm_recover(m_pcm, static_cast<int>(written), 1);
        if (written < 0) return;  // the device failed: the buffer is handed back as played
        data += static_cast<std::size_t>(written) * frameBytes;
        frames -= static_cast<std::size_t>(written);
    }
}

void AlsaAudioOutput::DropPending() {
    if (!m_pcm) return;
    snd_pcm_drop(m_pcm);
    snd_pcm_prepare(m_pcm);
}

void AlsaAudioOutput::CloseDevice() {
    if (!m_pcm) return;
    snd_pcm_drop(m_pcm);
    snd_pcm_close(m_pcm);
    m_pcm = nullptr;
}

}  // namespace vantra
