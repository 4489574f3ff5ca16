#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "LevelTestSupport.h"
#include "elem/bent/core/DebugOption.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/inventions/Inventory.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/MenuPickup.h"
#include "main/ui/hud/HUD_Character.h"
#include "main/ui/hud/HUD_Token.h"

namespace {

using game::GameLevel;

TEST(GameLevelRules, LocatorsChooseTheChildren) {
    const struct {
        const char* locator;
        int mask;
    } cases[] = {
        {nullptr, 7},
        {"startspot", 7},
        {"spawn_quessa", 4},
        {"start_tobrek_quessa", 6},
        {"start_pimmetslider", 8},
        // No piece names a child: the whole squad, not none.
        {"start_spot", 7},
        {"door_2", 7},
        {"a_pimmet_x_quessa", 5},
        {"a__tobrek_", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameLevel::locatorMask(c.locator), c.mask) << (c.locator ? c.locator : "null");
}

TEST(GameLevelRules, TheStartChildIsTheLastActiveWhenPresent) {
    const struct {
        int mask, last, start;
    } cases[] = {
        {7, 2, 2}, {7, 1, 1}, {7, 0, 2},  // the youngest gives way to the eldest
        {1, 0, 0}, {3, 0, 0}, {6, 0, 2}, {2, 2, 1}, {8, 2, 3}, {0, 2, -1}, {7, 9, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameLevel::startChild(c.mask, c.last), c.start) << c.mask << " " << c.last;
}

TEST(GameLevelRules, TheFieldOfViewStaysOpen) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float in, out;
    } cases[] = {{60, 60}, {80, 80},  {180, 179}, {400, 179}, {0, 1},
                 {-30, 1}, {nan, 60}, {inf, 60},  {-inf, 60}};
    for (const auto& c : cases) EXPECT_EQ(GameLevel::clampFieldOfView(c.in), c.out) << c.in;
}

TEST(GameLevelRules, TheHudMayBeDeletedTwice) {
    game::InGame_HUD::make_Hud();
    game::InGame_HUD::delete_Hud();
    game::InGame_HUD::delete_Hud();
    EXPECT_EQ(game::InGame_HUD::getGlobalInGameHUD(), nullptr);
}

class GameLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        GameLevel::resetActivePlayer();
    }
    static void enter(const char* locator) {
        game::postLevelSwitch("loc/levels/rooms", locator);
        tick();
        ASSERT_NE(level(), nullptr);
    }
    static float state(const char* name) {
        mud::SharedValue* v = mud::SharedValue::find(name);
        return v != nullptr ? v->value : -1.0f;
    }
};

TEST_F(GameLevelTest, TheSquadStandsAtTheStartSpot) {
    enter(nullptr);
    game::SquadController* squad = level()->getSquad();
    // The youngest rides on the eldest's back: no critter of her own.
    for (int i = 1; i < 3; ++i) ASSERT_TRUE(squad->isPlayerValid(i)) << i;
    EXPECT_FALSE(squad->isPlayerValid(0));
    EXPECT_FALSE(squad->isPlayerValid(3));
    EXPECT_NE(squad->getPimmetPackControl(), nullptr);
    EXPECT_EQ(squad->getActiveIndex(), 2);
    // The locator lies 3 into the first room, on its floor.
    const bent::Vec3f at = squad->getActivePlayer()->position;
    EXPECT_FLOAT_EQ(at.x, 0.0f);
    EXPECT_FLOAT_EQ(at.y, 3.0f);
    EXPECT_GT(at.z, 0.0f);
    EXPECT_EQ(state("QuessaActive"), 1.0f);
    EXPECT_EQ(state("TobrekActive"), 0.0f);
    EXPECT_EQ(mud::g_sim->playerCritter, squad->getActivePlayer());
    EXPECT_NE(level()->getPlayerCamera(), nullptr);
}

