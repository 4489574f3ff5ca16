// Resource files from random bytes through the real reader: every
// malformed file must end in a fatal error, never a crash or a read out of
// range.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/resdata/IndexResource.h"
#include "reswrite/ResourceWriter.h"

namespace {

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

void load(void*) {
    mud::ResourceFile* f = mud::ResourceFile::open("input.res", 0, true);
    if (twig::IndexResource* index = f->getIndex()) {
        for (uint32_t i = 0; i < index->getCount(); ++i)
            index->findResource(index->getEntry(i)->getName());
    }
    f->close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpDisc();
    FILE* f = std::fopen(g_file.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (!runCatchingDie(load, nullptr)) mud::ResourceFile::resetLoader();
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    using reswrite::Blob;
    using reswrite::tag;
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
        out.push_back(w.build());
    }
    {
        reswrite::ResourceFileWriter w;
        w.addResource("list", tag("minf"),
                      reswrite::makeMetaInfo({{"a.res", {{"x", tag("body")}}}}));
        out.push_back(w.build());
    }
}
