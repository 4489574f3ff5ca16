#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/inventions/Targeter.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/SquadController.h"
#include "support/ScopedValue.h"

namespace {

using bent::Vec3f;

// The eldest's position stands this high over the floor under her.
constexpr float kStandHeight = 0.95f;

// The crate on the wing's ledge, pushed off it by the active child through
// the pad: the action button on the crate starts the push, the stick into
// its face moves it, and it drops to the floor below.
class WingCrate : public LevelTest {
protected:
    // The pad the test holds is given back as it was found.
    ScopedValue<bent::ControllerState> savedPad_{bent::sControllers[0]};

    void SetUp() override {
        LevelTest::SetUp();
        game::GameLevel::resetActivePlayer();
    }
    static mud::PlatformNode* crateNode() {
        mud::NodeGraph* g = mud::g_sim != nullptr ? mud::g_sim->levelGraph : nullptr;
        if (g == nullptr) return nullptr;
        for (int i = 0; i < g->getNodeCount(); ++i) {
            mud::PlatformNode* p = g->getNode(i)->isPlatformNode();
            if (p != nullptr && std::strcmp(p->getGroundTypeString(), "crate") == 0) return p;
        }
        return nullptr;
    }
    static float beingPushed(mud::PlatformNode* n) {
        return n->attributes[n->lookupCustomNumericAttr("tandrelBeingPushed")];
    }
    // One tick with port 0 held so, as its pad reads every frame (a
    // controller pause blanks the state the harness does not read again).
    static void tickHolding(bool action, const bent::Vec2f& stick) {
        bent::ControllerState& c = bent::sControllers[0];
        if (action && c.buttons[game::BUTTON_ACTION] == 0.0f)
            c.acknowledged[game::BUTTON_ACTION] = 0;
        c.buttons[game::BUTTON_ACTION] = action ? 1.0f : 0.0f;
        c.mainStick = stick;
        tick();
    }
};

TEST_F(WingCrate, TheActiveChildPushesTheCrateOffTheLedgeAndThePushEndsWhenItDrops) {
    game::postLevelSwitch("loc/levels/rooms", nullptr);
    tick(20);
    game::GameLevel* level = game::BaseLevel::activeLevel->isGameLevel();
    ASSERT_NE(level, nullptr);
    game::SquadController* squad = level->getSquad();
    ASSERT_NE(squad, nullptr);
    game::Critter* child = squad->getPlayer(squad->getActiveIndex());
    ASSERT_NE(child, nullptr);
    mud::PlatformNode* node = crateNode();
    ASSERT_NE(node, nullptr);
    mud::Platform* crate = node->getPlatform();
    ASSERT_NE(crate, nullptr);
    ASSERT_EQ(crate->meshCount, 1) << "drawn by its platform";
    // On the ledge (top 2) by its edge at y = 18.75.
    const bent::BoundingBox start = crate->getBooBounds();
    EXPECT_NEAR(start.min.z, 2.0f, 1e-3f);
    EXPECT_NEAR(start.max.y, 18.5f, 1e-3f);

    // She stands on the ledge behind it, facing along the rooms as she
    // started, and walks up to it.
    const Vec3f behind(20.5f, 15.5f, 2.0f + kStandHeight);
    child->moveCellPosition(behind);
    child->position = behind;
    const bent::Vec2f ahead(0.0f, 1.0f);
    int walked = 0;
    for (; walked < 90 && game::Targeter::getGlobalTargeter()->getActionTarget() != crate; ++walked)
        tickHolding(false, ahead);
    ASSERT_EQ(game::Targeter::getGlobalTargeter()->getActionTarget(), crate)
        << "at " << child->position.x << ", " << child->position.y << ", " << child->position.z;

    // The action button on it starts the push; held with the stick into
    // its face, it goes.
    bool pushed = false;
    int ticks = 0;
    for (; ticks < 600; ++ticks) {
        tickHolding(true, ahead);
        pushed = pushed || beingPushed(node) != 0.0f;
        if (pushed && beingPushed(node) == 0.0f && crate->getBooBounds().min.z < 1.0f) break;
    }
    EXPECT_TRUE(pushed);
    EXPECT_LT(ticks, 600) << "the push never ended";
    const bent::BoundingBox dropped = crate->getBooBounds();
    EXPECT_NEAR(dropped.min.z, 0.0f, 0.05f) << "on the floor below the ledge";
    EXPECT_GT(dropped.min.y, 18.75f - 0.5f);
    for (int i = 0; i < 30; ++i) tickHolding(true, ahead);
    EXPECT_EQ(beingPushed(node), 0.0f);

    // The push is over: the stick walks her again.
    const Vec3f before = child->position;
    for (int i = 0; i < 30; ++i) tickHolding(false, bent::Vec2f(-1.0f, 0.0f));
    tickHolding(false, bent::Vec2f(0.0f, 0.0f));
    EXPECT_GT(bent::distance(child->position, before), 0.5f);
}

}  // namespace
