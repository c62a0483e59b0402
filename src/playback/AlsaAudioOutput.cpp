/*
 * Plays sound through ALSA for the threaded output base class. OpenDevice opens a PCM for the
 * format, PlayBuffer writes each buffer one period at a time, DropPending discards what the device
 * holds and readies it again, and CloseDevice shuts it. Every ALSA call goes through a table of
 * function pointers that Alsa() fills once with dlopen and dlsym. A system missing the library, or
 * one of its functions, therefore gets a reason string instead of a failed start. Device number -1
 * opens the configured default name; other numbers index a fresh ListDevices result.
 */
#include "playback/AlsaAudioOutput.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>

namespace vantra {
namespace {

// Passed to snd_pcm_set_params as the requested latency: 100000 microseconds is 0.1 s of buffered
// sound.
constexpr unsigned kLatencyMicroseconds = 100000;

// ALSA's library, loaded when sound is first asked for rather than with the
// program: a start that plays nothing neither loads nor links it, and a
// system without it plays silently with a reason instead of not starting.
struct AlsaLibrary {
    // On any failure the handle ends up null and problem holds the reason, so Loaded() alone tells
    // callers whether the pointers may be used.
    AlsaLibrary() {
        handle = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            problem = "The sound library libasound.so.2 cannot be loaded: " + std::string(why ? why : "not found") + ".";
            return;
        }
        // The && chain stops at the first symbol not found, so missing names only that first one.
        const bool all = Find(device_name_hint, "snd_device_name_hint") &&
                         Find(device_name_get_hint, "snd_device_name_get_hint") &&
                         Find(device_name_free_hint, "snd_device_name_free_hint") && Find(pcm_open, "snd_pcm_open") &&
                         Find(pcm_set_params, "snd_pcm_set_params") && Find(pcm_get_params, "snd_pcm_get_params") &&
                         Find(pcm_close, "snd_pcm_close") && Find(pcm_writei, "snd_pcm_writei") &&
                         Find(pcm_recover, "snd_pcm_recover") && Find(pcm_drop, "snd_pcm_drop") &&
                         Find(pcm_prepare, "snd_pcm_prepare") && Find(errorText, "snd_strerror");
        if (!all) {
            problem = "The sound library libasound.so.2 lacks " + missing + ".";
            ::dlclose(handle);
            handle = nullptr;
        }
    }

    bool Loaded() const { return handle != nullptr; }

    // Resolves one symbol into a pointer of the declared ALSA type. On failure it records the name
    // for the problem text.
    template <class Function>
    bool Find(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(::dlsym(handle, name));
        if (function == nullptr) missing = name;
        return function != nullptr;
    }

    void* handle = nullptr;
    std::string problem;
    std::string missing;
    decltype(&::snd_device_name_hint) device_name_hint = nullptr;
    decltype(&::snd_device_name_get_hint) device_name_get_hint = nullptr;
    decltype(&::snd_device_name_free_hint) device_name_free_hint = nullptr;
    decltype(&::snd_pcm_open) pcm_open = nullptr;
    decltype(&::snd_pcm_set_params) pcm_set_params = nullptr;
    decltype(&::snd_pcm_get_params) pcm_get_params = nullptr;
    decltype(&::snd_pcm_close) pcm_close = nullptr;
    decltype(&::snd_pcm_writei) pcm_writei = nullptr;
    decltype(&::snd_pcm_recover) pcm_recover = nullptr;
    decltype(&::snd_pcm_drop) pcm_drop = nullptr;
    decltype(&::snd_pcm_prepare) pcm_prepare = nullptr;
    decltype(&::snd_strerror) errorText = nullptr;
};

// Loaded once, on first use, by whichever thread asks first.
const AlsaLibrary& Alsa() {
    // AlsaLibrary has no destructor, so once loaded the library is never closed for the rest of
    // the process.
    static const AlsaLibrary library;
    return library;
}

// ALSA returns a heap copy of the field, or null when the hint lacks it. The copy is freed here,
// and null becomes an empty string.
std::string HintValue(void* hint, const char* id) {
    char* value = Alsa().device_name_get_hint(hint, id);
    std::string text = value ? value : "";
    std::free(value);
    return text;
}

// ALSA descriptions can span several lines; only the first line is kept as the name shown to
// users.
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
    // Card -1 asks for the hints of every card. An unloaded library or a failed query yields an
    // empty list, not an error.
    if (!Alsa().Loaded() || Alsa().device_name_hint(-1, "pcm", &hints) < 0 || !hints) return devices;
    // The hint array ends with a null pointer.
    for (void** hint = hints; *hint; ++hint) {
        const std::string name = HintValue(*hint, "NAME");
        const std::string io = HintValue(*hint, "IOID");
        // Unnamed entries and capture-only entries are skipped. An entry with no IOID at all is
        // kept.
        if (name.empty() || io == "Input") continue;
        const std::string description = FirstLine(HintValue(*hint, "DESC"));
        devices.push_back({name, description.empty() ? name : description});
    }
    // Freed only after the loop, since each value was already copied into a std::string.
    Alsa().device_name_free_hint(hints);
    return devices;
}

