/*
 * Implements the two destinations for mixed frames, a WAV file written through WavWriter and an
 * SDL device fed through its queue. If open fails, either sink stays closed and its play discards
 * the samples, so the mixing loop needs no error check.
 */
#include "platform/ax/AudioSink.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/ax/AX.h"
#include "platform/os/Host.h"
#include "platform/os/OS.h"

namespace axhost {

namespace {

// A tenth of a second is 3200 pairs of 4 bytes, 12800 bytes or 20 audio frames.
constexpr uint32_t kMaxQueuedBytes = AX_SAMPLE_RATE / 10 * 4;

}  // namespace

void WavFileSink::open() {
    if (const char* path = host::setting("AUDIO_OUT")) {
        if (!m_wav.open(path, AX_SAMPLE_RATE)) {
            // The run goes on, but whoever asked for the sound should know.
            const char* why = std::strerror(errno);
            std::fprintf(stderr,
                         "host: TANDREL_AUDIO_OUT: cannot write \"%s\" (%s); the sound is not "
                         "recorded (name a file in a folder that exists)\n",
                         path, why);
            OSReport("audio: cannot write \"%s\" (%s)\n", path, why);
        }
    }
}

void WavFileSink::play(const int16_t* interleaved, int pairs) { m_wav.write(interleaved, pairs); }

void WavFileSink::close() { m_wav.close(); }

void DeviceSink::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        OSReport("audio: no audio subsystem (%s)\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want;
    // The zeroed callback selects SDL's queue mode, which SDL_QueueAudio requires.
    SDL_memset(&want, 0, sizeof(want));
    want.freq = AX_SAMPLE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    // SDL converts to what the device takes.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (m_device == 0) {
        OSReport("audio: no audio device (%s)\n", SDL_GetError());
        // Balances the successful init above, because close returns early when there is no device.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens devices paused; without this the queue would fill and never drain.
    SDL_PauseAudioDevice(m_device, 0);
}

// When the queue is full the new frame is dropped and those already waiting still play.
void DeviceSink::play(const int16_t* interleaved, int pairs) {
    if (m_device != 0 && SDL_GetQueuedAudioSize(m_device) < kMaxQueuedBytes)
        SDL_QueueAudio(m_device, interleaved, static_cast<uint32_t>(pairs) * 4);
}

void DeviceSink::close() {
    if (m_device == 0) return;
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_device = 0;
}

}  // namespace axhost
