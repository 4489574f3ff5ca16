#include "main/critters/CritterAnimIds.h"
#include "main/player/modes/StiltMode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../../critters/CritterWorld.h"
#include "elem/mud/nodes/SharedValue.h"
#include "main/critters/GameController.h"
#include "main/inventions/Inventory.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/FallMode.h"
#include "main/player/modes/GroundControlMode.h"
#include "main/player/modes/JumpMode.h"

namespace {

using bent::Vec3f;

// A wide floor at z = 0, the eldest and the middle child (without bodies,
// so every animation has played out at once), and the boots in the
// inventory on request.
class StiltModes : public CritterWorld {
protected:
    StiltModes() {
        level({quad(Vec3f(-50, -50, 0), Vec3f(50, -50, 0), Vec3f(50, 50, 0), Vec3f(-50, 50, 0))});
        EXPECT_EQ(mud::lua_dostring(g_LuaState,
                                    "inventory = { boots = {"
                                    "  component1 = { name = 'sole', quantity = 1 } } }"),
                  0);
        mud::SharedValue::resetTable();
        game::Inventory::getGlobalInventory()->init();
        species(
            "species = {"
            " quessa = { baseCollisionRadius = 0.25, collisionAspectRatio = 2,"
            "  walkSpeed = 2, runSpeed = 6, stiltSpeedMult = 0.5 },"
            " tobrek = { baseCollisionRadius = 0.25, collisionAspectRatio = 2,"
            "  walkSpeed = 2, runSpeed = 6 } }",
            "quessa");
        game::Targeter::getGlobalTargeter()->actionTarget = nullptr;
        game::BUTTON_JUMP = 2;
    }
    ~StiltModes() override {
        game::BUTTON_JUMP = 0;
        game::Inventory::getGlobalInventory()->reset();
    }
    // A child on a dispatch, in the air under a jump mode above a ground mode.
    game::Critter* child(const char* name) {
        game::Critter* c = make(game::Species::byName(name), Vec3f(5, 5, 0.5f));
        d.critter = c;
        ground = new game::GroundControlMode(&d);
        thread = d.dispatcher.spawn(ground);
        return c;
    }
    void pressJump() {
        d.controller.buttons[game::BUTTON_JUMP] = 1.0f;
        d.controller.acknowledged[game::BUTTON_JUMP] = 0;
    }

    game::PlayerDispatch d;
    bent::DispatchThread* thread = nullptr;
    game::GroundControlMode* ground = nullptr;
};

TEST_F(StiltModes, OnlyTheEldestWithBootsTakesTheJumpPressForHerStilts) {
    struct Case {
        const char* child;
        bool boots;
        bool stilts;
    } cases[] = {
        {"quessa", true, true},
        {"quessa", false, false},
        {"tobrek", true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.child);
        SCOPED_TRACE(k.boots);
        game::Inventory::getGlobalInventory()->reset();
        if (k.boots) game::Inventory::getGlobalInventory()->acquireItem("boots");
        game::PlayerDispatch pd;
        game::Critter* c = make(game::Species::byName(k.child), Vec3f(5, 5, 0.5f));
        pd.critter = c;
        pd.controller.buttons[game::BUTTON_JUMP] = 1.0f;
        game::JumpMode jump(&pd);
        EXPECT_EQ(jump.probeActivateStilts(), k.stilts);
        EXPECT_EQ(c->stiltPair != nullptr, k.stilts);
        // A child who cannot use stilts keeps the press for herself.
        EXPECT_EQ(pd.controller.acknowledged[game::BUTTON_JUMP] != 0, k.stilts);
        if (k.stilts) {
            EXPECT_EQ(c->getAnimId(), game::anims::UP_STILTS);
        }
        delete c;
    }
}

TEST_F(StiltModes, TheEldestStandsUpOnHerStiltsWalksSlowerAndStepsDownIntoAFall) {
    game::Inventory::getGlobalInventory()->acquireItem("boots");
    game::Critter* q = child("quessa");
    const float half = q->bodyZRadius();
    // In the air, a jump press puts the stilts on.
    thread->push(new game::JumpMode(&d));
    pressJump();
    d.update();
    ASSERT_NE(q->stiltPair, nullptr);
    EXPECT_NE(d.controller.acknowledged[game::BUTTON_JUMP], 0);
    // The extension: no animation, so the full lift at once; she settles
    // from the jump onto the stilts' feet.
    for (int i = 0; i < 30; ++i) d.update();
    ASSERT_NE(thread->topFrame, ground);
    EXPECT_NEAR(q->getPos().z, 2.0f * half, 1e-3f);
    // Full stick: half the run speed ("stiltSpeedMult"), still lifted.
    d.controller.mainStick = bent::Vec2f(0.0f, 1.0f);
    for (int i = 0; i < 60; ++i) d.update();
    const Vec3f v = d.getVelocity();
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 3.0f, 0.1f);
    EXPECT_NEAR(q->getPos().z, 2.0f * half, 1e-2f);
    EXPECT_EQ(q->getAnimId(), game::anims::WALK_STILTS);
    // Jump retracts: down she comes, off the stilts, through a fall.
    d.controller.mainStick = bent::Vec2f();
    pressJump();
    for (int i = 0; i < 10; ++i) d.update();
    EXPECT_EQ(q->stiltPair, nullptr);
    EXPECT_NEAR(q->getPos().z, half, 1e-2f);
    EXPECT_EQ(thread->topFrame, ground);
}

}  // namespace
