/*
 * Checks the evaluation of packed animation curves against channel records assembled by hand in
 * big-endian bytes. A curve is a run of segments with 16-bit end times; each segment is shaped by
 * four samples a third of its length apart and shares its last sample with the next one. The
 * caller keeps a segment hint between evaluations, and may also keep a basis, the part that
 * depends only on time and segment. Both are shortcuts: the results have to be the same bits as a
 * plain evaluation gives.
 */
#include "elem/resdata/PackedCurveData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "elem/bent/data/BigEndian.h"

namespace {

// A channel record: no name, segment end times, constants and the samples
// of the animated values (3K + 1 per value, interleaved by value).
std::vector<uint8_t> makeChannel(unsigned mask, const std::vector<uint16_t>& ends,
                                 const std::vector<int16_t>& constants,
                                 const std::vector<std::vector<int16_t>>& animated) {
    // An 8-byte header, then 16-bit items only. The fixture's curve takes 8 + 2 * 2 + 2 * 1 + 2 *
    // 3 * 7 = 56 bytes.
    std::vector<uint8_t> b(8 + 2 * ends.size() + 2 * constants.size() +
                           2 * animated.size() * (3 * ends.size() + 1));
    bent::storeSelfRel(&b[0], nullptr);
    bent::storeBE16(&b[4], static_cast<uint16_t>(ends.size()));
    // Four fields of 4 bits, so neither count may exceed 15. First attribute 2, one constant,
    // three animated values and mask 7 pack to 0x2137.
    unsigned header =
        (2u << 12) | (unsigned(constants.size()) << 8) | (unsigned(animated.size()) << 4) | mask;
    bent::storeBE16(&b[6], static_cast<uint16_t>(header));
    size_t at = 8;
    for (uint16_t e : ends) bent::storeBE16(&b[at], e), at += 2;
    for (int16_t c : constants) bent::storeBE16(&b[at], static_cast<uint16_t>(c)), at += 2;
    size_t samples = 3 * ends.size() + 1;
    // Sample i of all values is stored together before sample i + 1. The index is not checked, so
    // each inner list needs at least 3K + 1 entries: 7 for two segments, 10 for three.
    for (size_t i = 0; i < samples; ++i)
        for (const auto& v : animated)
            bent::storeBE16(&b[at], static_cast<uint16_t>(v[i])), at += 2;
    return b;
}

// Three animated values and one constant: mask 0b0111 puts the constant last.
class PackedCurveDataTest : public ::testing::Test {
protected:
    PackedCurveDataTest()
        : bytes(makeChannel(0x7, {3, 9}, {-40},
                            {{0, 10, 20, 30, 40, 50, 60},
                             {100, 100, 100, 100, 100, 100, 100},
                             {7, 8, 9, 10, 11, 12, 13}})),
          curve(twig::PackedCurveData::at(bytes.data())) {}

