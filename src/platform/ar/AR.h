#pragma once

#include <cstdint>

// Host stand-in for the console's auxiliary (audio) memory: a byte array
// addressed by 32-bit offsets.

constexpr uint32_t AR_SIZE = 0x1000000u;  // 16 MB
// The bottom of auxiliary memory belongs to the system.
constexpr uint32_t AR_BASE_ADDRESS = 0x4000u;

// Sets auxiliary memory up; the allocation stack is not used on the host.
// Returns the first address available to the program.
uint32_t ARInit(uint32_t* stackIndexAddr, uint32_t numEntries);

// The first address available to the program (valid before ARInit too).
uint32_t ARGetBaseAddress();
// Size of auxiliary memory in bytes.
uint32_t ARGetSize();
