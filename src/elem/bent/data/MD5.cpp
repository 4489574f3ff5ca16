/*
 * Computes MD5 digests, either piecewise through a context or in one call. The order is init, any
 * number of updates, then finish. update counts the bytes and feeds whole 64-byte blocks to
 * transform, keeping a partial block in m_block between calls; finish pads that remainder, appends
 * the length in bits, and writes out the four state words. The low six bits of the byte count
 * double as the fill level of m_block, so the two must change together.
 */
#include "elem/bent/data/MD5.h"

#include <cstring>

namespace bent {

namespace {

// MD5 words are little-endian whatever the processor.
inline uint32_t loadLE32(const uint8_t* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // memcpy allows p to be unaligned, which the caller's data may well be.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
#else
    return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
#endif
}

inline void storeLE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// s must stay within 1 to 31, since a shift by 32 is undefined; the steps below use 4 to 23.
inline uint32_t rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

// The four round functions, in forms with fewer operations than the
// standard's but the same values. Each keeps the newest word (x) late in
// the expression so the steps chain through as few operations as possible.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_H(x, y, z) (((y) ^ (z)) ^ (x))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// One MD5 step: a takes in the message word, the constant and the round function, is rotated, and
// then has b added. Arguments are evaluated more than once, so pass plain variables.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
    (a) += (x) + (t);                    \
    (a) += f((b), (c), (d));             \
    (a) = rotl((a), (s)) + (b)
// G(x, y, z) = (x & z) | (y & ~z): the two halves never share a bit, so they
// add, and the half without x is ready early.
#define MD5_GSTEP(a, b, c, d, x, t, s) \
    (a) += (x) + (t) + ((c) & ~(d));   \
    (a) += (b) & (d);                  \
    (a) = rotl((a), (s)) + (b)

}  // namespace

bool MD5Digest::operator==(const MD5Digest& o) const {
    return std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
}

// Orders digests by their bytes from the first on, which gives the same order on either byte
// order.
bool MD5Digest::operator<(const MD5Digest& o) const {
    return std::memcmp(bytes, o.bytes, sizeof bytes) < 0;
}

// The state starts at the values the MD5 standard fixes, and the byte count at zero. It must run
// before the first update, and again before a context is reused after finish.
void MD5Context::init() {
    m_state[0] = 0x67452301u;
    m_state[1] = 0xefcdab89u;
    m_state[2] = 0x98badcfeu;
    m_state[3] = 0x10325476u;
    m_count[0] = 0;
    m_count[1] = 0;
}

// Hashes count consecutive 64-byte blocks from p. The state lives in locals for the whole run and
// is stored once at the end; a count of 0 leaves it unchanged.
void MD5Context::transform(const uint8_t* p, uint32_t count) {
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (; count > 0; --count, p += 64) {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i) x[i] = loadLE32(p + 4 * i);
        // The values from before the block are added back after its 64 steps.
        uint32_t aa = a, bb = b, cc = c, dd = d;

        // Round one takes the words in order. The variables shift one place per step in place of
        // moving values around: the word just computed is the second argument of the next step.
        MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478u, 7);
        MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756u, 12);
        MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070dbu, 17);
        MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceeeu, 22);
        MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0fafu, 7);
        MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62au, 12);
        MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613u, 17);
        MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501u, 22);
        MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8u, 7);
        MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7afu, 12);
        MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1u, 17);
        MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7beu, 22);
        MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122u, 7);
        MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193u, 12);
        MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438eu, 17);
        MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821u, 22);

        // Round two takes word (1 + 5i) mod 16 at step i: 1, 6, 11, 0 and so on.
        MD5_GSTEP(a, b, c, d, x[1], 0xf61e2562u, 5);
        MD5_GSTEP(d, a, b, c, x[6], 0xc040b340u, 9);
        MD5_GSTEP(c, d, a, b, x[11], 0x265e5a51u, 14);
        MD5_GSTEP(b, c, d, a, x[0], 0xe9b6c7aau, 20);
        MD5_GSTEP(a, b, c, d, x[5], 0xd62f105du, 5);
        MD5_GSTEP(d, a, b, c, x[10], 0x02441453u, 9);
        MD5_GSTEP(c, d, a, b, x[15], 0xd8a1e681u, 14);
        MD5_GSTEP(b, c, d, a, x[4], 0xe7d3fbc8u, 20);
        MD5_GSTEP(a, b, c, d, x[9], 0x21e1cde6u, 5);
        MD5_GSTEP(d, a, b, c, x[14], 0xc33707d6u, 9);
        MD5_GSTEP(c, d, a, b, x[3], 0xf4d50d87u, 14);
        MD5_GSTEP(b, c, d, a, x[8], 0x455a14edu, 20);
        MD5_GSTEP(a, b, c, d, x[13], 0xa9e3e905u, 5);
        MD5_GSTEP(d, a, b, c, x[2], 0xfcefa3f8u, 9);
        MD5_GSTEP(c, d, a, b, x[7], 0x676f02d9u, 14);
        MD5_GSTEP(b, c, d, a, x[12], 0x8d2a4c8au, 20);

        // Round three takes word (5 + 3i) mod 16: 5, 8, 11, 14, 1.
        MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942u, 4);
        MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681u, 11);
        MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122u, 16);
        MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380cu, 23);
        MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44u, 4);
        MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9u, 11);
        MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60u, 16);
        MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70u, 23);
        MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6u, 4);
        MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fau, 11);
        MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085u, 16);
        MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05u, 23);
        MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039u, 4);
        MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5u, 11);
        MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8u, 16);
        MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665u, 23);

        // Round four takes word 7i mod 16: 0, 7, 14, 5, 12.
        MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244u, 6);
        MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97u, 10);
        MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7u, 15);
        MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039u, 21);
        MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3u, 6);
        MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92u, 10);
        MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47du, 15);
        MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1u, 21);
        MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4fu, 6);
        MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0u, 10);
        MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314u, 15);
        MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1u, 21);
        MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82u, 6);
        MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235u, 10);
        MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bbu, 15);
        MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391u, 21);

        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    m_state[0] = a;
    m_state[1] = b;
    m_state[2] = c;
    m_state[3] = d;
}

