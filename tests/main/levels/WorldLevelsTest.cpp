#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "LevelTestSupport.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "main/camera/PlayerCamera.h"
#include "main/critters/Critter.h"
#include "main/levels/CutSceneLevel.h"
#include "main/levels/DemoLevel.h"
#include "main/levels/GameLevel.h"
#include "main/levels/MenuLevel.h"
#include "main/levels/SplashLevel3D.h"
#include "main/menu/MenuTask.h"
#include "main/player/SquadController.h"
#include "main/services/SaveGame.h"
#include "main/services/SaveGameFile.h"
#include "main/services/TitleOptions.h"
#include "main/ui/FrontEnd.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/LetterBox.h"
#include "main/ui/UIQuad.h"
#include "support/DieTrap.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

using game::GameLevel;

// The levels with a world, each over the sample rooms, and a probe to go to.
const char kWorlds[] = R"(
    levels.cut = { levelType = LevelType.CutSceneLevel, levelFile = "rooms", nextLevel = "next" }
    levels.demo = { levelType = LevelType.DemoLevel, levelFile = "rooms", nextLevel = "next" }
    levels.menu = { levelType = LevelType.MenuLevel, levelFile = "rooms", nextLevel = "next" }
    levels.splash3d = { levelType = LevelType.SplashLevel3D, levelFile = "rooms", minTime = 0.5,
                        nextLevel = "next", skipLevel = "skip" }
    levels.next = { levelType = LevelType.ProbeLevel }
    levels.skip = { levelType = LevelType.ProbeLevel }
)";

class WorldLevelsTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        GameLevel::resetActivePlayer();
        lua(kWorlds);
    }
    // Starts the level and lets its fade-in end.
    static void enter(const char* name) {
        start(name);
        ASSERT_EQ(active(), name);
        tick(20);
    }
    static void pressOnly(int button) {
        press(0, button);
        tick();
        release(0, button);
    }
};

TEST_F(WorldLevelsTest, ACutSceneEndsOnTheFirstButtonOfAFrameAndSwitchesOnce) {
    enter("cut");
    // Action and Jump together: only Action is taken.
    press(0, game::BUTTON_ACTION);
    press(0, game::BUTTON_JUMP);
    mud::GameStateVar::set("GoLetterBox", 1.0f);
    tick();
    EXPECT_NE(bent::sControllers[0].acknowledged[game::BUTTON_ACTION], 0);
    auto* cut = static_cast<game::CutSceneLevel*>(game::BaseLevel::activeLevel);
    EXPECT_TRUE(cut->isDone());
    EXPECT_EQ(mud::SharedValue::find("GoLetterBox")->value, 0.0f);
    EXPECT_EQ(game::pendingLevelSwitchCount(), 1);
    tick();
    EXPECT_EQ(active(), "next");
}

TEST_F(WorldLevelsTest, AButtonHeldIntoACutSceneDoesNotEndIt) {
    // Held and already taken before the scene starts, and held throughout.
    press(0, game::BUTTON_JUMP);
    bent::sControllers[0].acknowledged[game::BUTTON_JUMP] = 1;
    enter("cut");
    auto* cut = static_cast<game::CutSceneLevel*>(game::BaseLevel::activeLevel);
    tick(30);
    EXPECT_FALSE(cut->isDone());
    EXPECT_EQ(active(), "cut");
    // Let go and pressed again: that is a press.
    release(0, game::BUTTON_JUMP);
    bent::sControllers[0].acknowledged[game::BUTTON_JUMP] = 0;
    tick();
    press(0, game::BUTTON_JUMP);
    tick();
    EXPECT_TRUE(cut->isDone());
}

TEST_F(WorldLevelsTest, ADemoLeavesAfterItsFadeAndASecondPressDoesNothing) {
    enter("demo");
    auto* demo = static_cast<game::DemoLevel*>(game::BaseLevel::activeLevel);
    pressOnly(game::BUTTON_FREECAM_ACTIVATE);
    EXPECT_TRUE(demo->isDone());
    EXPECT_TRUE(demo->isSwitchPending());
    press(0, game::BUTTON_FREECAM_ACTIVATE);
    bent::sControllers[0].acknowledged[game::BUTTON_FREECAM_ACTIVATE] = 0;
    const int ticks = tickUntilLeft("demo");
    // Half a second of fade, then the switch.
    EXPECT_GE(ticks, 14);
    EXPECT_LE(ticks, 20);
    EXPECT_EQ(active(), "next");
    EXPECT_EQ(ProbeLevel::s_started.size(), 1u);
}

