/*
 * Carries out each transfer inside the call: the arguments are checked, the caller's record is
 * filled in, the bytes are copied and the callback runs, so no queue is kept.
 */
#include "platform/ar/ARQ.h"

#include <cstring>

#include "platform/ar/AR.h"
#include "platform/ar/ARInternal.h"
#include "platform/os/OS.h"

void ARQInit() {}

void ARQPostRequest(ARQRequest* request, uint32_t owner, uint32_t type, uint32_t priority,
                    uintptr_t source, uintptr_t dest, uint32_t length, ARQCallback callback) {
    if (request == nullptr) OSPanic(__FILE__, __LINE__, "ARQPostRequest: no request");
    if (type != ARQ_TYPE_MRAM_TO_ARAM && type != ARQ_TYPE_ARAM_TO_MRAM)
        OSPanic(__FILE__, __LINE__, "ARQPostRequest: unknown transfer type %u", type);
    uintptr_t aram = type == ARQ_TYPE_MRAM_TO_ARAM ? dest : source;
    uintptr_t mram = type == ARQ_TYPE_MRAM_TO_ARAM ? source : dest;
    // The first test keeps the subtraction from wrapping below zero, and subtracting avoids an
    // overflow in aram + length. With aram at 0xFFFFF0, 16 bytes pass and 17 are fatal.
    if (aram > AR_SIZE || length > AR_SIZE - aram)
        OSPanic(__FILE__, __LINE__,
                "ARQPostRequest: %u bytes at 0x%lx lie outside auxiliary memory", length,
                static_cast<unsigned long>(aram));
    if (length != 0 && mram == 0)
        OSPanic(__FILE__, __LINE__, "ARQPostRequest: null main-memory address");

    request->next = nullptr;
    request->owner = owner;
    request->type = type;
    request->priority = priority;
    request->source = source;
    request->dest = dest;
    request->length = length;
    request->callback = callback;

    if (length != 0) {
        uint8_t* ar = arMemory() + aram;
        void* main = reinterpret_cast<void*>(mram);
        if (type == ARQ_TYPE_MRAM_TO_ARAM)
            std::memmove(ar, main, length);
        else
            std::memmove(main, ar, length);
    }
    // Comes last, also for a zero length: the copy is done and the request is not touched
    // afterwards, so the callback may post it again.
    if (callback != nullptr) callback(request);
}
