/*
 * Builds the scene gadget tests run in: a floor, a child driven by a ground mode, and invention
 * and projectile data loaded from Lua. The constructor loads the Lua tables first, then the data,
 * then the child, and last wires the child to the dispatcher and the targeter. Targeter, invention
 * registry and button numbers are shared by the whole program, so the destructor undoes what the
 * constructor set there.
 */
#pragma once

#include <vector>

#include "../../critters/CritterWorld.h"
#include "elem/mud/camera/CameraStack.h"
#include "main/critters/GameController.h"
#include "main/inventions/Inhaler.h"
#include "main/inventions/InventionTypes.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/GroundControlMode.h"

// What a gadget test leaves behind, forgotten: the live projectiles, the
// inventions' data and registry, the targeter's targets and the cameras.
inline void forgetGadgets(game::Targeter* targeter, mud::CameraStack& cameras) {
    game::Projectile::cleanup();
    game::ProjectileData::clear();
    game::Invention::clearRegistry();
    // The targeter is the global one, so a target left set here would still be aimed at when the
    // next test starts.
    targeter->attackTarget = nullptr;
    targeter->actionTarget = nullptr;
    cameras.cameras.clear();
}

// A floor (and what else the test lays on it), the eldest under a ground
// mode, the inventions' data, a foe's species and a camera stack.
class InhalerWorld : public CritterWorld {
protected:
    explicit InhalerWorld(std::vector<reswrite::CollisionMeshDesc> more = {}) {
        sim.cameraStack = &cameras;
        scheduler.secondsPerTick = 1.0f / 30.0f;
        // The floor goes in front of the test's own meshes, so even the default empty list yields
        // a level with ground to stand on.
        more.insert(more.begin(), quad(bent::Vec3f(-50, -50, 0), bent::Vec3f(50, -50, 0),
                                       bent::Vec3f(50, 50, 0), bent::Vec3f(-50, 50, 0)));
        level(more);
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
        kid = make(species("", "quessa"), bent::Vec3f(0, 0, 0.5f));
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
    ~InhalerWorld() override {
        // Put away first, while the invention data and registry that forgetGadgets clears are
        // still there.
        kid->deactivateInvention();
        forgetGadgets(targeter, cameras);
        game::BUTTON_ACTION = game::BUTTON_ATTACK = 0;
    }

    mud::CameraStack cameras;
    game::PlayerDispatch d;
    game::Critter* kid = nullptr;
    game::GroundControlMode* ground = nullptr;
    bent::DispatchThread* thread = nullptr;
    game::Targeter* targeter = nullptr;
};