// A restart from a checkpoint moves the eldest and her partner to the spots
// the checkpoint recorded, not to its locator.
TEST_F(GameLevelTest, ARestartPutsTheSquadWhereTheCheckpointRecordedIt) {
    enter(nullptr);
    ASSERT_TRUE(game::globals.checkPoint.set("startspot"));
    game::TandrelTeleportSignal* rec = game::globals.checkPoint.signals;
    rec[0].position += bent::Vec3f(0.5f, 1.5f, 0.0f);
    rec[1].position += bent::Vec3f(-0.25f, 1.0f, 0.0f);
    // Free of its navigation cell, which would pull it back into its column.
    rec[1].navCell = -1;
    const bent::Vec3f eldest = rec[0].position, partner = rec[1].position;
    game::g_forceCheckpoint = 1;
    game::postLevelSwitch("loc/levels/rooms", "startspot");
    tick(2);
    ASSERT_NE(level(), nullptr);
    game::SquadController* squad = level()->getSquad();
    ASSERT_EQ(squad->getActiveIndex(), 2);
    for (const auto& [slot, at] : {std::pair<int, bent::Vec3f>{2, eldest}, {1, partner}}) {
        const bent::Vec3f p = squad->getPlayer(slot)->position;
        // The locator's spots lie a metre or more away.
        EXPECT_NEAR(p.x, at.x, 0.1f) << slot;
        EXPECT_NEAR(p.y, at.y, 0.1f) << slot;
    }
    game::globals.checkPoint.clear();
}

TEST(GameLevelRules, TheCheckpointsChildChoosesWhoTeleports) {
    EXPECT_EQ(GameLevel::checkpointTeleportFlags(0), 0x10);
    EXPECT_EQ(GameLevel::checkpointTeleportFlags(1), 0x18);
    EXPECT_EQ(GameLevel::checkpointTeleportFlags(2), 0x30);
    EXPECT_EQ(GameLevel::checkpointTeleportFlags(3), 0x10);
    EXPECT_EQ(GameLevel::checkpointTeleportFlags(255), 0x10);
}

// The display is made with the level, takes the active child and the
// hearts at the start, and pops the token panel in when a token comes.
TEST_F(GameLevelTest, TheHudTakesTheSquadAtTheStart) {
    enter(nullptr);
    game::InGame_HUD* hud = game::InGame_HUD::getGlobalInGameHUD();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getPortrait(), 2);
    ASSERT_NE(hud->getCharacter(), nullptr);
    EXPECT_EQ(hud->getCharacter()->getHealth(), game::globals.getGroupHealth());
    const game::HUD_Token* token = hud->getToken();
    ASSERT_NE(token, nullptr);
    ASSERT_NE(token->getTokenItem(), nullptr) << "the rooms have puzzle type 1";
    EXPECT_EQ(token->getTokenCount(), game::globals.savedValues[0]);
    hud->setToken(4);
    EXPECT_EQ(token->getTokenCount(), 4);
    EXPECT_EQ(token->getState(), game::Hud_InOutControl::STATE_SPECIAL_POP_IN);
    EXPECT_EQ(token->getPopTime(), game::InGame_HUD::kTokenPopSeconds);
    tick(2);
    EXPECT_TRUE(hud->tokenShown()) << "flying in";
}

// The navigation's debug drawing runs with the level's ticks while its
// options are on, and leaves the game as it was.
TEST_F(GameLevelTest, TheNavigationDebugDrawingFollowsItsOptions) {
    enter(nullptr);
    const bent::Vec3f before = level()->getSquad()->getActivePlayer()->position;
    const char* const names[] = {"navigation/show navigation mesh", "navigation/show pimmet paths"};
    for (const char* name : names) {
        bent::DebugOptionShared* o = bent::DebugOption::findShared(name);
        ASSERT_NE(o, nullptr) << name;
        o->set(1);
    }
    tick(3);
    for (const char* name : names) bent::DebugOption::findShared(name)->set(0);
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->getSquad()->getActivePlayer()->position.y, before.y);
}