    // Declared before curve, which points into this buffer and is initialised from it.
    std::vector<uint8_t> bytes;
    const twig::PackedCurveData* curve;
};

TEST_F(PackedCurveDataTest, HeaderFields) {
    EXPECT_EQ(curve->getSegmentCount(), 2u);
    EXPECT_EQ(curve->getFirstAttribute(), 2u);
    EXPECT_EQ(curve->getAnimatedCount(), 3u);
    EXPECT_EQ(curve->getConstantCount(), 1u);
    EXPECT_EQ(curve->getValueCount(), 4);
}

TEST_F(PackedCurveDataTest, SamplesAtThirdsAndSegmentsMeet) {
    struct Case {
        float t;
        float v0, v2;
        unsigned short segment;
    };
    // Segment 0 runs 0..3 (samples 0..3), segment 1 runs 3..9 (3..6).
    const Case cases[] = {
        {0.0f, 0, 7, 0},   {1.0f, 10, 8, 0},  {2.0f, 20, 9, 0},  {3.0f, 30, 10, 0},
        {5.0f, 40, 11, 1}, {7.0f, 50, 12, 1}, {9.0f, 60, 13, 1},
    };
    for (const Case& c : cases) {
        unsigned short hint = 0;
        float out[4] = {};
        // The scale applies to constants as well as animated values: -40 becomes -20 and 100
        // becomes 50.
        curve->eval(c.t, 0.5f, &hint, out);
        EXPECT_FLOAT_EQ(out[0], c.v0 * 0.5f) << c.t;
        EXPECT_FLOAT_EQ(out[1], 50.0f) << c.t;
        EXPECT_FLOAT_EQ(out[2], c.v2 * 0.5f) << c.t;
        EXPECT_FLOAT_EQ(out[3], -20.0f) << c.t;
        EXPECT_EQ(hint, c.segment) << c.t;
    }
}

TEST_F(PackedCurveDataTest, HintMovesForwardAndRestarts) {
    float out[4];
    unsigned short hint = 0;
    curve->eval(4.0f, 1.0f, &hint, out);
    // Time 4 lies past segment 0's end at 3, so the search stepped on by one.
    EXPECT_EQ(hint, 1);
    // A hint at or beyond the segment count starts over at segment 0.
    hint = 2;
    curve->eval(1.0f, 1.0f, &hint, out);
    EXPECT_EQ(hint, 0);
    EXPECT_FLOAT_EQ(out[0], 10.0f);
    EXPECT_EQ(curve->findSegment(9), 1);
    EXPECT_EQ(curve->findSegment(1), 0);
}

// Times outside the segments extrapolate their nearest segment: negative
// ones the first, any time past the end (even beyond 16 bits) the last.
TEST_F(PackedCurveDataTest, TimesOutsideTheSegments) {
    float out[4];
    for (float t : {-1.0f, -1e9f}) {
        // Starting from the last segment shows that the search can also go back.
        unsigned short hint = 1;
        curve->eval(t, 1.0f, &hint, out);
        EXPECT_EQ(hint, 0) << t;
        EXPECT_TRUE(std::isfinite(out[0])) << t;
    }
    for (float t : {20.0f, 70000.0f, 1e12f}) {
        unsigned short hint = 0;
        curve->eval(t, 1.0f, &hint, out);
        EXPECT_EQ(hint, 1) << t;
    }
    unsigned short hint = 0;
    // A NaN time must still leave a usable hint, and the constant does not depend on time at all.
    curve->eval(std::nanf(""), 1.0f, &hint, out);
    EXPECT_LT(hint, 2);
    EXPECT_FLOAT_EQ(out[3], -40.0f);
}

// One kept basis across channels with other segment times, across segments
// and times: every value equals the plain evaluation's to the bit.
TEST_F(PackedCurveDataTest, KeptBasisMatchesPlainEvaluation) {
    auto other = makeChannel(0xF, {2, 4, 9}, {},
                             {{0, 5, 9, 3, 1, 0, 2, 8, 9, 4},
                              {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                              {-3, 0, 3, 6, 9, 6, 3, 0, -3, -6},
                              {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}});
    // The first curve comes again after the other, so the basis is asked for segment times it held
    // before but has since replaced. At 7.25 the segments are 3 to 9 and 4 to 9: a matching end
    // alone must not count as the same segment.
    const twig::PackedCurveData* curves[] = {curve, twig::PackedCurveData::at(other.data()), curve};
    // Separate hints keep the two ways of evaluating from helping each other. The last time goes
    // back from 9 to 1, so the hints must go back too.
    unsigned short keptHints[3] = {}, plainHints[3] = {};
    for (float t : {0.0f, 0.5f, 2.0f, 2.5f, 3.0f, 3.5f, 7.25f, 9.0f, 1.0f}) {
        twig::PackedCurveData::SegmentBasis basis;
        for (int c = 0; c < 3; ++c) {
            float kept[4] = {}, plain[4] = {};
            curves[c]->eval(t, 0.25f, &keptHints[c], kept, &basis);
            curves[c]->eval(t, 0.25f, &plainHints[c], plain);
            EXPECT_EQ(std::memcmp(kept, plain, sizeof kept), 0) << t << " " << c;
            EXPECT_EQ(keptHints[c], plainHints[c]);
        }
    }
}

TEST(PackedCurveDataNoSegments, WritesOnlyConstants) {
    auto b = makeChannel(0x0, {}, {5, -6}, {});
    float out[4] = {9, 9, 9, 9};
    unsigned short hint = 0;
    twig::PackedCurveData::at(b.data())->eval(12.0f, 2.0f, &hint, out);
    EXPECT_EQ(out[0], 10.0f);
    EXPECT_EQ(out[1], -12.0f);
    // Slots that are neither constant nor animated are left as the caller had them.
    EXPECT_EQ(out[2], 9.0f);
}

}  // namespace

// Only curves whose every value is animated have rows that a caller may
// evaluate for itself, and their rows evaluate as eval does.
TEST(PackedCurveDataRows, WidthAndRowsMatchEval) {
    const std::vector<int16_t> a = {3, -9, 27, 400, -5, 6, 7}, b = {1, 2, 3, 4, 5, 6, 7};
    // The width is 4 or 3 when the curve has exactly that many animated values in its first slots
    // and no constants, and 0 otherwise. Mask 0xB sets bits 0, 1 and 3, which leaves a gap at slot
    // 2.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        unsigned width;
    } cases[] = {
        {"rotation", makeChannel(0xF, {3, 9}, {}, {a, b, a, b}), 4},
        {"translation", makeChannel(0x7, {3, 9}, {}, {a, b, b}), 3},
        {"a constant among them", makeChannel(0x7, {3, 9}, {2}, {a, b, b}), 0},
        {"a value not animated", makeChannel(0xB, {3, 9}, {}, {a, b, b}), 0},
        {"two values", makeChannel(0x3, {3, 9}, {}, {a, b}), 0},
        {"no segments", makeChannel(0x0, {}, {5, -6, 1}, {}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const twig::PackedCurveData* curve = twig::PackedCurveData::at(c.bytes.data());
        ASSERT_EQ(curve->getRowWidth(), c.width);
        if (c.width == 0) continue;
        for (float t : {-1.0f, 0.0f, 2.0f, 3.0f, 5.5f, 9.0f, 30.0f}) {
            unsigned short hint = 1;
            float want[4] = {}, got[4] = {};
            curve->eval(t, 0.5f, &hint, want);
            float t0 = 0, t1 = 0;
            // Starts from the same segment as eval's hint, so both must settle on the same one,
            // even at time 3, where the two segments meet.
            unsigned seg = curve->locate(t, 1, &t0, &t1);
            EXPECT_EQ(seg, hint) << t;
            twig::PackedCurveData::SegmentBasis basis;
            basis.update(t, t0, t1);
            // A segment starts three samples after the one before, and a sample takes 2 bytes per
            // value, hence 6 * width: segment 1 of the rotation starts 24 bytes in.
            twig::PackedCurveData::evalRows(c.width, curve->getRows() + 6 * c.width * seg, basis,
                                            0.5f, got);
            // Both arrays start zeroed, so the unused fourth slot compares equal at width 3.
            EXPECT_EQ(std::memcmp(want, got, sizeof got), 0) << t;
        }
    }
    auto other = makeChannel(0xF, {3, 8}, {}, {a, b, a, b});
    const twig::PackedCurveData* first = twig::PackedCurveData::at(cases[0].bytes.data());
    // Only the times count, not the number of values: a rotation and a translation ending at 3 and
    // 9 match.
    EXPECT_TRUE(first->sameSegmentTimes(*twig::PackedCurveData::at(cases[1].bytes.data())));
    EXPECT_FALSE(first->sameSegmentTimes(*twig::PackedCurveData::at(other.data())));
    EXPECT_FALSE(first->sameSegmentTimes(*twig::PackedCurveData::at(cases[5].bytes.data())));
}
