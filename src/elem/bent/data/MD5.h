#pragma once

#include <cstdint>

namespace bent {

// 16 bytes in the order the MD5 standard prints them.
struct MD5Digest {
    uint8_t bytes[16];

    bool operator==(const MD5Digest& o) const;
    bool operator!=(const MD5Digest& o) const { return !(*this == o); }
    // First differing byte, unsigned.
    bool operator<(const MD5Digest& o) const;
};

// Running state of one MD5 digest (RFC 1321).
class MD5Context {
public:
    void init();
    void update(const void* data, int length);
    // Pads, writes the digest and clears the whole context to zeros: init
    // again before reuse.
    void finish(MD5Digest* out);

private:
    void transform(const uint8_t* blocks, uint32_t count);

    uint32_t m_state[4];
    uint32_t m_count[2];  // bytes fed: low, high
    uint8_t m_block[64];
};

void calcMD5(const void* data, int length, MD5Digest* out);

}  // namespace bent
