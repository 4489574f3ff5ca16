#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

// One channel's ADPCM decoder parameters, as the stream voices take them.
struct ADPCMInfo {
    int16_t coef[16];
    uint16_t gain;
    uint16_t predScale;
    int16_t yn1;
    int16_t yn2;
    uint16_t loopPredScale;
    int16_t loopYn1;
    int16_t loopYn2;
};
static_assert(sizeof(ADPCMInfo) == 46, "the parameters of a channel are 46 bytes");

// A streamed music track ("musc"), read in place over big-endian bytes:
//   0x00 u16 format, 0x02 u16 channel count, 0x04 u32 sample rate,
//   0x08 u32 bytes of sample data (all channels, interleaved unit by unit),
//   0x0c u32 offset of the data in the file's audio section,
//   0x10, 0x3e the ADPCM parameters of channels 0 and 1 (46 bytes each).
class MusicResource {
public:
    enum Format { PCM8 = 0, PCM16 = 1, ADPCM = 2 };
    static constexpr size_t kSize = 0x6c;
    static constexpr size_t kAdpcmOffset = 0x10;
    static constexpr size_t kAdpcmSize = 46;

    static const MusicResource* at(const void* p) { return static_cast<const MusicResource*>(p); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    unsigned getFormat() const { return bent::loadBE16(bytes()); }
    unsigned getChannelCount() const { return bent::loadBE16(bytes() + 2); }
    uint32_t getSampleRate() const { return bent::loadBE32(bytes() + 4); }
    uint32_t getDataSize() const { return bent::loadBE32(bytes() + 8); }
    uint32_t getDataOffset() const { return bent::loadBE32(bytes() + 12); }
    void getADPCMInfo(int channel, ADPCMInfo* out) const;

    // What is wrong with a track whose data must lie in an audio section of
    // auxSize bytes: a format other than 0..2, a channel count other than 1
    // or 2, a rate of 0 or above 96 kHz, data outside the section. Null when
    // sound.
    const char* findFault(uint32_t auxSize) const;

protected:
    MusicResource() = default;
};

}  // namespace twig
