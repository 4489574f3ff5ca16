#pragma once

#include <cstdint>

// Host stand-in for the auxiliary-memory DMA queue.

enum : uint32_t {
    ARQ_TYPE_MRAM_TO_ARAM = 0,
    ARQ_TYPE_ARAM_TO_MRAM = 1,
};

enum : uint32_t {
    ARQ_PRIORITY_LOW = 0,
    ARQ_PRIORITY_HIGH = 1,
};

struct ARQRequest;
using ARQCallback = void (*)(ARQRequest* request);

struct ARQRequest {
    ARQRequest* next;
    uint32_t owner;
    uint32_t type;
    uint32_t priority;
    // The main-memory side is a host address, the other an auxiliary-memory
    // address.
    uintptr_t source;
    uintptr_t dest;
    uint32_t length;
    ARQCallback callback;
};

void ARQInit();

// Copies length bytes between main and auxiliary memory. The host's DMA
// finishes at once: the copy is done and the callback (when set) has run
// before the call returns. A transfer outside auxiliary memory is fatal.
void ARQPostRequest(ARQRequest* request, uint32_t owner, uint32_t type, uint32_t priority,
                    uintptr_t source, uintptr_t dest, uint32_t length, ARQCallback callback);
