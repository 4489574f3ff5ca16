// Body animations ("banm") from random bytes, loaded through the real
// reader in a well-formed file: every malformed animation must end in a
// fatal error at load, and every one that loads must play on a body, be
// evaluated at several times and give marker values without a read out of
// range.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/body/Body.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "reswrite/BodyWriter.h"

namespace {

reswrite::BodyDesc skeleton() {
    reswrite::BodyDesc d;
    for (const char* n : {"root", "arm"}) {
        reswrite::BoneDesc b;
        b.name = n;
        b.parent = d.bones.empty() ? -1 : 0;
        d.bones.push_back(b);
    }
    reswrite::MarkerDesc m;
    m.name = "hand";
    d.markers = {m};
    return d;
}

const twig::BodyResource* body() {
    static uint8_t* mem = [] {
        reswrite::Blob b = reswrite::makeBody(skeleton(), 0);
        uint8_t* p = static_cast<uint8_t*>(
            bent::bent_aligned_malloc(64, static_cast<unsigned>(b.size()), -2, __FILE__, __LINE__));
        std::memcpy(p, b.bytes.data(), b.size());
        return p;
    }();
    return reinterpret_cast<const twig::BodyResource*>(mem);
}

void play(const void* r) {
    static std::vector<char> scratch(0x10000);
    bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
    const auto* anim = static_cast<const twig::BodyAnimResource*>(r);
    bent::Scheduler sched;
    mud::Body b(body(), &sched);
    b.setAnim(anim, mud::ANIM_LOOP);
    for (int i = 0; i < 4; ++i) {
        sched.clockMs += 170;
        b.syncSkeleton(bent::Mat4f::identity, 0);
    }
    float out[12];
    twig::calcMarkerAttrs(body()->getMarker(0), anim, 0.5f, out, 0, 12);
    b.calcMarkerPos("hand", anim, 100.0f);
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    loadAsResource(data, size, "anim", twig::makeTag('b', 'a', 'n', 'm'), play);
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    reswrite::AnimDesc a;
    a.duration = 1;
    a.boneChannels.push_back(
        reswrite::sampledCurve("arm", 0, {{0, 0, 0, 1}, {0, 0, 0.3f, 0.95f}, {0, 0, 0, 1}}, 10));
    a.boneChannels.push_back(reswrite::constantCurve("root", 8, {1, 2, 3}));
    a.markerChannels.push_back(reswrite::sampledCurve("hand", 8, {{0}, {1}, {2}, {3}}, 20));
    out.push_back(reswrite::makeBodyAnim(a).bytes);
    // Once read the value scale past its table: a channel starting at
    // attribute 12 with no values.
    reswrite::AnimDesc past;
    past.duration = 1;
    past.boneChannels.push_back(reswrite::constantCurve("arm", 12, {}));
    past.markerChannels.push_back(reswrite::constantCurve("hand", 12, {}));
    out.push_back(reswrite::makeBodyAnim(past).bytes);
}
