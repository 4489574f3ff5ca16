/*
 * Holds xlerpBlock to the single xlerp, lane by lane and bit by bit. One list of pairs mixes
 * ordinary and extreme input; a second drops the rare kinds so that full blocks can stay on the
 * wide path. Both lists run with wide lanes off and on, for the three axes, for several counts,
 * and with separate and shared output. The lane setting outlives a call, so the test sets it
 * before the runs and turns it back on at the end.
 */
#include "elem/bent/math/QuatBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace bent {
namespace {

bool sameBits(const Quat4f& a, const Quat4f& b) {
    for (int c = 0; c < 4; ++c) {
        // NaN lanes match any NaN: payloads are not part of the contract.
        if (std::isnan(a[c]) && std::isnan(b[c])) continue;
        // Copying the bytes into integers exposes the bit patterns, so -0 and 0 count as
        // different.
        uint32_t x, y;
        std::memcpy(&x, &a[c], 4);
        std::memcpy(&y, &b[c], 4);
        if (x != y) return false;
    }
    return true;
}

// Without unit the length is whatever the draws give, up to 2. The compiler chooses the order in
// which the constructor arguments are drawn, so expectations must not rely on particular component
// values.
Quat4f randomQuat(std::mt19937& rng, bool unit) {
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    Quat4f q(d(rng), d(rng), d(rng), d(rng));
    if (unit) {
        float k = 1.0f / std::sqrt(dot(q, q));
        q = Quat4f(q.x * k, q.y * k, q.z * k, q.w * k);
    }
    return q;
}

// Every lane equals the single blend to the bit: random pairs (unit and not),
// equal, negated, opposite-axis, near and degenerate ones, counts that leave
// partial blocks, and in place.
TEST(QuatBlockTest, EveryLaneMatchesTheSingleBlend) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> ut(0.0f, 1.0f);
    std::vector<Quat4f> a, b;
    std::vector<float> t;
    auto add = [&](const Quat4f& p, const Quat4f& q, float tt) {
        a.push_back(p);
        b.push_back(q);
        t.push_back(tt);
    };
    // The remainders by 3, 8 and 11 share no factor, so unit length, kind of pair and end-point t
    // combine freely. For example, i = 11 gets t = 1 and i = 22 gets t = 0.
    for (int i = 0; i < 2000; ++i) {
        Quat4f p = randomQuat(rng, i % 3 != 0);
        Quat4f q;
        switch (i % 8) {
            case 0:
                q = p;
                break;
            case 1:
                q = -p;
                break;
            case 2:
                // Half a turn about z: local x points the other way.
                q = p * Quat4f(0.0f, 0.0f, 1.0f, 0.0f);
                break;
            case 3:
                q = p * Quat4f(1e-4f, 0.0f, 0.0f, 1.0f);
                break;
            default:
                q = randomQuat(rng, true);
                break;
        }
        add(p, q, i % 11 == 0 ? float(i % 2) : ut(rng));
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These seven cover zero quaternions, a negated pair, NaN in t and in a component, length 2,
    // and components whose squares (1e40) overflow a float. They bring the list to 2007 pairs, 7
    // more than a multiple of 8.
    add(Quat4f(0, 0, 0, 0), Quat4f(0, 0, 0, 1), 0.5f);
    add(Quat4f(0, 0, 0, 1), Quat4f(0, 0, 0, 0), 0.5f);
    add(Quat4f(0, 0, 0, 1), Quat4f(0, 0, 0, -1), 0.25f);
    add(Quat4f(0, 0, 0, 1), Quat4f(0, 0, 0, 1), nan);
    add(Quat4f(nan, 0, 0, 1), Quat4f(0, 0, 0, 1), 0.5f);
    add(Quat4f(0, 0, 0, 1), Quat4f(0, 0, 0, 2), 0.5f);
    add(Quat4f(0, 0, 0, 1), Quat4f(1e20f, 1e20f, 0, 1), 0.5f);
    // The same pairs without the rare ones (opposite axes, NaN, huge), so
    // that whole blocks of eight take the eight-lane path.
    std::vector<Quat4f> ca, cb;
    std::vector<float> ct;
    for (size_t i = 0; i < 2000; ++i) {
        // Remainder 2 marks the opposite-axis pairs. Skipping them leaves 1750, and the loop bound
        // already excludes the seven added by hand.
        if (i % 8 == 2) continue;
        ca.push_back(a[i]);
        cb.push_back(b[i]);
        ct.push_back(t[i]);
    }
    struct Set {
        const char* what;
        const std::vector<Quat4f>&a, &b;
        const std::vector<float>& t;
    } sets[] = {{"every pair", a, b, t}, {"no rare pairs", ca, cb, ct}};
    for (bool wide : {false, true}) {
        const bool used = setQuatBlockWideLanes(wide);
        // The return value tells whether wide lanes are really in use; where they are not, this
        // pass would repeat the first.
        if (wide && !used) continue;
        for (const Set& set : sets) {
            for (int axis = 0; axis < 3; ++axis) {
                // Counts below, at and just past multiples of 8 exercise the leftover lanes.
                for (int n : {int(set.a.size()), 1, 3, 5, 6, 7, 8, 16, 23, 24}) {
                    SCOPED_TRACE(testing::Message()
                                 << set.what << " wide " << wide << " axis " << axis << " n " << n);
                    std::vector<Quat4f> out(static_cast<size_t>(n));
                    std::vector<Quat4f> inPlace(set.a.begin(), set.a.begin() + n);
                    xlerpBlock(n, set.t.data(), set.a.data(), set.b.data(), axis, out.data());
                    xlerpBlock(n, set.t.data(), inPlace.data(), set.b.data(), axis, inPlace.data());
                    int bad = 0;
                    for (int i = 0; i < n; ++i) {
                        size_t k = size_t(i);
                        Quat4f one = xlerp(set.t[k], set.a[k], set.b[k], axis);
                        if (!sameBits(one, out[k]) || !sameBits(one, inPlace[k])) {
                            // Reports the first five mismatches in detail but goes on counting the
                            // rest.
                            if (bad++ < 5) ADD_FAILURE() << "blend " << i;
                        }
                    }
                    EXPECT_EQ(bad, 0);
                }
            }
        }
    }
    setQuatBlockWideLanes(true);
}

}  // namespace
}  // namespace bent