TEST_F(WorldLevelsTest, ANewGameFromTheMenuGoesToItsNextLevelWithHealthNinety) {
    enter("menu");
    auto* menu = static_cast<game::MenuLevel*>(game::BaseLevel::activeLevel);
    ASSERT_NE(menu->getFrontEnd(), nullptr);
    // The backdrop has no children, and the menu camera stands in the room.
    EXPECT_EQ(menu->getSquad()->getActivePlayer(), nullptr);
    ASSERT_NE(menu->getMenuCamera(), nullptr);
    EXPECT_GT(menu->getMenuCamera()->getPos().z, 1.0f);
    game::globals.setGroupHealth(17.0f);
    menu->handleFrontEndResult(game::FrontEnd::RESULT_NEW_GAME);
    EXPECT_EQ(game::globals.getGroupHealth(), 90.0f);
    ASSERT_EQ(game::pendingLevelSwitchCount(), 1);
    EXPECT_STREQ(game::pendingLevelSwitch(0)->levelName, "next");
    EXPECT_STREQ(game::pendingLevelSwitch(0)->locator, "startspot");
    // Leaving the menu keeps the last active child although it has no squad.
    game::GameLevel::sLastActivePlayer = 1;
    tick();
    EXPECT_EQ(active(), "next");
    EXPECT_EQ(game::GameLevel::sLastActivePlayer, 1);
}

TEST_F(WorldLevelsTest, OnlyASoundSlotWithAKnownLevelIsResumed) {
    enter("menu");
    auto* menu = static_cast<game::MenuLevel*>(game::BaseLevel::activeLevel);
    game::SaveGameStruct& slot = game::gameSaveFile.slots[1];
    // A resume level with a levels entry, its text cut at the field's end.
    std::memset(slot.resumeLevel(), 'x', 80);
    EXPECT_FALSE(game::MenuLevel::isSlotResumable(1));
    EXPECT_EQ(slot.resumeLevel()[79], '\0');
    std::strcpy(slot.resumeLevel(), "next");
    std::memset(slot.resumeLocator(), 'y', 80);
    EXPECT_TRUE(game::MenuLevel::isSlotResumable(1));
    EXPECT_EQ(std::strlen(slot.resumeLocator()), 79u);
    for (int bad : {-1, 3, 1000}) EXPECT_FALSE(game::MenuLevel::isSlotResumable(bad)) << bad;
    // A load result for a slot that cannot be resumed switches nowhere.
    menu->handleFrontEndResult(game::FrontEnd::RESULT_LOAD);
    EXPECT_EQ(game::pendingLevelSwitchCount(), 0);
}

// A game loaded from the extras is taken in, and the player goes back to
// the extras page instead of playing it.
TEST_F(WorldLevelsTest, AGameLoadedFromTheExtrasReturnsToThem) {
    enter("menu");
    auto* menu = static_cast<game::MenuLevel*>(game::BaseLevel::activeLevel);
    game::FrontEnd* fe = menu->getFrontEnd();
    ASSERT_NE(fe, nullptr);
    std::strcpy(game::gameSaveFile.slots[1].resumeLevel(), "next");
    game::gameSaveFile.slots[1].setUsed(true);
    game::g_TitleOptions.selectedSaveSlot = 1;
    fe->gotoExtraPage();
    menu->handleFrontEndResult(game::FrontEnd::RESULT_LOAD);
    EXPECT_EQ(game::pendingLevelSwitchCount(), 0);
    EXPECT_EQ(fe->getCurrentPage(), unsigned(game::FrontEnd::PAGE_EXTRAS));
    EXPECT_EQ(fe->update(), game::FrontEnd::RESULT_RUNNING);
    // Credits: the menu level goes to their movie.
    fe->gotoCreditsPage();
    menu->handleFrontEndResult(fe->update());
    ASSERT_EQ(game::pendingLevelSwitchCount(), 1);
    EXPECT_STREQ(game::pendingLevelSwitch(0)->levelName, "loc/movies/english/credits");
    game::g_fromFEndPageID = 0;
}

