#pragma once

#include <cstdint>

namespace gamecube {
struct AudioMemoryBlock;
}

namespace bent {

// Uploads interleaved stream data into one ring per channel in audio memory,
// one channel's block (at most 4 KB) at a time through a static staging
// buffer. The DMA moves whole 32-byte lines, so a block that starts inside a
// line repeats the bytes before it: the tail the previous block left there
// when it ended in that line, zeros otherwise. One upload runs at a time.
class stream_deinterleaver {
public:
    static constexpr int kMaxChannels = 2;
    static constexpr int kBlockSize = 4096;

    // The channels' rings; the voice of each channel learns the ADPCM loop
    // context of a block that lands at the ring's start.
    static void setRings(gamecube::AudioMemoryBlock* const* rings, int channels);
    // dest: position in interleaved bytes; wrapAt: ring size of one
    // channel; source null uploads silence; interleave: unit size (1, 2, 8).
    static void upload(int dest, int wrapAt, const void* source, int size, int channels,
                       int interleave);
    static bool uploadDone();
    // The DMA completion: the next channel, or the next block.
    static void continueDMA();
    // Forgets the saved tails (a new ring).
    static void reset();

private:
    static void startNextDMA();
    static void dmaNextChannel();
    static void doDMA(int channel, int offset, void* buffer, int size);
    static void dmaCallback(void*);
};

}  // namespace bent
