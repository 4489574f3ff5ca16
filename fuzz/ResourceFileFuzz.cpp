// Resource files from random bytes through the real reader: every
// malformed file must end in a fatal error, never a crash or a read out of
// range. The first byte chooses how the file is opened and used: its open
// flags, a pool, an asynchronous open, a suspend and resume between the
// lookups and a compaction of the pool; the rest is the file.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/memory/PackablePool.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/MetaInfoResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "reswrite/ResourceWriter.h"

namespace {

enum Option : uint8_t {
    kFlagBits = 0x0F,  // the open flags
    kPool = 0x10,
    kSuspend = 0x20,
    kAsync = 0x40,
    kCompact = 0x80,
};

constexpr uint32_t kMetaInfoTag = twig::makeTag('m', 'i', 'n', 'f');

std::string g_file;

void setUpDisc() {
    if (!g_file.empty()) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "resfuzzXXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    if (dir == nullptr) std::abort();
    setenv("TANDREL_DISC", dir, 1);
    bent::initHardware(nullptr, nullptr);
    g_file = std::string(dir) + "/input.res";
}

struct Run {
    uint8_t options = 0;
    bent::PackablePool* pool = nullptr;
};

void useMetaInfo(const twig::MetaInfoResource* m) {
    for (uint32_t i = 0; i < m->getResourceCount(); ++i) {
        const twig::MetaInfoResource::ResourceInfo* r = m->getResourceInfo(i);
        m->findResource(r->getName());
        if (const twig::MetaInfoResource::FileInfo* f = r->getFile()) {
            m->findFile(f->getName());
            f->findResource(r->getName());
            f->findResource(r->getTag());
        }
    }
    for (const twig::MetaInfoResource::ResourceInfo* r = m->findResource(kMetaInfoTag, nullptr);
         r != nullptr; r = m->findResource(kMetaInfoTag, r)) {
    }
}

// Looks up every second index entry, starting at first.
void lookUp(mud::ResourceFile* f, uint32_t first) {
    twig::IndexResource* index = f->getIndex();
    if (index == nullptr) return;
    for (uint32_t i = first; i < index->getCount(); i += 2) {
        const twig::IndexResource::Entry* e = index->findResource(index->getEntry(i)->getName());
        if (e != nullptr && e->getTag() == kMetaInfoTag && e->getData() != nullptr)
            useMetaInfo(twig::MetaInfoResource::at(e->getData()));
    }
}

void readAux(mud::ResourceFile* f, int offset) {
    struct Done : bent::disk::Callback {
        void operator()(int r) override { result = r; }
        int result = -100;
    } done;
    alignas(32) static uint8_t buffer[256];
    f->readAuxData(offset, buffer, 200, &done);
    for (int frame = 0; frame < 100 && done.result == -100; ++frame) bent::waitForNextFrame();
    // Reads finish within a few frames; one that never does is a fault.
    if (done.result == -100) std::abort();
}

void load(void* context) {
    Run& run = *static_cast<Run*>(context);
    const bool async = (run.options & kAsync) != 0;
    mud::ResourceFile* f =
        mud::ResourceFile::open("input.res", run.options & kFlagBits, !async, run.pool);
    if (async) mud::ResourceFile::waitForLoad(f);
    const bool streaming = (run.options & mud::RESFILE_STREAM_AUX) != 0;
    lookUp(f, 0);
    if (streaming) readAux(f, 0);
    if ((run.options & kSuspend) != 0) {
        f->suspend();
        if (streaming) readAux(f, 64);
        if (!f->resume()) return;  // closed by the reader
    }
    if ((run.options & kCompact) != 0 && run.pool != nullptr) run.pool->compactMovableBlocks();
    lookUp(f, 1);
    if (streaming) readAux(f, 100);
    f->close();
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    setUpDisc();
    if (!rewriteFile(g_file.c_str(), data + 1, size - 1)) return 0;
    Run run;
    run.options = data[0];
    if ((run.options & kPool) != 0) run.pool = bent::PackablePool::make(1 << 20, 4);
    if (!runCatchingDie(load, &run)) mud::ResourceFile::resetLoader();
    delete run.pool;
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    using reswrite::Blob;
    using reswrite::tag;
    std::vector<FuzzInput> files;
    {
        reswrite::ResourceFileWriter w;
        Blob a;
        a.put32(0);
        a.put32(0);
        a.put32(0);
        Blob b;
        b.putString("payload");
        Blob s;
        s.putZeros(300);
        int ia = w.addResource("alpha", tag("raw "), a);
        int ib = w.addResource("beta", tag("tabl"), b);
        int is = w.addAuxResource("snd", tag("sdta"), s);
        w.link(ia, 0, ib);
        w.absolute(ia, 4, ib, 2);
        w.absolute(ia, 8, is, 4);
        files.push_back(w.build());
    }
    {
        reswrite::ResourceFileWriter w;
        w.addResource("list", tag("minf"),
                      reswrite::makeMetaInfo({{"a.res", {{"x", tag("body")}, {"y", tag("minf")}}},
                                              {"b.res", {{"z", tag("banm")}}}}));
        files.push_back(w.build());
    }
    // Plain; streamed with a suspend; pooled, permanent and asynchronous;
    // pooled without a range, suspended and compacted; audio from the top.
    const uint8_t choices[] = {
        0x00,
        mud::RESFILE_STREAM_AUX | kSuspend,
        kPool | mud::RESFILE_PERMANENT | kAsync,
        kPool | mud::RESFILE_NO_RANGE | kSuspend | kCompact,
        kPool | mud::RESFILE_AUDIO_HIGH | mud::RESFILE_STREAM_AUX | kSuspend,
    };
    for (const FuzzInput& file : files) {
        for (uint8_t c : choices) {
            FuzzInput in;
            in.push_back(c);
            in.insert(in.end(), file.begin(), file.end());
            out.push_back(in);
        }
    }
}