// A component with a popup effect opens the pick-up popup on the level; a
// counted one does not. Closing the popup of an invention's last component
// launches that invention's minigame a second later.
TEST_F(GameLevelTest, ThePickupPopupOpensAndItsCloseLaunchesTheMinigame) {
    enter(nullptr);
    lua("discInventory = inventory");
    lua("inventory = {"
        " kite = { pathname = 'models/kite',"
        "  component1 = { name = 'kite_tail', quantity = 1, hud_code = 3,"
        "                 pathname = 'fx/items/kite_tail/fx_popup' },"
        "  component2 = { name = 'kite_string', quantity = 1, hud_code = 3,"
        "                 pathname = 'fx/items/kite_string/fx_popup' } },"
        " nails = { component1 = { name = 'nail', quantity = 3, hud_code = 1,"
        "                          pathname = 'fx/items/nail/fx_popup' } } }");
    game::Inventory* inventory = game::Inventory::getGlobalInventory();
    inventory->init();
    auto pickup = [] {
        game::MenuTask* m = level()->getActiveMenu();
        return m != nullptr && std::strcmp(m->getName(), "pickup") == 0
                   ? static_cast<game::MenuPickup*>(m)
                   : nullptr;
    };
    auto close = [&] {
        bent::ControllerState* pad = game::getGameController();
        // A press counts once the popup is in and takes input.
        for (int i = 0; i < 30 && pickup()->getInputClock(0) == 0.0f; ++i) tick();
        tick();
        pad->buttons[game::BUTTON_JUMP] = 1.0f;
        pad->acknowledged[game::BUTTON_JUMP] = 0;
        tick(2);
        pad->buttons[game::BUTTON_JUMP] = 0.0f;
        // The popup flies off before it goes.
        for (int i = 0; i < 30 && pickup() != nullptr; ++i) tick();
        EXPECT_EQ(pickup(), nullptr);
    };

    inventory->collectComponent("nail", 1);
    EXPECT_EQ(pickup(), nullptr) << "a counted component";
    inventory->collectComponent("kite_tail", 1);
    ASSERT_NE(pickup(), nullptr);
    EXPECT_STREQ(pickup()->getComponentName(), "kite_tail");
    close();
    EXPECT_STREQ(level()->getPendingMinigame(), "") << "the kite is not whole yet";
    inventory->collectComponent("kite_string", 1);
    ASSERT_NE(pickup(), nullptr);
    close();
    EXPECT_STREQ(level()->getPendingMinigame(), "kite");
    EXPECT_EQ(state("invention_mission_launcher"), 0.0f);

    lua("inventory = discInventory");
    inventory->init();
}

TEST_F(GameLevelTest, ALocatorNamingChildrenKeepsOnlyThose) {
    enter("spawn_quessa");
    game::SquadController* squad = level()->getSquad();
    EXPECT_TRUE(squad->isPlayerValid(2));
    EXPECT_FALSE(squad->isPlayerValid(0));
    EXPECT_FALSE(squad->isPlayerValid(1));
    EXPECT_EQ(squad->getActiveIndex(), 2);
}

TEST_F(GameLevelTest, TheSwitchTriggerTakesOnlyValidMembers) {
    enter("start_tobrek_quessa");
    game::SquadController* squad = level()->getSquad();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float v : {nan, 7.0f, -1.0f, 1.5f, 0.0f, 3.0f}) {
        mud::GameStateVar::set("*triggerPlayerSwitch", v);
        tick();
        EXPECT_EQ(squad->getActiveIndex(), 2) << v;
    }
    mud::GameStateVar::set("*triggerPlayerSwitch", 1.0f);
    tick();
    EXPECT_EQ(squad->getActiveIndex(), 1);
    EXPECT_EQ(state("TobrekActive"), 1.0f);
    EXPECT_EQ(state("QuessaActive"), 0.0f);
    EXPECT_EQ(mud::g_sim->playerCritter, squad->getPlayer(1));
}

