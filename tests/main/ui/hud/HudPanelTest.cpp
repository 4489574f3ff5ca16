// The HUD's panels and items on their own: the meters' fill, the fly-in
// machine, the clock's digits, the screen quads' order and the HUD's
// guards against bad values.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/world/Sim.h"
#include "main/inventions/Targeter.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/UIQuad.h"
#include "main/ui/hud/HUD_Character.h"
#include "main/ui/hud/HUD_HealthItem.h"
#include "main/ui/hud/HUD_ItemCounter.h"
#include "main/ui/hud/HUD_Token.h"
#include "main/ui/hud/HudMissionLaunchers.h"
#include "main/ui/hud/Hud_InOutControl.h"
#include "main/ui/hud/Hud_TimerItem.h"

namespace {

// NaN compares false with every number, so a check such as `x < 0` lets it through; the tests
// below feed it in to prove it is caught.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Holds the engine's tick length for a test that slides a meter.
class TickLength {
public:
    explicit TickLength(float seconds) : m_saved(mud::g_secondsPerUpdateTick) {
        // The tick length is a global shared by the whole test program, so the old value is saved
        // first.
        mud::g_secondsPerUpdateTick = seconds;
    }
    // Restoring in the destructor also covers a test that returns early from a failed ASSERT.
    ~TickLength() { mud::g_secondsPerUpdateTick = m_saved; }

private:
    float m_saved;
};

TEST(HudHealthMeter, TheFillIsHealthOverTheMaximumHeldWithinTheMeter) {
    struct Case {
        float maximum, health, fill;
    };
    // 30 of 60 fills half, and 150 of 100 is held at 1. A maximum that is zero, negative or not
    // finite gives an empty meter, whatever the health is.
    const Case cases[] = {
        {100, 50, 0.5f}, {100, 100, 1}, {100, 0, 0},   {60, 30, 0.5f}, {100, 150, 1},
        {0, 10, 0},      {-5, 10, 0},   {kNaN, 10, 0}, {kInf, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.maximum << " / " << c.health);
        game::HUD_HealthItem meter("", twig::CellID::INVALID, c.maximum, true, true);
        // The second argument chooses the slide; with false the shown value jumps straight to the
        // target.
        meter.updateHealth(c.health, false);
        EXPECT_FLOAT_EQ(meter.getInput(6), c.fill);
        EXPECT_FALSE(std::isnan(meter.getInput(6)));
        // No slide is left to run: the meter is settled.
        meter.update();
        EXPECT_FLOAT_EQ(meter.getInput(6), c.fill);
        EXPECT_EQ(meter.getShown(), meter.getTarget());
    }
}

TEST(HudHealthMeter, AHealthThatIsNegativeOrNotANumberIsIgnored) {
    game::HUD_HealthItem meter("", twig::CellID::INVALID, 100, true, true);
    meter.updateHealth(40, false);
    // Each bad value is tried with and without the slide, and the 40 set before must survive both:
    // 40 / 100 keeps the fill at 0.4.
    for (float bad : {-1.0f, kNaN, kInf, -kInf}) {
        meter.updateHealth(bad, false);
        meter.updateHealth(bad, true);
        EXPECT_EQ(meter.getTarget(), 40) << bad;
        EXPECT_FLOAT_EQ(meter.getInput(6), 0.4f) << bad;
    }
    game::HUD_Character panel;
    panel.setHealth(kNaN);
    panel.setHealth(-1);
    EXPECT_EQ(panel.getHealth(), 0.0f);
}

TEST(HudHealthMeter, AFullMeterSlidesToHalfInTwoAndAHalfSecondsAtTheDefaultRate) {
    const float tick = 1.0f / 29.97f;
    TickLength length(tick);
    game::HUD_HealthItem meter("", twig::CellID::INVALID, 100, true, true);
    meter.updateHealth(50, true);
    EXPECT_FLOAT_EQ(meter.getInput(6), 1.0f) << "it slides; nothing at once";
    // 2.5 seconds at 29.97 ticks a second is 74.925 ticks, rounded up to 75.
    const int ticks = static_cast<int>(std::ceil(2.5f / tick));
    for (int i = 0; i < ticks - 1; ++i) meter.update();
    // The slide covers 50 points in 2.5 seconds, about 0.667 a tick. After 74 ticks some 49.4
    // points are gone, which leaves the fill near 0.506: close to the end but not there.
    EXPECT_GT(meter.getInput(6), 0.5f);
    EXPECT_LT(meter.getInput(6), 0.52f);
    meter.update();
    // One update more than the 75 calculated absorbs rounding in the sum of steps and shows that
    // the meter stops at its target instead of running past it.
    meter.update();
    EXPECT_FLOAT_EQ(meter.getInput(6), 0.5f);
    EXPECT_EQ(meter.getShown(), 50.0f);
    // A jump without the slide.
    meter.updateHealth(20, false);
    EXPECT_FLOAT_EQ(meter.getInput(6), 0.2f);
}

TEST(HudHealthMeter, TheBossMeterShowsAtOnceAndIsKeptUntilHidden) {
    game::HUD_Character panel;
    panel.showBossHealth(true, 30, 60);
    ASSERT_NE(panel.getBossMeter(), nullptr);
    EXPECT_FLOAT_EQ(panel.getBossMeter()->getInput(6), 0.5f);
    const game::HUD_HealthItem* first = panel.getBossMeter();
    // 10 of 20 is again one half, so this fill alone can't tell whether the new numbers were
    // taken; the update to 20 below can.
    panel.showBossHealth(true, 10, 20);
    EXPECT_EQ(panel.getBossMeter(), first);
    EXPECT_FLOAT_EQ(panel.getBossMeter()->getInput(6), 0.5f);
    panel.updateBossHealth(20, false);
    // The divisor is still 60 from the first call. Had the second call replaced the maximum with
    // 20, the meter would be full here.
    EXPECT_FLOAT_EQ(panel.getBossMeter()->getInput(6), 20.0f / 60.0f);
    panel.showBossHealth(false, 0, 0);
    EXPECT_EQ(panel.getBossMeter(), nullptr);
    // Hiding leaves the panel with a null boss meter, so a late update has to cope with having
    // none.
    panel.updateBossHealth(5, false);  // nothing to update
}

// A panel over a plain item that is at rest unless told otherwise.
class Panel : public game::Hud_InOutControl {
public:
    explicit Panel(game::MenuItem* item) { setMainItem(item); }
    std::vector<int> flights;
    void flyOff(game::MenuItemDirection d) override {
        // The comparison comes before the base class call, so it sees the direction held until
        // now; repeated requests for the same direction are not recorded.
        if (d != m_direction) flights.push_back(d);
        Hud_InOutControl::flyOff(d);
    }
};

TEST(HudInOutControl, APopInFliesInWaitsOnScreenAndAPanelWithoutItemNeverMoves) {
    // The item is declared before the panel so that it outlives the panel that was given its
    // address.
    game::MenuItem item;
    Panel panel(&item);
    EXPECT_EQ(panel.getPopTime(), 0.0f) << "a pop time from the start";
    panel.setPopIn(2.0f);
    panel.update();
    EXPECT_EQ(panel.getState(), game::Hud_InOutControl::STATE_POPPING_IN);
    EXPECT_EQ(panel.flights, std::vector<int>{game::MENUITEM_FLY_PLUS});
    // The item is at rest, so the flight counts as finished and one more update moves the panel on
    // to its wait.
    panel.update();
    EXPECT_EQ(panel.getState(), game::Hud_InOutControl::STATE_ON_SCREEN);
    // Already in: a second pop-in skips the flight and waits again.
    panel.setPopIn(2.0f);
    panel.update();
    panel.update();
    EXPECT_EQ(panel.flights.size(), 1u);
    EXPECT_EQ(panel.getState(), game::Hud_InOutControl::STATE_ON_SCREEN);
    panel.setFlyOff();
    // With the item at rest, a single update both starts the flight out and reaches STATE_REST.
    panel.update();
    EXPECT_EQ(panel.flights.back(), game::MENUITEM_FLY_MINUS);
    EXPECT_EQ(panel.getState(), game::Hud_InOutControl::STATE_REST);

    Panel empty(nullptr);
    empty.setPopInSpecial(2.0f);
    // Five updates are more than the two that took the panel with an item on screen, so a state
    // that still holds is stuck for good reason, not just slow.
    for (int i = 0; i < 5; ++i) empty.update();
    EXPECT_EQ(empty.getState(), game::Hud_InOutControl::STATE_SPECIAL_POP_IN);
    EXPECT_FALSE(empty.readyToTransition());
}

TEST(HudInOutControl, APopTimeThatIsNoNumberOfSecondsIsZero) {
    game::MenuItem item;
    Panel panel(&item);
    // Infinity is treated like the others: as a wait it would never run out.
    for (float bad : {kNaN, -3.0f, -kInf, kInf}) {
        panel.setPopIn(bad);
        EXPECT_EQ(panel.getPopTime(), 0.0f) << bad;
        panel.setPopInSpecial(bad);
        EXPECT_EQ(panel.getPopTime(), 0.0f) << bad;
    }
}

TEST(HudClock, TheDigitsAreSplitFromSecondsHeldWithin99Minutes59) {
    struct Case {
        int seconds;
        float minutes, tens, units;
    };
    // 125 seconds are 2 * 60 + 5, shown as 2, 0 and 5. 5999 is 99 * 60 + 59, the largest time that
    // fits; anything above is held there and anything negative shows zero.
    const Case cases[] = {{0, 0, 0, 0},     {125, 2, 0, 5},   {59, 0, 5, 9},         {-5, 0, 0, 0},
                          {5999, 99, 5, 9}, {6000, 99, 5, 9}, {2147483647, 99, 5, 9}};
    for (const Case& c : cases) {
        game::Hud_TimerItem clock("", twig::CellID::INVALID, true, true);
        clock.setTime(c.seconds);
        EXPECT_EQ(clock.getInput(6), c.minutes) << c.seconds;
        EXPECT_EQ(clock.getInput(7), c.tens) << c.seconds;
        EXPECT_EQ(clock.getInput(8), c.units) << c.seconds;
    }
}

TEST(HudMissionValues, ScriptValuesBecomeIntsAndTextIsCutOnACharacterBoundary) {
    struct Case {
        float v;
        int want;
    };
    // Fractions are cut towards zero, so -2.5 gives -2. Finite values beyond the int range are
    // held at its ends, since converting them directly is undefined in C++, while infinities and
    // NaN give 0.
    const Case cases[] = {{3.9f, 3},
                          {-2.5f, -2},
                          {kNaN, 0},
                          {kInf, 0},
                          {-kInf, 0},
                          {1e20f, 2147483647},
                          {-1e20f, -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(game::gameStateInt(c.v), c.want) << c.v;

    char small[6];
    game::copyBounded(small, sizeof small, "abcdefgh");
    EXPECT_STREQ(small, "abcde");
    // "ab" then a two-byte character that does not fit whole after "abcd".
    game::copyBounded(small, sizeof small, "abcd\xc3\xa9");
    EXPECT_STREQ(small, "abcd");
    game::copyBounded(small, sizeof small, nullptr);
    EXPECT_STREQ(small, "");
}

// The counting mission's end, run from inside the count that ends it:
// the mission's listener deletes the panel and sets "ratcounter" to 0,
// whose listener counts again; nothing touches the deleted panel.
TEST(HudItemCounter, TheLastCountEndsTheMissionFromInsideItsOwnUpdate) {
    game::InGame_HUD::make_Hud();
    game::InGame_HUD* hud = game::InGame_HUD::getGlobalInGameHUD();
    // A non-zero start makes the reset to 0 at the mission's end visible.
    mud::GameStateVar::set("globalItemCounterItem", 4.0f);
    mud::GameStateVar::set("globalItemCounterCount", 0.0f);
    hud->itemcounter_init(nullptr, "", 3);
    ASSERT_NE(hud->getItemCounter(), nullptr);
    EXPECT_EQ(mud::SharedValue::find("icounter_mission_end")->value, 0.0f);
    hud->itemcounter_update(1);
    EXPECT_EQ(hud->getItemCounter()->getRemaining(), 2);
    // This call deletes the counter, so the panel is fetched from the HUD again afterwards and no
    // pointer to it is kept across the call.
    hud->itemcounter_update(3);
    EXPECT_EQ(hud->getItemCounter(), nullptr);
    EXPECT_EQ(mud::SharedValue::find("icounter_mission_end")->value, 1.0f);
    EXPECT_EQ(mud::SharedValue::find("globalItemCounterItem")->value, 0.0f);
    EXPECT_EQ(mud::SharedValue::find("globalItemCounterCount")->value, 0.0f);
    EXPECT_EQ(mud::SharedValue::find("ratcounter")->value, 0.0f);
    // A negative count from a script changes nothing.
    mud::GameStateVar::set("ratcounter", -1.0f);
    EXPECT_EQ(hud->getItemCounter(), nullptr);
    game::InGame_HUD::delete_Hud();
}

TEST(HudItemCounter, ANeededCountShowsWhatIsMissingAndNeverANegativeNumber) {
    game::HUD_ItemCounter counter;
    counter.setNeeded(5);
    counter.setItemCount(2);
    EXPECT_EQ(counter.getRemaining(), 3);
    // 5 minus the smallest int is 2147483653, 6 more than an int holds, so the result stays at the
    // largest int.
    counter.setItemCount(-2147483647 - 1);
    EXPECT_EQ(counter.getRemaining(), 2147483647) << "held, not wrapped";
}

TEST(HudActionButton, TheInhalerCodeShowsOnlyForTheBagAndAMissingSquadIsNoBag) {
    game::InGame_HUD::make_Hud();
    game::InGame_HUD* hud = game::InGame_HUD::getGlobalInGameHUD();
    // The door code is set first so that a refused change can be told apart from a cleared button.
    hud->setActionButton(game::ACTION_DOOR);
    EXPECT_EQ(hud->actionButtonCode, game::ACTION_DOOR);
    hud->setActionButton(game::ACTION_INHALABLE);
    EXPECT_EQ(hud->actionButtonCode, game::ACTION_DOOR) << "no squad: no bag, nothing changes";
    hud->setActionButton(0);
    EXPECT_EQ(hud->actionButtonCode, 0);
    game::InGame_HUD::delete_Hud();
    EXPECT_EQ(game::InGame_HUD::getGlobalInGameHUD(), nullptr);
}

std::vector<game::UIQuad*> drawOrder() {
    std::vector<game::UIQuad*> v;
    // The list runs from the bottom quad to the top one, so the front of the result is drawn
    // beneath the rest.
    for (game::UIQuad* q = game::UIQuad::first(); q != nullptr; q = q->next()) v.push_back(q);
    return v;
}

TEST(HudScreenQuads, ShowKeepsAShownQuadsPlaceAndShowUnderPutsItBeneath) {
    const bent::Vec2f one(1.0f, 1.0f);
    // Quads from elsewhere may already be listed; the snapshot lets the end of the test prove that
    // these three left nothing behind.
    const std::vector<game::UIQuad*> before = drawOrder();
    auto* a = new game::UIQuad(0, 0, 1, 1, "a", 0, one);
    auto* b = new game::UIQuad(0, 0, 1, 1, "b", 0, one);
    auto* c = new game::UIQuad(0, 0, 1, 1, "c", 0, one);
    auto mine = [&] {
        std::vector<game::UIQuad*> v;
        for (game::UIQuad* q : drawOrder())
            if (q == a || q == b || q == c) v.push_back(q);
        return v;
    };
    EXPECT_EQ(mine(), (std::vector<game::UIQuad*>{a, b, c}));
    a->show();
    EXPECT_EQ(mine(), (std::vector<game::UIQuad*>{a, b, c})) << "a shown quad stays";
    a->hide();
    a->show();
    EXPECT_EQ(mine(), (std::vector<game::UIQuad*>{b, c, a})) << "re-shown on top";
    // Here c is already shown, between b and a, yet showUnder still moves it, unlike show.
    c->showUnder();
    EXPECT_EQ(drawOrder().front(), c);
    EXPECT_EQ(mine(), (std::vector<game::UIQuad*>{c, b, a}));
    b->hide();
    EXPECT_FALSE(b->visible());
    delete b;  // hidden: the list is unchanged
    EXPECT_EQ(mine(), (std::vector<game::UIQuad*>{c, a}));
    // Both remaining quads are still shown when deleted, so the destructor has to take them out of
    // the list.
    delete c;
    delete a;
    EXPECT_EQ(drawOrder(), before);
}

}  // namespace
