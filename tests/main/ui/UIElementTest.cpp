// The user-interface element factory and the time fader, which fades on the
// console clock whatever the frame rate.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "elem/bent/core/Scheduler.h"
#include "main/ui/TimeFader.h"
#include "main/ui/UIElement.h"
#include "platform/vi/VI.h"

namespace {

struct Sign : game::UIElement {
    static int made;
    Sign() { ++made; }
};
int Sign::made = 0;

game::UIElement* makeSign() { return new Sign(); }

const game::AutoRegisterUIFactory kSignFactory("test_sign", makeSign);
const game::AutoRegisterUIFactory kNullFactory("test_null", nullptr);

TEST(UIElementFactory, MakesARegisteredKindAndNothingForAnyOther) {
    const int before = Sign::made;
    game::UIElement* e = game::UIElement::newUIElement("test_sign");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Sign::made, before + 1);
    delete e;
    EXPECT_EQ(game::UIElement::newUIElement("test_unknown"), nullptr);
    EXPECT_EQ(game::UIElement::newUIElement(nullptr), nullptr);
    // Asking left no entry behind, and a second ask is as safe as the first.
    EXPECT_FALSE(game::UIElement::isRegistered("test_unknown"));
    EXPECT_EQ(game::UIElement::newUIElement("test_unknown"), nullptr);
    // A kind registered with no factory makes nothing rather than calling it.
    EXPECT_EQ(game::UIElement::newUIElement("test_null"), nullptr);
    EXPECT_EQ(Sign::made, before + 1);
}

TEST(UIElementFactory, ALaterRegistrationReplacesAnEarlierOne) {
    static int other = 0;
    game::AutoRegisterUIFactory again("test_sign2", makeSign);
    game::AutoRegisterUIFactory replaced("test_sign2", [] {
        ++other;
        return static_cast<game::UIElement*>(new Sign());
    });
    delete game::UIElement::newUIElement("test_sign2");
    EXPECT_EQ(other, 1);
}

// The fader on a scheduler of its own, stepped a frame of two retraces at a
// time, which is what moves the console clock in headless mode.
class TimeFaderTest : public ::testing::Test {
protected:
    void frame() {
        VIWaitForRetrace();
        VIWaitForRetrace();
        scheduler.runTo(scheduler.currentFrame + 1, 1.0f / 30.0f);
    }
    // Frames until the console clock has moved the seconds on.
    void run(float seconds) {
        const bent::Timer t;
        while (t.getElapsedTime() < seconds) frame();
    }
    bent::Scheduler scheduler;
    game::TimeFader fader{&scheduler};
    const bent::Color4f black{0.0f, 0.0f, 0.0f, 1.0f};
};

TEST_F(TimeFaderTest, AFadeFollowsTheConsoleClock) {
    // The amount against elapsed console time in a two-second fade-out.
    struct Case {
        float seconds, amount;
    };
    const Case cases[] = {{0.5f, 0.25f}, {1.0f, 0.5f}, {1.5f, 0.75f}, {2.0f, 1.0f}, {3.0f, 1.0f}};
    fader.fadeOut(2.0f, black);
    EXPECT_EQ(fader.getColor().a, 0.0f);
    EXPECT_FALSE(fader.fadeComplete());
    const bent::Timer since;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        while (since.getElapsedTime() < c.seconds) frame();
        // Within a frame of the curve.
        EXPECT_NEAR(fader.getColor().a, c.amount, 0.5f * 2.0f * 1001.0f / 60000.0f + 1e-4f);
        EXPECT_NEAR(fader.getVolume(), -100.0f * fader.getColor().a, 1e-4f);
    }
    EXPECT_TRUE(fader.fadeComplete());
    EXPECT_FALSE(fader.isScheduled()) << "done: no longer runs";
}

TEST_F(TimeFaderTest, HalfwayTheVolumeIsMinusFifty) {
    fader.fadeIn(2.0f, black);
    run(1.0f);
    EXPECT_NEAR(fader.getVolume(), -50.0f, 1.0f);
}

TEST_F(TimeFaderTest, AFadeInClearsInItsTimeAndNeverReportsComplete) {
    fader.fadeIn(1.0f, black);
    EXPECT_EQ(fader.getColor().a, 1.0f);
    EXPECT_EQ(fader.getTarget(), 0.0f);
    EXPECT_FLOAT_EQ(fader.getRate(), -1.0f);
    // Covered until its first step (the next frame's run), clearing after.
    frame();
    frame();
    EXPECT_LT(fader.getColor().a, 1.0f);
    for (int i = 0; i < 40; ++i) {
        frame();
        EXPECT_FALSE(fader.fadeComplete());
    }
    EXPECT_EQ(fader.getColor().a, 0.0f);
    EXPECT_FALSE(fader.isScheduled());
}

TEST_F(TimeFaderTest, ALengthOfNoTimeOrNotANumberChangesAtOnce) {
    const float lengths[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (float s : lengths) {
        SCOPED_TRACE(s);
        fader.fadeOut(s, black);
        EXPECT_EQ(fader.getColor().a, 1.0f);
        EXPECT_TRUE(fader.fadeComplete());
        EXPECT_FALSE(fader.isScheduled());
        fader.fadeIn(s, black);
        EXPECT_EQ(fader.getColor().a, 0.0f);
        EXPECT_FALSE(fader.isScheduled());
        frame();
        EXPECT_FALSE(std::isnan(fader.getColor().a));
    }
}

TEST_F(TimeFaderTest, TheColourIsKeptWithTheAmountAsItsAlpha) {
    fader.fadeOut(0.0f, bent::Color4f(0.2f, 0.4f, 0.6f, 0.1f));
    EXPECT_EQ(fader.getColor().r, 0.2f);
    EXPECT_EQ(fader.getColor().g, 0.4f);
    EXPECT_EQ(fader.getColor().b, 0.6f);
    EXPECT_EQ(fader.getColor().a, 1.0f);
}

}  // namespace
