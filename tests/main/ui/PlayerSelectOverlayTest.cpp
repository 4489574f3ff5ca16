// The player-select and inventory overlay: portraits, slots lit by the
// inventory game states, and its slide in and out.

#include <gtest/gtest.h>

#include <string>

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "main/ui/HUD.h"
#include "main/ui/UIQuad.h"

namespace {

using game::HUD;

// Drives the overlay directly, with no level running: the tests call startLevel, activate and
// update themselves and look at the quads. Three portraits are there from construction, and
// startLevel adds three inventory slots and starts the slide in. Each slot follows a shared game
// state value by listening to it, so setting the value changes the slot's texture at once, without
// an update. The value table and the list of visible quads are global, which is why the tests also
// count listeners and listed quads.
class PlayerSelectOverlayTest : public ::testing::Test {
protected:
    // The values outlive a test, so they are cleared here. A HUD local to the test body is already
    // destroyed by then and has let go of its listeners.
    void TearDown() override { mud::SharedValue::resetTable(); }
    // One whole slide, in or out, takes sFrames updates.
    static void slide(HUD& hud) {
        for (int i = 0; i < HUD::sFrames; ++i) hud.update();
    }
    static int listedQuads() {
        int n = 0;
        for (const game::UIQuad* q = game::UIQuad::first(); q != nullptr; q = q->next()) ++n;
        return n;
    }
};

TEST_F(PlayerSelectOverlayTest, PortraitsStartHiddenWithTheActiveChildLit) {
    HUD hud(1);
    ASSERT_EQ(hud.getQuads().size(), 3u);
    const float xs[] = {-45.0f, -95.0f, -145.0f};
    for (int i = 0; i < 3; ++i) {
        const game::UIQuad* q = hud.getQuads()[size_t(i)];
        EXPECT_EQ(q->m_x, xs[i]);
        EXPECT_EQ(q->m_y, 90.0f);
        EXPECT_FALSE(q->isVisible());
        // The second index picks the lit picture: with child 1 active, portrait 1 shows entry
        // [1][1] and the others entry [0].
        EXPECT_STREQ(q->getTexture(), HUD::kTextureNames[i][i == 1 ? 1 : 0]);
    }
    EXPECT_EQ(listedQuads(), 0);
}

TEST_F(PlayerSelectOverlayTest, ALevelAddsItsSlotsAndTheOverlaySlidesIn) {
    HUD hud(0);
    hud.startLevel("loc/levels/rooms");
    // Three portraits, a null entry at index 3 and three slots make 7, so loops over the quads
    // must allow for null.
    ASSERT_EQ(hud.getQuads().size(), 7u);
    EXPECT_EQ(hud.getQuads()[3], nullptr);
    // Slots count from 0 but their names from 1: slot 1 is inventory2.
    EXPECT_STREQ(hud.getSlot(1)->getTexture(),
                 "interface/inventory/loc/levels/rooms/inventory2_off.tif");
    EXPECT_STREQ(hud.getSlotTexture(2, true),
                 "interface/inventory/loc/levels/rooms/inventory3_on.tif");
    EXPECT_TRUE(hud.isSliding());
    // Six, not seven, because the null entry is no quad.
    EXPECT_EQ(listedQuads(), 6);
    // The in-state is reached once: asking again, or for out, mid-slide
    // changes nothing.
    hud.update();
    hud.activate(true);
    hud.activate(false);
    // Starts at 1 because one update was already made above, which brings the total to sFrames.
    for (int i = 1; i < HUD::sFrames; ++i) hud.update();
    EXPECT_FALSE(hud.isSliding());
    EXPECT_TRUE(hud.isShown());
    for (const game::UIQuad* q : hud.getQuads()) {
        if (q != nullptr) {
            // The slide moves the quads 135 down, from 90 to -45.
            EXPECT_FLOAT_EQ(q->m_y, 90.0f - 135.0f);
        }
    }
    // And out again: hidden at the top.
    hud.activate(false);
    slide(hud);
    EXPECT_FALSE(hud.isShown());
    EXPECT_EQ(listedQuads(), 0);
    EXPECT_FLOAT_EQ(hud.getQuads()[0]->m_y, 90.0f);
}

TEST_F(PlayerSelectOverlayTest, ASlotLightsOnlyWhileItsValueIsExactlyOne) {
    HUD hud(0);
    // Set before the level starts, to show that startLevel puts the value back to 0 and the slot
    // begins unlit.
    mud::GameStateVar::set("inventory2", 1.0f);
    hud.startLevel("lvl");
    EXPECT_STREQ(hud.getSlot(1)->getTexture(), hud.getSlotTexture(1, false)) << "reset to 0";
    struct Case {
        float value;
        bool on;
    };
    // The second 1.0 follows 2.0, so the slot must light again after a value that put it out.
    const Case cases[] = {{1.0f, true}, {0.5f, false}, {2.0f, false}, {1.0f, true}, {0.0f, false}};
    for (const Case& c : cases) {
        mud::GameStateVar::set("inventory2", c.value);
        EXPECT_STREQ(hud.getSlot(1)->getTexture(), hud.getSlotTexture(1, c.on)) << c.value;
        // Slot 0 listens to a different value and must stay dark throughout.
        EXPECT_STREQ(hud.getSlot(0)->getTexture(), hud.getSlotTexture(0, false));
    }
}

TEST_F(PlayerSelectOverlayTest, AfterTheLevelOnlyThePortraitsAreLeftAndTheValuesNoLongerReachIt) {
    HUD hud(0);
    hud.startLevel("lvl");
    hud.endLevel();
    // Of the 7 entries only the three slots go; the null entry stays in the list.
    EXPECT_EQ(hud.getQuads().size(), 4u);
    EXPECT_EQ(hud.getSlot(0), nullptr);
    EXPECT_FALSE(mud::SharedValue::find("inventory1")->hasListeners());
    // Nothing is checked after this: it must simply not reach a slot that is gone.
    mud::GameStateVar::set("inventory1", 1.0f);
}

TEST_F(PlayerSelectOverlayTest, ASecondLevelStartMakesOneSetOfSlots) {
    HUD hud(0);
    hud.startLevel("a");
    hud.startLevel("b");
    // A second start without endLevel replaces the slots; adding to them would give more than 7.
    EXPECT_EQ(hud.getQuads().size(), 7u);
    EXPECT_STREQ(hud.getSlot(0)->getTexture(), "interface/inventory/b/inventory1_off.tif");
    mud::GameStateVar::set("inventory1", 1.0f);
    EXPECT_STREQ(hud.getSlot(0)->getTexture(), "interface/inventory/b/inventory1_on.tif");
    hud.endLevel();
    EXPECT_FALSE(mud::SharedValue::find("inventory1")->hasListeners()) << "listened once";
}

TEST_F(PlayerSelectOverlayTest, ADestroyedOverlayStopsListening) {
    {
        HUD hud(0);
        hud.startLevel("lvl");
    }
    for (const char* name : HUD::kInventorySharedStateNames)
        EXPECT_FALSE(mud::SharedValue::find(name)->hasListeners()) << name;
    mud::GameStateVar::set("inventory3", 1.0f);
}

TEST_F(PlayerSelectOverlayTest, AResetOfTheGameStateLeavesItListeningToNothing) {
    HUD hud(0);
    hud.startLevel("lvl");
    // Clears the table under a live overlay. The value set next is a new one the slot does not
    // listen to, so it stays dark, and endLevel must still cope with the old values being gone.
    mud::SharedValue::resetTable();
    mud::GameStateVar::set("inventory1", 1.0f);
    EXPECT_STREQ(hud.getSlot(0)->getTexture(), hud.getSlotTexture(0, false));
    hud.endLevel();
}

TEST_F(PlayerSelectOverlayTest, TheActivePlayerMovesTheLightAndIgnoresOtherIndices) {
    HUD hud(0);
    hud.startLevel("lvl");
    // startLevel leaves the overlay sliding, so the slide has to finish before isSliding can say
    // anything about setActivePlayer.
    slide(hud);
    hud.setActivePlayer(0);
    EXPECT_FALSE(hud.isSliding()) << "the same child: nothing";
    hud.setActivePlayer(2);
    EXPECT_EQ(hud.getActivePlayer(), 2);
    EXPECT_STREQ(hud.getQuads()[0]->getTexture(), HUD::kTextureNames[0][0]);
    EXPECT_STREQ(hud.getQuads()[2]->getTexture(), HUD::kTextureNames[2][1]);
    // An index outside 0 to 2 keeps the current child, here 2, whereas the constructor below turns
    // 7 into 0.
    for (int bad : {-1, 3, 1000}) {
        hud.setActivePlayer(bad);
        EXPECT_EQ(hud.getActivePlayer(), 2) << bad;
    }
    HUD odd(7);
    EXPECT_EQ(odd.getActivePlayer(), 0);
}

}  // namespace