TEST_F(WorldLevelsTest, WhileAMenuIsUpTheFrontEndWaits) {
    enter("menu");
    struct Still : game::MenuTask {
        Still() : game::MenuTask("still") {}
        bool isDone() override { return false; }
        void updateTask() override { ++updates; }
        int updates = 0;
    };
    auto* menu = static_cast<game::MenuLevel*>(game::BaseLevel::activeLevel);
    Still* still = new Still;
    menu->pushNewMenu(still);
    press(0, bent::BUTTON_A);
    tick(3);
    // The game is paused under the menu, so the level's update runs it no
    // more; A is left for the menu.
    EXPECT_EQ(bent::sControllers[0].acknowledged[bent::BUTTON_A], 0);
    EXPECT_EQ(game::pendingLevelSwitchCount(), 0);
}

TEST_F(WorldLevelsTest, TheSplash3DHoldsTheSaveForTheNextGameLevel) {
    game::gSaveInNextLevel = 1;
    enter("splash3d");
    auto* splash = static_cast<game::SplashLevel3D*>(game::BaseLevel::activeLevel);
    tick(60);
    EXPECT_EQ(splash->getSaveCountdown(), -1);
    EXPECT_FALSE(splash->isMenuPresent());
    // Jump and Pause together on port 2: the confirm, and no pause menu.
    press(2, game::BUTTON_JUMP);
    press(2, game::BUTTON_PAUSE);
    press(0, game::BUTTON_PAUSE);
    bent::sControllers[0].acknowledged[game::BUTTON_PAUSE] = 1;
    tick();
    EXPECT_TRUE(splash->isLeaving());
    EXPECT_FALSE(splash->isMenuPresent());
    EXPECT_NE(bent::sControllers[2].acknowledged[game::BUTTON_PAUSE], 0);
    tickUntilLeft("splash3d");
    EXPECT_EQ(active(), "next");
    EXPECT_EQ(game::gSaveInNextLevel, 1);
}

TEST_F(WorldLevelsTest, TheSplash3DTakesDefaultsForNumbersThatAreNot) {
    lua("levels.splash3d.timeOut = 0/0; levels.splash3d.minTime = 1/0");
    enter("splash3d");
    auto* splash = static_cast<game::SplashLevel3D*>(game::BaseLevel::activeLevel);
    EXPECT_EQ(splash->getTimer().timeOut, -1.0f);
    EXPECT_EQ(splash->getTimer().minTime, 0.0f);
    // A skip by Pause selects its port.
    press(3, game::BUTTON_PAUSE);
    tick();
    EXPECT_TRUE(splash->isSkipping());
    EXPECT_EQ(game::getGameControllerIndex(), 3);
    tickUntilLeft("splash3d");
    EXPECT_EQ(active(), "skip");
}

TEST_F(WorldLevelsTest, AMinigameEndsTheInvulnerabilityOfTheChildItGaveIt) {
    enter("loc/levels/rooms");
    GameLevel* l = level();
    game::Critter* eldest = l->getSquad()->getPlayer(2);
    l->activateInventionMinigame("inhaler_game");
    EXPECT_NE(eldest->invulnerable, 0);
    EXPECT_TRUE(l->wantControllerPaused());
    // A script switches children during the delay.
    mud::GameStateVar::set("*triggerPlayerSwitch", 1.0f);
    tick();
    ASSERT_EQ(l->getSquad()->getActiveIndex(), 1);
    int ticks = 0;
    while (l->getPendingMinigame()[0] != '\0' && ticks < 100) {
        tick();
        ++ticks;
    }
    // A second, the marker frame, then the eldest is vulnerable again.
    EXPECT_NEAR(ticks, 31, 2);
    EXPECT_EQ(eldest->invulnerable, 0);
    EXPECT_EQ(l->getSquad()->getPlayer(1)->invulnerable, 0);
    l->activateInventionMinigame("");
    EXPECT_STREQ(l->getPendingMinigame(), "");
}

