// The invention minigame and the puzzle-piece gallery over the sample
// level: the table, turning and placing, the whole run, the gallery's
// pages, and nesting one over the other.

#include <functional>
#include <string>

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/menu/MenuItem.h"
#include "main/minigames/InventionMiniGame.h"
#include "main/minigames/MenuPuzzle2.h"
#include "main/minigames/MenuPuzzleItem.h"
#include "main/ui/MenuPause.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

using game::MenuInventionMiniGame;
using game::MenuPuzzle2;

class InventionMenusTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        start("loc/levels/rooms");
        ASSERT_NE(level(), nullptr);
        tick(20);
        // The gallery opens its pages by these counts, and they are global, so values written by
        // one test are cleared before the next.
        for (int& c : game::globals.savedValues) c = 0;
    }
    // Pads and game states outlive a level, so they are reset by hand. The cache depth is read
    // after the base class has taken the level down, since that is when menus still open give back
    // what they hold.
    void TearDown() override {
        for (int p = 0; p < bent::kControllerPorts; ++p)
            bent::sControllers[p].initControllerState();
        mud::GameStateVar::set("ignoreController", 0.0f);
        LevelTest::TearDown();
        // The level took its menus with it: nothing stays frozen or lent.
        EXPECT_EQ(cacheDepth(), 0);
    }
    // A depth and not a flag: menus on top of each other each add one, and the cache is back in
    // use at 0.
    static int cacheDepth() { return tandrel::getResourceManager()->caches[2].suspendDepth; }
    // Needs an active level, so it cannot be asked after the level has been discarded.
    static int freezes() { return level()->freezeCount(); }
    // Tests the condition before each tick and once more after the last, so it returns at once
    // when the condition already holds and reports false when n ticks were not enough.
    static bool tickUntil(const std::function<bool()>& done, int n = 200) {
        for (int i = 0; i < n; ++i) {
            if (done()) return true;
            tick();
        }
        return done();
    }
    // One tick down and one tick up, so two taps in a row are two separate presses.
    static void tap(int button) {
        press(0, button);
        tick();
        release(0, button);
        tick();
    }
    // One tick pushed and one centred: a single stick event, too short for the hold to repeat.
    static void push(float x, float y) {
        bent::sControllers[0].mainStick = bent::Vec2f(x, y);
        tick();
        bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
        tick();
    }
    static float state(const char* name) { return mud::GameStateVar(name).get(); }

    // The glider's minigame pushed on the level and brought to its pieces.
    MenuInventionMiniGame* openGlider() {
        // The factory returns null for a record it refuses. The check is an EXPECT with an early
        // return because ASSERT macros work only in functions that return void.
        auto* menu = static_cast<MenuInventionMiniGame*>(game::createInventionMiniGame("glider"));
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr) return nullptr;
        // From here the level owns the menu, and no test deletes it by hand.
        level()->pushNewMenu(menu);
        EXPECT_TRUE(tickUntil([&] {
            return menu->getGameState() == MenuInventionMiniGame::STATE_PLACING &&
                   menu->itemsReady();
        }));
        tick();  // the first input frame only starts the clock
        return menu;
    }
    // False when the turn has not ended within the default 200 ticks.
    static bool turned(MenuInventionMiniGame* m) {
        return tickUntil([&] { return !m->isRotating(); });
    }
};

