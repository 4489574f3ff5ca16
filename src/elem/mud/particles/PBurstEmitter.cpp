/*
 * Fires whole bolts of particles from the emitter toward its targets. emit decides when a burst is
 * due, sets the particle budget and the kink count, and calls rEmit, which lays one stretch toward
 * the centre of its target group and then recurses into smaller groups. Kinks come from
 * generateKink and the particles themselves from emitSegment, which draws on the shared budget.
 * The bolt is built in the emitter's frame, and emit moves the new particles into the system's
 * frame once at the end.
 */
#include "elem/mud/particles/PBurstEmitter.h"

#include <cfloat>
#include <cmath>

#include "elem/bent/math/RandomStream.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/particles/PSystem.h"

namespace mud {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Rounds to the nearest integer, with halves going up: 2.5 becomes 3. NaN and huge values give 0
// so that the cast stays defined.
int roundedDraw(float lo, float hi) {
    float v = std::floor(bent::rrand(lo, hi) + 0.5f);
    if (!(v > -1e9f && v < 1e9f)) return 0;
    return static_cast<int>(v);
}

}  // namespace

PBurstEmitter::PBurstEmitter()
    : burstRate(15.0f),
      spacing(0.01f),
      maxCount(100),
      kinkCountMin(0),
      kinkCountMax(0),
      kinkRadialOffsetMin(0),
      kinkRadialOffsetMax(0),
      kinkAxialOffsetMin(0),
      kinkAxialOffsetMax(0),
      kinkSmoothnessMin(0),
      kinkSmoothnessMax(0),
      branchLevelMin(0),
      branchLevelMax(1),
      splitCountMin(2),
      splitCountMax(5),
      targets(nullptr),
      targetCount(0),
      targetCapacity(0) {}

PBurstEmitter::~PBurstEmitter() { bent::bent_free(targets); }

bool PBurstEmitter::allocateTargets(int n) {
    if (n < 1) return true;
    const PLocator** t = static_cast<const PLocator**>(
        bent::bent_malloc(unsigned(n) * unsigned(sizeof(PLocator*)), -1, __FILE__, __LINE__));
    if (t == nullptr) return false;
    bent::bent_free(targets);
    targets = t;
    targetCount = 0;
    targetCapacity = n;
    return true;
}

bool PBurstEmitter::addTarget(const PLocator* target) {
    if (target == nullptr || targetCount >= targetCapacity) return false;
    targets[targetCount++] = target;
    return true;
}

void PBurstEmitter::emit(PBlock* block, const PSystem* system) const {
    if (targetCount <= 0) return;
    // A count above 1 still fires a single burst in this call.
    if (burstRate.getCount(system->getEmitDelta()) == 0) return;
    int budget = maxCount > 0 ? maxCount : 0;
    if (!(spacing > 0.0f) || !std::isfinite(spacing) || budget == 0) return;
    int kinks = roundedDraw(kinkCountMin, kinkCountMax);
    if (kinks < 0) kinks = 0;
    if (kinks > kMaxKinks) kinks = kMaxKinks;
    Particle* before = block->end();
    int liveBefore = block->getLiveCount();
    float carry = 0.0f;
    rEmit(block, &budget, localPosition, targets, targetCount, kinks, &carry, 0);
    (void)before;
    // New particles follow those already live, so this range leaves the older ones untouched.
    Particle* first = block->begin() + liveBefore;
    Particle::transformParticles(first, block->end(), toSystem(system));
}

