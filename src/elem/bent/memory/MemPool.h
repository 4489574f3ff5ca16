#pragma once

namespace bent {

// A bump pool over a fixed block; freed only as a whole.
class MemPool {
public:
    MemPool() : start(nullptr), end(nullptr), next(nullptr) {}
    MemPool(void* memory, int size) { init(memory, size); }

    void init(void* memory, int size);
    // size raised to a multiple of 4; a request past the end is fatal.
    void* allocMem(int size);
    void freeAll() { next = start; }

    char* start;
    char* end;
    char* next;
};

}  // namespace bent
