// The heads-up display over the sample level, as the player sees it: the
// character panel flown on at the start, the hearts after the grumbler's
// touch, the item counter of a counting mission, the token after the
// puzzle piece and the letter box over the hall.

#include <cmath>
#include <string>
#include <vector>

#include "../../script/ScriptLevel.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/inventions/Inventory.h"
#include "main/inventions/Targeter.h"
#include "main/levels/GameLevel.h"
#include "main/player/SquadController.h"
#include "main/shell/GameLoop.h"
#include "main/shell/Globals.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/HUD.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/IndexedUIQuad.h"
#include "main/ui/LUI.h"
#include "main/ui/LetterBox.h"
#include "main/ui/MenuPause.h"
#include "main/ui/UIQuad.h"
#include "main/ui/hud/HUD_ActionItem.h"
#include "main/ui/hud/HUD_BGItem.h"
#include "main/ui/hud/HUD_Character.h"
#include "main/ui/hud/HUD_CharacterIconItem.h"
#include "main/ui/hud/HUD_Gun.h"
#include "main/ui/hud/HUD_HealthItem.h"
#include "main/ui/hud/HUD_Invention.h"
#include "main/ui/hud/HUD_ItemCounter.h"
#include "main/ui/hud/HUD_List.h"
#include "main/ui/hud/HUD_Timer.h"
#include "main/ui/hud/HUD_Token.h"
#include "main/ui/hud/HUD_TokenItem.h"
#include "main/ui/hud/Hud_CounterItem.h"
#include "main/ui/hud/Hud_ListItem.h"
#include "main/ui/hud/Hud_TimerItem.h"
#include "platform/vi/FrameOutput.h"
#include "platform/vi/VI.h"
#include "support/GoldenImage.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

class HudOverLevelTest : public ScriptLevel {
protected:
    void TearDown() override {
        mud::GameStateVar::set("GoLetterBox", 0.0f);
        ScriptLevel::TearDown();
    }
    static game::InGame_HUD* hud() { return game::InGame_HUD::getGlobalInGameHUD(); }
    static game::HUD_Character* character() { return hud()->getCharacter(); }
    // The shown frame's pixel (y down).
    static uint32_t pixel(int x, int y) {
        const reswrite::Picture p = screen();
        return p.rgba.empty() ? 0u : p.rgba[size_t(y) * size_t(p.width) + size_t(x)];
    }
    static bool panelAtRest() {
        game::HUD_Character* c = character();
        return c->getMainFrame()->isIdle() && c->getPortrait()->isIdle() &&
               c->getHealthMeter()->isIdle();
    }
    static void warpPlayer(const bent::Vec3f& to) {
        game::Critter* p = game::SquadController::getController()->getActivePlayer();
        p->warp(to, p->orientation, nullptr);
    }
};

TEST_F(HudOverLevelTest, TheCharacterPanelFliesOnAtTheStartAndOffAndBackForAMenu) {
    ASSERT_NE(hud(), nullptr);
    ASSERT_NE(character(), nullptr);
    ASSERT_NE(character()->getMainFrame(), nullptr);
    EXPECT_EQ(character()->getPortrait()->getInput(6), 2.0f) << "the eldest starts";
    frames(2);
    EXPECT_FALSE(panelAtRest()) << "flying on";
    frames(30);
    EXPECT_TRUE(panelAtRest());
    EXPECT_FLOAT_EQ(character()->getHealthMeter()->getInput(6), 1.0f) << "full hearts";
    EXPECT_TRUE(shown("hud_level_start"));
    // The portrait's gold frame, near the top left corner.
    const uint32_t rim = pixel(23, 50);
    EXPECT_GT(rim & 0xFFu, 200u) << "gold: much red";
    EXPECT_LT((rim >> 16) & 0xFFu, 100u) << "gold: little blue";

    // A swap reaches the portrait once: its trigger is cleared once read.
    hud()->swapCharacter(1);
    EXPECT_EQ(character()->getPortrait()->getInput(6), 1.0f);
    EXPECT_EQ(character()->getPortrait()->getInput(7), 1.0f);
    frames(1);
    EXPECT_EQ(character()->getPortrait()->getInput(7), 0.0f);
    EXPECT_EQ(character()->getMainFrame()->getInput(6), 0.0f) << "the frame's trigger, read";
    hud()->swapCharacter(2);
    frames(30);

    hud()->seriousFlyOff();
    EXPECT_EQ(character()->getPortrait()->getInput(3), -1.0f);
    frames(30);
    EXPECT_TRUE(panelAtRest());
    EXPECT_NE(pixel(23, 50), rim) << "gone off the top";
    hud()->seriousFlyOn();
    frames(30);
    EXPECT_TRUE(panelAtRest());
    EXPECT_EQ(pixel(23, 50), rim) << "back on";
}

