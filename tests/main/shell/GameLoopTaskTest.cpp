#include "elem/mud/particles/PPool.h"
#include "main/levels/LevelTestSupport.h"
#include "main/ui/HelpText.h"
#include "main/ui/TextManager.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

// The game loop's own task runs the particle pool's timers with the game
// time of every game frame, and stands still while the game is paused.
TEST_F(LevelTest, TheParticlePoolRunsOnGameTimeOnly) {
    lua("levels = { probe = { levelType = LevelType.ProbeLevel } }");
    lua("helptext.level = { hold_on = { text = 'Hold on', blocking = true } }");
    start("probe");
    mud::PPool* pool = mud::PPool::get();
    tick(5);
    pool->shrinkTimer = 0.0f;
    tick(15);
    // 15 ticks of 2 / 59.94 s, well inside the 3.33 s period.
    EXPECT_NEAR(pool->shrinkTimer, 15 * 2.0f / 59.94f, 1e-3f);

    // A help text that waits for its button pauses the game.
    game::TextManager* texts = game::getMainTextManager();
    ASSERT_NE(texts, nullptr);
    texts->enable("hold_on", bent::BUTTON_A);
    const float paused = pool->shrinkTimer;
    tick(20);
    EXPECT_EQ(pool->shrinkTimer, paused);
    texts->disable("hold_on");
    tick(5);
    EXPECT_NE(pool->shrinkTimer, paused);
    lua("helptext.level = {}");
}

}  // namespace

#endif
