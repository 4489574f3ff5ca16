#pragma once

#include <cstdint>

// The part of auxiliary memory that holds sound: blocks taken from either
// end, and uploads from main memory by the DMA queue.
namespace gamecube {

struct AudioMemoryBlock {
    enum State { SPARE = 0, FREE = 1, ALLOCATED = 2 };

    int state;
    AudioMemoryBlock* previous;
    AudioMemoryBlock* next;
    uint32_t address;
    uint32_t size;
};

// An allocated block of at least size bytes (a multiple of 32), taken from
// the low end or, with fromHigh, the high end; null when none fits.
AudioMemoryBlock* audioMemAlloc(unsigned int size, bool fromHigh);
void audioMemFree(AudioMemoryBlock* block);
// Frees the allocated block starting at the address; others are ignored.
void audioMemFree(unsigned int address);
// Copies main memory to audio memory and returns when the copy is done.
void audioMemUpload(unsigned int destination, const void* source, int size);
// Starts the copy; callback(context) runs when it completes.
void audioMemUploadAsync(unsigned int destination, const void* source, int size,
                         void (*callback)(void*), void* context);

// The region's bounds (after set-up), for tests and statistics.
uint32_t audioMemRegionStart();
uint32_t audioMemRegionSize();

}  // namespace gamecube
