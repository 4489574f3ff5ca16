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

#include "BenchDisc.h"
#include "OwnProcess.h"
#include "elem/mud/resource/ResourceFile.h"
#include "reswrite/ResourceWriter.h"

// Loading a 16 MiB resource file (one resource of zeros with 100,000
// absolute relocations into a second, four-byte resource), against a plain
// read of the same file from the page cache, taking turns.

namespace {

constexpr size_t kDataBytes = 16u << 20;
constexpr int kFixups = 100000;

// The file in a disc folder of its own, made for one run and removed after.
struct BenchDisc {
    BenchDisc() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "resbenchXXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) {
            error = "cannot make a temporary folder";
            return;
        }
        dir = tmpl;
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

// One load of the file; false when it fails.
bool loadOnce() {
    mud::ResourceFile* f = mud::ResourceFile::open("big.res", 0, true);
    bool loaded = f->getStatus() == mud::RESFILE_STATUS_LOADED;
    f->close();
    return loaded;
}

// Room for the file, page-aligned as the load's memory is: the copy out of
// the page cache is several times slower into a buffer that is not.
struct ReadBuffer {
    static constexpr size_t kBytes = kDataBytes + (1u << 20);
    ReadBuffer() : bytes(static_cast<char*>(std::aligned_alloc(4096, kBytes))) {}
    ~ReadBuffer() { std::free(bytes); }
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    char* bytes;
};

// One read of the whole file into buffer; false when it cannot be opened.
bool readOnce(const BenchDisc& disc, ReadBuffer& buffer) {
    int fd = ::open(disc.path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    size_t total = 0;
    ssize_t n;
    while ((n = ::read(fd, buffer.bytes + total, ReadBuffer::kBytes - total)) > 0) total += n;
    ::close(fd);
    benchmark::DoNotOptimize(buffer.bytes);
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
// the medians of 21 rounds and their ratio are reported. Both are warmed
// before the first round.
void resourceLoadAgainstPlainRead(benchmark::State& state, benchfork::Report& report) {
    const BenchDisc disc;
    if (!disc.error.empty()) {
        report.error = disc.error;
        return;
    }
    benchdisc::UseDisc use(disc.dir);
    ReadBuffer buffer;
    if (buffer.bytes == nullptr) {
        report.error = "no memory for the read's buffer";
        return;
    }
    // One of each untimed first: the file was just written, and each side's
    // first pass pays for faulting in memory the timed ones reuse.
    if (!loadOnce() || !readOnce(disc, buffer)) {
        report.error = "the file does not load";
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::vector<double> load, read;
        for (int round = 0; round < 21; ++round) {
            auto t0 = std::chrono::steady_clock::now();
            if (!loadOnce()) {
                report.error = "load failed";
                return;
            }
            load.push_back(msOf(t0));
            t0 = std::chrono::steady_clock::now();
            if (!readOnce(disc, buffer)) {
                report.error = "cannot open the file";
                return;
            }
            read.push_back(msOf(t0));
        }
        state.counters["load_ms"] = median(load);
        state.counters["read_ms"] = median(read);
        state.counters["load_over_read"] = median(load) / median(read);
    }
    report.seconds = msOf(start) / 1000.0;
}

// In a process of its own: pointing the drive at another folder closes the
// files the game holds open while it runs in this one.
void BM_ResourceLoadAgainstPlainRead(benchmark::State& state) {
    benchfork::inOwnProcess(state, resourceLoadAgainstPlainRead);
}
BENCHMARK(BM_ResourceLoadAgainstPlainRead)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