TEST_F(GameLevelTest, TheActiveChildCarriesIntoTheNextLevel) {
    enter(nullptr);
    mud::GameStateVar::set("*triggerPlayerSwitch", 1.0f);
    tick();
    game::postLevelSwitch("loc/levels/rooms", "startspot");
    tick();
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->getSquad()->getActiveIndex(), 1);
}

TEST_F(GameLevelTest, PuzzlePiecesPastTheThirtySecondAreNotKept) {
    enter(nullptr);
    EXPECT_TRUE(level()->collectPuzzlePiece(0));
    EXPECT_TRUE(level()->collectPuzzlePiece(31));
    EXPECT_FALSE(level()->collectPuzzlePiece(32));
    EXPECT_FALSE(level()->collectPuzzlePiece(-1));
    EXPECT_TRUE(level()->isPuzzlePieceCollected(31));
    EXPECT_FALSE(level()->isPuzzlePieceCollected(32));

    // The saved stream: the tag, then the four bytes of pieces.
    uint8_t bytes[256] = {};
    bent::BitPacker packer(bytes, sizeof bytes);
    level()->save(&packer);
    const uint8_t head[8] = {1, 2, 3, 4, 0x01, 0, 0, 0x80};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], head[i]) << i;
}

TEST_F(GameLevelTest, TheSaveAfterALevelStartWaitsForTheFade) {
    game::gSaveInNextLevel = 1;
    enter(nullptr);
    EXPECT_TRUE(level()->wantControllerPaused());
    int ticks = 0;
    while (game::gSaveInNextLevel != 0 && ticks < 200) {
        tick();
        ++ticks;
    }
    ASSERT_EQ(game::gSaveInNextLevel, 0);
    EXPECT_GT(ticks, 1) << "the fade-in comes first";
    EXPECT_GT(level()->getSaveCountdown(), 0);
    EXPECT_TRUE(level()->wantControllerPaused());
}

// The pad walks the active child down the first room towards the hall; the
// companion follows, and the walk ends in the same place on every run.
TEST_F(GameLevelTest, ThePadWalksTheActiveChild) {
    bent::Vec3f ends[2];
    for (bent::Vec3f& end : ends) {
        enter(nullptr);
        game::SquadController* squad = level()->getSquad();
        const bent::Vec3f start = squad->getActivePlayer()->position;
        const bent::Vec3f other = squad->getPlayer(1)->position;
        tick(30);
        // The camera looks down the room: forward on the stick is +y.
        bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 1.0f);
        tick(60);
        bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
        tick(30);
        end = squad->getActivePlayer()->position;
        EXPECT_GT(end.y - start.y, 1.0f);
        EXPECT_NEAR(end.x, start.x, 0.5f);
        EXPECT_GT(squad->getPlayer(1)->position.y - other.y, 1.0f);
    }
    EXPECT_EQ(ends[0].x, ends[1].x);
    EXPECT_EQ(ends[0].y, ends[1].y);
    EXPECT_EQ(ends[0].z, ends[1].z);
}

// The switch button alternates between the two elder children, on the
// ground only; with the youngest alone nothing happens.
TEST_F(GameLevelTest, TheSwitchButtonAlternatesTheElderChildren) {
    enter(nullptr);
    game::SquadController* squad = level()->getSquad();
    tick(30);
    const int port = game::getGameControllerIndex() >= 0 ? game::getGameControllerIndex() : 0;
    const int expected[] = {1, 2, 1};
    for (int want : expected) {
        press(port, game::BUTTON_SWITCH_PLAYERS);
        tick();
        release(port, game::BUTTON_SWITCH_PLAYERS);
        tick();
        EXPECT_EQ(squad->getActiveIndex(), want);
    }
    enter("start_pimmet");
    tick(30);
    press(port, game::BUTTON_SWITCH_PLAYERS);
    tick();
    release(port, game::BUTTON_SWITCH_PLAYERS);
    EXPECT_EQ(level()->getSquad()->getActiveIndex(), 0);
}

}  // namespace
