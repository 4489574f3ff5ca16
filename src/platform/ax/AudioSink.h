#pragma once

#include <cstdint>

#include "platform/ax/AXOutput.h"

// Where the mixed audio frames (32 kHz, 16-bit stereo) go. The host chooses
// one at start (HostInternal.h): headless, a WAV file or nothing; real-time,
// the SDL2 audio device.
namespace axhost {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Called when the audio output starts; a sink that cannot open reports
    // why and discards what it is given.
    virtual void open() = 0;
    // One frame of interleaved samples, pairs left-right pairs.
    virtual void play(const int16_t* interleaved, int pairs) = 0;
    // Called when the output stops; open may follow again.
    virtual void close() = 0;
};

// Writes every frame to the WAV file TANDREL_AUDIO_OUT names (read at open),
// finished at close; without the setting, frames are discarded.
class WavFileSink final : public AudioSink {
public:
    void open() override;
    void play(const int16_t* interleaved, int pairs) override;
    void close() override;

private:
    WavWriter m_wav;
};

// Queues every frame on the default audio device, dropping frames while
// more than a tenth of a second waits, so the latency stays bounded.
class DeviceSink final : public AudioSink {
public:
    void open() override;
    void play(const int16_t* interleaved, int pairs) override;
    void close() override;

private:
    uint32_t m_device = 0;
};

}  // namespace axhost