TEST_F(HudOverLevelTest, TheHeartsSlideDownAfterTheGrumblersTouch) {
    frames(30);
    const float full = game::globals.getGroupHealth();
    script("warp_critter(find_player(), \"end\")");
    auto grumbler = [] { return game::Critter::findByGenerator("generator:grumbler:3:1:10", -1); };
    int ticks = 0;
    for (; ticks < 600 && game::globals.getGroupHealth() >= full; ++ticks) {
        frames(1);
        // Stand in the grumbler's way, before it, until it touches.
        if (game::Critter* g = grumbler())
            warpPlayer(g->position + g->orientation.transformYAxis() * 0.4f);
    }
    ASSERT_LT(game::globals.getGroupHealth(), full) << "touched within " << ticks << " ticks";
    const float health = game::globals.getGroupHealth();
    EXPECT_EQ(character()->getHealth(), health);
    game::HUD_HealthItem* meter = character()->getHealthMeter();
    EXPECT_EQ(meter->getTarget(), health);
    // Out of reach again; the meter slides at 0.2 of a full meter a second.
    script("warp_critter(find_player(), \"hall\")");
    frames(90);
    // Past the greeter's dip to black, whenever the touch came.
    for (int i = 0; i < 900 && state("rooms_script") != 2.0f; ++i) frames(1);
    frames(20);
    EXPECT_FLOAT_EQ(meter->getShown(), health);
    EXPECT_FLOAT_EQ(meter->getInput(6), health / game::globals.maxHealth);
    EXPECT_TRUE(shown("hud_hearts_after_touch"));
}

TEST_F(HudOverLevelTest, ACountingMissionShowsWhatIsStillMissing) {
    frames(30);
    script("gamestate.icounter_mission_launcher = 1");
    frames(2);
    game::HUD_ItemCounter* counter = hud()->getItemCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getNeeded(), 5);
    EXPECT_EQ(counter->getRemaining(), 5);
    script("gamestate.ratcounter = 2");
    frames(30);
    EXPECT_EQ(counter->getRemaining(), 3);
    EXPECT_EQ(counter->getCounterItem()->getCount(), 3);
    EXPECT_TRUE(shown("hud_item_counter"));
    // The number stands at the item's "ammo_Locator": authored at x -2.7,
    // z 1.85 in the 6.4 by 4.8 box, so right of the centre and up.
    const bent::Vec2f at = counter->getCounterItem()->getLocatorScreenPos("ammo_Locator");
    EXPECT_NEAR(at.x, 2.7f / 3.2f * 320.0f, 0.5f);
    EXPECT_NEAR(at.y, 1.85f / 2.4f * 240.0f, 0.5f);
    const bent::Vec2f none = counter->getCounterItem()->getLocatorScreenPos("no_such_locator");
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    // The last ones end the mission and take the panel away.
    script("gamestate.ratcounter = 5");
    frames(2);
    EXPECT_EQ(hud()->getItemCounter(), nullptr);
    EXPECT_EQ(state("icounter_mission_end"), 1.0f);
    EXPECT_EQ(state("globalItemCounterItem"), 0.0f);
    EXPECT_EQ(state("ratcounter"), 0.0f);
}

