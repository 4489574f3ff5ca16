#include <gtest/gtest.h>

#include <vector>

#include "elem/mud/nodes/GameStateVar.h"
#include "main/levels/LevelTestSupport.h"
#include "main/ui/MenuPause.h"
#include "main/ui/TextManager.h"
#include "main/ui/text/TextWidget.h"
#include "platform/vi/FrameOutput.h"
#include "platform/vi/VI.h"
#include "support/GoldenImage.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC

class SampleLevelText : public LevelTest {
protected:
    // The lower strip of the screen, where the greeter's text sits.
    static ::testing::AssertionResult shown(const char* name) {
        const reswrite::Picture p = screen();
        if (p.rgba.empty()) return ::testing::AssertionFailure() << "no frame drawn";
        reswrite::Picture strip;
        strip.width = p.width;
        strip.height = 140;
        strip.rgba.assign(p.rgba.end() - strip.width * strip.height, p.rgba.end());
        return goldentest::matchesGoldenPicture(name, strip);
    }
};

// The greeter's line in the rooms: its text while it speaks, the icon at
// the end appearing once the text before it is revealed.
TEST_F(SampleLevelText, TheGreetersLineShowsHalfRevealedThenWhole) {
    start("loc/levels/rooms");
    game::TextManager* texts = game::TextManager::get();
    ASSERT_NE(texts, nullptr);
    int ticks = 0;
    while (!texts->isEnabled("quessa_hello") && ticks < 900) {
        frames(1);
        ++ticks;
    }
    ASSERT_TRUE(texts->isEnabled("quessa_hello")) << "the greeter never spoke";
    game::TextWidget* w = texts->find("quessa_hello");
    const game::TextPage& page = w->pages[0];
    ASSERT_EQ(page.icons.size(), 1u);
    const int iconTick = page.icons[0].revealTick;
    ASSERT_GT(iconTick, game::TextWidget::kDefaultFadeTicks + 2);
    // Faded in, the icon still to come.
    while (w->pageClock < iconTick - 1) frames(1);
    EXPECT_EQ(w->fadeAlpha, 1.0f);
    EXPECT_TRUE(shown("text_greeter_half"));
    frames(2);
    ASSERT_TRUE(texts->isEnabled("quessa_hello"));  // still speaking
    EXPECT_EQ(w->fadeAlpha, 1.0f);
    EXPECT_TRUE(shown("text_greeter_whole"));
    // The line ends: the text fades out and goes, and the level goes on.
    for (int i = 0; i < 200 && texts->isEnabled(); ++i) frames(1);
    EXPECT_FALSE(texts->isEnabled());
    EXPECT_FALSE(texts->wantGamePaused());
}

// Quitting with the pause menu open: the menus go first (the pause menu
// puts the main manager back), then every text of the main manager, so no
// blocking message survives into the next level.
TEST_F(SampleLevelText, ALevelLeftWithThePauseMenuOpenLeavesNoTextBehind) {
    lua("helptext.level = { held = { text = 'Held', blocking = true, mustClickThrough = true },"
        "                   menu = { text = 'In the menu' } }\n"
        "levels = { a = { levelType = LevelType.ProbeLevel } }");
    start("a");
    game::TextManager* main = game::TextManager::get();
    main->enable("held", -1);
    ASSERT_TRUE(main->wantGamePaused());
    auto* probe = static_cast<ProbeLevel*>(game::BaseLevel::activeLevel);
    probe->addMenu(new game::MenuPause(false));
    tick(2);
    game::TextManager* menus = game::TextManager::get();
    ASSERT_NE(menus, main);
    menus->enable("menu", -1);
    EXPECT_TRUE(main->isEnabled("held"));  // kept while the menu is up
    game::discardActiveLevel();
    EXPECT_EQ(game::TextManager::get(), main);
    EXPECT_FALSE(main->isEnabled());
    EXPECT_FALSE(main->wantGamePaused());
    start("a");
    tick(3);
    EXPECT_FALSE(game::BaseLevel::activeLevel->wantGamePaused());
}

#endif

}  // namespace
