#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

// A sound ("wave"), read in place over big-endian bytes:
//   0x00 s32 offset from the resource's start to its NUL-terminated name
//   0x04 u8 format (SOUND_ADPCM, SOUND_PCM16, SOUND_PCM8), 0x05 u8 channel
//        count (1 or 2), 0x06 u8 loop flag (the data has a loop region)
//   0x20 u32 sample rate (Hz); 0x24, 0x28, 0x2c, 0x30 u32 start, loop
//        start, loop end and end positions, in the voice's unit for the
//        format: nibbles for ADPCM (frame headers counted), 16-bit samples
//        for PCM16, bytes for PCM8
//   0x34, 0x62 the ADPCM parameters of channels 0 and 1 (46 bytes each):
//        16 s16 coefficients, u16 gain, u16 predictor and scale, s16 two
//        history samples, u16 loop predictor and scale, s16 two loop
//        history samples
//   0x90, 0x94 u32 the channels' sample addresses in audio memory (in the
//        file: offsets into its audio section, relocated when it loads)
enum SoundFormat : uint8_t { SOUND_ADPCM = 0, SOUND_PCM16 = 1, SOUND_PCM8 = 2 };

class SoundDataResource {
public:
    static constexpr size_t kHeaderSize = 0x98;
    static constexpr size_t kAdpcmOffset = 0x34;
    static constexpr size_t kAdpcmSize = 46;
    static constexpr size_t kAddressOffset = 0x90;
    static constexpr uint32_t kMaxSampleRate = 96000;

    static SoundDataResource* at(void* p) { return static_cast<SoundDataResource*>(p); }
    static const SoundDataResource* at(const void* p) {
        return static_cast<const SoundDataResource*>(p);
    }

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    const char* getName() const {
        return reinterpret_cast<const char*>(bytes() + bent::loadBES32(bytes()));
    }
    unsigned getFormat() const { return bytes()[0x04]; }
    unsigned getChannelCount() const { return bytes()[0x05]; }
    bool hasLoop() const { return bytes()[0x06] != 0; }
    uint32_t getSampleRate() const { return bent::loadBE32(bytes() + 0x20); }
    uint32_t getStartPosition() const { return bent::loadBE32(bytes() + 0x24); }
    uint32_t getLoopStartPosition() const { return bent::loadBE32(bytes() + 0x28); }
    uint32_t getLoopEndPosition() const { return bent::loadBE32(bytes() + 0x2c); }
    uint32_t getEndPosition() const { return bent::loadBE32(bytes() + 0x30); }

    int16_t getCoefficient(int channel, int i) const {
        return bent::loadBES16(adpcm(channel) + 2 * i);
    }
    uint16_t getGain(int channel) const { return bent::loadBE16(adpcm(channel) + 32); }
    uint16_t getPredScale(int channel) const { return bent::loadBE16(adpcm(channel) + 34); }
    int16_t getYn1(int channel) const { return bent::loadBES16(adpcm(channel) + 36); }
    int16_t getYn2(int channel) const { return bent::loadBES16(adpcm(channel) + 38); }
    uint16_t getLoopPredScale(int channel) const { return bent::loadBE16(adpcm(channel) + 40); }
    int16_t getLoopYn1(int channel) const { return bent::loadBES16(adpcm(channel) + 42); }
    int16_t getLoopYn2(int channel) const { return bent::loadBES16(adpcm(channel) + 44); }

    uint32_t getSampleAddress(int channel) const {
        return bent::loadBE32(bytes() + kAddressOffset + 4 * channel);
    }

    // Bytes of audio memory a channel's samples reach from its address, by
    // the format and the end position.
    static uint64_t sampleBytes(unsigned format, uint32_t endPosition);

    // Load-time check of a resource of size bytes whose samples must lie in
    // audio memory [audioStart, audioStart + audioSize): the name lies
    // inside and ends there, the format, channel count and rate are sane,
    // start <= loop start <= loop end <= end when it loops, and each
    // channel's samples are aligned for the format and lie in the range.
    // Null when sound, else what is wrong.
    static const char* findFault(const void* data, size_t size, uint32_t audioStart,
                                 uint32_t audioSize);

private:
    const uint8_t* adpcm(int channel) const {
        return bytes() + kAdpcmOffset + kAdpcmSize * static_cast<size_t>(channel);
    }
};

// The sound seen with the console's fields; the voice layer's name for it.
class GameCubeSoundDataResource : public SoundDataResource {};

}  // namespace twig