TEST_F(HudOverLevelTest, ThePuzzlePiecePopsTheTokenIn) {
    frames(60);
    game::HUD_Token* token = hud()->getToken();
    ASSERT_NE(token, nullptr);
    ASSERT_NE(token->getTokenItem(), nullptr);
    EXPECT_FALSE(hud()->tokenShown());
    const int before = token->getTokenCount();
    // The wing's puzzle piece.
    script("warp_critter(find_player(), \"wing\")");
    frames(2);
    int ticks = 0;
    for (; ticks < 300 && token->getTokenCount() == before; ++ticks) {
        warpPlayer(bent::Vec3f(16.0f, 22.75f, 0.0f));
        frames(1);
    }
    ASSERT_NE(token->getTokenCount(), before) << "collected within " << ticks << " ticks";
    frames(25);
    EXPECT_TRUE(hud()->tokenShown());
    EXPECT_TRUE(shown("hud_token_after_piece"));
    // Two seconds after its effect has come to rest it flies off again.
    frames(150);
    EXPECT_FALSE(hud()->tokenShown());
}

TEST_F(HudOverLevelTest, TheLetterBoxClosesOverTheHallAndTheHudStandsAside) {
    frames(30);
    script("warp_critter(find_player(), \"hall\")");
    frames(2);
    mud::GameStateVar::set("GoLetterBox", 1.0f);
    frames(40);
    EXPECT_EQ(game::letterBoxHeightFactor(), 1.0f);
    EXPECT_TRUE(shown("hud_letterbox_hall"));
    // Black bars top and bottom, no panel.
    EXPECT_EQ(pixel(320, 5) & 0xFFFFFFu, 0u);
    EXPECT_EQ(pixel(320, 474) & 0xFFFFFFu, 0u);
    // "disableLuaQuads" takes every screen quad away, the bars too.
    mud::GameStateVar::set("disableLuaQuads", 1.0f);
    frames(1);
    EXPECT_NE(pixel(320, 5) & 0xFFFFFFu, 0u);
    mud::GameStateVar::set("disableLuaQuads", 0.0f);
    frames(1);
    EXPECT_EQ(pixel(320, 5) & 0xFFFFFFu, 0u);
    mud::GameStateVar::set("GoLetterBox", 0.0f);
    frames(40);
    EXPECT_EQ(game::letterBoxHeightFactor(), 0.0f);
}

TEST_F(HudOverLevelTest, AnItemMissionListsItsComponentsAndTicksThemOff) {
    frames(30);
    script("gamestate.item_mission_launcher = 1");
    frames(2);
    game::HUD_List* list = hud()->getIngredientList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getListName(), "kit");
    EXPECT_EQ(list->getEntryCount(), 3);
    EXPECT_EQ(list->getEntryName(1), "kit_key");
    EXPECT_EQ(list->getEntryPath(2), "menus/hud/fx_hud_entry");
    EXPECT_EQ(state("globalItemType"), 1.0f);
    list->updateCheckBox("not_on_the_list");
    EXPECT_EQ(list->getLastTicked(), 0);
    list->updateCheckBox("kit_key");
    EXPECT_EQ(list->getLastTicked(), 2);
    EXPECT_EQ(list->getGot(1), 1);
    EXPECT_EQ(list->getState(), game::Hud_InOutControl::STATE_SPECIAL_POP_IN);
    frames(30);
    EXPECT_TRUE(list->getListItem()->entryRunning(1)) << "the entries are drawn";
    // A mission number with no table ends the mission.
    script("gamestate.item_mission_launcher = 7");
    frames(2);
    EXPECT_EQ(hud()->getIngredientList(), nullptr);
    EXPECT_EQ(state("globalItemType"), 0.0f);
}

