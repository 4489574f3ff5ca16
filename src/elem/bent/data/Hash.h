#pragma once

#include <cstddef>
#include <cstring>

namespace bent {

// Bob Jenkins' lookup2 hash of length bytes; independent of byte order.
unsigned int uhash(const void* key, unsigned int length, unsigned int initval);

// A table hash of the pointer's four low bytes through 256 words drawn once
// from the default random stream.
unsigned int ptrhash(const void* p);
// Forgets the table: the next ptrhash draws it again (for tests that need
// to know the stream it came from).
void resetPtrHash();

// Hash-table functors for C-string keys.
struct StringHash {
    size_t operator()(const char* s) const {
        return uhash(s, static_cast<unsigned int>(std::strlen(s)), 0);
    }
};

struct StringEqual {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) == 0; }
};

}  // namespace bent
