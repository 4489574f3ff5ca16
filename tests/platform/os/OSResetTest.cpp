/*
 * Drives the reset button by input script, by environment setting and by direct call, then
 * compares the button state sampled after each retrace and the number of callback runs. The
 * fixture clears the setting before initialising, and zeroes the counter only after releasing the
 * button, so each test starts from a known state. TearDown removes the callback and script, which
 * would otherwise reach later tests.
 */
#include "platform/os/OSReset.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/os/InputScript.h"
#include "platform/vi/VI.h"

namespace {

int s_callbacks = 0;
void countCallback() { ++s_callbacks; }

class OSResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("TANDREL_RESET_AFTER");
        host::resetInit();
        host::setResetButton(false);
        s_callbacks = 0;
        OSSetResetCallback(countCallback);
    }
    void TearDown() override {
        OSSetResetCallback(nullptr);
        host::setInputScript(nullptr, nullptr);
        host::setResetButton(false);
    }

    // The button state after each of n retraces.
    static std::vector<bool> watch(int n) {
        std::vector<bool> states;
        for (int i = 0; i < n; ++i) {
            VIWaitForRetrace();
            states.push_back(OSGetResetButtonState());
        }
        return states;
    }
};

TEST_F(OSResetTest, ScriptPressesAndReleasesTheButton) {
    uint32_t now = VIGetRetraceCount();
    std::string script = std::to_string(now + 2) + " reset down\n" + std::to_string(now + 4) +
                         " reset up\n" + std::to_string(now + 5) + " reset down\n";
    ASSERT_TRUE(host::setInputScript(script.c_str(), nullptr));
    // With now = 100 the script presses at 102, releases at 104 and presses at 105, while the
    // samples follow retraces 101 to 106.
    EXPECT_EQ(watch(6), (std::vector<bool>{false, true, true, false, true, true}));
    // The callback runs each time the button goes down.
    EXPECT_EQ(s_callbacks, 2);
}

TEST_F(OSResetTest, ResetAfterSettingPressesOnceAndReleases) {
    uint32_t at = VIGetRetraceCount() + 3;
    setenv("TANDREL_RESET_AFTER", std::to_string(at).c_str(), 1);
    host::resetInit();
    std::vector<bool> expected(12, false);
    // Sample 0 follows the next retrace, so the retrace three ahead is index 2. The hold must be
    // at most 10 retraces to stay inside the 12 samples.
    for (uint32_t i = 0; i < OS_RESET_AFTER_HOLD; ++i) expected[2 + i] = true;
    EXPECT_EQ(watch(12), expected);
    EXPECT_EQ(s_callbacks, 1);
}

TEST_F(OSResetTest, SetResetCallbackReturnsThePreviousOne) {
    EXPECT_EQ(OSSetResetCallback(nullptr), &countCallback);
    host::setResetButton(true);
    EXPECT_TRUE(OSGetResetButtonState());
    EXPECT_EQ(s_callbacks, 0);
}

}  // namespace
