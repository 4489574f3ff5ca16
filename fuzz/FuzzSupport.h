#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using FuzzInput = std::vector<uint8_t>;

// Every target: one input per call, and the valid inputs it starts from.
int tandrelFuzzTarget(const uint8_t* data, size_t size);
void tandrelFuzzSeeds(std::vector<FuzzInput>& out);

// The entry point the fuzzer and the plain driver call: the target under
// runCatchingDie, so that a fatal error with its message is the program
// refusing the input, not a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Makes the engine's registrations (types and load checks) before the
// first input; libFuzzer calls it, and so does the plain driver.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

// Runs f; a fatal error inside it (bent::die, or the console's fatal
// screen) returns false instead of ending the process, as in the tests,
// so one process can try many bad inputs. Calls may nest: the innermost
// one returns false.
bool runCatchingDie(void (*f)(void*), void* context);

// Writes the bytes over the file at path, creating it, and cuts it to their
// length; false when that fails. Never empties the file first: a file
// emptied and written again is flushed by the file system at every close,
// which slows a run many times over.
bool rewriteFile(const char* path, const uint8_t* data, size_t size);

// Starts the graphics back end on an NTSC 480-line display, once a process,
// for the targets that draw.
void startRancidOnce();

namespace twig {
class IndexResource;
}

// Writes the bytes of a whole resource file as the file of a disc folder of
// the target's own, loads it through the real reader and hands its index
// to use; the file is closed after. A fatal error on the way ends the try
// (the loader is reset for the next input).
void loadAsFile(const std::vector<uint8_t>& file, void (*use)(const twig::IndexResource* index));

// Wraps the bytes as the one resource (name, tag) of a well-formed file on
// a disc folder of the target's own, loads that file through the real
// reader and hands the resource's data to use. A fatal error on the way
// ends the try (the loader is reset for the next input).
void loadAsResource(const uint8_t* data, size_t size, const char* name, uint32_t tag,
                    void (*use)(const void* resource));