TEST_F(InventionMenusTest, TheTableGivesAMinigameOnlyForARecordWithPieces) {
    // One record for each way a count can be read: 7 is cut to the most a minigame holds, 3; 2.9
    // loses its fraction and becomes 2; zero, text and a missing record give no minigame. The last
    // name already ends in the suffix and gets it a second time.
    lua("inventionminigame.none = nil;"
        "inventionminigame.zero = { piece_count = 0 };"
        "inventionminigame.many = { piece_count = 7 };"
        "inventionminigame.part = { piece_count = 2.9 };"
        "inventionminigame.word = { piece_count = 'three' };"
        "inventionminigame.boots_equipped = { piece_count = 1 };");
    // 71 characters and the nine of "_equipped" make 80, which is one name too long to be
    // accepted.
    const std::string longName(71, 'x');
    lua("inventionminigame." + longName + " = { piece_count = 1 }");
    const struct {
        std::string name;
        int pieces;  // 0: no minigame
        const char* equipped;
    } kCases[] = {
        {"glider", 3, "glider_equipped"},
        {"none", 0, nullptr},
        {"zero", 0, nullptr},
        {"many", 3, "many_equipped"},
        {"part", 2, "part_equipped"},
        {"word", 0, nullptr},
        {"boots_equipped", 1, "boots_equipped_equipped"},
        {longName, 0, nullptr},  // no room for its "_equipped" game state
        {"", 0, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The long name still reads a count of 1, so it is the factory that refuses it and not the
        // table lookup.
        EXPECT_EQ(MenuInventionMiniGame::readPieceCount(c.name.c_str()),
                  c.name == longName ? 1 : c.pieces);
        game::MenuTask* made = game::createInventionMiniGame(c.name.c_str());
        EXPECT_EQ(made != nullptr, c.pieces != 0);
        if (made == nullptr) continue;
        auto* menu = static_cast<MenuInventionMiniGame*>(made);
        EXPECT_STREQ(menu->getName(), "inventionminigame");
        EXPECT_STREQ(menu->getEquippedName(), c.equipped);
        EXPECT_EQ(std::string(menu->getResourceFileName()),
                  "menus/inventionminigame/" + c.name + ".res");
        // Cleared first, so that the 1 read after the deletion can only come from the destructor.
        mud::GameStateVar::set(c.name.c_str(), 0.0f);
        delete made;  // never loaded: nothing to unload
        EXPECT_EQ(state(c.name.c_str()), 1.0f) << "set by the destructor";
        // A menu that was never pushed has frozen and suspended nothing, and its destructor must
        // not take either count below 0.
        EXPECT_EQ(freezes(), 0);
        EXPECT_EQ(cacheDepth(), 0);
    }
}

// While level, the angles 0, 90, 180 and 270 show faces 1, 4, 3 and 2. Tilted up by 90 the face is
// 6 and tilted down it is 5. The tilt stops at 90 either way, while the sideways angle wraps.
TEST_F(InventionMenusTest, TheStickTurnsTheObjectByQuarters) {
    const float R = 0.9f;
    const struct {
        const char* what;
        std::vector<std::pair<float, float>> moves;  // stick x, y
        float ud, lr;
        int face;
    } kCases[] = {
        {"right once", {{R, 0}}, 0, 90, 4},
        {"right four times wraps 360 to 0", {{R, 0}, {R, 0}, {R, 0}, {R, 0}}, 0, 0, 1},
        {"left wraps -90 to 270", {{-R, 0}}, 0, 270, 2},
        {"right twice", {{R, 0}, {R, 0}}, 0, 180, 3},
        {"up shows the top", {{0, R}}, 90, 0, 6},
        {"down shows the bottom", {{0, -R}}, -90, 0, 5},
        {"left is ignored while facing up", {{0, R}, {-R, 0}}, 90, 0, 6},
        {"down from the top levels it", {{0, R}, {0, -R}}, 0, 0, 1},
        {"up twice stays on top", {{0, R}, {0, R}}, 90, 0, 6},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        MenuInventionMiniGame* m = openGlider();
        ASSERT_NE(m, nullptr);
        for (const auto& mv : c.moves) {
            push(mv.first, mv.second);
            // Each quarter turn ends before the next push, so the angles read below are settled
            // ones: the fourth turn to the right reads 0 and not 360.
            ASSERT_TRUE(turned(m));
        }
        EXPECT_EQ(state("imgRotateUD"), c.ud);
        EXPECT_EQ(state("imgRotateLR"), c.lr);
        EXPECT_EQ(m->visibleFaceIndex(), c.face);
        // Taken down mid-game (a level switch would): it undoes its load.
        game::discardActiveLevel();
        EXPECT_EQ(cacheDepth(), 0);
        EXPECT_EQ(tandrel::findResourceFile("menus/inventionminigame/glider.res"), nullptr);
        // The discard took the level away, and the next case needs one to push its menu on.
        start("loc/levels/rooms");
        tick(20);
    }
}

TEST_F(InventionMenusTest, TheGliderIsAssembledOnItsFacesAndEquipped) {
    mud::GameStateVar::set("glider_equipped", 0.0f);
    MenuInventionMiniGame* m = openGlider();
    ASSERT_NE(m, nullptr);
    // Opening costs one freeze, one cache suspension and one loaded file. All three are checked
    // again at the end, where they must be given back.
    EXPECT_EQ(freezes(), 1);
    EXPECT_EQ(cacheDepth(), 1);
    EXPECT_NE(tandrel::findResourceFile("menus/inventionminigame/glider.res"), nullptr);
    EXPECT_EQ(m->getPieceCount(), 3);
    EXPECT_EQ(state("imgTotalItems"), 3.0f);
    EXPECT_FALSE(m->getCenterEffect().empty()) << "the body's effect runs";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(m->getPieceEffect(i).empty()) << i;
    // The faces the three pieces belong on, in order: front, right and top. The rest of the test
    // turns to each of them in turn.
    EXPECT_EQ(m->getFace(0), 1);
    EXPECT_EQ(m->getFace(1), 4);
    EXPECT_EQ(m->getFace(2), 6);

    // The body glows: the first piece belongs on the front, in view.
    frames(2);
    EXPECT_TRUE(shown("invention_minigame"));
    mud::EffectIOArray io;
    m->getEffectIOArrayInput(&io);
    EXPECT_EQ(io[1], 1.0f);
    tap(game::BUTTON_ACCEPT);
    ASSERT_TRUE(turned(m));
    EXPECT_EQ(m->getCurrentPiece(), 1);
    EXPECT_EQ(state("imgCurrentItem"), 1.0f);
    // Accept on the wrong face does nothing; so does Accept while turning.
    tap(game::BUTTON_ACCEPT);
    EXPECT_EQ(m->getCurrentPiece(), 1);
    // Written out instead of using push(), whose second tick would let the turn go on; the Accept
    // has to arrive while the object is still moving.
    bent::sControllers[0].mainStick = bent::Vec2f(0.9f, 0.0f);
    tick();
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
    ASSERT_TRUE(m->isRotating());
    tap(game::BUTTON_ACCEPT);
    EXPECT_EQ(m->getCurrentPiece(), 1) << "ignored while turning";
    ASSERT_TRUE(turned(m));
    EXPECT_EQ(m->visibleFaceIndex(), 4);
    tap(game::BUTTON_ACCEPT);
    EXPECT_EQ(m->getCurrentPiece(), 2);
    EXPECT_EQ(m->getTargetLR(), 0.0f) << "back from 90 the short way";
    ASSERT_TRUE(turned(m));
    // From 270, placing turns forward through 360 to 0.
    push(-0.9f, 0.0f);
    ASSERT_TRUE(turned(m));
    // Left comes before up because sideways pushes are ignored once the top shows. The sideways
    // angle stays at 270 under the tilt.
    push(0.0f, 0.9f);
    ASSERT_TRUE(turned(m));
    EXPECT_EQ(state("imgRotateLR"), 270.0f);
    EXPECT_EQ(m->visibleFaceIndex(), 6);
    tap(game::BUTTON_ACCEPT);
    EXPECT_EQ(m->getGameState(), MenuInventionMiniGame::STATE_PLACED);
    // From 270 the way forward to 360 is 90 degrees and the way back to 0 is 270, so the target is
    // 360. It is wrapped to 0 once the turn ends.
    EXPECT_EQ(m->getTargetLR(), 360.0f);
    ASSERT_TRUE(turned(m));
    EXPECT_EQ(state("imgRotateLR"), 0.0f);
    EXPECT_EQ(state("imgRotateUD"), 0.0f);
    // It waits for one more Accept.
    tick(10);
    EXPECT_EQ(m->getGameState(), MenuInventionMiniGame::STATE_PLACED);
    EXPECT_EQ(state("imgFinished"), 0.0f);
    tap(game::BUTTON_ACCEPT);
    EXPECT_EQ(state("imgFinished"), 1.0f);
    // The states and resources below are settled only when the closing sequence is over, so they
    // are read after this wait.
    ASSERT_TRUE(tickUntil([&] { return m->getGameState() == MenuInventionMiniGame::STATE_DONE; }));
    EXPECT_EQ(state("glider_equipped"), 1.0f);
    EXPECT_EQ(freezes(), 0);
    EXPECT_EQ(cacheDepth(), 0);
    EXPECT_EQ(tandrel::findResourceFile("menus/inventionminigame/glider.res"), nullptr);
    EXPECT_TRUE(m->getCenterEffect().empty());
    // The save menu opens over it as it ends.
    game::MenuTask* next = level()->getActiveMenu();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, m);
    // The two states change at different times: "glider_equipped" when the game is done, "glider"
    // when the menu is destroyed.
    EXPECT_EQ(state("glider"), 0.0f);
    game::discardActiveLevel();
    EXPECT_EQ(state("glider"), 1.0f) << "set as the menu goes";
}

