#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterInit.h"
#include "main/critters/GameController.h"
#include "main/inventions/Inventory.h"
#include "main/levels/LevelTypes.h"
#include "main/player/elders/AttackStates.h"
#include "main/player/elders/ElderCourse.h"
#include "main/player/elders/QuessaPlayerControl.h"
#include "main/player/elders/SidleStates.h"
#include "main/player/elders/TobrekPlayerControl.h"
#include "main/player/states/PlayerCourse.h"
#include "main/player/states/SampleLevelCourse.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
class SampleDiscEldersTest : public playertest::PlayerCourse {
protected:
    void SetUp() override { ASSERT_TRUE(playertest::loadSampleDiscScripts()); }
};

// Each older child has the clips of the states only he or she has.
TEST_F(SampleDiscEldersTest, TheOlderChildrenHaveTheClipsOfTheirOwnStates) {
    using namespace game::anims;
    struct Case {
        const char* child;
        std::vector<int> has, lacks;
    } cases[] = {
        {"quessa",
         {ATTACK_1, STILT_IDLE, STILT_IDLE_RESET_LEFT, STILT_IDLE_RESET_RIGHT, STILT_STEP_LEFT,
          STILT_STEP_RIGHT, STILT_STEP_BACK_LEFT, STILT_STEP_BACK_RIGHT, STILT_ACTIVATE,
          STILT_DEACTIVATE, STILT_OUCH},
         {SIDLE_IDLE}},
        {"tobrek",
         {ATTACK_1, SIDLE_OUCH, SIDLE_IDLE, SIDLE_LEFT, SIDLE_CORNER_LEFT, SIDLE_LEDGE_LEFT,
          SIDLE_RIGHT, SIDLE_CORNER_RIGHT, SIDLE_LEDGE_RIGHT},
         {STILT_IDLE}},
    };
    for (const Case& c : cases) {
        game::Species* s = game::findSpecies(c.child);
        ASSERT_NE(s, nullptr) << c.child;
        for (int id : c.has)
            EXPECT_NE(s->getAnimID(id), nullptr) << c.child << " " << game::critteranim::name(id);
        for (int id : c.lacks)
            EXPECT_EQ(s->getAnimID(id), nullptr) << c.child << " " << game::critteranim::name(id);
    }
}

// The raising clip plays out before the stilts are up: the state waits for
// its real end, not the missing-clip exit.
TEST_F(SampleDiscEldersTest, RaisingTheStiltsWaitsForTheClip) {
    course();
    game::Species* s = game::findSpecies("quessa");
    ASSERT_NE(s, nullptr);
    control = new game::QuessaPlayerControl();
    control->setPad(&pad);
    game::CritterInit init;
    init.species = s;
    init.position = bent::Vec3f(0, 0, 1);
    init.control = control;
    critter = new game::Critter(init);
    ASSERT_NE(critter->body, nullptr);
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "inventory = { boots = {"
                                "  component1 = { name = 'sole', quantity = 1 } } }"),
              0);
    game::Inventory* inventory = game::Inventory::getGlobalInventory();
    inventory->init();
    inventory->acquireItem("boots");
    ticks(3);
    press(game::BUTTON_STILTS);
    ticks(2);
    ASSERT_EQ(control->getState(), game::CS_STILTS_ACTIVATE) << path();
    EXPECT_EQ(critter->getAnimId(), game::anims::STILT_ACTIVATE);
    int raising = 0;
    while (control->getState() == game::CS_STILTS_ACTIVATE && raising < 100) {
        tick();
        ++raising;
    }
    // 0.6 s of clip, and up to three ticks to notice its end and hand over.
    const int clip = static_cast<int>(std::ceil(0.6f * scheduler.ticksPerSecond));
    EXPECT_GE(raising, clip - 1);
    EXPECT_LE(raising, clip + 3);
    EXPECT_EQ(control->getState(), game::CS_STILTS_IDLE);
    ticks(25);
    EXPECT_EQ(critter->getAnimId(), game::anims::STILT_IDLE) << "after the settling step";

    // The strides carry her: a walk on stilts moves her by the clips' own
    // root motion, about a stride per step.
    release(game::BUTTON_STILTS);
    const bent::Vec3f from = critter->getPos();
    stick(0.0f, 1.0f);
    int waited = 0;
    while (control->getState() != game::CS_STILTS_WALK && waited < 30) {
        tick();
        ++waited;
    }
    EXPECT_EQ(control->getState(), game::CS_STILTS_WALK) << path() << " " << waited;
    const int steps = static_cast<int>(std::ceil(1.2f * scheduler.ticksPerSecond));
    ticks(steps);
    const bent::Vec3f moved = critter->getPos() - from;
    EXPECT_GT(std::sqrt(moved.x * moved.x + moved.y * moved.y), 0.6f);
    EXPECT_LT(std::sqrt(moved.x * moved.x + moved.y * moved.y), 1.4f);
    stick(0.0f, 0.0f);
    inventory->reset();
}

