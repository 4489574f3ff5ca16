#pragma once

#include <cstdint>

// The bytes of auxiliary memory, for the DMA queue only.
uint8_t* arMemory();