// group is a slice of the targets array and must hold at least one locator, since the average
// divides by n. The slice is shuffled in place, and the new order lasts into later bursts.
bool PBurstEmitter::rEmit(PBlock* block, int* budget, const bent::Vec3f& from,
                          const PLocator** group, int n, int kinks, float* carry, int depth) const {
    bent::Vec3f sum;
    for (int i = 0; i < n; ++i)
        sum += group[i]->getTransform().transformPoint(group[i]->getLocalPosition());
    bent::Vec3f target = getInverse().transformPoint(sum * (1.0f / float(n)));

    bent::Vec3f end = target;
    int k = kinks;
    if (n > 1) {
        float f = bent::rrand(branchLevelMin, branchLevelMax);
        end = from + (target - from) * f;
        // The stretch takes its share of the kinks and leaves the rest to the branches: 5 kinks
        // with f = 0.4 give floor(2.5) = 2 here and 3 beyond.
        float kf = std::floor(f * float(kinks) + 0.5f);
        k = kf > 0.0f ? (kf < float(kinks) ? int(kf) : kinks) : 0;
    }

    if (k < 1) {
        bent::Vec3f d = end - from;
        emitSegment(block, budget, from, d, end, d, carry);
    } else {
        // Large enough because emit cuts the kink count to kMaxKinks and deeper calls get only
        // what is left of it.
        bent::Vec3f points[kMaxKinks + 2];
        points[0] = from;
        for (int i = 0; i < k; ++i) points[i + 1] = generateKink(i, k, from, end);
        points[k + 1] = end;
        bent::Vec3f startTangent = points[1] - points[0];
        for (int j = 0; j <= k; ++j) {
            bent::Vec3f chord = points[j + 1] - points[j];
            bent::Vec3f endTangent = chord;
            bent::Vec3f nextStart;
            if (j < k) {
                bent::Vec3f h = points[j + 2] - points[j + 1];
                bent::Vec3f m = (chord + h) * 0.5f;
                float s = bent::rrand(kinkSmoothnessMin, kinkSmoothnessMax);
                // A smoothness of 0 keeps each chord as its own tangent and leaves a sharp corner;
                // 1 gives both sides the average m, so the direction runs through the kink without
                // a break.
                endTangent = chord + (m - chord) * s;
                nextStart = h + (m - h) * s;
            }
            bool ok = emitSegment(block, budget, points[j], startTangent, points[j + 1], endTangent,
                                  carry);
            if (!ok && j < k) return false;
            startTangent = nextStart;
        }
    }

    if (n > 1 && *budget > 0 && depth < kMaxDepth) {
        for (int i = n - 1; i > 0; --i) {
            int j = static_cast<int>(bent::irand(static_cast<unsigned>(i + 1)));
            const PLocator* t = group[i];
            group[i] = group[j];
            group[j] = t;
        }
        int splits = roundedDraw(splitCountMin, splitCountMax);
        if (splits > n) splits = n;
        if (splits < 2) splits = 2;
        int start = 0;
        for (int j = 1; j < splits; ++j) {
            // The upper limit leaves a target for each group still to come. For n = 5 and splits =
            // 3 the first limits are 1 and 4, and a stop of 3 leaves two targets for two groups.
            int stop = bent::irand(start + 1, n - splits + 1 + j);
            if (!rEmit(block, budget, end, group + start, stop - start, kinks - k, carry,
                       depth + 1))
                return false;
            start = stop;
        }
        if (!rEmit(block, budget, end, group + start, n - start, kinks - k, carry, depth + 1))
            return false;
    }
    return *budget > 0;
}

// Kinks are spread evenly: three of them sit at 0.25, 0.5 and 0.75. An axial offset of 1 shifts
// each by up to 0.125, half the gap, so neighbours do not change places.
bent::Vec3f PBurstEmitter::generateKink(int i, int k, const bent::Vec3f& from,
                                        const bent::Vec3f& to) const {
    bent::Vec3f d = to - from;
    float a = bent::rrand(kinkAxialOffsetMin, kinkAxialOffsetMax) * 0.5f / float(k + 1);
    float t = float(i + 1) / float(k + 1) + bent::rrand(-a, a);
    bent::Vec3f base = from + d * t;
    float theta = bent::rrand(0.0f, kTwoPi);
    bent::Vec3f offset = bent::orthogonalVector(d);
    if (d.lengthSquared() * theta >= FLT_MIN) {
        bent::Mat4f q;
        q.loadRotate(d.normalized(), theta);
        offset = q.transformVector(offset);
    }
    float r = bent::rrand(kinkRadialOffsetMin, kinkRadialOffsetMax);
    offset.normalize();
    return base + offset * r;
}

bool PBurstEmitter::emitSegment(PBlock* block, int* budget, const bent::Vec3f& p0,
                                const bent::Vec3f& t0, const bent::Vec3f& p1, const bent::Vec3f& t1,
                                float* carry) const {
    bent::Vec3f d = p1 - p0;
    float len = d.length();
    // Coincident points count as success, and the divisions below need a length above 0.
    if (len == 0.0f) return true;
    if (!std::isfinite(len) || !std::isfinite(*carry)) return false;
    float u = *carry / len;
    float du = spacing / len;
    // With no carry, a length of 1 and a spacing of 0.25 want 4 particles, at u = 0, 0.25, 0.5 and
    // 0.75; the end point itself gets none.
    float want = std::floor((1.0f - u) / du);
    int n = 0;
    if (want > 0.0f) n = want < float(*budget) ? static_cast<int>(want) : *budget;
    Particle *first, *end;
    block->getEmitRange(n, &first, &end);
    if (first == end) return false;
    // Coefficients of a cubic that leaves p0 with tangent t0 and reaches p1 with tangent t1. When
    // both tangents equal d, c2 and c3 are zero and the curve is a straight line.
    const bent::Vec3f c2 = d * 3.0f - t0 * 2.0f - t1;
    const bent::Vec3f c3 = t0 + t1 - d * 2.0f;
    Particle* p = first;
    float lastU = u;
    while (p != end) {
        p->position = p0 + t0 * u + c2 * (u * u) + c3 * (u * u * u);
        for (int a = 0; a < 3; ++a)
            p->velocity[a] =
                velocityBase[a] + bent::rrand(-velocityVariance[a], velocityVariance[a]);
        p->age = 0.0f;
        p->scale = 1.0f;
        p->depthKey = 0.0f;
        lastU = u;
        ++p;
        if (p == end) break;
        u += du;
        if (u > 1.0f) break;
    }
    block->setLiveEnd(p);
    int written = static_cast<int>(p - first);
    *budget -= written;
    *carry = (lastU - 1.0f) * len;
    // False tells the caller that the budget is spent or that the block gave less room than asked.
    return *budget > 0 && written == n && end - first == n;
}

}  // namespace mud