// The middle child's swing out of a walk: the clip's length in CS_ATTACK,
// one bubble of invulnerability, a trail while the carry lasts, then the
// default state.
TEST_F(SampleDiscEldersTest, TheSwingLastsItsClipAndLeavesATrail) {
    course();
    game::Invention::registerInventionFactory("bopper", eldertest::CountingInvention::make);
    eldertest::CountingInvention::activations() = 0;
    control = new game::TobrekPlayerControl();
    control->setPad(&pad);
    game::CritterInit init;
    init.species = game::findSpecies("tobrek");
    init.position = bent::Vec3f(0, -8, 1);
    init.control = control;
    critter = new game::Critter(init);
    ASSERT_NE(critter->body, nullptr);
    critter->activateInvention("bopper");
    stick(0, 1);
    ticks(20);
    press(game::BUTTON_ATTACK);
    ticks(2);
    ASSERT_EQ(control->getState(), game::CS_ATTACK) << path();
    auto* swing = static_cast<game::CSBopperAttack*>(control->topState());
    int swinging = 0, trails = 0, bubble = 0;
    while (control->getState() == game::CS_ATTACK && swinging < 100) {
        trails = swing->trailEffects;
        bubble = critter->tempInvulnerable != 0 ? 1 : bubble;
        tick();
        ++swinging;
    }
    EXPECT_EQ(bubble, 1);
    EXPECT_GE(trails, 1);
    EXPECT_LE(trails, game::CSBopperAttack::kMaxTrailEffects);
    const int clip = static_cast<int>(std::ceil(0.5f * scheduler.ticksPerSecond));
    EXPECT_GE(swinging, clip - 1);
    EXPECT_LE(swinging, clip + 3);
    EXPECT_TRUE(saw(game::CS_IDLE_RESET) || saw(game::CS_WALK)) << path();
    EXPECT_EQ(eldertest::CountingInvention::activations(), 1);
    game::Invention::clearRegistry();
}
// At the ledge the disc's clip leans the middle child out from the hips and
// steps him back; held toward the drop, each clip cut short at its middle
// still only takes him away from it, so he never creeps over the edge.
TEST_F(SampleDiscEldersTest, AtTheLedgeTheClipOnlyEverStepsTheMiddleChildBack) {
    // A floor ending at x = -4, a wall behind him (y = -1, facing +Y).
    level({quad({-4, -5, 0}, {10, -5, 0}, {10, 5, 0}, {-4, 5, 0}),
           quad({3, -1, 0}, {-6, -1, 0}, {-6, -1, 4}, {3, -1, 4})});
    mud::GameStateVar::set("sidle", 1.0f);
    control = new game::TobrekPlayerControl();
    control->setPad(&pad);
    game::CritterInit init;
    init.species = game::findSpecies("tobrek");
    init.position = bent::Vec3f(-2, -0.6f, 0.85f);
    init.control = control;
    critter = new game::Critter(init);
    ASSERT_NE(critter->body, nullptr);
    ticks(5);
    ASSERT_EQ(control->getState(), game::CS_SIDLE_IDLE) << path();
    stick(-1, 0);
    int waited = 0;
    while (control->getState() != game::CS_SIDLE_ONESHOT && waited < 100) {
        tick();
        ++waited;
    }
    ASSERT_EQ(control->getState(), game::CS_SIDLE_ONESHOT) << path();
    tick();
    EXPECT_EQ(critter->getAnimId(), game::anims::SIDLE_LEDGE_LEFT);
    const float z = critter->getPos().z;
    float entry = critter->getPos().x, least = 0.0f, nearest = entry;
    int oneshots = 1, prev = control->getState();
    for (int i = 0; i < 150; ++i) {
        tick();
        const int now = control->getState();
        const float x = critter->getPos().x;
        if (now == game::CS_SIDLE_ONESHOT && prev != now) {
            ++oneshots;
            entry = x;
        } else if (now == game::CS_SIDLE_ONESHOT) {
            least = std::min(least, x - entry);
        }
        nearest = std::min(nearest, x);
        prev = now;
    }
    EXPECT_GE(oneshots, 2) << "cut short and met again while the stick is held";
    EXPECT_GE(least, -1e-3f) << "a clip never takes him nearer the drop";
    EXPECT_GT(nearest, -4.0f + critter->getCollisionRadius()) << "never over the edge";
    EXPECT_GT(critter->getPos().x, -4.0f);
    EXPECT_NEAR(critter->getPos().z, z, 0.05f) << "still on the floor";
    EXPECT_FALSE(saw(game::CS_FALL)) << path();
    // Let go: the clip plays out and he stands at the wall again.
    stick(0, 0);
    ticks(40);
    EXPECT_EQ(control->getState(), game::CS_SIDLE_IDLE) << path();
}
#endif

}  // namespace
