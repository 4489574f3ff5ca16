#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "elem/mud/gamecube/MemoryCard.h"
#include "platform/card/CARD.h"

// A full save and a full load of the game's save file (136,264 data bytes
// and a 16-byte id) through the card worker, on a card image in a host
// folder under the temporary directory. The peer is the host's own floor
// for the same crash-safe save: the file's bytes written to a new file,
// synced, renamed over the old one and the folder synced; and for the
// load, the same bytes read back with pread.

namespace {

constexpr int kDataLength = 136264;

struct Setup {
    Setup() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "savebenchXXXXXX").string();
        char* d = mkdtemp(tmpl.data());
        dir = d != nullptr ? d : ".";
        setenv("TANDREL_CARD", dir.c_str(), 1);
        mud::mc::getResultBlocking();
        CARDInit();
        data.resize(kDataLength);
        for (int i = 0; i < kDataLength; ++i) data[size_t(i)] = uint8_t(i * 7 + (i >> 8));
        std::memcpy(id, "0123456789abcdef", 16);
    }
    ~Setup() { std::filesystem::remove_all(dir); }
    mud::mc::WriteFileData desc() const {
        mud::mc::WriteFileData d;
        std::strcpy(d.title, "Quovel Tandrel");
        d.data = data.data();
        d.dataLength = kDataLength;
        d.id = id;
        d.idLength = 16;
        return d;
    }
    std::string dir;
    std::vector<uint8_t> data;
    uint8_t id[16];
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_SaveThroughWorker(benchmark::State& state) {
    Setup& s = setup();
    const mud::mc::WriteFileData d = s.desc();
    uint64_t bytes = 0;
    for (auto _ : state) {
        const uint64_t before = host::cardBytesWritten();
        mud::mc::writeFile(0, "TANDRUK", d);
        if (mud::mc::getResultBlocking() != mud::mc::RESULT_DONE)
            state.SkipWithError("write failed");
        bytes = host::cardBytesWritten() - before;
    }
    state.counters["bytes_written_per_save"] = double(bytes);
    state.counters["file_bytes"] = double(mud::mc::blocksNeededFor(d)) * 8192.0;
}
BENCHMARK(BM_SaveThroughWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadThroughWorker(benchmark::State& state) {
    Setup& s = setup();
    mud::mc::writeFile(0, "TANDRUK", s.desc());
    mud::mc::getResultBlocking();
    std::vector<uint8_t> out(kDataLength);
    for (auto _ : state) {
        mud::mc::readFile(0, "TANDRUK", out.data(), kDataLength, false);
        if (mud::mc::getResultBlocking() != mud::mc::RESULT_DONE)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LoadThroughWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the file's own bytes, saved crash-safely by the host.
void BM_SaveHostFloor(benchmark::State& state) {
    Setup& s = setup();
    const std::string path = s.dir + "/floor.bin";
    const std::string tmp = path + ".new";
    std::vector<uint8_t> file(size_t(mud::mc::blocksNeededFor(s.desc())) * 8192);
    std::memcpy(file.data() + 512, s.data.data(), s.data.size());
    for (auto _ : state) {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0 || ::write(fd, file.data(), file.size()) != ssize_t(file.size()) ||
            ::fsync(fd) != 0)
            state.SkipWithError("host write failed");
        ::close(fd);
        ::rename(tmp.c_str(), path.c_str());
        int dfd = ::open(s.dir.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(dfd);
        ::close(dfd);
    }
    state.counters["bytes_written_per_save"] = double(file.size());
}
BENCHMARK(BM_SaveHostFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadHostFloor(benchmark::State& state) {
    Setup& s = setup();
    const std::string path = s.dir + "/floor.bin";
    std::vector<uint8_t> file(size_t(mud::mc::blocksNeededFor(s.desc())) * 8192);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd >= 0) {
        if (::write(fd, file.data(), file.size()) != ssize_t(file.size()))
            state.SkipWithError("setup");
        ::close(fd);
    }
    for (auto _ : state) {
        fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0 || ::pread(fd, file.data(), file.size(), 0) != ssize_t(file.size()))
            state.SkipWithError("host read failed");
        ::close(fd);
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_LoadHostFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
