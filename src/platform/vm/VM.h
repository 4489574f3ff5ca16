#pragma once

#include <cstdint>

// Host stand-in for the console's virtual-memory library: a fixed range of
// addresses whose pages are backed by auxiliary memory. Pages are usable
// only once VMAlloc has given them.

constexpr uint32_t VM_BASE_ADDRESS = 0x7E000000u;
constexpr uint32_t VM_PAGE_SIZE = 4096u;

// Starts virtual memory: mainMemSize bytes of main memory become page
// frames (taken from the top of the arena) and the virtual range
// VM_BASE_ADDRESS to VM_BASE_ADDRESS + arSize is set up over auxiliary
// memory from arBase. Later calls change nothing.
void VMInit(uint32_t mainMemSize, uint32_t arBase, uint32_t arSize);

// Ends virtual memory, so that VMInit may start it again: the range is
// unmapped and its pages no longer given; the page frames go back to the
// arena when its top is still where VMInit left it. Nothing before VMInit.
void VMShutdown();

// True once VMInit has run (and VMShutdown has not).
bool VMIsInitialized();

// Makes the pages of a virtual range usable. False (and nothing changes)
// before VMInit, for a range outside the virtual range, or when a page of
// it is given already.
bool VMAlloc(uint32_t virtualAddr, uint32_t size);
