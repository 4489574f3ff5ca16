/*
 * Hashes the same buffer with two MD5 implementations and reports bytes per second for each. The
 * buffer is generated once, on first use, from a fixed seed, so both digest identical input; the
 * OpenSSL half is built only when that library is available.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "elem/bent/data/MD5.h"

#ifdef TANDREL_HAVE_OPENSSL
#include <openssl/evp.h>
#endif

// The MD5 digest of 1 MiB of pseudo-random bytes, ours against OpenSSL's.

namespace {

constexpr int kBufferBytes = 1 << 20;

const std::vector<unsigned char>& buffer() {
    static std::vector<unsigned char> b = [] {
        std::vector<unsigned char> v(kBufferBytes);
        unsigned int x = 12345;
        for (unsigned char& c : v) {
            // A linear congruential step that wraps at 32 bits. The byte comes from bits 16 to 23,
            // as the lowest bits of such a generator repeat quickly; the first byte is 220.
            x = x * 1103515245u + 12345u;
            c = static_cast<unsigned char>(x >> 16);
        }
        return v;
    }();
    return b;
}

void BM_MD5_bent(benchmark::State& state) {
    const std::vector<unsigned char>& b = buffer();
    bent::MD5Digest d;
    for (auto _ : state) {
        bent::calcMD5(b.data(), kBufferBytes, &d);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kBufferBytes});
}
BENCHMARK(BM_MD5_bent)->Unit(benchmark::kMicrosecond);

#ifdef TANDREL_HAVE_OPENSSL
void BM_MD5_OpenSSL(benchmark::State& state) {
    const std::vector<unsigned char>& b = buffer();
    // Room for the largest digest EVP can produce; MD5 fills 16 bytes and sets len to 16.
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    for (auto _ : state) {
        EVP_Digest(b.data(), kBufferBytes, d, &len, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kBufferBytes});
}
BENCHMARK(BM_MD5_OpenSSL)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
