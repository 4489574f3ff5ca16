/*
 * Serves random words from 250-word shift-register streams and scales them into float and integer
 * ranges. A default-constructed stream is seeded from two private sources, a fixed-table stream
 * and a small congruential generator, and both advance with each construction. The free functions
 * draw from one shared current stream, reached through a pointer that can be swapped and that
 * falls back to a built-in stream while null. Function-local statics make this work in any order
 * of static initialisation.
 */
#include "elem/bent/math/RandomStream.h"

#include <cstdint>
#include <cstring>

#include "platform/os/OS.h"

namespace bent {

namespace {

// Fixed random bits: the seed of the hot-bits stream.
const unsigned int hotbits_data[RandomStream::kWords] = {
    0x2a46fd79u, 0x51c2739au, 0x05d9881au, 0xf5735247u, 0x6c4b5ee9u, 0xc8506533u, 0x17fc162bu,
    0x5b107c8bu, 0x5280efedu, 0x14e75d72u, 0x9f128ed3u, 0x179450f9u, 0xd0abe05eu, 0xc7565900u,
    0x7c22d41du, 0x81022f11u, 0x7c4fff85u, 0x8dbf67a4u, 0x33d48356u, 0x6ced1f12u, 0x319a2f5cu,
    0x93bbf93cu, 0x6f0f12e3u, 0xa1748af8u, 0x5654f662u, 0x316bd6ceu, 0xbf7af8a3u, 0x22e98e66u,
    0x30b484bcu, 0x0bece0dau, 0xb0458031u, 0xabf28276u, 0xf6b16123u, 0xf7c327c5u, 0xb47ff6e2u,
    0x51f46fa9u, 0xb288e327u, 0x31739ab0u, 0x6f3bdcf8u, 0x37e7fa22u, 0x1c054a3du, 0xb8ee2c1du,
    0xcf0b0bf9u, 0xbd56b9aeu, 0xf2436b45u, 0xcd7d4a2fu, 0x367d1169u, 0xcdc7b2d3u, 0x295322acu,
    0xb45314c4u, 0x3719f856u, 0x5564f4a4u, 0x5fd54c7fu, 0x76f7b799u, 0x1fe75c54u, 0xd6db09c7u,
    0xa8adce53u, 0x89ba116eu, 0x2c4ab3d6u, 0x7c47d89cu, 0x4b870ae3u, 0xb6aa0557u, 0xce8da5efu,
    0x3c6039c7u, 0x131565b1u, 0x78c609edu, 0x89b69f35u, 0x6cc04b9bu, 0xd22b0f01u, 0x7b13286fu,
    0xd952edd5u, 0xf81ee8c4u, 0x1d91353cu, 0xb1af04d2u, 0x3d648cfau, 0xfca48043u, 0x09931ad1u,
    0x366dd11cu, 0xb79fd6a1u, 0x873e35dbu, 0xdea08bdcu, 0xa543f4efu, 0xc17d8a18u, 0xa5f7b57cu,
    0x6fd7974cu, 0xde295d94u, 0xc4ec453cu, 0xbfa76051u, 0x6f936d0au, 0xc5949038u, 0x41f76ffau,
    0x4b31812eu, 0xc450d60cu, 0x4aad2b2au, 0x85106017u, 0xebce7fa8u, 0x28a05540u, 0xbbfbd7e5u,
    0xc720bd2cu, 0x635b448bu, 0x313e0bf6u, 0x514977f1u, 0xc5b807a7u, 0x946b2b5eu, 0xe4c6724au,
    0xfa81051du, 0xe544bd9bu, 0x92e2ba57u, 0x286739e7u, 0x61dfea8cu, 0x8b776579u, 0xe475262du,
    0x613956f3u, 0x55cd09a0u, 0x7291196fu, 0xb97e9ae4u, 0xcaa4a29du, 0x09d62fe1u, 0x6d927940u,
    0xfeeece17u, 0x664823c3u, 0x7c190ce6u, 0x9124660bu, 0x6d31bdc7u, 0xd94b0e1au, 0x54b292d8u,
    0xe9a3bbb1u, 0x99d776d8u, 0x60f52017u, 0xfe0f907cu, 0xd39bc873u, 0xaaddc4bcu, 0x12b8693eu,
    0xb6210370u, 0x16d18cd9u, 0x49265584u, 0xfaa9c947u, 0x3fb353dcu, 0x46f64283u, 0x02a89ac8u,
    0xe7a527f3u, 0x00162003u, 0xb941751fu, 0x93243c55u, 0x928ebd6fu, 0x6c67145cu, 0x96c08b02u,
    0x8c309052u, 0x0b3ab90au, 0x99aea22du, 0x2f89eac2u, 0x151d0d76u, 0xddcbe873u, 0x4948b7c5u,
    0x59b93120u, 0x4a2ae4fdu, 0x963c1d32u, 0x67dfc66bu, 0x5cce7538u, 0x94189da0u, 0xcff541d5u,
    0x71e4adabu, 0xc23d7fd4u, 0xe25d6a63u, 0x1ab9e6fbu, 0xbead3ecfu, 0xd30b0e9du, 0x88a4f86au,
    0xaaadef3du, 0x3e9df594u, 0xd4261eddu, 0xcc213fceu, 0xa1354eb6u, 0x4e98ff6au, 0xa4531c68u,
    0xed076cd9u, 0x832e93cau, 0x1d8c04c5u, 0xeed71363u, 0xc0b17327u, 0x9e042a35u, 0xe0918082u,
    0x554e1549u, 0xca2b8ee7u, 0xec1e7eecu, 0xc8d61ca7u, 0xe2ff7631u, 0x1d31c4ecu, 0x41253069u,
    0x3de8be5bu, 0x495ae9e2u, 0x0402b95bu, 0x64f715a2u, 0x4ece8a1au, 0x6d96cbdbu, 0x3eebb93au,
    0x62a0d3b5u, 0xd41b5dbfu, 0x37cc5512u, 0xab544da2u, 0xc691924eu, 0xc2666f9fu, 0xf6b875b1u,
    0x21dcda16u, 0xad71d569u, 0xd330f1c0u, 0xb2c0746du, 0x6b6d8f11u, 0xb4bd15e1u, 0x52cb527du,
    0xde70be52u, 0xada32c02u, 0x48047841u, 0x5de84a9bu, 0x05dda3a9u, 0x65456750u, 0xf5cf7d69u,
    0x9f8ef7b5u, 0xe56bfd77u, 0x2c6c7f94u, 0x731e8410u, 0x410901c2u, 0xb75e9cb5u, 0x304c5890u,
    0x43a57e3bu, 0xb2cc9b80u, 0x95bf05a6u, 0x255d3e61u, 0x7f15851fu, 0xeaed867bu, 0x67d5eea2u,
    0x10d72b65u, 0xab2548edu, 0x8eb241bau, 0x09903f18u, 0xbeefaf98u, 0x0cee77d3u, 0xda1e017eu,
    0x8d0baa9bu, 0x468be086u, 0x3b2323b4u, 0x66034e22u, 0x2b1f7e27u, 0x3b475ed3u, 0xfc55e8dfu,
    0x1c96edf5u, 0x05b03c8au, 0xcf5c97dcu, 0x0c950401u, 0x0347a006u,
};

// The default constructor's second source. Kept apart from the C library's
// rand, which scripts use, so neither disturbs the other's sequence.
unsigned int s_mixSeed = 1;
// Gives 15 bits, 0 to 32767, from the upper half of the state, since the low bits of such a
// generator repeat with short periods.
int mixRand() {
    s_mixSeed = s_mixSeed * 1103515245u + 12345u;
    return static_cast<int>((s_mixSeed >> 16) & 0x7FFF);
}

// Built on first use, and from the table: the default constructor draws from this stream, so it
// could not be used here.
RandomStream& hotBits() {
    static RandomStream s(hotbits_data);
    return s;
}

RandomStream& ownDefault() {
    static RandomStream s;
    return s;
}

// Not owned: a stream set here must outlive its use. Null means the built-in one is picked at the
// next draw. The constant initialiser takes effect before any constructor runs, so the null test
// below holds even then.
RandomStream* s_default_stream = nullptr;

RandomStream& defaultStream() {
    // Also serves draws made by other static initialisers before ours runs.
    if (s_default_stream == nullptr) s_default_stream = &ownDefault();
    return *s_default_stream;
}

// The library's own default stream exists before main.
struct DefaultStreamInit {
    DefaultStreamInit() { defaultStream(); }
} s_default_random;

}  // namespace

// Uses 250 hot-bits words and 500 mixRand steps, so the next stream built starts from other
// values. r1 reaches the low 15 bits only; the multiplication spreads r2 up to bit 30, its largest
// product being 32767 * 45671 = 1496501657.
RandomStream::RandomStream() {
    RandomStream& hot = hotBits();
    unsigned int seed[kWords];
    for (unsigned int& w : seed) {
        unsigned int h = hot.uniform32u();
        unsigned int r1 = static_cast<unsigned int>(mixRand());
        unsigned int r2 = static_cast<unsigned int>(mixRand());
        w = h ^ r1 ^ (r2 * 45671u);
    }
    initSeed(seed);
}

RandomStream::RandomStream(const unsigned int* seed) { initSeed(seed); }

// seed must hold kWords words.
void RandomStream::initSeed(const unsigned int* seed) {
    std::memcpy(m_words, seed, sizeof m_words);
    m_index = 0;
    unsigned int mask = 0xFFFFFFFFu;
    unsigned int bit = 0x80000000u;
    for (int k = 0; k < 32; ++k) {
        // Word 7k + 3 gets bit 31 - k as its highest set bit: word 3 has bit 31 set, word 10 has
        // bit 31 cleared and bit 30 set, and word 220 ends as exactly 1. No two share a top bit,
        // so no XOR of some of them can be zero.
        m_words[7 * k + 3] = (m_words[7 * k + 3] & mask) | bit;
        mask >>= 1;
        bit >>= 1;
    }
}

// Moves only the position and leaves the words alone. The remainder keeps m_index below kWords, as
// uniform32u requires; 251 gives 1.
void RandomStream::initSeedIndex(unsigned long long n) {
    m_index = static_cast<unsigned int>(n & 0xFFFFFFFFu) % kWords;
}

unsigned int RandomStream::uniform32u() {
    // The current word holds the draw made 250 calls ago and the other one the draw of 147 calls
    // ago. Index 200 pairs with 53; index 0 gives -147 and wraps to 103.
    int j = static_cast<int>(m_index) - 147;
    if (j < 0) j += kWords;
    // The result also replaces the old word, which is how the sequence carries on.
    unsigned int r = m_words[m_index] ^= m_words[j];
    if (++m_index == kWords) m_index = 0;
    return r;
}

RandomStream* setDefaultRandomStream(RandomStream* s) {
    // Goes through defaultStream so that the returned pointer is never null and can be handed back
    // later to restore the stream.
    RandomStream* prev = &defaultStream();
    s_default_stream = s;
    return prev;
}

// Only the position changes, so the clock selects one of 250 starting points in the current words.
void seedRand() { defaultStream().initSeedIndex(static_cast<unsigned long long>(OSGetTime())); }

float rrand(float max) {
    // A float keeps 24 bits, so draws from 0xFFFFFF80 up round to 2^32 and r is then exactly 1:
    // max itself can come out.
    float r = static_cast<float>(defaultStream().uniform32u()) * (1.0f / 4294967296.0f);
    return max * r;
}

float rrand(float min, float max) {
    float r = static_cast<float>(defaultStream().uniform32u()) * (1.0f / 4294967296.0f);
    return min + (max - min) * r;
}

unsigned int irand() { return defaultStream().uniform32u(); }

unsigned int irand(unsigned int n) {
    uint64_t u = defaultStream().uniform32u();
    // Scales by the high half of a 64-bit product, which cannot overflow. A draw of 0x80000000
    // with n = 6 gives 3.
    return static_cast<unsigned int>((u * n) >> 32);
}

int irand(int a, int b) {
    uint64_t u = defaultStream().uniform32u();
    // Unsigned arithmetic: the span of any two ints fits, and wraps back.
    unsigned int span = static_cast<unsigned int>(b) - static_cast<unsigned int>(a);
    // For a = -3 and b = 5 the span is 8; a draw of 0xC0000000 gives the offset 6 and the result
    // 3. b must not be below a, or the span wraps to a huge value.
    unsigned int off = static_cast<unsigned int>((u * span) >> 32);
    return static_cast<int>(static_cast<unsigned int>(a) + off);
}

}  // namespace bent