TEST_F(HudOverLevelTest, AnInventionMissionPopsThePanelsInAndScriptsFlyItsList) {
    frames(60);
    script("gamestate.icounter_mission_launcher = 1");
    frames(2);
    script("gamestate.invention_mission_launcher = 1");
    frames(2);
    game::HUD_Invention* list = hud()->getInventionList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getListName(), "boots");
    EXPECT_EQ(list->getEntryCount(), 1);
    EXPECT_EQ(state("globalInventionType"), 1.0f);
    // Every list, counter and token panel pops in for two seconds.
    for (const game::Hud_InOutControl* p :
         {static_cast<const game::Hud_InOutControl*>(list),
          static_cast<const game::Hud_InOutControl*>(hud()->getItemCounter()),
          static_cast<const game::Hud_InOutControl*>(hud()->getToken())}) {
        EXPECT_GE(p->getState(), game::Hud_InOutControl::STATE_POP_IN);
        EXPECT_EQ(p->getPopTime(), 2.0f);
    }
    script("notify_inventionflyon()");
    frames(2);
    EXPECT_GE(list->getState(), game::Hud_InOutControl::STATE_SCRIPT_FLY_IN);
    script("notify_inventionflyoff()");
    frames(2);
    EXPECT_EQ(list->getState(), game::Hud_InOutControl::STATE_FLY_OFF);

    // A revisited level starts no mission; the extras marker does not block.
    game::g_fromFEndPageID = game::FEND_PAGE_WORLD_MAP;
    script("gamestate.invention_mission_launcher = 0 gamestate.ratcounter = 4");
    frames(2);
    EXPECT_NE(hud()->getInventionList(), nullptr);
    EXPECT_EQ(state("globalInventionType"), 1.0f);
    EXPECT_EQ(hud()->getItemCounter()->getRemaining(), 5);
    game::g_fromFEndPageID = game::FEND_PAGE_EXTRAS;
    script("gamestate.invention_mission_launcher = 0");
    frames(2);
    EXPECT_EQ(hud()->getInventionList(), nullptr);
    EXPECT_EQ(state("globalInventionType"), 0.0f);
    game::g_fromFEndPageID = game::FEND_PAGE_NONE;
}

TEST_F(HudOverLevelTest, TheMissionClockComesAndGoesWithTheRemainingTimeAndHoldsForTheBars) {
    frames(30);
    script("gamestate.timer_mission_launcher = 30.7");
    frames(2);
    EXPECT_EQ(state("time_mission_remain"), 30.0f) << "whole seconds";
    ASSERT_NE(hud()->getTimer(), nullptr);
    const game::HUD_Timer* clock = hud()->getTimer();
    frames(2);
    EXPECT_TRUE(clock->isRunning());
    EXPECT_EQ(clock->getClock()->getInput(9), 0.0f);
    mud::GameStateVar::set("GoLetterBox", 1.0f);
    frames(3);
    EXPECT_FALSE(clock->isRunning()) << "held while the bars show";
    EXPECT_EQ(clock->getClock()->getInput(9), 1.0f);
    mud::GameStateVar::set("GoLetterBox", 0.0f);
    frames(40);
    EXPECT_TRUE(clock->isRunning());
    // 0 leaves the clock; below 0 removes it; a new time makes a new one.
    script("gamestate.timer_mission_launcher = 0");
    frames(2);
    EXPECT_EQ(hud()->getTimer(), clock);
    script("gamestate.timer_mission_launcher = -1");
    frames(2);
    EXPECT_EQ(hud()->getTimer(), nullptr);
    script("gamestate.timer_mission_launcher = 5");
    frames(2);
    EXPECT_NE(hud()->getTimer(), nullptr);
    // A huge or broken remaining time still makes a clock of at most 99:59.
    script("gamestate.timer_mission_launcher = -1 gamestate.time_mission_remain = 1e30");
    frames(2);
    frames(1);  // the display reads the remaining time in its next frame
    ASSERT_NE(hud()->getTimer(), nullptr);
    script("gamestate.timer_mission_launcher = -1");
    frames(2);
}

