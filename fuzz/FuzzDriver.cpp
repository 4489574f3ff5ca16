// Plain driver: runs the seeds and a fixed set of their mutations through
// the target, or the files named on the command line. The input running is
// kept in a file of the current folder until the run ends.
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzSupport.h"

namespace {

// xorshift: the same mutations on every run.
struct Rng {
    uint64_t s = 0x9E3779B97F4A7C15ull;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 16);
    }
};

FuzzInput mutate(const FuzzInput& in, Rng& rng) {
    FuzzInput out = in;
    int edits = 1 + rng.next() % 4;
    for (int e = 0; e < edits; ++e) {
        switch (rng.next() % 5) {
            case 0:  // flip a bit
                if (!out.empty()) out[rng.next() % out.size()] ^= 1u << (rng.next() % 8);
                break;
            case 1:  // set a byte to an interesting value
                if (!out.empty()) {
                    static const uint8_t vals[] = {0, 1, 0x7F, 0x80, 0xFF};
                    out[rng.next() % out.size()] = vals[rng.next() % 5];
                }
                break;
            case 2:  // overwrite a 32-bit word
                if (out.size() >= 4) {
                    size_t at = (rng.next() % (out.size() - 3)) & ~size_t{3};
                    uint32_t v = rng.next() % 3 == 0 ? 0xFFFFFFFFu : rng.next();
                    std::memcpy(&out[at], &v, 4);
                }
                break;
            case 3:  // truncate
                if (!out.empty()) out.resize(rng.next() % out.size());
                break;
            case 4:  // append junk
                for (int i = rng.next() % 16; i > 0; --i) out.push_back(rng.next() & 0xFF);
                break;
        }
    }
    return out;
}

// Each input is written here before it runs, so that a crash leaves the
// input that caused it behind; a run that ends removes it.
std::string g_kept;

void runOne(const FuzzInput& in) {
    // A new file each time: rewriting one in place makes the file system
    // flush it at every close.
    std::remove(g_kept.c_str());
    if (FILE* f = std::fopen(g_kept.c_str(), "wb")) {
        std::fwrite(in.data(), 1, in.size(), f);
        std::fclose(f);
    }
    LLVMFuzzerTestOneInput(in.data(), in.size());
}

bool readFile(const char* path, FuzzInput& out) {
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<FuzzInput> seeds;
    tandrelFuzzSeeds(seeds);
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) {
        for (size_t i = 0; i < seeds.size(); ++i) {
            std::string path = std::string(argv[2]) + "/seed" + std::to_string(i);
            FILE* f = std::fopen(path.c_str(), "wb");
            if (f == nullptr) return 1;
            std::fwrite(seeds[i].data(), 1, seeds[i].size(), f);
            std::fclose(f);
        }
        return 0;
    }
    const std::string self = argv[0];
    g_kept = self.substr(self.find_last_of('/') + 1) + "-running-input";
    std::printf("an input that crashes is left in %s\n", g_kept.c_str());
    std::fflush(stdout);
    unsigned runs = 0;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            FuzzInput in;
            if (!readFile(argv[i], in)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            runOne(in);
            ++runs;
        }
    } else {
        Rng rng;
        const int kMutationsPerSeed = 400;
        for (const FuzzInput& seed : seeds) {
            runOne(seed);
            ++runs;
            for (int m = 0; m < kMutationsPerSeed; ++m) {
                runOne(mutate(seed, rng));
                ++runs;
            }
        }
    }
    std::remove(g_kept.c_str());
    std::printf("%u inputs run\n", runs);
    return 0;
}
