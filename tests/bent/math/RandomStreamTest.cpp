/*
 * Checks the R250 generator and the free functions that draw from a swappable default stream. A
 * stream built from a known seed is repeatable, so the tests run a second one from the same seed
 * in step with it and compare draws. Tests that replace the default stream must put the old one
 * back before their local stream is destroyed, either through DefaultStreamScope or by hand.
 */
#include "elem/bent/math/RandomStream.h"

#include "platform/os/OS.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace bent {
namespace {

std::vector<unsigned int> countingSeed() {
    std::vector<unsigned int> seed(RandomStream::kWords);
    for (int i = 0; i < RandomStream::kWords; ++i) seed[i] = i + 1;
    return seed;
}

// Swaps a stream in as the default for one test.
class DefaultStreamScope {
public:
    // Declare the scope after its stream: locals are destroyed in reverse order, so the default is
    // restored while the stream still exists.
    explicit DefaultStreamScope(RandomStream* s) : m_prev(setDefaultRandomStream(s)) {}
    ~DefaultStreamScope() { setDefaultRandomStream(m_prev); }

private:
    RandomStream* m_prev;
};

TEST(RandomStreamTest, R250DrawsFromKnownSeed) {
    std::vector<unsigned int> seed = countingSeed();
    RandomStream s(seed.data());
    // Reference values from a separate model of R250 with the same
    // independence step (word 7k+3 gets bit 31-k).
    struct Draw {
        // Draws replace the words they use. Draw 0 is 1 ^ 104 = 0x69 and is stored in word 0; draw
        // 250 comes back to it and gives 0x69 ^ 0x6f = 6, where 0x6f is draw 103.
        int n;
        unsigned int value;
    } draws[] = {{0, 0x00000069u},   {3, 0x8000006fu},    {103, 0x0000006fu},
                 {250, 0x00000006u}, {1000, 0x00000063u}, {9999, 0xa220012bu}};
    // Carries over between rows, so the table must be sorted by draw number.
    int n = 0;
    for (const Draw& d : draws) {
        unsigned int v = 0;
        for (; n <= d.n; ++n) v = s.uniform32u();
        EXPECT_EQ(v, d.value) << "draw " << d.n;
    }
    // The first draw is word 0 XOR word 103 after the step.
    RandomStream t(seed.data());
    EXPECT_EQ(t.uniform32u(), 1u ^ 104u);
    for (int i = 1; i < 250; ++i) t.uniform32u();
    EXPECT_EQ(t.getIndex(), 0u);
    // Only the low 32 bits count: 251 % 250 is 1, while the full 64-bit value would leave 47.
    t.initSeedIndex(0x100000000ull + 251);
    EXPECT_EQ(t.getIndex(), 1u);
}

TEST(RandomStreamTest, DefaultConstructionIsFreshAndLeavesCRandAlone) {
    std::srand(7);
    int first = std::rand();
    std::srand(7);
    RandomStream a;
    RandomStream b;
    EXPECT_EQ(std::rand(), first);  // scripts' generator is undisturbed

    bool differ = false;
    for (int i = 0; i < 8; ++i) differ |= a.uniform32u() != b.uniform32u();
    EXPECT_TRUE(differ);
}

TEST(RandomStreamTest, DrawsOnTheDefaultStream) {
    std::vector<unsigned int> seed = countingSeed();
    RandomStream s(seed.data());
    DefaultStreamScope scope(&s);
    RandomStream ref(seed.data());
    for (int i = 0; i < 500; ++i) {
        unsigned int u = ref.uniform32u();
        switch (i % 5) {
            case 0:
                EXPECT_EQ(irand(), u);
                break;
            case 1:
                // The high half of the 64-bit product scales the draw to the range without a
                // modulo: u = 0x80000000 with limit 10 gives 5. One draw is used per call, which
                // keeps ref in step.
                EXPECT_EQ(irand(10u), static_cast<unsigned int>((uint64_t(u) * 10) >> 32));
                break;
            case 2:
                EXPECT_EQ(irand(-3, 4), -3 + static_cast<int>((uint64_t(u) * 7) >> 32));
                break;
            case 3:
                EXPECT_FLOAT_EQ(rrand(8.0f), 8.0f * (float(u) / 4294967296.0f));
                break;
            default:
                EXPECT_FLOAT_EQ(rrand(2.0f, 4.0f), 2.0f + 2.0f * (float(u) / 4294967296.0f));
                break;
        }
    }
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(irand(1u), 0u);
        EXPECT_EQ(irand(0u), 0u);
        EXPECT_EQ(irand(5, 5), 5);
        int w = irand(-2000000000, 2000000000);  // span wider than INT_MAX
        EXPECT_GE(w, -2000000000);
        EXPECT_LT(w, 2000000000);
        float r = rrand(3.0f);
        EXPECT_GE(r, 0.0f);
        // The upper bound is inclusive, unlike the integer form, because the largest draws round
        // up to it.
        EXPECT_LE(r, 3.0f);
    }
}

TEST(RandomStreamTest, SeedRandSetsIndexFromTheClock) {
    std::vector<unsigned int> seed = countingSeed();
    RandomStream s(seed.data());
    DefaultStreamScope scope(&s);
    seedRand();
    EXPECT_EQ(s.getIndex(), static_cast<unsigned int>(OSGetTime() & 0xFFFFFFFF) % 250u);
}

TEST(RandomStreamTest, TopDrawGivesExactlyMax) {
    // A stream whose next draw is 0xFFFFFFFF: word 0 ^ word 103.
    std::vector<unsigned int> seed(RandomStream::kWords, 0);
    seed[0] = 0xFFFFFFFFu;
    RandomStream s(seed.data());
    DefaultStreamScope scope(&s);
    // As a float, 0xFFFFFFFF rounds to 2^32, so the fraction is exactly 1.
    EXPECT_EQ(rrand(5.0f), 5.0f);
}

TEST(RandomStreamTest, SwappedStreamsAdvanceOnlyWithTheirOwnDraws) {
    std::vector<unsigned int> seed = countingSeed();
    RandomStream game(seed.data());
    RandomStream draw;
    RandomStream ref(seed.data());
    RandomStream* prev = setDefaultRandomStream(&game);
    EXPECT_EQ(irand(), ref.uniform32u());
    EXPECT_EQ(setDefaultRandomStream(&draw), &game);
    for (int i = 0; i < 10; ++i) irand();
    setDefaultRandomStream(&game);
    // Ten draws on the other stream have not moved game, so this is still its second value.
    EXPECT_EQ(irand(), ref.uniform32u());
    setDefaultRandomStream(prev);
}

}  // namespace
}  // namespace bent
