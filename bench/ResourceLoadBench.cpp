#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/ResourceFile.h"
#include "reswrite/ResourceWriter.h"

// Loading a 16 MiB resource file with 100,000 relocation records, against
// a plain read of the same file from the page cache.

namespace {

constexpr size_t kDataBytes = 16u << 20;
constexpr int kFixups = 100000;

const std::string& benchFile() {
    static std::string path;
    if (!path.empty()) return path;
    std::string tmpl = (std::filesystem::temp_directory_path() / "resbenchXXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    if (dir == nullptr) std::abort();
    setenv("TANDREL_DISC", dir, 1);
    bent::initHardware(nullptr, nullptr);
    reswrite::ResourceFileWriter w;
    reswrite::Blob big;
    big.putZeros(kDataBytes);
    reswrite::Blob target;
    target.put32(0);
    int b = w.addResource("big", reswrite::tag("raw "), big);
    int t = w.addResource("target", reswrite::tag("raw "), target);
    for (int i = 0; i < kFixups; ++i) w.absolute(b, static_cast<size_t>(i) * 160, t, 0);
    path = std::string(dir) + "/big.res";
    if (!w.writeFile(path)) std::abort();
    return path;
}

void BM_ResourceFileLoad(benchmark::State& state) {
    benchFile();
    for (auto _ : state) {
        mud::ResourceFile* f = mud::ResourceFile::open("big.res", 0, true);
        if (f->getStatus() != mud::RESFILE_STATUS_LOADED) state.SkipWithError("load failed");
        f->close();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDataBytes));
}
BENCHMARK(BM_ResourceFileLoad)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
    const std::string& path = benchFile();
    std::vector<char> buffer(kDataBytes + (1u << 20));
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        size_t total = 0;
        ssize_t n;
        while ((n = ::read(fd, buffer.data() + total, buffer.size() - total)) > 0) total += n;
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDataBytes));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace
