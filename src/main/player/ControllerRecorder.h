#pragma once

#include <cstdint>

namespace bent {
struct ControllerState;
}

namespace game {

// A byte source: reads up to size bytes; true when all were read, else
// false with size set to the number read.
class IReadStream {
public:
    virtual bool read(void* buffer, unsigned int& size) = 0;

protected:
    ~IReadStream() = default;
};

// A byte sink, same convention.
class IWriteStream {
public:
    virtual bool write(const void* buffer, unsigned int& size) = 0;

protected:
    ~IWriteStream() = default;
};

// Records the game controller's record frame by frame into a stream and
// plays it back. A recording starts with the format word kFormat; each
// frame is the record's fields written one by one, big-endian, in this
// order (kFrameBytes in all): main stick, C stick, d-pad, their injected
// copies (x, y floats each), the 13 button values, the 13 previous values,
// the 13 injected values, rumble (floats), the 13 acknowledged flags,
// connected, was-connected (32-bit ints). The port number is not recorded:
// playback keeps the record's own. So a recording plays back in any build.
//
// A frame is copied over the live record only when it was read whole and
// every value is one a pad can give (finite, sticks within -1..1); a short
// or bad frame reports false and leaves the record as it was.
class ControllerRecorder {
public:
    static constexpr uint32_t kFormat = 0x43524331;  // "CRC1"
    static constexpr unsigned kFrameBytes = 67 * 4;

    // Writes the format word; its result.
    bool startRecording(IWriteStream& stream);
    // False without a stream.
    bool recordFrame(const bent::ControllerState& state);
    bool endRecording();

    // Reads and checks the format word: false when it is missing or not
    // this format (nothing is played then).
    bool startPlayback(IReadStream& stream);
    bool playFrame(bent::ControllerState& state);
    bool endPlayback();

    bool recording() const { return isRecording != 0; }
    bool playing() const { return isPlaying != 0; }

    // The frame's bytes, and back; decode fails on values no pad gives.
    static void encodeFrame(const bent::ControllerState& state, uint8_t* out);
    static bool decodeFrame(const uint8_t* in, bent::ControllerState& state);

private:
    IWriteStream* writeStream = nullptr;
    int32_t isRecording = 0;
    IReadStream* readStream = nullptr;
    int32_t isPlaying = 0;
};

}  // namespace game