TEST_F(HudOverLevelTest, ThePauseMenuFliesTheMissionPanelsOnAndOffAgain) {
    frames(60);
    script("gamestate.icounter_mission_launcher = 1");
    frames(40);
    game::HUD_ItemCounter* counter = hud()->getItemCounter();
    ASSERT_NE(counter, nullptr);
    counter->setFlyOff();
    frames(30);
    EXPECT_EQ(counter->getDirection(), game::MENUITEM_FLY_MINUS);
    auto* level = static_cast<game::GameLevel*>(game::BaseLevel::activeLevel);
    auto* pause = new game::MenuPause(false);
    level->pushNewMenu(pause);
    frames(30);
    EXPECT_EQ(counter->getDirection(), game::MENUITEM_FLY_PLUS) << "on while paused";
    EXPECT_EQ(hud()->getToken()->getDirection(), game::MENUITEM_FLY_PLUS);
    // Pause again closes it; the level pops and deletes it.
    bent::ControllerState& pad = *game::getGameController();
    pad.buttons[game::BUTTON_PAUSE] = 1.0f;
    pad.acknowledged[game::BUTTON_PAUSE] = 0;
    frames(1);
    pad.buttons[game::BUTTON_PAUSE] = 0.0f;
    // Its card flies off first.
    for (int i = 0; i < 60 && level->isMenuPresent(); ++i) frames(1);
    EXPECT_FALSE(level->isMenuPresent());
    frames(30);
    EXPECT_EQ(counter->getDirection(), game::MENUITEM_FLY_MINUS) << "off again";
}

// The wing's clock pickup: the action button shows it is there, and taking
// it starts the level script's thirty-second clock, which counts down.
TEST_F(HudOverLevelTest, TheWingsClockPickupShowsOnTheButtonAndStartsTheClock) {
    script("warp_critter(find_player(), \"wing\")");
    frames(10);
    EXPECT_EQ(state("wing_clock"), 1.0f) << "the wing's script waits for the pickup";
    EXPECT_EQ(hud()->getTimer(), nullptr);
    game::Critter* child = game::SquadController::getController()->getActivePlayer();
    // North of it, facing south: the boots lie farther off.
    const bent::Vec3f at(10.1f, 22.4f, 0.5f);
    mud::Cell* from = child->getThingCell();
    child->warp(at, mud::coords::orient(3.1415927f, 0.0f, 0.0f),
                from != nullptr ? from->getNextCell(child->getPos(), at) : nullptr);
    game::HUD_ActionItem* button = character()->getActionButton();
    for (int i = 0; i < 30 && hud()->actionButtonCode != game::ACTION_PICKUP; ++i) frames(1);
    ASSERT_EQ(hud()->actionButtonCode, game::ACTION_PICKUP);
    EXPECT_EQ(button->getInput(6), static_cast<float>(game::ACTION_PICKUP));
    // The button on the offered pickup, as the action button gives it.
    game::Targeter* targeter = game::Targeter::getGlobalTargeter();
    targeter->activateActionItem(1.0f);
    EXPECT_EQ(button->getInput(8), 1.0f) << "the button's click";
    frames(1);
    targeter->activateActionItem(0.0f);
    for (int i = 0; i < 30 && hud()->getTimer() == nullptr; ++i) frames(1);
    ASSERT_NE(hud()->getTimer(), nullptr) << "the clock comes";
    EXPECT_EQ(state("wing_clock"), 2.0f);
    EXPECT_EQ(state("time_mission_remain"), 30.0f);
    frames(static_cast<int>(2.5f * mud::g_updateTicksPerSecond));
    EXPECT_LT(state("time_mission_remain"), 30.0f) << "counting down";
    EXPECT_GT(state("time_mission_remain"), 25.0f);
    EXPECT_TRUE(hud()->getTimer()->isRunning());
}

