#pragma once

#include <cstdint>

namespace twig {

// Packs four characters big-endian into a resource tag ("surf" = 0x73757266).
constexpr uint32_t makeTag(char a, char b, char c, char d) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(d));
}

// The version and alignment the program was built for, per resource tag.
struct ResourceTypeInfo {
    uint32_t tag;
    int version;
    int alignment;

    // Registers a type; the first registration of a tag wins.
    static void declare(unsigned int tag, int version, int alignment);
    // The info of a tag, or null.
    static ResourceTypeInfo* findz(unsigned int tag);
    // The info of a tag; an unknown tag is fatal.
    static ResourceTypeInfo* find(unsigned int tag);
    // The i-th info in ascending tag order, or null.
    static ResourceTypeInfo* byindex(int i);
    // Takes a tag out again (a test's made-up types); false when it is not
    // registered. Infos found before for it are gone.
    static bool forget(unsigned int tag);
};

// Declares every resource type of the program with its version and
// alignment. Start-up, the tests and the fuzz drivers call it before the
// first file loads; calling it again changes nothing.
void registerResourceTypes();

}  // namespace twig
