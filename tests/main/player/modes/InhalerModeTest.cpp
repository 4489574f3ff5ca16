#include "main/player/modes/InhalerMode.h"

#include <gtest/gtest.h>

#include "../../critters/CritterWorld.h"
#include "elem/mud/camera/CameraStack.h"
#include "main/inventions/Inhaler.h"
#include "main/inventions/InventionTypes.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/Targeter.h"
#include "main/player/GameController.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/GroundControlMode.h"
#include "main/shell/Globals.h"

namespace {

using bent::Vec3f;

// A floor, the eldest under a ground mode, the inventions' data, and a foe.
class InhalerModes : public CritterWorld {
protected:
    InhalerModes() {
        sim.cameraStack = &cameras;
        scheduler.secondsPerTick = 1.0f / 30.0f;
        level({quad(Vec3f(-50, -50, 0), Vec3f(50, -50, 0), Vec3f(50, 50, 0), Vec3f(-50, 50, 0))});
        EXPECT_EQ(mud::lua_dostring(g_LuaState, R"(
species = {
  quessa = { baseCollisionRadius = 0.25, collisionAspectRatio = 2, walkSpeed = 2, runSpeed = 6 },
  foe = { baseCollisionRadius = 0.3 },
}
inventions = { inhaler = { refireTime = 0.5, exhaleSpeed = 12, targetRange = 15,
                           targetAngle = 0.25 } }
projectiles = { ["inventions/inhaler/fx_apple"] = { damage = 3, maxDistance = 5 } }
)"),
                  0);
        game::InventionData::init(30.0f);
        game::ProjectileData::init();
        game::registerInventionTypes();
        kid = make(species("", "quessa"), Vec3f(0, 0, 0.5f));
        sim.playerCritter = kid;
        d.critter = kid;
        ground = new game::GroundControlMode(&d);
        thread = d.dispatcher.spawn(ground);
        targeter = game::Targeter::getGlobalTargeter();
        targeter->init(nullptr, 5.0f);
        targeter->targetFeatures = 0;
        game::BUTTON_ACTION = 1;
        game::BUTTON_ATTACK = 4;
    }
    ~InhalerModes() override {
        kid->deactivateInvention();
        game::Projectile::cleanup();
        game::ProjectileData::clear();
        game::Invention::clearRegistry();
        targeter->attackTarget = nullptr;
        targeter->actionTarget = nullptr;
        cameras.cameras.clear();
        game::BUTTON_ACTION = game::BUTTON_ATTACK = 0;
    }
    void press(int button) {
        d.controller.buttons[button] = 1.0f;
        d.controller.acknowledged[button] = 0;
    }
    void aim() {
        thread->push(new game::InhalerMode(&d));
        d.update();
    }

    mud::CameraStack cameras;
    game::PlayerDispatch d;
    game::Critter* kid = nullptr;
    game::GroundControlMode* ground = nullptr;
    bent::DispatchThread* thread = nullptr;
    game::Targeter* targeter = nullptr;
};

TEST_F(InhalerModes, WithoutTheInhalerTheModeLeavesAtOnce) {
    aim();
    EXPECT_EQ(thread->topFrame, ground);
    kid->activateInvention("bopper");
    aim();
    EXPECT_EQ(thread->topFrame, ground);
}

TEST_F(InhalerModes, AttackFacesTheTargetAndFiresActionPutsTheInhalerAway) {
    kid->activateInvention("inhaler");
    ASSERT_NE(kid->getInvention(), nullptr);
    aim();
    ASSERT_NE(thread->topFrame, ground);
    EXPECT_NE(targeter->targetFeatures & game::InhalerMode::kTargeterMark, 0u);
    // A foe off to the right: attack turns her to it and fires.
    game::Critter* foe = make(species("", "foe"), Vec3f(6, 0, 0.5f));
    targeter->attackTarget = foe;
    press(game::BUTTON_ATTACK);
    d.update();
    EXPECT_EQ(kid->getAnimId(), game::InhalerMode::kAnimFire);
    const Vec3f forward = kid->getOrient().transformYAxis();
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_EQ(game::Projectile::liveCount(), 1);
    EXPECT_NE(thread->topFrame, ground);
    targeter->attackTarget = nullptr;
    delete foe;
    // Action with nothing to draw in: the inhaler goes away and so does the mode.
    press(game::BUTTON_ACTION);
    d.update();
    EXPECT_EQ(kid->getInvention(), nullptr);
    EXPECT_EQ(thread->topFrame, ground);
}

}  // namespace
