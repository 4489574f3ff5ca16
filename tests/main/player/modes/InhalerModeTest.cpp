#include "main/critters/CritterAnimIds.h"
#include "main/player/modes/InhalerMode.h"

#include <gtest/gtest.h>

#include "InhalerWorld.h"
#include "elem/mud/camera/CameraStack.h"
#include "main/critters/GameController.h"
#include "main/inventions/Inhaler.h"
#include "main/inventions/InventionTypes.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/GroundControlMode.h"
#include "main/shell/Globals.h"

namespace {

using bent::Vec3f;

// A floor, the eldest under a ground mode, the inventions' data, and a foe.
class InhalerModes : public InhalerWorld {
protected:
    void press(int button) {
        d.controller.buttons[button] = 1.0f;
        d.controller.acknowledged[button] = 0;
    }
    void aim() {
        thread->push(new game::InhalerMode(&d));
        d.update();
    }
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
    EXPECT_EQ(kid->getAnimId(), game::anims::ATTACK_2);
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
