/*
 * Works out how much audio memory a channel's samples reach and tests a sound's header against it.
 * The checks go from the header's size to the name, the plain fields, the positions and last the
 * address ranges. The order matters: the first makes the fixed fields readable, and the second
 * makes the name fit to print in later messages.
 */
#include "elem/resdata/SoundDataResource.h"

#include "elem/resdata/ResourceBounds.h"

namespace twig {

// The end position names the last unit read, so the size goes one past it: ADPCM nibble 31 lies in
// byte 15 and gives 16 bytes, PCM16 sample 99 gives 200. The sums are 64-bit because end may be
// 0xffffffff, where end + 1 would wrap to 0 in 32 bits.
uint64_t SoundDataResource::sampleBytes(unsigned format, uint32_t end) {
    switch (format) {
        case SOUND_ADPCM:
            return uint64_t{end} / 2 + 1;
        case SOUND_PCM16:
            return (uint64_t{end} + 1) * 2;
        default:
            return uint64_t{end} + 1;
    }
}

const char* SoundDataResource::findFault(const void* data, size_t size, uint32_t audioStart,
                                         uint32_t audioSize) {
    ResourceBounds b(data, size);
    if (!b.inside(0, kHeaderSize)) return resourceFault("sound: %zu bytes is too short", size);
    const SoundDataResource* s = at(data);
    const int64_t name = bent::loadBES32(b.at(0));
    if (!b.inside(name, 1) || !b.text(name)) return "sound: name outside the resource";
    const char* n = s->getName();
    if (s->getFormat() > SOUND_PCM8)
        return resourceFault("sound \"%s\": bad format %u", n, s->getFormat());
    if (s->getChannelCount() < 1 || s->getChannelCount() > 2)
        return resourceFault("sound \"%s\": bad channel count %u", n, s->getChannelCount());
    if (s->getSampleRate() < 1 || s->getSampleRate() > kMaxSampleRate)
        return resourceFault("sound \"%s\": bad sample rate %u", n, s->getSampleRate());
    const uint32_t start = s->getStartPosition(), end = s->getEndPosition();
    if (start > end) return resourceFault("sound \"%s\": start %u after end %u", n, start, end);
    if (s->hasLoop() &&
        !(start <= s->getLoopStartPosition() &&
          s->getLoopStartPosition() <= s->getLoopEndPosition() && s->getLoopEndPosition() <= end))
        return resourceFault("sound \"%s\": loop %u..%u outside %u..%u", n,
                             s->getLoopStartPosition(), s->getLoopEndPosition(), start, end);
    const uint64_t bytes = sampleBytes(s->getFormat(), end);
    const uint32_t align = s->getFormat() == SOUND_ADPCM   ? 8
                           : s->getFormat() == SOUND_PCM16 ? 2
                                                           : 1;
    for (unsigned c = 0; c < s->getChannelCount(); ++c) {
        const uint32_t a = s->getSampleAddress(static_cast<int>(c));
        if (a % align != 0)
            return resourceFault("sound \"%s\": channel %u samples at 0x%08x misaligned", n, c, a);
        // Each comparison guards the subtraction after it from wrapping. With 0x100 bytes of audio
        // memory from 0x1000, address 0x10f0 leaves 16 bytes: an ADPCM end of 31 fits, while 32
        // needs 17 and is refused.
        if (a < audioStart || a - audioStart > audioSize || bytes > audioSize - (a - audioStart))
            return resourceFault(
                "sound \"%s\": channel %u samples 0x%08x+%llu outside audio memory", n, c, a,
                static_cast<unsigned long long>(bytes));
    }
    return nullptr;
}

}  // namespace twig
