// Bodies ("body") from random bytes, loaded through the real reader in a
// well-formed file: every malformed body must end in a fatal error at load,
// and every body that loads must be made, posed and asked for its
// transforms without a read out of range.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "reswrite/BodyWriter.h"

namespace {

void pose(const void* r) {
    static std::vector<char> scratch(0x40000);
    bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
    bent::Scheduler sched;
    mud::Body b(static_cast<const twig::BodyResource*>(r), &sched);
    b.syncSkeleton(bent::Mat4f::identity, 0);
    b.lodLevel = 0;
    b.UpdateBonesLod();
    mud::GenericTransform t;
    for (int id : {0x4000, 0x4001, 0x8000, 0x8001, 0x7fff, 0xc000}) b.getTransform(id, &t);
    bent::Vec3f d;
    bent::Quat4f q;
    b.getMotionDelta(0.1f, &d, &q, nullptr);
    bent::BoundingBox box;
    b.getCollisionExtents(&box, 1.0f);
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    loadAsResource(data, size, "body", twig::makeTag('b', 'o', 'd', 'y'), pose);
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    reswrite::BodyDesc d;
    for (int i = 0; i < 3; ++i) {
        reswrite::BoneDesc b;
        b.name = "b" + std::to_string(i);
        b.parent = i - 1;
        b.bind[9] = 1;
        b.bind[11] = 0.5f;
        d.bones.push_back(b);
    }
    reswrite::MarkerDesc m;
    m.name = "motion";
    d.markers = {m};
    d.motionMarker = 0;
    out.push_back(reswrite::makeBody(d, 0).bytes);
}
