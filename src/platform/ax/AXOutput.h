#pragma once

#include <cstdint>
#include <cstdio>

// Where the mixed audio frames go. The audio clock runs in the retrace
// pump: each pass mixes the 5 ms frames that are due by the time base
// (headless: the virtual clock, so the same run gives the same frames).
// The frames go to the audio sink the host chose (AudioSink.h): headless,
// the WAV file TANDREL_AUDIO_OUT names (32 kHz, 16-bit stereo) or nothing;
// real-time (TANDREL_REALTIME=1), an SDL2 audio device.
namespace axhost {

// Starts the audio clock at the current time and opens the sink. AXInit's caller (the sound system)
// calls it once.
void startOutput();
// Stops the clock and closes the sink and the WAV file openWavFile opened.
void stopOutput();
bool outputRunning();

// Sends every frame from now on into this WAV file as well as to the sink
// (tests); an empty or null path closes it. False when the file cannot be made.
bool openWavFile(const char* path);
void closeWavFile();

// Mixes count frames and hands them to the WAV file and the sink, as the
// clock does.
void runFrames(int count);

// The sound mode the console's settings hold: TANDREL_SOUND_MODE (0 mono,
// 1 stereo; stereo when unset).
uint32_t soundModeSetting();

// A WAV file of 16-bit stereo PCM written frame by frame; the header's
// sizes are brought up to date now and then and when it is closed.
class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { close(); }

    bool open(const char* path, uint32_t sampleRate);
    void write(const int16_t* interleaved, int pairs);
    void close();
    bool isOpen() const { return file_ != nullptr; }

private:
    void patchHeader();

    std::FILE* file_ = nullptr;
    uint32_t dataBytes_ = 0;
    uint32_t sinceHeader_ = 0;
};

}  // namespace axhost