void MD5Context::update(const void* data, int length) {
    if (length <= 0) return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t n = static_cast<uint32_t>(length);
    uint32_t used = m_count[0] & 63;
    uint32_t low = m_count[0] + n;
    // The sum is smaller than the old count exactly when it wrapped past 32 bits; the carry goes
    // to the high word.
    if (low < m_count[0]) ++m_count[1];
    m_count[0] = low;

    // Fills the pending block first. With 60 bytes held and 100 arriving, 4 complete the block, 64
    // are hashed straight from the input, and 32 are kept.
    if (used != 0) {
        uint32_t room = 64 - used;
        if (n < room) {
            std::memcpy(m_block + used, p, n);
            return;
        }
        std::memcpy(m_block + used, p, room);
        // A block is hashed as soon as it is full, so m_block holds at most 63 bytes between
        // calls. finish relies on this for its padding byte.
        transform(m_block, 1);
        p += room;
        n -= room;
    }
    // Whole blocks straight from the caller's bytes.
    if (n >= 64) {
        transform(p, n / 64);
        p += n & ~63u;
        n &= 63;
    }
    if (n > 0) std::memcpy(m_block, p, n);
}

void MD5Context::finish(MD5Digest* out) {
    uint32_t used = m_count[0] & 63;
    // The padding stores the length in bits: the 64-bit byte count times 8, with the top three
    // bits of the low word carried into the high one.
    uint32_t bitsLow = m_count[0] << 3;
    uint32_t bitsHigh = (m_count[1] << 3) | (m_count[0] >> 29);

    m_block[used++] = 0x80;
    // The length needs the last 8 bytes of a block. With 55 bytes pending, the marker makes 56 and
    // one block is enough; with 56 it makes 57, so this block is zero-filled and hashed, and the
    // length goes into another.
    if (used > 56) {
        std::memset(m_block + used, 0, 64 - used);
        transform(m_block, 1);
        used = 0;
    }
    std::memset(m_block + used, 0, 56 - used);
    storeLE32(m_block + 56, bitsLow);
    storeLE32(m_block + 60, bitsHigh);
    transform(m_block, 1);

    for (int i = 0; i < 4; ++i) storeLE32(out->bytes + 4 * i, m_state[i]);
    // Clears the context after the digest has been copied out; it needs init before any further
    // use.
    std::memset(this, 0, sizeof *this);
}

// A length of zero or less gives the digest of empty input, since update then returns at once.
void calcMD5(const void* data, int length, MD5Digest* out) {
    MD5Context ctx;
    ctx.init();
    ctx.update(data, length);
    ctx.finish(out);
}

}  // namespace bent

#undef MD5_F
#undef MD5_H
#undef MD5_I
#undef MD5_STEP
#undef MD5_GSTEP