// Bad tables and values from scripts: each is held or refused.
TEST_F(HudOverLevelTest, BadMissionTablesPuzzleTypesAndLetterBoxValuesAreHeld) {
    // A checklist of nine entries keeps seven; a negative count none.
    lua("item_mission_launcher.Item2 = { name = 'kit', num_component = 9 }"
        "item_mission_launcher.Item3 = { name = 'kit', num_component = -4 }");
    script("gamestate.item_mission_launcher = 2");
    frames(2);
    ASSERT_NE(hud()->getIngredientList(), nullptr);
    EXPECT_EQ(hud()->getIngredientList()->getEntryCount(), game::HUD_List::kEntries);
    script("gamestate.item_mission_launcher = 3");
    frames(2);
    ASSERT_NE(hud()->getIngredientList(), nullptr);
    EXPECT_EQ(hud()->getIngredientList()->getEntryCount(), 0);
    EXPECT_EQ(hud()->getIngredientList()->getListItem()->getInput(6), 0.0f);
    // The loading of entries outside 1..7 does nothing.
    hud()->getIngredientList()->getListItem()->loadItem(8, "menus/hud/fx_hud_entry");
    hud()->getIngredientList()->getListItem()->loadItem(0, "menus/hud/fx_hud_entry");
    EXPECT_FALSE(hud()->getIngredientList()->getListItem()->entryRunning(6));

    // Puzzle types past the five saved values show no tokens.
    for (int type : {6, -1, 99}) {
        lua("levels['loc/levels/rooms'].puzzlepiecetype = " + std::to_string(type));
        game::HUD_Token token;
        token.init();
        EXPECT_EQ(token.getTokenItem(), nullptr) << type;
        EXPECT_FALSE(token.isVisible()) << type;
    }
    lua("levels['loc/levels/rooms'].puzzlepiecetype = 1");

    // A slide time of 0 shows the bars at once; a ratio below the screen's
    // gives bars of no height rather than negative ones.
    game::destroyLetterBox();
    lua("LETTERBOX_SLIDE_TIME = 0 LETTERBOX_ASPECT_RATIO = 0.5");
    game::createLetterBox();
    mud::GameStateVar::set("GoLetterBox", 1.0f);
    frames(2);  // made for the next frame, it runs from the second
    EXPECT_EQ(game::letterBoxHeightFactor(), 1.0f);
    ASSERT_NE(game::letterBox->getTopBar(), nullptr);
    EXPECT_EQ(game::letterBox->getTopBar()->m_h, 0.0f);
    mud::GameStateVar::set("GoLetterBox", 0.0f);
    frames(1);
    EXPECT_EQ(game::letterBoxHeightFactor(), 0.0f) << "and hides at once";
    game::destroyLetterBox();
    lua("LETTERBOX_SLIDE_TIME = nil LETTERBOX_ASPECT_RATIO = nil");
    game::createLetterBox();
}

