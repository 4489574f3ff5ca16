/*
 * Builds the synthetic skeletons and clips for the animation benchmarks and sets bodies blending
 * on them. skeleton and swing produce descriptions, which the caller turns into blobs and copies
 * into ArenaBlobs. blend and walkers then hand out raw pointers into those copies, so the blobs
 * must outlive the bodies and species that use them.
 */
#include "BlendingBodies.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "elem/bent/memory/Heap.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"

namespace benchbodies {

namespace {

// Skeleton and clips both take their names from here, so they match only if built with the same
// head flag.
std::string boneName(int i, bool head) {
    return head && i == 1 ? std::string("head") : "bone" + std::to_string(i);
}

}  // namespace

// The bytes are copied, so b may be a temporary.
ArenaBlob::ArenaBlob(const reswrite::Blob& b) {
    mem = static_cast<uint8_t*>(bent::bent_aligned_malloc(64, static_cast<unsigned>(b.size() + 64),
                                                          -2, __FILE__, __LINE__));
    std::memcpy(mem, b.bytes.data(), b.size());
}

ArenaBlob::~ArenaBlob() { bent::bent_aligned_free(mem); }

reswrite::BodyDesc skeleton(int bones, bool head) {
    reswrite::BodyDesc d;
    for (int i = 0; i < bones; ++i) {
        reswrite::BoneDesc b;
        b.name = boneName(i, head);
        // Bones 1 and 2 hang from 0, bones 3 and 4 from 1. A parent always comes before its
        // children.
        b.parent = i == 0 ? -1 : (i - 1) / 2;
        b.bind[9] = 0.3f;
        d.bones.push_back(b);
    }
    return d;
}

reswrite::AnimDesc swing(int bones, bool head, int axis, float amount) {
    reswrite::AnimDesc a;
    a.duration = 2;
    for (int i = 0; i < bones; ++i) {
        std::vector<std::vector<float>> rot, pos;
        // This makes 31 samples, both ends included. The angle's sine runs through one full turn
        // by frame 120, so the rotation loops without a visible jump, and adding i shifts each
        // bone by one radian.
        for (int f = 0; f <= 120; f += 4) {
            float angle = amount * std::sin(f / 60.0f * 3.14159f + i);
            std::vector<float> q = {0, 0, 0, std::cos(angle / 2)};
            // A quaternion holds half the angle. The axis must be 0, 1 or 2, since 3 would
            // overwrite the cosine.
            q[size_t(axis)] = std::sin(angle / 2);
            rot.push_back(q);
            pos.push_back({0, 0.3f + 0.05f * std::sin(f / 30.0f + i), 0});
        }
        const std::string name = boneName(i, head);
        a.boneChannels.push_back(reswrite::sampledCurve(name, 0, rot, 4));
        a.boneChannels.push_back(reswrite::sampledCurve(name, 8, pos, 4));
    }
    return a;
}

void blend(mud::Body& b, const ArenaBlob& walk, const ArenaBlob& wave, bent::Scheduler& s) {
    b.setAnim(walk.as<twig::BodyAnimResource>(), mud::ANIM_LOOP | mud::ANIM_SNAP);
    // The step stays in the shared clock. From 0, the first body starts its clips at 0 and 7 ms,
    // the second at 7 and 14.
    s.clockMs += 7;
    b.setAnim(wave.as<twig::BodyAnimResource>(), mud::ANIM_LOOP);
    b.crossfadeTime = 1e9f;
    b.setAnimBlendWeight(0.5f, walk.as<twig::BodyAnimResource>());
    b.setAnimBlendWeight(0.5f, wave.as<twig::BodyAnimResource>());
}

game::Species* walkers(int n, const ArenaBlob& body, const ArenaBlob& walk, const ArenaBlob& wave,
                       bent::Scheduler& s, std::vector<game::Critter*>* out) {
    game::critteranim::setupDefaultInfo();
    game::Species* species = new game::Species("walker");
    species->baseCollisionRadius = 0.3f;
    species->collisionAspectRatio = 3.0f;
    species->damageTouchRadius = 1.0f;
    species->bodyResource = body.as<twig::BodyResource>();
    species->anims[2] = walk.as<twig::BodyAnimResource>();
    for (int i = 0; i < n; ++i) {
        game::CritterInit init;
        init.species = species;
        // Critter 23 stands at x 9, y 6.
        init.position = bent::Vec3f(float(i % 10) * 3.0f, float(i / 10) * 3.0f, 1.0f);
        // Critters are appended, so whatever out already holds stays in front.
        out->push_back(new game::Critter(init));
        blend(*out->back()->body, walk, wave, s);
    }
    return species;
}

}  // namespace benchbodies