// The device list is fetched again on each call, so a number means its position in the list as it
// stands now. A number past the end gives an empty name, which callers treat as no such device.
std::string AlsaAudioOutput::DeviceName(int device) const {
    if (device < 0) return m_defaultName;
    const auto devices = ListDevices();
    return device < static_cast<int>(devices.size()) ? devices[static_cast<std::size_t>(device)].id : std::string{};
}

bool AlsaAudioOutput::QueryFormat(int device, const WaveFormat& format) const {
    const std::string name = DeviceName(device);
    if (name.empty() || !format.Problem().empty()) return false;
    // Opening with the real parameters is the probe: if the device takes them, it is closed again
    // at once.
    snd_pcm_t* pcm = OpenPcm(name, format, nullptr);
    if (!pcm) return false;
    Alsa().pcm_close(pcm);
    return true;
}

snd_pcm_t* AlsaAudioOutput::OpenPcm(const std::string& name, const WaveFormat& format, std::string* error) {
    const AlsaLibrary& alsa = Alsa();
    if (!alsa.Loaded()) {
        if (error) *error = alsa.problem;
        return nullptr;
    }
    snd_pcm_t* pcm = nullptr;
    // Mode 0 opens the PCM blocking, so snd_pcm_writei waits for room instead of returning early.
    int rc = alsa.pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (rc >= 0) {
        // 16 bits map to signed little-endian and any other width to unsigned 8-bit. Both callers
        // reject formats with a Problem() before reaching this point.
        const auto sampleFormat = format.bitsPerSample == 16 ? SND_PCM_FORMAT_S16_LE : SND_PCM_FORMAT_U8;
        // Interleaved access matches buffers laid out frame by frame. The 1 lets ALSA resample
        // when the device rate differs.
        rc = alsa.pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                                 format.samplesPerSec, 1, kLatencyMicroseconds);
        if (rc < 0) {
            alsa.pcm_close(pcm);
            pcm = nullptr;
        }
    }
    // rc holds whichever step failed, open or set-params, so one message covers both. A PCM whose
    // parameters were refused has already been closed.
    if (rc < 0 && error) {
        *error = "The sound device \"" + name + "\" cannot be opened: " + alsa.errorText(rc) + ".";
    }
    return rc < 0 ? nullptr : pcm;
}

bool AlsaAudioOutput::OpenDevice(int device, const WaveFormat& format, std::string* error) {
    const std::string name = DeviceName(device);
    if (name.empty()) {
        // Users count devices from 1, so device 0 is reported as number 1.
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
    // The period ALSA actually chose replaces the default of 512 frames as the write chunk. If the
    // query fails, the previous value stays.
    if (Alsa().pcm_get_params(m_pcm, &buffer, &period) == 0 && period > 0) m_periodFrames = period;
    return true;
}

void AlsaAudioOutput::PlayBuffer(const unsigned char* data, std::size_t n) {
    // blockAlign is the number of bytes in one frame across all channels; max guards against 0.
    // Bytes left over after the last whole frame are not written.
    const std::size_t frameBytes = std::max<std::size_t>(1, Format().blockAlign);
    std::size_t frames = n / frameBytes;
    // Writing one period at a time lets Abandoning() be checked between chunks, so a Reset or
    // Close is honoured after at most about one period.
    while (frames > 0 && !Abandoning() && m_pcm) {
        const auto chunk = static_cast<snd_pcm_uframes_t>(std::min<std::size_t>(frames, m_periodFrames));
        snd_pcm_sframes_t written = Alsa().pcm_writei(m_pcm, data, chunk);
        // snd_pcm_recover restores the PCM after an underrun or suspend, silently because of the
        // 1. When recovery succeeds it returns 0, so written becomes 0 and the loop retries the
        // same frames.
        if (written < 0) written = Alsa().pcm_recover(m_pcm, static_cast<int>(written), 1);
        if (written < 0) return;  // the device failed: the buffer is handed back as played
        data += static_cast<std::size_t>(written) * frameBytes;
        frames -= static_cast<std::size_t>(written);
    }
}

// snd_pcm_drop throws away the queued frames and stops the PCM. snd_pcm_prepare is needed before
// the next snd_pcm_writei can play.
void AlsaAudioOutput::DropPending() {
    if (!m_pcm) return;
    Alsa().pcm_drop(m_pcm);
    Alsa().pcm_prepare(m_pcm);
}

void AlsaAudioOutput::CloseDevice() {
    if (!m_pcm) return;
    // Dropping first discards the frames still in the device rather than letting them play out.
    Alsa().pcm_drop(m_pcm);
    Alsa().pcm_close(m_pcm);
    m_pcm = nullptr;
}

}  // namespace vantra
