// The pause menu over the sample level: START opens it over a frozen level,
// the stick and buttons move through its pages, and it closes or quits.

#include <cstring>
#include <string>

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/sound/AudioBus.h"
#include "elem/mud/world/Sim.h"
#include "main/services/TitleOptions.h"
#include "main/shell/StateReport.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/MenuCommon.h"
#include "main/ui/MenuLevelTestSupport.h"
#include "main/ui/MenuOptionBarItem.h"
#include "main/ui/MenuPause.h"
#include "main/ui/MenuPauseItem.h"
#include "main/ui/TextManager.h"

namespace {

// The size counts the closing zero, so a size of 4 leaves three bytes: "abcdefgh" becomes "abc".
// In "ab\xc3\xa9z" those three bytes would end on the first half of a character, so it is dropped
// and "ab" remains; a size of 5 keeps it whole. Null text gives an empty string.
TEST(MenuTextTest, ACutNeverSplitsACharacter) {
    struct Case {
        const char* what;
        const char* text;
        size_t size;
        const char* expected;
    } kCases[] = {
        {"fits", "Paused", 32, "Paused"},
        {"ascii cut", "abcdefgh", 4, "abc"},
        {"two-byte character at the cut", "ab\xc3\xa9z", 4, "ab"},
        {"two-byte character whole", "ab\xc3\xa9z", 5, "ab\xc3\xa9"},
        {"three-byte character at the cut", "a\xe2\x82\xac", 3, "a"},
        {"null", nullptr, 8, ""},
        {"one byte of room", "abc", 1, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        char out[32];
        // Filled with a letter so that a missing closing zero would show up as extra characters in
        // the comparison.
        std::memset(out, 'x', sizeof out);
        game::copyMenuText(out, c.size, c.text);
        EXPECT_STREQ(out, c.expected);
    }
}

class MenuPauseTest : public MenuLevelTest {
protected:
    void SetUp() override {
        MenuLevelTest::SetUp();
        // The options are a global that the pause menu changes while it is open, so a copy is kept
        // for TearDown to restore.
        options = game::g_TitleOptions;
    }
    void TearDown() override {
        // Restored through the setters, one option at a time; the rumble option is stored as a
        // number and becomes a bool by the test against 0.
        game::g_TitleOptions.setMusicVolume(options.musicVolume);
        game::g_TitleOptions.setSoundEffectsVolume(options.soundEffectsVolume);
        game::g_TitleOptions.setRumbleEnable(options.rumbleEnabled != 0);
        MenuLevelTest::TearDown();
    }
    // Null when no menu is open or another one is on top, so callers that wait must check it.
    static game::MenuPause* pause() { return topMenu<game::MenuPause>("pause"); }
    // START in play, then ticks until the pause page takes input.
    static void openPause() {
        tap(game::BUTTON_PAUSE);
        ASSERT_NE(pause(), nullptr);
        // The page state can change before the page's items have flown in, so both are required
        // before a press is sent.
        ASSERT_TRUE(tickUntil([] {
            return pause()->getPageState() == game::MenuPause::STATE_PAUSE && pause()->itemsReady();
        }));
        // The first frame in which a menu takes input swallows it, so one tick is spent here and
        // the caller's next press counts.
        tick();
    }
    static bool onPage(int state) {
        // The menu is fetched anew on each try, so one that closes during the wait makes this
        // return false instead of reading a menu that has gone.
        return tickUntil([&] {
            return pause() != nullptr && pause()->getPageState() == state && pause()->itemsReady();
        });
    }
    game::TitleOptions options;
};

TEST_F(MenuPauseTest, StartShowsThePauseMenuOverAFrozenLevelAndResumeReturnsToIt) {
    // The hash is taken in play and has to be the same under the menu and after resume, which
    // shows that the level did not advance.
    const unsigned hash = game::stateHash();
    game::TextManager* main = game::TextManager::get();
    openPause();
    game::MenuPause* menu = pause();
    ASSERT_NE(menu->getItem(), nullptr);
    EXPECT_TRUE(menu->getItem()->getEffect().getNodeGraph() != nullptr);
    // Opening the menu replaces the current text manager; the first one must be back after
    // closing.
    EXPECT_NE(game::TextManager::get(), main) << "help text goes to the menu's own manager";
    EXPECT_EQ(game::g_TitleOptions.musicVolume, -100.0f) << "the music is silent";
    frames(20);
    EXPECT_EQ(game::stateHash(), hash) << "the level stands still";
    EXPECT_TRUE(shown("pause_menu_page"));
    // Resume (the first row) flies the card off and closes the menu.
    tap(game::BUTTON_ACCEPT);
    ASSERT_TRUE(tickUntil([] { return !level()->isMenuPresent(); }, 60));
    EXPECT_EQ(game::TextManager::get(), main);
    EXPECT_EQ(game::stateHash(), hash);
    EXPECT_EQ(game::g_TitleOptions.musicVolume, options.musicVolume) << "the music is back";
}

TEST_F(MenuPauseTest, TheStickKeepsToTheRowsOfThePageShown) {
    openPause();
    stick(0, 1);
    EXPECT_EQ(pause()->getSelection(), 0) << "up from resume stays";
    // Six moves are more than the five rows, 0 to 4, so the selection has to stop on quit and not
    // wrap round.
    for (int i = 0; i < 6; ++i) stick(0, -1);
    EXPECT_EQ(pause()->getSelection(), 4) << "down past quit stays";
    EXPECT_EQ(pause()->getItem()->getHighlightedRow(), 4);
    // Options: the page flies in; a stick move meanwhile keeps to its rows.
    stick(0, 1);
    // Pressed on row 3. The selection jumps to 5, the first options row, at once, before the page
    // has arrived.
    tap(game::BUTTON_ACCEPT);
    ASSERT_EQ(pause()->getSelection(), 5);
    stick(0, 1);
    EXPECT_EQ(pause()->getSelection(), 5);
    ASSERT_TRUE(onPage(game::MenuPause::STATE_OPTIONS));
    // The options rows are 5 to 7, so four moves down from 5 end on 7.
    for (int i = 0; i < 4; ++i) stick(0, -1);
    EXPECT_EQ(pause()->getSelection(), 7);
}

TEST_F(MenuPauseTest, TheOptionsPageSetsTheVolumesAndCancelPutsThemBack) {
    // Both volumes are set before the menu opens, because the item derives its settings from them
    // then.
    game::g_TitleOptions.setSoundEffectsVolume(-5.0f);
    game::g_TitleOptions.setMusicVolume(-7.0f);  // nearest the medium level
    openPause();
    game::MenuPauseItem* item = pause()->getItem();
    EXPECT_EQ(item->getMusicSetting(), 2);
    EXPECT_EQ(item->getSoundSetting(), 2);
    // Options is row 3 of the pause page.
    for (int i = 0; i < 3; ++i) stick(0, -1);
    tap(game::BUTTON_ACCEPT);
    ASSERT_TRUE(onPage(game::MenuPause::STATE_OPTIONS));
    frames(10);
    ASSERT_NE(item->getBar(0), nullptr) << "the bars come with the page";
    // A bar shows its setting as a share of 100 cut to a whole number: 66 for setting 2 of 3 and
    // 33 for setting 1.
    EXPECT_EQ(item->getBar(0)->getIgs(), 66);
    EXPECT_TRUE(shown("pause_menu_options"));
    // The music row previews its level; left lowers it.
    EXPECT_EQ(game::g_TitleOptions.musicVolume, item->getLevel(2));
    stick(-1, 0);
    EXPECT_EQ(item->getMusicSetting(), 1);
    EXPECT_EQ(item->getBar(0)->getIgs(), 33);
    EXPECT_EQ(game::g_TitleOptions.musicVolume, item->getLevel(1));
    // The option and the mixer's channel are checked separately, since a preview that changed only
    // the stored number would not be heard.
    EXPECT_EQ(mud::getMixingChannelVolume(twig::MIXING_CHANNEL_MUSIC), item->getLevel(1));
    // The sound row sets the effects volume at once.
    stick(0, -1);
    // Music is heard only while its own row is selected; leaving the row puts it back to the pause
    // menu's silence.
    EXPECT_EQ(game::g_TitleOptions.musicVolume, -100.0f) << "silent off the music row";
    stick(1, 0);
    EXPECT_EQ(game::g_TitleOptions.soundEffectsVolume, item->getLevel(3));
    EXPECT_EQ(mud::getMixingChannelVolume(twig::MIXING_CHANNEL_EFFECTS), item->getLevel(3));
    stick(1, 0);
    EXPECT_EQ(item->getSoundSetting(), 3) << "no setting past high";
    // Cancel restores the sound volume and leaves the page without bars.
    tap(game::BUTTON_CANCEL);
    // Cancel undoes the step to setting 3 and returns to the level of setting 2, the one in force
    // when the page was opened.
    EXPECT_EQ(game::g_TitleOptions.soundEffectsVolume, item->getLevel(2));
    EXPECT_EQ(item->getMusicSetting(), 2);
    EXPECT_EQ(pause()->getSelection(), 3);
    // The bars belong to the options page, so their slots must be null as soon as it is left, even
    // while the next page is still on its way.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(item->getBar(i), nullptr) << i;
    ASSERT_TRUE(onPage(game::MenuPause::STATE_PAUSE));
    // Pause closes the menu; the music returns to its setting.
    tap(game::BUTTON_PAUSE);
    ASSERT_TRUE(tickUntil([] { return !level()->isMenuPresent(); }, 60));
    // The music was set to -7 at the start but comes back as -5: the menu works in settings, and
    // closing applies the level of the nearest one.
    EXPECT_EQ(game::g_TitleOptions.musicVolume, -5.0f);
}

TEST_F(MenuPauseTest, QuitAsksFirstAndThenGoesToTheTitleMenu) {
    openPause();
    for (int i = 0; i < 4; ++i) stick(0, -1);
    tap(game::BUTTON_ACCEPT);
    ASSERT_TRUE(onPage(game::MenuPause::STATE_QUIT));
    // Rows 12 and 13 are yes and no. Starting on no means that a second accept pressed by mistake
    // does not quit.
    EXPECT_EQ(pause()->getSelection(), 13) << "the question opens on no";
    frames(10);
    EXPECT_TRUE(shown("pause_menu_quit"));
    // No goes back to the pause page on the quit row.
    tap(game::BUTTON_ACCEPT);
    ASSERT_TRUE(onPage(game::MenuPause::STATE_PAUSE));
    EXPECT_EQ(pause()->getSelection(), 4);
    tap(game::BUTTON_ACCEPT);
    ASSERT_TRUE(onPage(game::MenuPause::STATE_QUIT));
    stick(0, 1);
    EXPECT_EQ(pause()->getSelection(), 12);
    // Set to a page on purpose, so that the check after quitting shows the marker being cleared.
    game::g_fromFEndPageID = game::FEND_PAGE_WORLD_MAP;
    game::MenuPause* menu = pause();
    // Called directly and not by a tap, whose ticks would carry out the switch before it could be
    // looked at.
    EXPECT_EQ(menu->handleButtonPress(game::BUTTONPRESS_ACCEPT, 0), game::MENU_KEEP_OPEN);
    EXPECT_TRUE(menu->isQuitPosted());
    ASSERT_EQ(game::pendingLevelSwitchCount(), 1);
    EXPECT_EQ(game::g_fromFEndPageID, game::FEND_PAGE_NONE);
    // The menu takes no more input while the switch is on its way.
    EXPECT_EQ(menu->handleButtonPress(game::BUTTONPRESS_PAUSE, 0), game::MENU_KEEP_OPEN);
    EXPECT_EQ(menu->handleButtonPress(game::BUTTONPRESS_ACCEPT, 0), game::MENU_KEEP_OPEN);
    EXPECT_EQ(menu->getPageState(), game::MenuPause::STATE_QUIT);
    // Neither the pause press nor the second accept may post another switch or turn the page.
    EXPECT_EQ(game::pendingLevelSwitchCount(), 1);
    ASSERT_GT(tickUntilLeft("loc/levels/rooms", 10), 0);
    EXPECT_EQ(active(), game::MenuPause::kQuitLevel);
    // The quit level ends by itself and leads on to the front end's menu, within 400 ticks.
    EXPECT_GT(tickUntilLeft(game::MenuPause::kQuitLevel, 400), 0);
    EXPECT_EQ(active(), "levels/boot/menu");
}

TEST_F(MenuPauseTest, AScriptsIgnoreControllerComesBackAfterTheMenu) {
    // A value of 2 and not 1 shows that the menu puts back the exact number it found, not just an
    // on or off state.
    mud::GameStateVar::set("ignoreController", 2.0f);
    // Pushed straight onto the level instead of being opened by START, as the variable is already
    // set.
    auto* menu = new game::MenuPause(false);
    level()->pushNewMenu(menu);
    ASSERT_TRUE(onPage(game::MenuPause::STATE_PAUSE));
    tick();
    stick(0, -1);
    EXPECT_EQ(pause()->getSelection(), 1) << "the menu takes input all the same";
    tap(game::BUTTON_PAUSE);
    ASSERT_TRUE(tickUntil([] { return !level()->isMenuPresent(); }, 60));
    mud::GameStateVar v("ignoreController");
    EXPECT_EQ(v.get(), 2.0f);
    // Cleared so that the next test's controller input is not affected.
    mud::GameStateVar::set("ignoreController", 0.0f);
}

TEST_F(MenuPauseTest, AMenuDeletedBeforeItRanLeavesTheTextManagerAndSounds) {
    game::TextManager* main = game::TextManager::get();
    // The menu was built but never pushed, so it has not put its own text manager in place. Its
    // destructor must restore only what the menu had really replaced.
    delete new game::MenuPause(false);
    EXPECT_EQ(game::TextManager::get(), main);
    // The sim keeps its own pointer to the manager, which has to stay in step with the global one.
    EXPECT_EQ(mud::g_sim->helpTextManager, main);
}

TEST_F(MenuPauseTest, OverAPausableMenuOnlyResumeIsOfferedAndTheStickDoesNothing) {
    // With true the menu is made for use over a pausable menu: the selection stays on row 0, so
    // accept there can only resume.
    auto* menu = new game::MenuPause(true);
    level()->pushNewMenu(menu);
    ASSERT_TRUE(onPage(game::MenuPause::STATE_PAUSE));
    tick();
    stick(0, -1);
    EXPECT_EQ(pause()->getSelection(), 0);
    tap(game::BUTTON_ACCEPT);
    ASSERT_TRUE(tickUntil([] { return !level()->isMenuPresent(); }, 60));
}

TEST_F(MenuPauseTest, TheMissionPageIgnoresTheStickAndCancelReturns) {
    openPause();
    // Two moves down reach row 2, the mission page. The selection stays 2 there whichever way the
    // stick goes.
    stick(0, -1);
    stick(0, -1);
    tap(game::BUTTON_ACCEPT);
    ASSERT_TRUE(onPage(game::MenuPause::STATE_MISSION));
    stick(0, -1);
    stick(1, 0);
    EXPECT_EQ(pause()->getSelection(), 2);
    frames(2);
    // Input 7 of the item's graph switches the mission display. It is above 0.5 on this page and
    // back to 0 after the return.
    EXPECT_GT(pause()->getItem()->getInput(7), 0.5f) << "the mission display shows";
    tap(game::BUTTON_CANCEL);
    ASSERT_TRUE(onPage(game::MenuPause::STATE_PAUSE));
    EXPECT_EQ(pause()->getItem()->getInput(7), 0.0f);
}

TEST_F(MenuPauseTest, TheTextsComeFromTheHelpTextTablesWithTheirDefaults) {
    // Overrides two texts and takes "yes" away, keeping it in saved_yes so that it can be put back
    // below.
    lua("helptext.generic.gc_pausemenu_1 = { text = 'Carry on' }"
        " helptext.generic.pausemenu_2 = { text = 'ab\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
        "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x' }"
        " saved_yes = helptext.generic.mnu_yes helptext.generic.mnu_yes = nil");
    game::MenuPause::loadStrings();
    // Loaded twice on purpose: a load that added to the list would leave 30 texts instead of 15.
    game::MenuPause::loadStrings();
    ASSERT_EQ(game::MenuPauseItem::sm_text.size(), 15u) << "a second load replaces the first";
    EXPECT_STREQ(game::MenuPauseItem::text(0), "Paused");
    EXPECT_STREQ(game::MenuPauseItem::text(1), "Carry on") << "the gc_ entry wins";
    // "ab" and fourteen two-byte characters make 30 bytes. The next character would need bytes 31
    // and 32, and there is room for 31 only, so it is left out whole.
    EXPECT_EQ(std::strlen(game::MenuPauseItem::text(2)), 30u) << "cut before a split character";
    // With its table entry gone, this text falls back to its default, XXX.
    EXPECT_STREQ(game::MenuPauseItem::text(13), "XXX");
    EXPECT_STREQ(game::MenuPauseItem::text(14), "No");
    lua("helptext.generic.gc_pausemenu_1 = nil helptext.generic.pausemenu_2 = nil"
        " helptext.generic.mnu_yes = saved_yes");
    // The texts are static and outlast this test, so they are loaded again once the tables are
    // restored.
    game::MenuPause::loadStrings();
    EXPECT_STREQ(game::MenuPauseItem::text(13), "Yes");
}

TEST_F(MenuPauseTest, AnItemWithoutItsGraphOrSequencerIsIdle) {
    // Without a graph nothing would ever report that the item has finished moving, so it counts as
    // idle; otherwise a wait on isIdle would not end.
    game::MenuPauseItem none(nullptr, twig::CellID::INVALID, false);
    EXPECT_TRUE(none.isIdle());
    // The menu-item graph has no "pause_menu_sequencer".
    game::MenuPauseItem other("menus/common/fx_menu_item", twig::CellID::INVALID, false);
    // This graph loads and runs but lacks the node that the pause item takes its progress from,
    // which is a different case from having no graph.
    other.load(game::MENUITEM_FLY_PLUS, bent::Vec3f(0.0f, 0.0f, 0.0f));
    tick();
    EXPECT_TRUE(other.isIdle());
    // A missing marker gives a matrix without an offset in x instead of a failure.
    bent::Mat4f m = other.GetScrollBarMarkerPos(0);
    EXPECT_EQ(m.getTranslation().x, 0.0f);
    // Its texts have no locators: they are left out, the page still steps.
    other.render();
    EXPECT_EQ(other.getPhase(), game::MenuPauseItem::PAGE_PAUSE);
    // The first render settles on the pause page and the second lets the text start to fade in, so
    // both steps work without the locators.
    other.render();
    EXPECT_GT(other.getTextAlpha(), 0.0f);
}

}  // namespace
