/*
 * Splits interleaved stream data by channel and copies it into the rings block by block. upload
 * sets the shared state and starts a chain: startNextDMA sizes a block, dmaNextChannel stages one
 * channel of it, doDMA sends it, and the completion leads to continueDMA, which takes the next
 * channel or the next block. The state and the staging buffer are static, so the rings must be set
 * first and a new upload has to wait until uploadDone.
 */
#include "elem/mud/sound/StreamDeinterleaver.h"

#include <cstring>

#include "elem/mud/gamecube/AudioMemory.h"
#include "elem/mud/sound/StreamLowLevel.h"
#include "platform/ax/AX.h"
#include "platform/os/OSCache.h"

namespace bent {

namespace {

// Counts the bytes of all channels together, whereas s_wrapAt counts those of one, so comparing
// them needs s_numChannels.
int s_dest = 0;
int s_wrapAt = 0;
const uint8_t* s_source = nullptr;
int s_remaining = 0;
int s_numChannels = 1;
int s_interleave = 1;
int s_channel = 0;
int s_offset = 0;
int s_destBlock = 0;
int s_bytes = 0;
int s_partial = 0;
int s_tailBlock = -1;
// Becomes s_tailBlock only after the last channel, because each channel of the current block still
// has to compare with the old value.
int s_newTailBlock = -1;
alignas(32) uint8_t s_buffer[stream_deinterleaver::kBlockSize];
uint8_t s_tail[stream_deinterleaver::kMaxChannels][32];
gamecube::AudioMemoryBlock* s_rings[stream_deinterleaver::kMaxChannels] = {};
bool s_busy = false;
// The host's DMA completes inside the call that starts it; the chain of
// blocks then runs as a loop here instead of a recursion.
bool s_starting = false;
bool s_completed = false;

// Copies one unit, then skips the other channels' units: with Unit 2 and stride 4, input bytes 0,
// 1, 4, 5, 8, 9 end up side by side.
template <int Unit>
void gather(uint8_t* out, const uint8_t* in, int bytes, int stride) {
    for (int i = 0; i < bytes; i += Unit, in += stride) std::memcpy(out + i, in, Unit);
}

}  // namespace

void stream_deinterleaver::setRings(gamecube::AudioMemoryBlock* const* rings, int channels) {
    for (int c = 0; c < kMaxChannels; ++c) s_rings[c] = c < channels ? rings[c] : nullptr;
}

void stream_deinterleaver::reset() {
    s_tailBlock = -1;
    s_newTailBlock = -1;
    s_busy = false;
    s_remaining = 0;
}

void stream_deinterleaver::upload(int dest, int wrapAt, const void* source, int size, int channels,
                                  int interleave) {
    s_dest = dest;
    s_wrapAt = wrapAt;
    s_source = static_cast<const uint8_t*>(source);
    s_remaining = size;
    // Keeps the divisions below off zero and the channel index inside the two-entry arrays.
    s_numChannels = channels < 1 ? 1 : (channels > kMaxChannels ? kMaxChannels : channels);
    s_interleave = interleave;
    if (size <= 0 || wrapAt <= 0) {
        s_remaining = 0;
        return;
    }
    s_busy = true;
    s_starting = true;
    startNextDMA();
    while (s_completed) {
        s_completed = false;
        continueDMA();
    }
    s_starting = false;
}

bool stream_deinterleaver::uploadDone() { return !s_busy; }

void stream_deinterleaver::startNextDMA() {
    const int p = s_dest / s_numChannels;
    s_channel = 0;
    s_offset = p % 32;
    s_destBlock = p - s_offset;
    int bytes = s_remaining / s_numChannels;
    if (bytes > kBlockSize - s_offset) bytes = kBlockSize - s_offset;
    // Stops at the ring's end, so a block never wraps and s_dest can go back to exactly 0.
    if (bytes > s_wrapAt - p) bytes = s_wrapAt - p;
    s_bytes = bytes;
    s_partial = (s_offset + bytes) % 32;
    s_newTailBlock = p + bytes - s_partial;
    dmaNextChannel();
}

void stream_deinterleaver::dmaNextChannel() {
    const int c = s_channel;
    if (s_offset != 0) {
        if (s_destBlock == s_tailBlock)
            std::memcpy(s_buffer, s_tail[c], static_cast<size_t>(s_offset));
        else
            std::memset(s_buffer, 0, static_cast<size_t>(s_offset));
    }
    uint8_t* out = s_buffer + s_offset;
    if (s_source == nullptr) {
        std::memset(out, 0, static_cast<size_t>(s_bytes));
    } else {
        const uint8_t* in = s_source + c * s_interleave;
        const int stride = s_interleave * s_numChannels;
        if (s_numChannels == 1)
            std::memcpy(out, in, static_cast<size_t>(s_bytes));
        else if (s_interleave == 2)
            gather<2>(out, in, s_bytes, stride);
        else if (s_interleave == 8)
            gather<8>(out, in, s_bytes, stride);
        else
            gather<1>(out, in, s_bytes, stride);
        // Taken from the staging buffer, not the source, so a short block also keeps the bytes
        // before it: offset 8 plus 8 new bytes saves 16.
        if (s_partial != 0)
            std::memcpy(s_tail[c], s_buffer + s_offset + s_bytes - s_partial,
                        static_cast<size_t>(s_partial));
    }
    const int length = (s_offset + s_bytes + 31) & ~31;
    // The rest of the last line is not data: silence, not what the staging
    // buffer held before.
    std::memset(s_buffer + s_offset + s_bytes, 0, static_cast<size_t>(length - s_offset - s_bytes));
    doDMA(c, s_destBlock, s_buffer, length);
}

void stream_deinterleaver::doDMA(int channel, int offset, void* buffer, int size) {
    gamecube::AudioMemoryBlock* ring = s_rings[channel];
    // A channel without a ring counts as finished at once, so the chain still reaches the other
    // channel.
    if (ring == nullptr) {
        dmaCallback(nullptr);
        return;
    }
    // The DMA reads main memory, so the staged bytes must leave the CPU cache first.
    DCStoreRange(buffer, static_cast<uint32_t>(size));
    if (offset == 0) mud::streaming_lowlevel::setLoopContext(channel, s_buffer[0]);
    gamecube::audioMemUploadAsync(ring->address + static_cast<uint32_t>(offset), buffer, size,
                                  dmaCallback, nullptr);
}

void stream_deinterleaver::dmaCallback(void*) {
    if (s_starting) {
        s_completed = true;
        return;
    }
    continueDMA();
}

void stream_deinterleaver::continueDMA() {
    if (++s_channel < s_numChannels) {
        dmaNextChannel();
        return;
    }
    const int done = s_bytes * s_numChannels;
    if (s_source != nullptr) {
        s_source += done;
        s_tailBlock = s_newTailBlock;
    }
    s_dest += done;
    if (s_dest >= s_wrapAt * s_numChannels) s_dest = 0;
    s_remaining -= done;
    // done is 0 when less than one byte per channel is left, such as 1 byte for stereo; without
    // that test the chain would never end.
    if (s_remaining <= 0 || done <= 0) {
        s_remaining = 0;
        s_busy = false;
        return;
    }
    startNextDMA();
}

}  // namespace bent
