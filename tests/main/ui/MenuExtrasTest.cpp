// The extras' menus over the sample level (the bonus movies and the world
// map) and the title overlay.

#include <cstring>
#include <limits>

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Sim.h"
#include "main/menu/MenuItem.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/MenuBonus.h"
#include "main/ui/MenuBonusItem.h"
#include "main/ui/MenuLevelTestSupport.h"
#include "main/ui/MenuTitle.h"
#include "main/ui/MenuWorldMap.h"
#include "main/ui/MenuWorldMapItem.h"

namespace {

class MenuExtrasTest : public MenuLevelTest {
protected:
    void SetUp() override {
        MenuLevelTest::SetUp();
        // Presents, puzzle pieces and level completion are game state variables looked up by name,
        // so they are cleared here and each test sets just what it needs.
        for (int i = 1; i <= 9; ++i) set("component_present" + std::to_string(i), 0.0f);
        for (int i = 1; i <= 5; ++i) set("PuzzlePiece" + std::to_string(i), 0.0f);
        set("grusklevel_complete", 0.0f);
        // The page marker is a global that outlives a level, so it is cleared both before and
        // after a test; a value left behind would satisfy or spoil the next test's checks.
        game::g_fromFEndPageID = game::FEND_PAGE_NONE;
    }
    void TearDown() override {
        game::g_fromFEndPageID = game::FEND_PAGE_NONE;
        MenuLevelTest::TearDown();
    }
    static void set(const std::string& name, float v) { mud::GameStateVar::set(name.c_str(), v); }
    template <class M>
    static M* open(M* menu) {
        // The level takes the menu from here on, and the tests do not delete it themselves.
        level()->pushNewMenu(menu);
        // In once its graph has flown it on.
        tick(3);
        // Waits up to 60 more ticks for both the menu and its item, since a menu whose item still
        // flies does not take input as the tests expect. The check below is an EXPECT because
        // ASSERT cannot be used in a function that returns a value.
        for (int i = 0; i < 60 && !(menu->itemsReady() && menu->getItem()->isIdle()); ++i) tick();
        EXPECT_TRUE(menu->itemsReady());
        return menu;
    }
};

TEST_F(MenuExtrasTest, TheBonusGridMovesByRowsAndColumnsWithinItsNineEntries) {
    auto* menu = open(new game::MenuBonus);
    // The nine entries form three rows of three, so up and down change the index by 3 and the
    // result is held to 0..8. From 7, down would be 10 and ends on 8; from 1, up would be -2 and
    // ends on 0.
    struct Case {
        int from;
        game::StickDirection d;
        int to;
    } kCases[] = {
        {7, game::STICK_DOWN, 8},  {8, game::STICK_DOWN, 8}, {1, game::STICK_UP, 0},
        {0, game::STICK_DOWN, 3},  {5, game::STICK_UP, 2},   {0, game::STICK_LEFT, 0},
        {4, game::STICK_RIGHT, 5}, {0, game::STICK_UP, 0},
    };
    for (const Case& c : kCases) {
        // Packs both values into one number: a start of 7 traces as 70 plus the direction's value.
        SCOPED_TRACE(c.from * 10 + c.d);
        // Walk there from 0 by the right stick.
        while (menu->getSelection() > 0) menu->handleStickMove(game::STICK_LEFT, 0);
        // Right steps by one and runs on over the end of a row, so five steps from 0 reach entry 5
        // in the second row.
        for (int i = 0; i < c.from; ++i) menu->handleStickMove(game::STICK_RIGHT, 0);
        ASSERT_EQ(menu->getSelection(), c.from);
        menu->handleStickMove(c.d, 0);
        EXPECT_EQ(menu->getSelection(), c.to);
        // The selection has to agree in three places: the menu, the item's focus and input 6,
        // through which the item's graph learns of it.
        EXPECT_EQ(menu->getItem()->getFocus(), c.to);
        EXPECT_EQ(menu->getItem()->getInput(6), float(c.to));
    }
}

TEST_F(MenuExtrasTest, ABonusMoviePlaysOnlyOnceItsPresentIsFoundAndItIsOnTheDisc) {
    set("component_present1", 0.5f);
    set("component_present2", 1.0f);
    // Puts the second movie into the level table, which is what makes it count as being on the
    // disc.
    lua("levels['loc/movies/english/bonus002'] = { levelType = LevelType.MovieLevel,"
        " movie = 'loc/movies/english/credits', nextLevel = 'levels/boot/menu' }");
    auto* menu = open(new game::MenuBonus);
    frames(10);
    EXPECT_TRUE(shown("bonus_menu"));
    EXPECT_FALSE(menu->getItem()->isUnlocked()) << "a present of 0.5 is not found";
    // Accept on a locked entry must not post a level switch.
    menu->handleButtonPress(game::BUTTONPRESS_ACCEPT, 0);
    EXPECT_EQ(game::pendingLevelSwitchCount(), 0);
    // The third movie's present is found, but the disc has no movie for it.
    set("component_present3", 1.0f);
    // Entry n belongs to the variable numbered n + 1, so two steps right select the third movie
    // and one step back selects the second, the one with both a present and a level.
    menu->handleStickMove(game::STICK_RIGHT, 0);
    menu->handleStickMove(game::STICK_RIGHT, 0);
    EXPECT_FALSE(menu->getItem()->isUnlocked());
    menu->handleStickMove(game::STICK_LEFT, 0);
    ASSERT_TRUE(menu->getItem()->isUnlocked());
    EXPECT_STREQ(menu->getItem()->getTitle(), "The dining room");
    // The menu stays open after posting, because the level switch itself takes it away.
    EXPECT_EQ(menu->handleButtonPress(game::BUTTONPRESS_ACCEPT, 0), game::MENU_KEEP_OPEN);
    ASSERT_EQ(game::pendingLevelSwitchCount(), 1);
    EXPECT_EQ(game::g_fromFEndPageID, game::FEND_PAGE_BONUS);
    // Nothing more is taken: the switch and its marker stand.
    EXPECT_EQ(menu->handleButtonPress(game::BUTTONPRESS_CANCEL, 0), game::MENU_KEEP_OPEN);
    menu->handleStickMove(game::STICK_RIGHT, 0);
    EXPECT_EQ(menu->getSelection(), 1);
    EXPECT_EQ(game::g_fromFEndPageID, game::FEND_PAGE_BONUS);
    // A positive result means the level was left within the ten ticks allowed.
    EXPECT_GT(tickUntilLeft("loc/levels/rooms", 10), 0);
    EXPECT_EQ(active(), "loc/movies/english/bonus002");
    // Takes the table entry out again so that later tests don't find this movie.
    lua("levels['loc/movies/english/bonus002'] = nil");
}

TEST_F(MenuExtrasTest, CancelClosesTheBonusMenuOnlyOnceItIsIn) {
    // Set beforehand so that the last check proves cancel cleared the marker, and not that it was
    // empty from the start.
    game::g_fromFEndPageID = game::FEND_PAGE_BONUS;
    // Pushed without open(), which would wait until the item has flown in and so miss the moment
    // tested here.
    auto* menu = new game::MenuBonus;
    level()->pushNewMenu(menu);
    tick(3);
    ASSERT_FALSE(menu->getItem()->isIdle()) << "flying in";
    EXPECT_EQ(menu->handleButtonPress(game::BUTTONPRESS_CANCEL, 0), game::MENU_KEEP_OPEN);
    for (int i = 0; i < 60 && !menu->getItem()->isIdle(); ++i) tick();
    EXPECT_EQ(menu->handleButtonPress(game::BUTTONPRESS_CANCEL, 0), game::MENU_CLOSE);
    EXPECT_EQ(game::g_fromFEndPageID, game::FEND_PAGE_NONE);
}

TEST_F(MenuExtrasTest, TheWorldMapCountsWhatWasFoundAndOpensOnlyCompletedLevels) {
    set("grusklevel_complete", 2.0f);
    set("component_present1", 1.0f);
    set("component_present3", 1.0f);
    set("PuzzlePiece1", 12.7f);
    set("PuzzlePiece2", std::numeric_limits<float>::quiet_NaN());
    set("PuzzlePiece3", 3.0e9f);
    auto* menu = open(new game::MenuWorldMap);
    frames(10);
    EXPECT_TRUE(shown("world_map_menu"));
    EXPECT_FALSE(menu->getItem()->isUnlocked()) << "a completion of 2 is not 1";
    // Presents 1 and 3 are set, which makes two for location 0.
    EXPECT_EQ(game::MenuWorldMapItem::presentsFound(0), 2);
    // The count drops the fraction, so 12.7 gives 12. A value that is not a number counts as 0,
    // and 3.0e9, which is beyond a 32-bit int, is held to kMaxPieces.
    EXPECT_EQ(game::MenuWorldMapItem::piecesFound(0), 12);
    EXPECT_EQ(game::MenuWorldMapItem::piecesFound(1), 0) << "not a number";
    EXPECT_EQ(game::MenuWorldMapItem::piecesFound(2), game::MenuWorldMapItem::kMaxPieces);
    // Completed, but the disc has no such level: still locked.
    set("grusklevel_complete", 1.0f);
    // Moves off the first location and back, so that it is selected anew after its completion
    // changed to 1.
    menu->handleStickMove(game::STICK_DOWN, 0);
    menu->handleStickMove(game::STICK_UP, 0);
    EXPECT_FALSE(menu->getItem()->isUnlocked());
    menu->handleButtonPress(game::BUTTONPRESS_ACCEPT, 0);
    EXPECT_EQ(game::pendingLevelSwitchCount(), 0);
    EXPECT_EQ(menu->getItem()->getTexture(), 0);
    // Seven steps are more than the map has, so the selection stops at 4, the last of its five
    // locations, and the texture follows it.
    for (int i = 0; i < 7; ++i) menu->handleStickMove(game::STICK_RIGHT, 0);
    EXPECT_EQ(menu->getSelection(), 4);
    EXPECT_EQ(menu->getItem()->getTexture(), 4);
}

TEST_F(MenuExtrasTest, AnOpenWorldMapLocationStartsItsLevelAtItsLocator) {
    // The entry borrows the sample level's file. Its default locator differs from the one expected
    // below, which shows that the map's own locator is used.
    lua("levels['levels/act1/dining_room'] = { levelType = LevelType.GameLevel,"
        " levelFile = 'rooms', defaultPlayerLocator = 'startspot' }");
    set("grusklevel_complete", 1.0f);
    auto* menu = open(new game::MenuWorldMap);
    ASSERT_TRUE(menu->getItem()->isUnlocked());
    menu->handleButtonPress(game::BUTTONPRESS_ACCEPT, 0);
    ASSERT_EQ(game::pendingLevelSwitchCount(), 1);
    EXPECT_STREQ(game::pendingLevelSwitch(0)->levelName, "levels/act1/dining_room");
    EXPECT_STREQ(game::pendingLevelSwitch(0)->locator, "plBackToGrusks");
    EXPECT_EQ(game::g_fromFEndPageID, game::FEND_PAGE_WORLD_MAP);
    EXPECT_EQ(menu->handleButtonPress(game::BUTTONPRESS_CANCEL, 0), game::MENU_KEEP_OPEN);
    // Lets the pending switch be handled while its entry is still in the level table.
    tick();
    lua("levels['levels/act1/dining_room'] = nil");
}

TEST_F(MenuExtrasTest, TheTitleOverlayClosesOnTheMenuButtonOnly) {
    auto* menu = open(new game::MenuTitle);
    // The buttons that must do nothing are tried first, since the menu button closes the overlay
    // and locks its item.
    for (game::ButtonPress b : {game::BUTTONPRESS_ACCEPT, game::BUTTONPRESS_CANCEL,
                                game::BUTTONPRESS_PAUSE, game::BUTTONPRESS_SWITCH_PLAYERS})
        EXPECT_EQ(menu->handleButtonPress(b, 0), game::MENU_KEEP_OPEN) << b;
    EXPECT_EQ(menu->handleButtonPress(game::BUTTONPRESS_MENU, 0), game::MENU_CLOSE);
    EXPECT_TRUE(menu->getItem()->isLocked());
}

}  // namespace
