/*
 * Runs the strafing and swinging modes over a flat floor, with the ground mode as the bottom frame
 * of the dispatch thread. Each test pushes a mode above it, sets the stick, the button or the
 * target, updates the dispatch and reads topFrame to see whether the mode stayed, ended or was
 * replaced. The attack button's index and the global targeter are shared between tests, so the
 * constructor sets them and the destructor clears them.
 */
#include "main/critters/CritterAnimIds.h"
#include "main/player/modes/StrafeLockMode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../../critters/CritterWorld.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/GameController.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/GroundControlMode.h"

namespace {

using bent::Vec3f;

// A floor of 20 x 20 at z = 0 and a child under a ground mode, a foe ahead.
class AttackModes : public CritterWorld {
protected:
    AttackModes() {
        level({quad(Vec3f(-10, -10, 0), Vec3f(10, -10, 0), Vec3f(10, 10, 0), Vec3f(-10, 10, 0))});
        game::Species* s = species(
            "species = { kid = { baseCollisionRadius = 0.25, collisionAspectRatio = 2,"
            " walkSpeed = 2, runSpeed = 6 } }",
            "kid");
        // Half the height is 0.25 times 2, so a centre at z 0.5 puts the feet on the floor.
        kid = make(s, Vec3f(0, 0, 0.5f));
        foe = make(s, Vec3f(0, 4, 0.5f));
        d.critter = kid;
        ground = new game::GroundControlMode(&d);
        thread = d.dispatcher.spawn(ground);
        game::BUTTON_ATTACK = 4;
        game::Targeter::getGlobalTargeter()->attackTarget = nullptr;
        for (int i = 0; i < 3; ++i) d.update();  // settle on the floor
    }
    ~AttackModes() override {
        game::BUTTON_ATTACK = 0;
        game::Targeter::getGlobalTargeter()->attackTarget = nullptr;
    }
    float heading() const { return mud::coords::heading(kid->getOrient()); }

    game::PlayerDispatch d;
    game::Critter* kid = nullptr;
    game::Critter* foe = nullptr;
    game::GroundControlMode* ground = nullptr;
    bent::DispatchThread* thread = nullptr;
};

TEST_F(AttackModes, StrafingCirclesTheTargetFacingItUntilTheButtonIsReleased) {
    d.controller.buttons[game::BUTTON_ATTACK] = 1.0f;
    thread->push(new game::StrafeLockMode(&d, foe));
    // Stick to the right (the camera looks along +y).
    d.controller.mainStick = bent::Vec2f(1.0f, 0.0f);
    for (int i = 0; i < 20; ++i) d.update();
    ASSERT_NE(thread->topFrame, ground);
    EXPECT_GT(kid->getPos().x, 1.0f);
    // Always facing the foe.
    const Vec3f to = foe->getPos() - kid->getPos();
    // Two headings that nearly agree can differ by almost a full turn, so the difference is
    // wrapped before it is compared with 0.
    EXPECT_NEAR(game::Critter::wrapAngle(heading() - mud::coords::heading(to)), 0.0f, 1e-3f);
    EXPECT_EQ(kid->getAnimId(), game::anims::STRAFE_RIGHT);
    d.controller.mainStick = bent::Vec2f();
    d.controller.buttons[game::BUTTON_ATTACK] = 0.0f;
    d.update();
    EXPECT_EQ(thread->topFrame, ground);
}

TEST_F(AttackModes, StrafingOffTheGroundDropsIntoAFall) {
    d.controller.buttons[game::BUTTON_ATTACK] = 1.0f;
    // At z 4 there is no floor within reach, and the null target shows that the mode also runs
    // with nobody to face.
    kid->warp(Vec3f(0, 0, 4.0f), kid->getOrient(), nullptr);
    thread->push(new game::StrafeLockMode(&d, nullptr));
    d.update();
    ASSERT_NE(thread->topFrame, ground);
    // Had the fall been pushed above the strafing frame, lowerFrame would be that frame and not
    // the ground mode.
    EXPECT_EQ(thread->topFrame->lowerFrame, ground);  // the fall replaced it
}

TEST_F(AttackModes, ASwingPicksTheLowStrikeForALowerTargetAndEnds) {
    struct Case {
        const char* what;
        float foeZ;
        bool target;
        int anim;
    } cases[] = {
        {"no target", 0.5f, false, game::anims::ATTACK_1},
        {"level target", 0.5f, true, game::anims::ATTACK_1},
        {"lower target", -1.0f, true, game::anims::ATTACK_2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        foe->warp(Vec3f(0, 2, k.foeZ), foe->getOrient(), nullptr);
        // The choice is checked directly first, then the whole mode is run with the same target
        // taken from the targeter.
        EXPECT_EQ(game::BopperAttackMode::pickSwing(kid, k.target ? foe : nullptr), k.anim);
        game::Targeter::getGlobalTargeter()->attackTarget = k.target ? foe : nullptr;
        thread->push(new game::BopperAttackMode(&d));
        for (int i = 0; i < 3; ++i) d.update();
        EXPECT_EQ(thread->topFrame, ground);  // the swing is over
    }
}

}  // namespace