TEST_F(InventionMenusTest, AFaceOutsideOneToSixTakesThePieceAnywhere) {
    // The table counts from 1 and the menu from 0, so face1 belongs to piece 0 and face2 to piece
    // 1. One gets a number past 6 and the other none. The record is changed in place, so the last
    // line writes 1 and 4 back.
    lua("inventionminigame.glider.face1 = 9; inventionminigame.glider.face2 = nil");
    MenuInventionMiniGame* m = openGlider();
    ASSERT_NE(m, nullptr);
    // Face 4 is in view, where piece 0 would normally be refused. Placing it turns the object back
    // to the front, so the later push down shows face 5 for piece 1.
    push(0.9f, 0.0f);
    ASSERT_TRUE(turned(m));
    tap(game::BUTTON_ACCEPT);
    ASSERT_TRUE(turned(m));
    push(0.0f, -0.9f);
    ASSERT_TRUE(turned(m));
    tap(game::BUTTON_ACCEPT);
    EXPECT_EQ(m->getCurrentPiece(), 2) << "a piece without its face fits any face";
    lua("inventionminigame.glider.face1 = 1; inventionminigame.glider.face2 = 4");
}

// The gallery over the pause menu over the minigame: each undoes only its
// own freeze and suspension.
TEST_F(InventionMenusTest, AGalleryOverTheMinigameLeavesTheMinigameAsItWas) {
    MenuInventionMiniGame* m = openGlider();
    ASSERT_NE(m, nullptr);
    // Kept to compare at the end: the same pointer means that the body's effect ran on and was not
    // started again.
    mud::EffectGraph* body = m->getCenterEffect().getNodeGraph();
    ASSERT_NE(body, nullptr);
    // Pause, then the pause menu's files row.
    tap(game::BUTTON_PAUSE);
    auto* pause = static_cast<game::MenuPause*>(level()->getActiveMenu());
    ASSERT_STREQ(pause->getName(), "pause");
    // Used twice, since the pause page must be ready both before the gallery covers it and after
    // the gallery has gone.
    auto onPausePage = [&] {
        return tickUntil([&] {
            return pause->getPageState() == game::MenuPause::STATE_PAUSE && pause->itemsReady();
        });
    };
    ASSERT_TRUE(onPausePage());
    // Over a pausable menu the pause page offers resume only; the gallery
    // is pushed the way its files row pushes it, on the private scheduler.
    auto* gallery = static_cast<MenuPuzzle2*>(game::createPuzzleMenu());
    level()->pushNewMenu(gallery);
    ASSERT_TRUE(tickUntil([&] { return gallery->getPuzzleState() == 4; }));
    // Three menus are up but the counts are 2: one from the minigame and one from the gallery,
    // with nothing added by the pause menu between them.
    EXPECT_EQ(freezes(), 2);
    EXPECT_EQ(cacheDepth(), 2);
    EXPECT_NE(tandrel::findResourceFile("menus/menu_puzzle.res"), nullptr);
    EXPECT_NE(tandrel::findResourceFile("menus/inventionminigame/glider.res"), nullptr);
    // Gives the gallery its first input frame, in which a press would be taken without an event.
    tick();
    tap(game::BUTTON_CANCEL);
    ASSERT_TRUE(tickUntil([&] { return level()->getActiveMenu() == pause; }));
    ASSERT_TRUE(onPausePage());
    tick();
    tap(game::BUTTON_PAUSE);
    ASSERT_TRUE(tickUntil([&] { return level()->getActiveMenu() == m; }));
    // Back to the minigame's own freeze and suspension. Had the gallery reset the counts instead
    // of lowering them, these would read 0 and the level would run under the open menu.
    EXPECT_EQ(freezes(), 1);
    EXPECT_EQ(cacheDepth(), 1);
    EXPECT_EQ(tandrel::findResourceFile("menus/menu_puzzle.res"), nullptr);
    EXPECT_NE(tandrel::findResourceFile("menus/inventionminigame/glider.res"), nullptr);
    EXPECT_EQ(m->getCenterEffect().getNodeGraph(), body) << "the body's graph lives on";
    EXPECT_TRUE(m->getItem()->hasRunningEffect());
    EXPECT_TRUE(level()->isFrozen());
}

