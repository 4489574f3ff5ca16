/*
 * Connects the fuzz targets to the engine's real resource loader and turns fatal errors into
 * exceptions, so that a rejected input ends its own run and not the process. An input goes from
 * LLVMFuzzerTestOneInput to the target under runCatchingDie. Bytes to be loaded are wrapped by
 * loadAsResource, written to a temporary disc folder by loadAsFile, opened again through
 * mud::ResourceFile and handed to the caller's function. LLVMFuzzerInitialize has to run first, as
 * it registers the engine's modules. The catch depth, the handlers and the named resource belong
 * to the whole process, so inputs must run one at a time.
 */
#include "FuzzSupport.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "elem/bent/core/Die.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/mud/world/MudInit.h"
#include "elem/rancid/frame/DisplayOptions.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/resdata/IndexResource.h"
#include "platform/os/Host.h"
#include "reswrite/ResourceWriter.h"

namespace {

// A type of its own, so that runCatchingDie takes only fatal errors and lets other exceptions
// through.
struct Died {};

// Unwinds back to runCatchingDie, running the destructors on the way.
void throwBack(const char*) { throw Died{}; }

// How many runCatchingDie calls are active. Only the outermost one sets and clears the handlers;
// if an inner one cleared them, a later fatal error in the outer call would no longer be thrown
// back.
int s_catching = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mud::registerEngineModules();
    return 0;
}

bool runCatchingDie(void (*f)(void*), void* context) {
    if (s_catching++ == 0) {
        bent::setDieHandler(throwBack);
        host::setFatalHook(throwBack);
    }
    bool ok = true;
    try {
        f(context);
    } catch (const Died&) {
        ok = false;
    }
    if (--s_catching == 0) {
        bent::setDieHandler(nullptr);
        host::setFatalHook(nullptr);
    }
    return ok;
}

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
};

void runTarget(void* context) {
    const Input* in = static_cast<const Input*>(context);
    tandrelFuzzTarget(in->data, in->size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    // The result is dropped because a fatal error is a normal outcome for malformed input.
    runCatchingDie(runTarget, &in);
    return 0;
}

namespace {

struct Load {
    void (*use)(const twig::IndexResource*);
};

void loadAndUse(void* context) {
    const Load* l = static_cast<const Load*>(context);
    mud::ResourceFile* f = mud::ResourceFile::open("input.res", 0, true);
    if (const twig::IndexResource* index = f->getIndex()) l->use(index);
    f->close();
}

// The resource loadAsResource hands on, found by its name.
struct Named {
    const char* name = nullptr;
    void (*use)(const void*) = nullptr;
};
// The function given to loadAsFile takes no context, so the name and the callback reach useNamed
// through this.
Named s_named;

void useNamed(const twig::IndexResource* index) {
    if (const twig::IndexResource::Entry* e = index->findResource(s_named.name))
        s_named.use(e->getData());
}

}  // namespace

bool rewriteFile(const char* path, const uint8_t* data, size_t size) {
    // Opened without O_TRUNC: the new bytes go over the old ones, and ftruncate then cuts off what
    // is left of a longer earlier input.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = (size == 0 || ::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size)) &&
                         ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    return written;
}

void loadAsFile(const std::vector<uint8_t>& bytes, void (*use)(const twig::IndexResource* index)) {
    static std::string file;
    if (file.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fuzzdiscXXXXXX").string();
        char* dir = mkdtemp(tmpl.data());
        if (dir == nullptr) std::abort();
        setenv("TANDREL_DISC", dir, 1);
        bent::initHardware(nullptr, nullptr);
        file = std::string(dir) + "/input.res";
    }
    // The same file rewritten in place (the disc keeps it open once found).
    if (!rewriteFile(file.c_str(), bytes.data(), bytes.size())) return;
    Load l{use};
    // A fatal error unwinds past the close in loadAndUse, so the loader is reset before the next
    // load.
    if (!runCatchingDie(loadAndUse, &l)) mud::ResourceFile::resetLoader();
}

void loadAsResource(const uint8_t* data, size_t size, const char* name, uint32_t tag,
                    void (*use)(const void* resource)) {
    reswrite::ResourceFileWriter w;
    reswrite::Blob b;
    b.putBytes(data, size);
    w.addResource(name, tag, b);
    // Saved and put back so that a callback may itself call loadAsResource. The restore is reached
    // even after a fatal error, since loadAsFile catches it.
    const Named outer = s_named;
    s_named = Named{name, use};
    loadAsFile(w.build(), useNamed);
    s_named = outer;
}

void startRancidOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    rancid_internals::clearPossibleDisplays();
    rancid::registerPossibleDisplays480p(true, false, false);
    rancid::DisplayOptions options;
    options.set(rancid::DisplayOptions::DISPLAY_NTSC);
    rancid::initializeRancid(options, 1.0f);
}
