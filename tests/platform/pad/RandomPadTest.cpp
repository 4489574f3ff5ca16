/*
 * Checks the random controller by playing long runs and looking at the records it returns. One
 * test compares runs by seed, and the other gathers every control seen over 100000 retraces and
 * measures how long START stays down. The seeds are fixed, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/pad/RandomPad.h"

namespace {

// Each call builds a new pad, so state left by an earlier run can't affect the sequence.
std::vector<PADStatus> play(uint32_t seed, int retraces) {
    host::RandomPad pad(seed);
    std::vector<PADStatus> out;
    for (int i = 0; i < retraces; ++i) out.push_back(pad.next());
    return out;
}

bool same(const PADStatus& a, const PADStatus& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RandomPad, TheSameSeedPlaysTheSamePressesAndAnotherSeedOthers) {
    const auto a = play(7, 5000), b = play(7, 5000), c = play(8, 5000);
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_TRUE(same(a[i], b[i])) << "retrace " << i;
        differ += same(a[i], c[i]) ? 0 : 1;
    }
    // Records may match by chance, for instance when both pads rest, so over 4000 of the 5000 must
    // differ rather than all.
    EXPECT_GT(differ, 4000);
}

TEST(RandomPad, EveryControlIsUsedAndStartIsOnlyTapped) {
    const auto s = play(1, 100000);
    uint16_t seen = 0;
    bool left = false, right = false, up = false, down = false, cstick = false, analog = false;
    int startRun = 0, longestStart = 0, starts = 0;
    for (const PADStatus& p : s) {
        EXPECT_EQ(p.err, PAD_ERR_NONE);
        seen |= p.button;
        left |= p.stickX < -60;
        right |= p.stickX > 60;
        down |= p.stickY < -60;
        up |= p.stickY > 60;
        cstick |= p.substickX != 0 || p.substickY != 0;
        // Values strictly between the ends prove a partial press, which a full click alone
        // wouldn't show.
        analog |= p.triggerLeft > 0 && p.triggerLeft < 255;
        // A clicked trigger reads all the way down, as on the pad.
        if (p.button & PAD_TRIGGER_L) {
            EXPECT_EQ(p.triggerLeft, 255);
        }
        if (p.button & PAD_BUTTON_START) {
            // Only the first retrace of a press counts as a start. For up, down, down, down, up
            // this adds one start and a longest run of 3.
            if (startRun++ == 0) ++starts;
        } else {
            startRun = 0;
        }
        if (startRun > longestStart) longestStart = startRun;
    }
    const uint16_t all = PAD_BUTTON_A | PAD_BUTTON_B | PAD_BUTTON_X | PAD_BUTTON_Y | PAD_TRIGGER_Z |
                         PAD_TRIGGER_L | PAD_TRIGGER_R | PAD_BUTTON_START | PAD_BUTTON_UP |
                         PAD_BUTTON_DOWN | PAD_BUTTON_LEFT | PAD_BUTTON_RIGHT;
    EXPECT_EQ(seen & all, all);
    EXPECT_TRUE(left && right && up && down && cstick && analog);
    // START comes now and then, and never long enough to count as held.
    EXPECT_GT(starts, 20);
    // Six retraces are about a tenth of a second.
    EXPECT_LE(longestStart, 6);
}

}  // namespace