TEST_F(HudOverLevelTest, ThePuzzlePieceSlidesTheInventoryOverlayInWithTheScriptsNote) {
    frames(30);
    // The level's script laid its note out, hidden, and waits for the piece.
    EXPECT_EQ(state("rooms_hud"), 1.0f);
    ASSERT_NE(hud()->getScriptHud(), nullptr);
    game::IndexedUIQuad* note = game::IndexedUIQuad::find(game::IndexedUIQuad::Name("rooms_piece"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible());
    EXPECT_NE(game::IndexedUIQuad::find(game::IndexedUIQuad::Name(game::LUI::sc_actionButton)),
              nullptr)
        << "the ui table's own element";
    EXPECT_EQ(hud()->getOverlay(), nullptr);
    script("warp_critter(find_player(), \"wing\")");
    frames(2);
    int ticks = 0;
    for (; ticks < 300 && state("rooms_hud") != 2.0f; ++ticks) {
        warpPlayer(bent::Vec3f(16.0f, 22.75f, 0.0f));
        frames(1);
    }
    ASSERT_EQ(state("rooms_hud"), 2.0f) << "the piece found within " << ticks << " ticks";
    game::HUD* overlay = hud()->getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(note->isVisible());
    frames(game::HUD::sFrames + 2);
    EXPECT_TRUE(overlay->isShown());
    EXPECT_STREQ(overlay->getSlot(0)->getTexture(), overlay->getSlotTexture(0, true));
    EXPECT_STREQ(overlay->getSlot(1)->getTexture(), overlay->getSlotTexture(1, false));
    EXPECT_STREQ(overlay->getQuads()[2]->getTexture(), game::HUD::kTextureNames[2][1])
        << "the eldest is lit";
    EXPECT_TRUE(shown("hud_overlay_after_piece"));
    // The note where the script put it: 128 by 32 pixels, 100 below the
    // safe top (192 above the centre of 480), centred: rows 116 to 147.
    const uint32_t piece = pixel(272, 132);
    EXPECT_GT(piece & 0xFFu, 200u) << "the red piece";
    EXPECT_LT((piece >> 8) & 0xFFu, 120u);
    const uint32_t above = pixel(272, 110);
    EXPECT_NE(above, piece) << "nothing of it above its place";
    // The lit slot: the safe left (64) and top (48), 45 pixels square.
    const uint32_t slot = pixel(64 + 22, 48 + 22);
    EXPECT_GT(slot & 0xFFu, 200u) << "the first slot holds the red piece";
    // A switch of child lights its portrait; then the overlay and the note go.
    hud()->swapCharacter(0);
    EXPECT_EQ(overlay->getActivePlayer(), 0);
    frames(5 * 30);
    EXPECT_EQ(state("rooms_hud"), 3.0f);
    EXPECT_FALSE(note->isVisible());
    EXPECT_FALSE(overlay->isShown());
    EXPECT_NE(pixel(64 + 22, 48 + 22), slot);
}

TEST_F(HudOverLevelTest, TheOverlayAndTheMetersGoWithTheHud) {
    frames(2);
    EXPECT_EQ(hud()->getGun(), nullptr) << "no inhaler yet";
    game::Inventory::getGlobalInventory()->acquireItem("inhaler");
    frames(1);
    ASSERT_NE(hud()->getGun(), nullptr) << "made once the inventory holds the inhaler";
    hud()->makeOverlay("loc/levels/rooms");
    ASSERT_NE(hud()->makeBobbleHeadMeter(), nullptr);
    EXPECT_EQ(hud()->makeBobbleHeadMeter(), hud()->getBobbleHeadMeter()) << "made once";
    hud()->updateAmmo(4);
    EXPECT_EQ(hud()->getGun()->getAmmoItem()->getCount(), 4);
    frames(game::HUD::sFrames + 1);
    EXPECT_TRUE(hud()->getOverlay()->isShown()) << "slid in as it was made";
    hud()->seriousFlyOff();
    frames(game::HUD::sFrames + 1);
    EXPECT_FALSE(hud()->getOverlay()->isShown());
    hud()->seriousFlyOn();
    frames(game::HUD::sFrames + 1);
    EXPECT_TRUE(hud()->getOverlay()->isShown());
    hud()->killBobbleHeadMeter();
    EXPECT_EQ(hud()->getBobbleHeadMeter(), nullptr);
    hud()->makeBobbleHeadMeter();
    game::InGame_HUD::delete_Hud();
    EXPECT_EQ(mud::SharedValue::find("inventory1")->hasListeners(), false);
    EXPECT_EQ(game::IndexedUIQuad::count(), 0u);
    game::InGame_HUD::make_Hud();
    game::InGame_HUD::init_Hud();
}

TEST_F(HudOverLevelTest, TheAmmunitionPanelShowsWhileTheEldestCarriesTheInhaler) {
    frames(30);
    for (const char* n : {"inhaler_equipped", "inhaler_allowed"}) mud::GameStateVar::set(n, 1.0f);
    frames(30);
    EXPECT_TRUE(game::HUD_Gun::activeChildCarries("inhaler")) << "the eldest takes it out";
    EXPECT_EQ(hud()->getGun(), nullptr) << "not in the inventory yet";
    game::Inventory::getGlobalInventory()->acquireItem("inhaler");
    frames(2);
    game::HUD_Gun* gun = hud()->getGun();
    ASSERT_NE(gun, nullptr);
    hud()->updateAmmo(5);
    frames(30);
    EXPECT_EQ(gun->getDirection(), game::MENUITEM_FLY_PLUS);
    EXPECT_TRUE(gun->readyToTransition());
    EXPECT_TRUE(shown("hud_ammo_panel"));
    // The middle child has no inhaler: the panel flies out.
    game::SquadController::getController()->switchToPlayer(1, false);
    frames(30);
    EXPECT_EQ(gun->getDirection(), game::MENUITEM_FLY_MINUS);
    for (const char* n : {"inhaler_equipped", "inhaler_allowed"}) mud::GameStateVar::set(n, 0.0f);
}

}  // namespace

#endif  // TANDREL_SAMPLE_DISC
