#include "elem/resdata/CurveData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "elem/bent/data/BigEndian.h"

namespace {

struct Key {
    float x, y, in, out;
};

// A curve record followed by its keys, as the exporter lays them out.
std::vector<uint8_t> makeCurve(uint8_t pre, uint8_t post, const std::vector<Key>& keys) {
    std::vector<uint8_t> b(twig::CurveData::kHeaderSize + twig::CurveData::kKeySize * keys.size());
    b[0] = pre;
    b[1] = post;
    bent::storeBE32(&b[4], static_cast<uint32_t>(keys.size()));
    if (keys.empty()) {
        bent::storeSelfRel(&b[8], nullptr);
    } else {
        bent::storeSelfRel(&b[8], &b[12]);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        uint8_t* k = &b[12 + 16 * i];
        bent::storeBEF32(k, keys[i].x);
        bent::storeBEF32(k + 4, keys[i].y);
        bent::storeBEF32(k + 8, keys[i].in);
        bent::storeBEF32(k + 12, keys[i].out);
    }
    return b;
}

float evalFresh(const std::vector<uint8_t>& b, float x) {
    int hint = -1;
    return twig::CurveData::at(b.data())->eval(x, hint);
}

const float kInf = std::numeric_limits<float>::infinity();

struct ModeCase {
    uint8_t pre, post;
    float x, expected;
};

// Keys (0, 0) and (1, 1): the segment is the straight line y = x. The first
// key arrives with slope -2 and the last leaves with slope 3, so the linear
// modes are told apart from the cycling ones.
TEST(CurveDataTest, InfinityModes) {
    const ModeCase cases[] = {
        {0, 0, 0.5f, 0.5f},
        {0, 0, 0.25f, 0.25f},
        // After the last key.
        {0, 0, 2.0f, 1.0f},
        {0, 1, 2.0f, 4.0f},
        {0, 1, 1.0f, 1.0f},
        {0, 2, 2.0f, 0.0f},
        {0, 2, 2.25f, 0.25f},
        {0, 3, 2.0f, 2.0f},
        {0, 3, 2.25f, 2.25f},
        {0, 4, 2.0f, 0.0f},
        {0, 4, 1.5f, 0.5f},
        {0, 4, 3.0f, 1.0f},
        {0, 9, 2.0f, 0.0f},
        // Before the first key.
        {0, 0, -0.5f, 0.0f},
        {1, 0, -0.5f, 1.0f},
        {2, 0, -0.5f, 0.5f},
        {3, 0, -0.5f, -0.5f},
        {3, 0, -1.75f, -1.75f},
        {4, 0, -0.5f, 0.5f},
        {4, 0, -1.0f, 1.0f},
        {7, 0, -0.5f, 0.0f},
    };
    for (const ModeCase& c : cases) {
        auto b = makeCurve(c.pre, c.post, {{0, 0, -2, 1}, {1, 1, 1, 3}});
        EXPECT_FLOAT_EQ(evalFresh(b, c.x), c.expected)
            << "pre " << int(c.pre) << " post " << int(c.post) << " x " << c.x;
    }
}

TEST(CurveDataTest, ConstantFlagIgnoresKeys) {
    auto b = makeCurve(1, 1, {{0, 0, 1, 1}, {1, 1, 1, 1}});
    b[2] = 1;
    bent::storeBEF32(&b[4], 7.25f);
    for (float x : {-100.0f, 0.0f, 0.5f, 3.0f}) EXPECT_EQ(evalFresh(b, x), 7.25f);
}

TEST(CurveDataTest, HermiteSegmentUsesSlopes) {
    // Flat at both ends: the smooth step 3u^2 - 2u^3 scaled to 0..4 over 0..2.
    auto b = makeCurve(0, 0, {{0, 0, 0, 0}, {2, 4, 0, 0}});
    EXPECT_FLOAT_EQ(evalFresh(b, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ(evalFresh(b, 0.5f), 4.0f * (3 * 0.0625f - 2 * 0.015625f));
    // An infinite in-slope on the far key counts as flat.
    auto c = makeCurve(0, 0, {{0, 0, 0, 0}, {2, 4, kInf, 0}});
    EXPECT_FLOAT_EQ(evalFresh(c, 1.0f), 2.0f);
}

TEST(CurveDataTest, StepHoldsUntilTheNextKey) {
    auto b = makeCurve(0, 0, {{0, 1, 0, kInf}, {1, 5, 0, 0}, {2, 0, 0, 0}});
    EXPECT_EQ(evalFresh(b, 0.0f), 1.0f);
    EXPECT_EQ(evalFresh(b, 0.999f), 1.0f);
    EXPECT_EQ(evalFresh(b, 1.0f), 5.0f);
}

TEST(CurveDataTest, HintIsFoundThenReused) {
    std::vector<Key> keys;
    for (int i = 0; i < 8; ++i) keys.push_back({float(i), float(i * i), 0, 0});
    auto b = makeCurve(0, 0, keys);
    const twig::CurveData* curve = twig::CurveData::at(b.data());
    int hint = -1;
    EXPECT_FLOAT_EQ(curve->eval(5.0f, hint), 25.0f);
    EXPECT_EQ(hint, 5);
    curve->eval(5.5f, hint);
    EXPECT_EQ(hint, 5);
    curve->eval(6.25f, hint);
    EXPECT_EQ(hint, 6);
    // A stale hint far from x falls back to the search.
    hint = 1;
    EXPECT_FLOAT_EQ(curve->eval(4.0f, hint), 16.0f);
    EXPECT_EQ(hint, 4);
    // Out-of-range hints are searched over, never read.
    for (int bad : {-7, 7, 1000}) {
        hint = bad;
        EXPECT_FLOAT_EQ(curve->eval(2.0f, hint), 4.0f);
        EXPECT_EQ(hint, 2);
    }
}

// Curves without keys, with one key, or with keys at one time have no range
// to cycle over: each gives a defined value in every mode, never a NaN.
TEST(CurveDataTest, DegenerateCurvesAreDefined) {
    for (uint8_t mode = 0; mode <= 5; ++mode) {
        auto none = makeCurve(mode, mode, {});
        auto one = makeCurve(mode, mode, {{1, 3, 0, 0}});
        auto same = makeCurve(mode, mode, {{1, 3, 0, 0}, {1, 6, 0, 0}});
        for (float x : {-5.0f, 1.0f, 9.0f}) {
            EXPECT_EQ(evalFresh(none, x), 0.0f) << int(mode);
            float v = evalFresh(one, x);
            EXPECT_FALSE(std::isnan(v)) << int(mode);
            if (mode >= 2 && mode <= 4) {
                EXPECT_EQ(v, 3.0f) << int(mode);
            }
            EXPECT_FALSE(std::isnan(evalFresh(same, x))) << int(mode);
        }
        // A NaN position with one key has no segment to read.
        EXPECT_EQ(evalFresh(one, std::nanf("")), 3.0f);
    }
}

TEST(CurveDataTest, InBoundsAndClone) {
    auto b = makeCurve(0, 4, {{0, 0, 1, 1}, {1, 1, 1, 1}});
    const twig::CurveData* curve = twig::CurveData::at(b.data());
    EXPECT_FLOAT_EQ(curve->evalInBounds(0.25f), 0.25f);
    twig::CurveData* copy = curve->clone();
    ASSERT_NE(copy, nullptr);
    b.assign(b.size(), 0);
    EXPECT_EQ(copy->getPostInfinity(), 4);
    EXPECT_FLOAT_EQ(evalFresh(std::vector<uint8_t>(copy->bytes(), copy->bytes() + 44), 1.5f), 0.5f);
    twig::CurveData::destroyClone(copy);
}

}  // namespace