TEST_F(WorldLevelsTest, PauseOpensThePauseMenuOnlyInPlay) {
    enter("loc/levels/rooms");
    GameLevel* l = level();
    mud::GameStateVar::set("GoLetterBox", 1.0f);
    tick(2);
    pressOnly(game::BUTTON_PAUSE);
    EXPECT_FALSE(l->isMenuPresent()) << "not under the letter box";
    mud::GameStateVar::set("GoLetterBox", 0.0f);
    tick(40);
    ASSERT_EQ(game::letterBoxHeightFactor(), 0.0f);
    pressOnly(game::BUTTON_PAUSE);
    ASSERT_TRUE(l->isMenuPresent());
    EXPECT_STREQ(l->getActiveMenu()->getName(), "pause");
    EXPECT_TRUE(l->wantGamePaused());
    // The menu's own update (on the menu scheduler) takes a press once its
    // card is in; it flies off before it goes.
    for (int i = 0; i < 60 && !l->getActiveMenu()->itemsReady(); ++i) tick();
    tick();
    press(0, game::BUTTON_PAUSE);
    tick(3);
    release(0, game::BUTTON_PAUSE);
    for (int i = 0; i < 60 && l->isMenuPresent(); ++i) tick();
    EXPECT_FALSE(l->isMenuPresent());
}

TEST_F(WorldLevelsTest, TheSaveAfterAMovieWaitsForTheLetterBoxToOpen) {
    game::gSaveInNextLevel = 1;
    enter("loc/levels/rooms");
    GameLevel* l = level();
    mud::GameStateVar::set("GoLetterBox", 1.0f);
    for (int i = 0; i < 100 && l->getSaveCountdown() != 1; ++i) tick();
    ASSERT_EQ(l->getSaveCountdown(), 1);
    tick(20);
    EXPECT_EQ(l->getSaveCountdown(), 1) << "the save waits under the letter box";
    EXPECT_FALSE(l->isMenuPresent());
    mud::GameStateVar::set("GoLetterBox", 0.0f);
    for (int i = 0; i < 60 && l->getSaveCountdown() != 0; ++i) tick();
    EXPECT_EQ(l->getSaveCountdown(), 0);
}

TEST_F(WorldLevelsTest, TheLetterBoxSlidesInAndOutWithGameTime) {
    enter("loc/levels/rooms");
    ASSERT_NE(game::letterBox, nullptr);
    EXPECT_EQ(game::letterBox->getTopBar(), nullptr) << "no bar until first shown";
    mud::GameStateVar::set("GoLetterBox", 1.0f);
    int frames = 0;
    while (game::letterBoxHeightFactor() < 1.0f && frames < 100) {
        tick();
        ++frames;
    }
    // One second at 29.97 ticks a second; the bar one frame behind.
    EXPECT_NEAR(frames, 30, 1);
    tick();
    EXPECT_NEAR(game::letterBox->getTopBar()->m_h, (480.0f - 640.0f / 1.8f) * 0.5f + 1.0f, 0.01f);
    mud::GameStateVar::set("GoLetterBox", 0.0f);
    frames = 0;
    while (game::letterBoxHeightFactor() > 0.0f && frames < 100) {
        tick();
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_FALSE(game::letterBox->getTopBar()->isVisible());
}

// A level that cannot be made ends with a message naming it, instead of a
// black screen for ever.
TEST_F(WorldLevelsTest, ALevelWithoutItsTypeOrWorldIsNamed) {
    const struct {
        const char* entry;
        const char* message;
    } cases[] = {
        {"levels.bad = { levelType = 'NoSuchLevel' }", "bad"},
        {"levels.bad = { levelType = LevelType.GameLevel, levelFile = 'levels/boot/hwcheck' }",
         "Level bad: no level resource under \"bad\" or its levelFile"},
        {"levels.bad = { levelType = LevelType.MenuLevel, levelFile = 'levels/boot/hwcheck' }",
         "Menu level bad: no backdrop level resource"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        lua(c.entry);
        std::optional<std::string> message = catchDie([] {
            game::postLevelSwitch("bad", nullptr);
            tick();
        });
        ASSERT_TRUE(message.has_value());
        EXPECT_NE(message->find(c.message), std::string::npos) << *message;
        game::discardActiveLevel();
    }
}

}  // namespace

#endif
