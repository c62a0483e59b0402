#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "playback/WaveFormat.h"

namespace vantra {

// One output device as a device list names it.
struct AudioDeviceInfo {
    std::string id;    // the backend's name for it (an ALSA device name, say)
    std::string name;  // what a user reads
};

// A wave-output device with the contract the playback engine relies on:
// open a format on a device, queue buffers that play in order, a done notice
// for each buffer on the output's own thread, reset, volume, device list and
// format probe.
//
// Device numbers: -1 is the backend's default device, 0 and up index
// ListDevices().
class AudioOutput {
public:
    // A buffer handed back: the tag and bytes it was queued with, and whether
    // it was played (false when Reset or Close dropped it unplayed).
    struct Done {
        std::uint64_t tag = 0;
        std::vector<unsigned char> data;
        bool played = true;
    };
    using DoneHandler = std::function<void(Done)>;

    static constexpr int kDefaultDevice = -1;
    static constexpr std::uint32_t kFullVolume = 0xFFFFFFFFu;

    virtual ~AudioOutput() = default;

    // Opens the device for the format. Done notices go to onDone, called on
    // the output's own thread, one at a time, in queuing order. False (with
    // a reason in error) when the device or the format is refused.
    virtual bool Open(int device, const WaveFormat& format, DoneHandler onDone, std::string* error = nullptr) = 0;
    virtual bool IsOpen() const = 0;

    // Queues a buffer after those already queued; false when not open.
    virtual bool Queue(std::uint64_t tag, std::vector<unsigned char> data) = 0;

    // Stops playing and hands every queued buffer back; returns once each
    // has had its done notice. The device stays open.
    virtual void Reset() = 0;

    // Reset, then closes the device and ends the output's thread. No done
    // notice runs after Close has returned. Harmless when not open.
    virtual void Close() = 0;

    // Device volume: left channel in the low word, right in the high word.
    virtual bool SetVolume(std::uint32_t volume) = 0;
    virtual std::optional<std::uint32_t> GetVolume() const = 0;

    virtual std::vector<AudioDeviceInfo> ListDevices() const = 0;
    // Whether the device would accept the format (nothing stays open).
    virtual bool QueryFormat(int device, const WaveFormat& format) const = 0;
};

}  // namespace vantra
