/*
 * Connects the primitives' skinning jobs and the pixel shader's light requests to their
 * implementations through installed function pointers. A job's groups are copied into static
 * arrays, a header is pointed at them, and SKNIt runs the whole job before returning. Since the
 * arrays are shared, only one job can run at a time.
 */
#include "elem/rancid/skinning/SkinJobKernel.h"

#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/rancid/lighting/LightActivation.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/rancid/skinning/Skinning.h"

namespace rancid {

namespace {

using rancid_internals::kMaxSkinGroups;
using rancid_internals::SkinJob;

// Each list of a job may hold at most kMaxSkinGroups groups, as runSkinJob indexes these arrays
// directly by the job's counts.
SkinGroup1 s_group1[kMaxSkinGroups];
SkinGroup2 s_group2[kMaxSkinGroups];
SkinGroupAcc s_groupAcc[kMaxSkinGroups];

// Group addresses go over as they are, with offset 0: the source and the
// output need not share their place within a 32-byte block.
void runSkinJob(const SkinJob& job) {
    SkinHeader h{};
    h.count1 = job.oneBoneCount;
    h.count2 = job.twoBoneCount;
    h.countAcc = job.accCount;
    h.fracBits = job.fractionBits;
    for (int i = 0; i < job.oneBoneCount; ++i) {
        const rancid_internals::SkinOneBone& g = job.oneBone[i];
        // Resetting the entry gives offset 0 and drops what the previous job left; SKNIt fills in
        // the matrix later.
        s_group1[i] = SkinGroup1{};
        s_group1[i].source = g.source;
        s_group1[i].destination = g.destination;
        s_group1[i].bone = g.bone;
        s_group1[i].count = g.count;
    }
    for (int i = 0; i < job.twoBoneCount; ++i) {
        const rancid_internals::SkinTwoBone& g = job.twoBone[i];
        s_group2[i] = SkinGroup2{};
        s_group2[i].source = g.source;
        s_group2[i].weights = g.weights;
        s_group2[i].destination = g.destination;
        s_group2[i].boneA = g.boneA;
        s_group2[i].boneB = g.boneB;
        s_group2[i].count = g.count;
    }
    uint32_t outVertices = 0;
    for (int i = 0; i < job.accCount; ++i) {
        const rancid_internals::SkinAcc& g = job.acc[i];
        s_groupAcc[i] = SkinGroupAcc{};
        s_groupAcc[i].source = g.source;
        s_groupAcc[i].indices = g.indices;
        s_groupAcc[i].outBase = g.outBase;
        s_groupAcc[i].weights = g.weights;
        s_groupAcc[i].bone = g.bone;
        // A vertex takes 12 bytes. With accOutput 1200 bytes past outBase and accBytes 600, the
        // count is 1800 / 12 = 150, so indices 0 to 149 are accepted.
        s_groupAcc[i].count = g.count;
        // Every group's indices count from the start of the mesh's output.
        outVertices = static_cast<uint32_t>((job.accOutput + job.accBytes - g.outBase) / 12);
    }
    h.list1 = s_group1;
    h.list2 = s_group2;
    h.listAcc = s_groupAcc;
    h.accOutput = job.accOutput;
    h.accBytes = job.accBytes;
    h.outVertexCount = outVertices;
    SKNIt(s_skinMatrix, &h);
}

}  // namespace

void installSkinKernel() {
    SKNInit();
    rancid_internals::setSkinKernel(runSkinJob);
}

// Passes the address of the light direction, not a copy of its value.
void installLightActivation() { setLightActivation({activateLights, &g_primaryLightDir}); }

}  // namespace rancid