TEST_F(InventionMenusTest, TheGalleryPagesThroughTheUnlockedPictures) {
    const int counts[5] = {74, 25, 0, 0, 30};
    for (int k = 0; k < 5; ++k) game::globals.savedValues[k] = counts[k];
    // page: unlocked?
    const bool kOpen[11] = {false, true,  true,  false, true, false,
                            false, false, false, true,  false};
    // The gallery's pages are 1 to 9; 0 and 10 test both sides of that range and read as locked.
    for (int page = 0; page <= 10; ++page)
        EXPECT_EQ(game::MenuPuzzleItem::pageUnlocked(page, counts), kOpen[page]) << page;

    auto* gallery = static_cast<MenuPuzzle2*>(game::createPuzzleMenu());
    level()->pushNewMenu(gallery);
    ASSERT_TRUE(tickUntil([&] { return gallery->getPuzzleState() == 4 && gallery->itemsReady(); }));
    tick();
    game::MenuPuzzleItem* item = gallery->getItem();
    // Input 6 carries the page shown and input 7 the page whose picture is open, or 0 when it is
    // locked: page 2 gives 2 and 2, page 3 gives 3 and 0.
    auto expectPage = [&](int page) {
        EXPECT_EQ(gallery->getPage(), page);
        EXPECT_EQ(item->getInput(6), float(page));
        EXPECT_EQ(item->getInput(7), kOpen[page] ? float(page) : 0.0f);
    };
    expectPage(1);
    push(0.0f, 0.9f);  // up on page 1 stays
    expectPage(1);
    push(0.9f, 0.0f);
    expectPage(2);
    // The counts are drawn at the card's locators, beside an open page.
    frames(2);
    EXPECT_TRUE(shown("puzzle_menu"));
    push(0.0f, -0.9f);
    expectPage(3);
    // Six pushes take page 3 to page 9, and the other two show that the last page does not wrap
    // round to the first.
    for (int i = 0; i < 8; ++i) push(0.9f, 0.0f);
    expectPage(9);
    push(-0.9f, 0.0f);
    expectPage(8);

    // Cancel waits while a script holds the controller, then works.
    mud::GameStateVar::set("ignoreController", 1.0f);
    tap(game::BUTTON_CANCEL);
    EXPECT_EQ(gallery->getPuzzleState(), 4);
    mud::GameStateVar::set("ignoreController", 0.0f);
    tap(game::BUTTON_CANCEL);
    // At least 5, not exactly 5, because a tap runs two ticks and the fade may have moved on.
    EXPECT_GE(gallery->getPuzzleState(), 5);
    // Cancel during the fades does nothing more.
    tap(game::BUTTON_CANCEL);
    ASSERT_TRUE(tickUntil([&] { return !level()->isMenuPresent(); }));
    EXPECT_EQ(freezes(), 0);
    EXPECT_EQ(cacheDepth(), 0);
}

TEST_F(InventionMenusTest, AGalleryTakenDownMidWayUnloadsItsFile) {
    auto* gallery = static_cast<MenuPuzzle2*>(game::createPuzzleMenu());
    level()->pushNewMenu(gallery);
    // State 2 is enough: the file is loaded by then, while the gallery has not yet reached state
    // 4, where it takes input.
    ASSERT_TRUE(tickUntil([&] { return gallery->getPuzzleState() >= 2; }));
    EXPECT_EQ(freezes(), 1);
    EXPECT_NE(tandrel::findResourceFile("menus/menu_puzzle.res"), nullptr);
    game::discardActiveLevel();
    // The freeze count is not asked here, because it is read through the active level and that is
    // gone.
    EXPECT_EQ(cacheDepth(), 0);
    EXPECT_EQ(tandrel::findResourceFile("menus/menu_puzzle.res"), nullptr);
}

}  // namespace

#endif
