#include "platform/ar/AR.h"

#include "platform/ar/ARInternal.h"

namespace {

// Zero pages cost nothing until touched.
uint8_t s_memory[AR_SIZE];

}  // namespace

uint32_t ARInit(uint32_t*, uint32_t) { return AR_BASE_ADDRESS; }

uint32_t ARGetBaseAddress() { return AR_BASE_ADDRESS; }

uint32_t ARGetSize() { return AR_SIZE; }

uint8_t* arMemory() { return s_memory; }
