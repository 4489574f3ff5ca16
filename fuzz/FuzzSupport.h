#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using FuzzInput = std::vector<uint8_t>;

// Every target: one input per call, and the valid inputs it starts from.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
void tandrelFuzzSeeds(std::vector<FuzzInput>& out);

// Makes the engine's registrations (types and load checks) before the
// first input; libFuzzer calls it, and so does the plain driver.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

// Runs f; a bent::die inside it returns false instead of ending the
// process, so one process can try many bad inputs.
bool runCatchingDie(void (*f)(void*), void* context);

// Wraps the bytes as the one resource (name, tag) of a well-formed file on
// a disc folder of the target's own, loads that file through the real
// reader and hands the resource's data to use. A fatal error on the way
// ends the try (the loader is reset for the next input).
void loadAsResource(const uint8_t* data, size_t size, const char* name, uint32_t tag,
                    void (*use)(const void* resource));
