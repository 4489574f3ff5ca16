#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using FuzzInput = std::vector<uint8_t>;

// Every target: one input per call, and the valid inputs it starts from.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
void tandrelFuzzSeeds(std::vector<FuzzInput>& out);

// Runs f; a bent::die inside it returns false instead of ending the
// process, so one process can try many bad inputs.
bool runCatchingDie(void (*f)(void*), void* context);
