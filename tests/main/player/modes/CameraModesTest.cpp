#include "main/critters/CritterAnimIds.h"
#include "main/player/modes/CameraMode.h"

#include <gtest/gtest.h>

#include "InhalerWorld.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "main/camera/FirstPersonCamera.h"
#include "main/critters/GameController.h"
#include "main/inventions/Inhaler.h"
#include "main/inventions/InventionTypes.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/modes/BopperMode.h"
#include "main/player/modes/GroundControlMode.h"
#include "main/player/modes/InhalerMode.h"
#include "main/player/modes/SneakMode.h"
#include "main/player/modes/StiltMode.h"
#include "main/shell/Globals.h"

namespace {

using bent::Vec3f;
using StiltMode = game::StiltMode;

// A floor with a pool's water over its east half (x above 10, 0.3 up),
// the eldest under a ground mode, the inventions' data and a camera stack.
class CameraModes : public InhalerWorld {
protected:
    CameraModes()
        : InhalerWorld({quad(Vec3f(10, -50, 0.3f), Vec3f(50, -50, 0.3f), Vec3f(50, 50, 0.3f),
                             Vec3f(10, 50, 0.3f), StiltMode::kWaterMask)}) {
        game::BUTTON_JUMP = 2;
        game::BUTTON_CAMERA_RESET = 5;
        game::BUTTON_CAMERA_RESET2 = 6;
        mud::GameStateVar::set("AllowFirstPersonCamera", 1.0f);
        game::globals.firstPersonCamera = 0;
    }
    ~CameraModes() override {
        delete thread;
        thread = nullptr;
        game::BUTTON_JUMP = 0;
        game::BUTTON_CAMERA_RESET = game::BUTTON_CAMERA_RESET2 = 0;
        mud::GameStateVar::set("AllowFirstPersonCamera", 0.0f);
        game::globals.firstPersonCamera = 0;
    }
    void hold(int button, bool down) {
        d.controller.buttons[button] = down ? 1.0f : 0.0f;
        d.controller.acknowledged[button] = 0;
    }
    bool firstPersonUp() {
        mud::Camera* active = cameras.getActiveCamera();
        return active != nullptr && active->isFirstPersonCamera() != nullptr;
    }
    // Whether she is hidden behind an open first-person camera, every part
    // of it agreeing.
    void expectFirstPerson(bool up) {
        EXPECT_EQ(firstPersonUp(), up);
        EXPECT_EQ(game::globals.firstPersonCamera, up ? 1 : 0);
        EXPECT_EQ(kid->alpha, up ? 0.0f : 1.0f);
    }
};

// From the ground mode, either camera-reset button held where the level
// allows it opens the look-around over the suspended ground mode; letting
// go closes it and the ground mode has her again.
TEST_F(CameraModes, TheCameraButtonsOpenTheLookAroundWhereItIsAllowed) {
    struct Case {
        const char* what;
        int button;
        float allowed;
        bool opens;
    } cases[] = {
        {"camera reset", 5, 1.0f, true},
        {"the second camera reset", 6, 1.0f, true},
        {"not allowed here", 5, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mud::GameStateVar::set("AllowFirstPersonCamera", c.allowed);
        hold(c.button, true);
        d.update();
        EXPECT_EQ(thread->topFrame != ground, c.opens);
        expectFirstPerson(c.opens);
        for (int i = 0; i < 5; ++i) d.update();
        expectFirstPerson(c.opens);
        hold(c.button, false);
        d.update();
        EXPECT_EQ(thread->topFrame, ground);
        EXPECT_EQ(ground->suspended, 0);
        expectFirstPerson(false);
    }
}

// With the inhaler held the camera mode is the inhaler's aiming camera, in
// which the attack button fires; the look-around hands over to it when the
// inhaler comes out; and the inhaler mode opens it by the camera button.
TEST_F(CameraModes, TheInhalerAimsInFirstPerson) {
    kid->activateInvention("inhaler");
    ASSERT_NE(game::heldInhaler(kid), nullptr);
    hold(game::BUTTON_CAMERA_RESET, true);
    d.update();
    expectFirstPerson(true);
    hold(game::BUTTON_ATTACK, true);
    d.update();
    EXPECT_EQ(game::Projectile::liveCount(), 1);
    hold(game::BUTTON_CAMERA_RESET, false);
    d.update();
    expectFirstPerson(false);
    EXPECT_EQ(thread->topFrame, ground);

    // Looking around, then the inhaler comes out.
    kid->deactivateInvention();
    hold(game::BUTTON_CAMERA_RESET, true);
    d.update();
    expectFirstPerson(true);
    bent::DispatchFrame* look = thread->topFrame;
    kid->activateInvention("inhaler");
    d.update();
    expectFirstPerson(true);
    EXPECT_NE(thread->topFrame, look);
    hold(game::BUTTON_CAMERA_RESET, false);
    d.update();
    expectFirstPerson(false);

    // The inhaler mode, aiming on foot, opens it above itself.
    auto* aiming = new game::InhalerMode(&d);
    thread->push(aiming);
    d.update();
    EXPECT_EQ(thread->topFrame, aiming);
    hold(game::BUTTON_CAMERA_RESET, true);
    d.update();
    expectFirstPerson(true);
    EXPECT_EQ(thread->topFrame->lowerFrame, aiming);
    hold(game::BUTTON_CAMERA_RESET, false);
    d.update();
    expectFirstPerson(false);
    EXPECT_EQ(thread->topFrame, aiming);
}

// A camera mode deleted with its camera up (the dispatch goes at a player
// switch) closes it: no camera left active, the child shown.
TEST_F(CameraModes, ACameraModeDeletedWhileOpenClosesItsCamera) {
    hold(game::BUTTON_CAMERA_RESET, true);
    d.update();
    expectFirstPerson(true);
    delete thread;
    thread = nullptr;
    expectFirstPerson(false);
    EXPECT_EQ(cameras.getActiveCamera(), nullptr);
}

TEST_F(CameraModes, TheBopperSwingsByTheTargetsHeightAndGoesAwayOnAction) {
    game::Critter* foe = make(species("", "foe"), Vec3f(0, 0, 0.5f));
    struct Case {
        const char* what;
        bool target;
        float dz;
        float speed;
        int swing;
    } cases[] = {
        {"level with her", true, 0.2f, 2.0f, game::anims::ATTACK_1},
        {"above her", true, 0.8f, 2.0f, game::anims::ATTACK_3},
        {"below her", true, -0.8f, 2.0f, game::anims::ATTACK_2},
        {"no target", false, 0.0f, 2.0f, game::anims::ATTACK_1},
        {"almost still, whatever the height", true, 0.8f, 0.05f, game::anims::ATTACK_4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        foe->warp(Vec3f(3, 0, 0.5f + c.dz), bent::Quat4f(), nullptr);
        EXPECT_EQ(game::BopperMode::pickSwing(kid, c.target ? foe : nullptr, c.speed), c.swing);
    }

    // Through the dispatch: the swing faces the foe off to her right.
    foe->warp(Vec3f(3, 0, 0.5f), bent::Quat4f(), nullptr);
    kid->activateInvention("bopper");
    ASSERT_NE(kid->getInvention(), nullptr);
    auto* bop = new game::BopperMode(&d);
    thread->push(bop);
    targeter->attackTarget = foe;
    d.setVelocity(Vec3f(0, 2, 0));
    hold(game::BUTTON_ATTACK, true);
    d.update();
    EXPECT_NE(targeter->targetFeatures & game::BopperMode::kTargeterMark, 0u);
    EXPECT_EQ(kid->getAnimId(), game::anims::ATTACK_1);
    EXPECT_NEAR(kid->getOrient().transformYAxis().x, 1.0f, 1e-3f);
    EXPECT_EQ(thread->topFrame, bop);
    hold(game::BUTTON_ATTACK, false);
    hold(game::BUTTON_ACTION, true);
    d.update();
    EXPECT_EQ(kid->getInvention(), nullptr);
    EXPECT_EQ(thread->topFrame, ground);
    targeter->attackTarget = nullptr;
    delete foe;
}

// The sneak frame raises the squad's sneak flag for one tick of walking.
TEST_F(CameraModes, SneakingWalksOneTickUnderTheSquadsSneakFlag) {
    game::SquadController squad;
    // The sneak frame alone, on a thread of its own.
    delete thread;
    thread = nullptr;
    d.controller.mainStick = bent::Vec2f(0, 1);
    const Vec3f before = kid->getPos();
    game::sneakMode(&d);
    EXPECT_NE(squad.modeFlags & game::SquadController::kSneaking, 0u);
    d.update();
    EXPECT_EQ(squad.modeFlags & game::SquadController::kSneaking, 0u);
    EXPECT_GT(kid->getPos().y, before.y);
    // One tick only: nothing is left to run.
    const Vec3f after = kid->getPos();
    d.update();
    EXPECT_EQ(kid->getPos(), after);
}

// On stilts the first-person view, the inhaler and the water's ripples are
// offered in that order; the inhaler's frame keeps her up on her stilts.
TEST_F(CameraModes, OnStiltsTheViewTheInhalerAndRipplesAreOffered) {
    const float lift = kid->bodyZRadius();
    kid->warp(Vec3f(0, 0, 0.5f + lift), bent::Quat4f(), nullptr);
    auto* stilts = new game::StiltMode(&d, lift);
    thread->push(stilts);
    for (int i = 0; i < 40; ++i) d.update();
    EXPECT_EQ(stilts->ripples, 0);
    EXPECT_NEAR(kid->getPos().z, 0.5f + lift, 0.02f);

    hold(game::BUTTON_CAMERA_RESET, true);
    d.update();
    expectFirstPerson(true);
    hold(game::BUTTON_CAMERA_RESET, false);
    d.update();
    expectFirstPerson(false);
    EXPECT_EQ(thread->topFrame, stilts);

    kid->activateInvention("inhaler");
    hold(game::BUTTON_ATTACK, true);
    d.update();
    ASSERT_NE(thread->topFrame, stilts);
    EXPECT_EQ(game::Projectile::liveCount(), 1);
    hold(game::BUTTON_ATTACK, false);
    for (int i = 0; i < 10; ++i) d.update();
    EXPECT_NEAR(kid->getPos().z, 0.5f + lift, 0.02f);
    hold(game::BUTTON_ACTION, true);
    d.update();
    EXPECT_EQ(thread->topFrame, stilts);
    hold(game::BUTTON_ACTION, false);

    // Into the pool: a ripple at once, another after its pace.
    kid->warp(Vec3f(12, 0, 0.5f + lift), bent::Quat4f(), nullptr);
    d.update();
    EXPECT_EQ(stilts->ripples, 1);
    for (int i = 1; i < StiltMode::kRippleTicks; ++i) d.update();
    EXPECT_EQ(stilts->ripples, 1);
    d.update();
    EXPECT_EQ(stilts->ripples, 2);
}

}  // namespace
