#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/ResourceFile.h"
#include "reswrite/ResourceWriter.h"

// Loading a 16 MiB resource file (one resource of zeros with 100,000
// absolute relocations into a second, four-byte resource), against a plain
// read of the same file from the page cache, taking turns.

namespace {

constexpr size_t kDataBytes = 16u << 20;
constexpr int kFixups = 100000;

// The file in a disc folder of its own, made once and removed at exit.
struct BenchDisc {
    BenchDisc() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "resbenchXXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) {
            error = "cannot make a temporary folder";
            return;
        }
        dir = tmpl;
        setenv("TANDREL_DISC", dir.c_str(), 1);
        bent::initHardware(nullptr, nullptr);
        reswrite::ResourceFileWriter w;
        reswrite::Blob big;
        big.putZeros(kDataBytes);
        reswrite::Blob target;
        target.put32(0);
        int b = w.addResource("big", reswrite::tag("raw "), big);
        int t = w.addResource("target", reswrite::tag("raw "), target);
        for (int i = 0; i < kFixups; ++i) w.absolute(b, static_cast<size_t>(i) * 160, t, 0);
        path = dir + "/big.res";
        if (!w.writeFile(path)) error = "cannot write " + path;
    }
    ~BenchDisc() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    std::string dir, path, error;
};

// Null with the benchmark skipped when the file could not be made.
const BenchDisc* benchDisc(benchmark::State& state) {
    static BenchDisc disc;
    if (disc.error.empty()) return &disc;
    state.SkipWithError(disc.error.c_str());
    return nullptr;
}

// One load of the file; false when it fails.
bool loadOnce() {
    mud::ResourceFile* f = mud::ResourceFile::open("big.res", 0, true);
    bool loaded = f->getStatus() == mud::RESFILE_STATUS_LOADED;
    f->close();
    return loaded;
}

// One read of the whole file into buffer; false when it cannot be opened.
bool readOnce(const BenchDisc& disc, std::vector<char>& buffer) {
    int fd = ::open(disc.path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    size_t total = 0;
    ssize_t n;
    while ((n = ::read(fd, buffer.data() + total, buffer.size() - total)) > 0) total += n;
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return true;
}

double msOf(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The load and the plain read take turns, so both see the same machine;
// the medians of 21 rounds and their ratio are reported.
void BM_ResourceLoadAgainstPlainRead(benchmark::State& state) {
    const BenchDisc* disc = benchDisc(state);
    if (disc == nullptr) return;
    std::vector<char> buffer(kDataBytes + (1u << 20));
    for (auto _ : state) {
        std::vector<double> load, read;
        for (int round = 0; round < 21; ++round) {
            auto t0 = std::chrono::steady_clock::now();
            if (!loadOnce()) {
                state.SkipWithError("load failed");
                return;
            }
            load.push_back(msOf(t0));
            t0 = std::chrono::steady_clock::now();
            if (!readOnce(*disc, buffer)) {
                state.SkipWithError("cannot open the file");
                return;
            }
            read.push_back(msOf(t0));
        }
        state.counters["load_ms"] = median(load);
        state.counters["read_ms"] = median(read);
        state.counters["load_over_read"] = median(load) / median(read);
    }
}
BENCHMARK(BM_ResourceLoadAgainstPlainRead)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
