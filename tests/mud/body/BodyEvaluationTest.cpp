/*
 * Checks the pose mud::Body computes against a slow, direct evaluation of the same skeleton and
 * animations. Random bones and curves are written as resources and loaded back; the body then runs
 * through fades, and plainPose() rebuilds the result from the slots' times and weights as
 * syncSkeleton() left them. The test thus covers sampling, blending and matrix building, but takes
 * the advance of clocks and fades from the body. Floats are compared without a tolerance, so the
 * order of operations in the plain code matters as much as its formulas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "elem/bent/math/MathUtil.h"
#include "elem/mud/body/Body.h"
#include "mud/body/BodyTestSupport.h"
#include "platform/mtx/MTX.h"

using bodytest::LoadedData;

namespace {

// Attributes of a bone: 0-3 the rotation quaternion, 4-6 scale, 7 blend weight, 8-10 translation,
// and 11, which is blended but not used in the matrices below.
constexpr int N = twig::kBodyAttrCount;

// A plain evaluation of a packed curve: the segment by a linear search,
// the cubic's weights, then each value animated or constant.
void plainCurve(const twig::PackedCurveData* c, float t, float scale, float* out) {
    unsigned k = c->getSegmentCount(), animated = c->getAnimatedCount();
    unsigned constants = c->getConstantCount(), mask = c->getAnimatedMask();
    int values = c->getValueCount();
    // Eight bytes and a two-byte end time per segment come before the constants; the animated rows
    // follow the constants.
    const uint8_t* consts = c->bytes() + 8 + 2 * k;
    // Without segments there are constants alone; values beyond them stay as the caller set them,
    // here at the bind pose.
    if (k == 0) {
        for (int v = 0; v < values && v < int(constants); ++v)
            out[v] = bent::loadBES16(consts + 2 * v) * scale;
        return;
    }
    // A time equal to an end time stays in the earlier segment, and one past the last end time
    // stays in the last segment.
    unsigned seg = 0;
    while (seg + 1 < k && t > float(c->getEndTime(seg))) ++seg;
    float t0 = seg == 0 ? 0.0f : float(c->getEndTime(seg - 1)), t1 = float(c->getEndTime(seg));
    float u = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0f;
    float w = 3.0f * u - 1.0f;
    // Weights of the cubic through four samples at u = 0, 1/3, 2/3 and 1. At u = 1/3, w is 0 and
    // the weights come to 0, 1, 0, 0.
    float b[4] = {-0.5f * w * (1.0f - w) * (1.0f - u), 4.5f * u * (1.0f - u) * (1.0f - w),
                  4.5f * u * (1.0f - u) * w, -0.5f * w * (1.0f - w) * u};
    // Neighbouring segments share a row, so a segment advances by three rows, not four. With 3
    // animated values, segment 1 starts 2 * (3 * 3 * 1) = 18 bytes on, at the last row of segment
    // 0.
    const uint8_t* rows = consts + 2 * constants + 2 * (3 * animated * seg);
    // Animated and constant values are packed apart and counted apart. With mask 101 in binary,
    // values 0 and 2 read columns 0 and 1, and value 1 reads constant 0.
    unsigned a = 0, cc = 0;
    for (int v = 0; v < values; ++v) {
        float value = 0.0f;
        if (mask & (1u << v)) {
            for (unsigned r = 0; r < 4 && a < animated; ++r)
                value += float(bent::loadBES16(rows + 2 * (r * animated + a))) * b[r];
            ++a;
        } else {
            if (cc < constants) value = bent::loadBES16(consts + 2 * cc);
            ++cc;
        }
        out[v] = value * scale;
    }
}

void normalise(float* q) {
    float n = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // Written as a negation so that a NaN length also gives the identity.
    if (!(n > 0.0f)) {
        q[0] = q[1] = q[2] = 0.0f;
        q[3] = 1.0f;
        return;
    }
    float k = bent::fastRecipSqrt(n);
    // q and -q are the same rotation; this picks the one with w not negative, so (0, 0, 0.6, -0.8)
    // becomes (0, 0, -0.6, 0.8).
    if (q[3] < 0.0f) k = -k;
    for (int i = 0; i < 4; ++i) q[i] *= k;
}

// The skeleton as the body's rules describe it, one bone and one slot at a
// time, from the slots' clocks as the body left them.
struct PlainPose {
    std::vector<float> attrs;
    std::vector<bent::Mat4f> local, world;
};

PlainPose plainPose(const mud::Body& body, const bent::Mat4f& root) {
    const twig::BodyResource* res = body.resource;
    int nb = res->getBoneCount();
    float total = 0.0f;
    for (const mud::BodyAnimState& s : body.slots) {
        if (s.flags != 0) total += s.weight;
    }
    std::vector<float> sample(size_t(nb * N)), acc(size_t(nb * N), 0.0f);
    std::vector<float>* result = &acc;
    for (int si = 0; si < 4; ++si) {
        const mud::BodyAnimState& s = body.slots[si];
        if (s.flags == 0) continue;
        // The bind pose is laid down again for each slot, so an attribute without a channel does
        // not keep the previous slot's value.
        for (int i = 0; i < nb; ++i) res->getBone(i)->getBindAttrs(&sample[size_t(i * N)]);
        for (int c = 0; c < s.anim->getBoneChannelCount(); ++c) {
            const twig::PackedCurveData* curve = s.anim->getBoneChannel(c);
            int bone = res->findBoneIndex(curve->getName());
            if (bone < 0) continue;
            // The first attribute picks both the place written and the one value scale that serves
            // the whole channel.
            unsigned first = curve->getFirstAttribute();
            plainCurve(curve, s.time * twig::BodyAnimResource::paramScale,
                       twig::BodyAnimResource::valueScale[first],
                       &sample[size_t(bone * N) + first]);
        }
        float share = s.weight / total;
        // 0.99609375 is 255/256. A slot above that share is taken whole, and what earlier slots
        // added to acc is dropped.
        if (share > 0.99609375f) {
            for (int i = 0; i < nb; ++i) normalise(&sample[size_t(i * N)]);
            result = &sample;
            break;
        }
        for (int i = 0; i < nb; ++i) {
            float* sm = &sample[size_t(i * N)];
            float* ac = &acc[size_t(i * N)];
            // The sampled weight attribute scales the slot's share for this bone alone; a negative
            // or NaN product counts as zero.
            float f = share * sm[7];
            if (!(f > 0.0f)) f = 0.0f;
            ac[7] += f;
            normalise(sm);
            float weight = ac[7];
            // Equal means no earlier slot has given this bone weight, so the sample is copied
            // instead of blended. The copy overwrites attribute 7, so the sum is put back.
            if (weight == f) {
                for (int k = 0; k < N; ++k) ac[k] = sm[k];
                ac[7] = weight;
            } else if (!res->getBone(i)->getNoBlend()) {
                // A running weighted mean: after a first slot of 0.3, a second of 0.1 makes the
                // sum 0.4 and moves the result by t = 0.1 / 0.4 = 0.25.
                float t = f / weight;
                for (int k = 4; k < N; ++k) {
                    if (k != 7) ac[k] += (sm[k] - ac[k]) * t;
                }
                bent::Quat4f qa(ac[0], ac[1], ac[2], ac[3]), qs(sm[0], sm[1], sm[2], sm[3]);
                if (qa != qs) {
                    bent::Quat4f q = bent::xlerp(t, qa, qs, 0);
                    for (int k = 0; k < 4; ++k) ac[k] = q[k];
                }
            } else if (si != body.currentSlot) {
                // A no-blend bone switches to the sample whole, with no mixing; the summed weight
                // is kept for the slots that follow.
                for (int k = 0; k < N; ++k) ac[k] = sm[k];
                ac[7] = weight;
            }
        }
    }
    PlainPose p;
    p.attrs = *result;
    p.local.resize(size_t(nb));
    p.world.resize(size_t(nb));
    // A parent's world matrix must be ready before its children read it, so parents need lower
    // indices than their children.
    for (int i = 0; i < nb; ++i) {
        const twig::BoneData* d = res->getBone(i);
        const float* a = &p.attrs[size_t(i * N)];
        int parent = d->getParent();
        bent::Quat4f q =
            (d->getOrientation() * bent::Quat4f(a[0], a[1], a[2], a[3])) * d->getAxisRotation();
        bent::Mat4f& m = p.local[size_t(i)];
        q.toMatrix4(bent::Vec3f(a[8], a[9], a[10]), &m);
        if (d->getScaleCompensate() && parent >= 0) {
            const float* ps = &p.attrs[size_t(parent * N) + 4];
            // Divides the parent's scale out again: a parent scale of 2 gives 0.5 here. A scale of
            // zero has no inverse and is left uncompensated.
            m.worldScale3x3(bent::Vec3f(ps[0] != 0.0f ? 1.0f / ps[0] : 1.0f,
                                        ps[1] != 0.0f ? 1.0f / ps[1] : 1.0f,
                                        ps[2] != 0.0f ? 1.0f / ps[2] : 1.0f));
        }
        m.localScale(bent::Vec3f(a[4], a[5], a[6]));
        PSMTX44Concat(m.m, parent >= 0 ? p.world[size_t(parent)].m : root.m, p.world[size_t(i)].m);
    }
    return p;
}

bent::Quat4f randomRotation(std::mt19937& rng) {
    std::normal_distribution<float> d;
    bent::Quat4f q(d(rng), d(rng), d(rng), d(rng));
    // Four normal draws scaled to unit length favour no direction, and w may come out negative.
    float k = 1.0f / std::sqrt(bent::dot(q, q));
    return bent::Quat4f(q.x * k, q.y * k, q.z * k, q.w * k);
}

// Bones with random frames, parents, flags and bind poses.
reswrite::BodyDesc randomSkeleton(std::mt19937& rng, int bones) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    reswrite::BodyDesc d;
    for (int i = 0; i < bones; ++i) {
        reswrite::BoneDesc b;
        b.name = "b" + std::to_string(i);
        // With u below 1 this lands in 0 to i - 1, which keeps parents ahead of their children:
        // for i = 10, 0.73 gives 7.
        b.parent = i == 0 ? -1 : int(u(rng) * float(i));
        b.noBlend = i % 7 == 5;
        b.scaleCompensate = i % 3 == 1;
        bent::Quat4f ax = randomRotation(rng), o = randomRotation(rng), r = randomRotation(rng);
        b.axis = {ax.x, ax.y, ax.z, ax.w};
        b.orientation = {o.x, o.y, o.z, o.w};
        b.bind = {r.x,           r.y,  r.z,    r.w,    0.5f + u(rng), 0.5f + u(rng),
                  0.5f + u(rng), 1.0f, u(rng), u(rng), u(rng),        0.2f};
        d.bones.push_back(b);
    }
    return d;
}

// Per bone a rotation, a translation, and on some bones a scale, a weight,
// attributes 9-11 or a channel of mixed animated and constant values; one
// channel drives a bone the body lacks. With mixed steps every third bone (the first
// among them) is sampled on other times than the rest.
reswrite::AnimDesc randomAnim(std::mt19937& rng, int bones, int frames, bool mixedSteps) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    reswrite::AnimDesc a;
    a.duration = float(frames) / 60.0f;
    for (int i = 0; i < bones; ++i) {
        const unsigned step = mixedSteps && i % 3 == 0 ? 6 : 4;
        std::string name = "b" + std::to_string(i);
        std::vector<std::vector<float>> rot, pos, scale, weight;
        bent::Quat4f q = randomRotation(rng);
        // The frame counts used, 60, 96 and 132, divide by both 4 and 6, so the last sample falls
        // exactly on the end.
        for (int f = 0; f <= frames; f += int(step)) {
            bent::Quat4f turn = bent::Quat4f(0.2f * u(rng), 0.2f * u(rng), 0.2f * u(rng), 1.0f);
            q = q * turn;
            float k = 1.0f / std::sqrt(bent::dot(q, q));
            // Both signs of w, so normalising flips some samples.
            rot.push_back({q.x * k, q.y * k, q.z * k, q.w * k});
            pos.push_back({u(rng), u(rng), u(rng)});
            scale.push_back({1.0f + 0.4f * u(rng), 1.0f + 0.4f * u(rng), 1.0f + 0.4f * u(rng)});
            weight.push_back({0.6f + 0.4f * u(rng)});
        }
        a.boneChannels.push_back(reswrite::sampledCurve(name, 0, rot, step));
        a.boneChannels.push_back(reswrite::sampledCurve(name, 8, pos, step));
        if (i % 4 == 1) a.boneChannels.push_back(reswrite::sampledCurve(name, 4, scale, step));
        if (i % 5 == 2) a.boneChannels.push_back(reswrite::sampledCurve(name, 7, weight, step));
        // Three values up to the last attribute, with no room for a fourth.
        if (i % 7 == 4) a.boneChannels.push_back(reswrite::sampledCurve(name, 9, pos, step));
        // A constant between two animated values puts a gap in the mask. The channel also overlaps
        // attributes 9 and 10 of the position channel, and the later one wins.
        if (i % 6 == 3) {
            reswrite::ChannelDesc mixed = reswrite::sampledCurve(name, 9, pos, step);
            mixed.values[1].animated = false;
            mixed.values[1].constant = 0.75f;
            a.boneChannels.push_back(mixed);
        }
    }
    a.boneChannels.push_back(reswrite::constantCurve("nobody", 8, {1, 2, 3}));
    return a;
}

void expectSamePose(const mud::Body& b, const PlainPose& p, const char* when) {
    SCOPED_TRACE(when);
    int bad = 0;
    for (int i = 0; i < b.getBoneCount(); ++i) {
        const mud::Bone& bone = b.bones[i];
        for (int k = 0; k < N; ++k) {
            // Attribute 7 is left out: the plain pose may hold the summed blend weight there.
            if (k != 7 && bone.attrs[k] != p.attrs[size_t(i * N + k)]) ++bad;
        }
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                if (bone.local.m[r][c] != p.local[size_t(i)].m[r][c]) ++bad;
                if (bone.world.m[r][c] != p.world[size_t(i)].m[r][c]) ++bad;
            }
        }
        // Stops at the first bone that differs, since its children inherit the error.
        if (bad > 0) {
            ADD_FAILURE() << "bone " << i << " differs";
            return;
        }
    }
}

// Random skeletons under random animations, snapped, cross-faded between
// two and three slots, held alone and faded out: every bone's attributes
// and matrices equal the plain evaluation's at every tick, to the bit: the
// fast paths keep every operation of the plain one in its order.
TEST(BodyEvaluationTest, RandomPosesMatchThePlainEvaluation) {
    bodytest::initScratch();
    // On four lanes and, where the processor has them, on eight.
    for (unsigned run = 0; run < 12; ++run) {
        const unsigned seed = 1 + run % 6;
        const bool wide = run >= 6;
        // The setter returns the mode really in effect, so runs 6 to 11 are skipped where eight
        // lanes are not available.
        if (mud::Body::setWideLanes(wide) != wide) continue;
        SCOPED_TRACE(testing::Message() << "seed " << seed << " wide " << wide);
        const bool mixedSteps = seed > 4;
        std::mt19937 rng(seed);
        // Gives 28 to 53 bones, among them counts such as 33 that leave a remainder after groups
        // of four or eight.
        const int bones = 23 + int(seed) * 5;
        reswrite::ResourceFileWriter w;
        int body = reswrite::addBody(w, "b", randomSkeleton(rng, bones), {});
        int anims[3];
        for (int i = 0; i < 3; ++i)
            anims[i] = reswrite::addBodyAnim(w, "a" + std::to_string(i),
                                             randomAnim(rng, bones, 60 + 36 * i, mixedSteps));
        LoadedData data(w);
        bent::Scheduler sched;
        sched.clockMs = 100;
        mud::Body b(data.at<twig::BodyResource>(body), &sched);
        bent::Mat4f root = bent::Mat4f::identity;
        root.setTranslation(bent::Vec3f(1.0f, -2.0f, 0.5f));
        auto anim = [&](int i) { return data.at<twig::BodyAnimResource>(anims[i]); };
        auto tick = [&](int n, uint32_t ms, const char* when) {
            for (int k = 0; k < n; ++k) {
                sched.clockMs += ms;
                // The sync must come before plainPose(), which reads the slot times and weights it
                // leaves behind.
                b.syncSkeleton(root, 0);
                expectSamePose(b, plainPose(b, root), when);
            }
        };
        b.setAnim(anim(0), mud::ANIM_LOOP | mud::ANIM_SNAP);
        tick(4, 33, "one slot");
        b.setAnim(anim(1), mud::ANIM_LOOP);
        tick(3, 33, "two slots");
        // Bones out of the level of detail for a while skip their channels;
        // back in, they take up the pose again.
        for (int i = 3; i < bones; i += 4) b.bones[i].inLod = 0;
        // No comparison here: the plain evaluation ignores inLod, so bones that skip their
        // channels would not match it.
        for (int k = 0; k < 5; ++k) {
            sched.clockMs += 33;
            b.syncSkeleton(root, 0);
        }
        for (int i = 3; i < bones; i += 4) b.bones[i].inLod = 1;
        tick(3, 33, "back in the level of detail");
        b.setAnimRate(-0.7f);
        b.setAnim(anim(2), mud::ANIM_LOOP);
        tick(6, 17, "three slots");
        tick(40, 33, "faded to one, wrapping");
        b.setAnim(anim(0), mud::ANIM_LOOP | mud::ANIM_LAYER);
        // Two shares of 0.5 stay well below 255/256, so these ticks go through the blending path.
        b.setAnimBlendWeight(0.5f, anim(0));
        b.setAnimBlendWeight(0.5f, anim(2));
        tick(30, 29, "held at half each");
    }
    // The lane setting is shared by all bodies, so it is put back for later tests.
    mud::Body::setWideLanes(true);
}

}  // namespace
