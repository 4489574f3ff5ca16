#pragma once

namespace bent {

// Sets up the scratch region once at start-up (the game gives it 64 KB).
void stackAllocInitThread(void* base, unsigned int size);

// A scoped block of scratch memory. Blocks open on top of each other and
// close in reverse order; only the innermost one may change its size.
// Nothing in a block survives its scope. Game thread only.
class StackMem {
public:
    explicit StackMem(unsigned int size);
    StackMem(const StackMem&) = delete;
    StackMem& operator=(const StackMem&) = delete;
    ~StackMem();

    // Raises size to a multiple of 32, cut to what is left of the region;
    // returns the size granted.
    unsigned int resize(unsigned int size);

    void* getData() const { return data; }
    unsigned int getSize() const { return static_cast<unsigned int>(dataEnd - data); }

    StackMem* enclosing;
    char* data;
    char* dataEnd;
};

}  // namespace bent
