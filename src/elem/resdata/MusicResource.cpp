/*
 * Decodes a streamed track's big-endian ADPCM parameters into native fields and checks the track's
 * header against the size of its audio section.
 */
#include "elem/resdata/MusicResource.h"

namespace twig {

void MusicResource::getADPCMInfo(int channel, ADPCMInfo* out) const {
    // The mask maps any channel number onto the two blocks: channel 1 reads at 16 + 46 = 62,
    // channel 2 reads block 0 again.
    const uint8_t* p = bytes() + kAdpcmOffset + kAdpcmSize * static_cast<size_t>(channel & 1);
    for (int i = 0; i < 16; ++i) out->coef[i] = bent::loadBES16(p + 2 * i);
    out->gain = bent::loadBE16(p + 32);
    out->predScale = bent::loadBE16(p + 34);
    out->yn1 = bent::loadBES16(p + 36);
    out->yn2 = bent::loadBES16(p + 38);
    out->loopPredScale = bent::loadBE16(p + 40);
    out->loopYn1 = bent::loadBES16(p + 42);
    out->loopYn2 = bent::loadBES16(p + 44);
}

const char* MusicResource::findFault(uint32_t auxSize) const {
    if (getFormat() > ADPCM) return "unknown format";
    if (getChannelCount() < 1 || getChannelCount() > 2) return "channel count is not 1 or 2";
    if (getSampleRate() == 0 || getSampleRate() > 96000) return "bad sample rate";
    // Summed in 64 bits, so a large offset plus the size cannot wrap to a small value.
    const uint64_t end = uint64_t{getDataOffset()} + getDataSize();
    if (end > auxSize) return "data lies past the end of the audio section";
    return nullptr;
}

}  // namespace twig
