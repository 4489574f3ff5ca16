#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "elem/mud/body/Body.h"
#include "gltf/BodyImporter.h"
#include "gltf/FigureGenerator.h"
#include "main/inventions/Targeter.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/states/PlayerCourse.h"
#include "mud/body/BodyTestSupport.h"

namespace {

using bent::Vec3f;
using game::NewPlayerControl;

constexpr float kPi = 3.1415927f;

// A plain thing's position is the middle of its box.
void place(mud::Thing& t, const Vec3f& p) {
    t.box.min = p;
    t.box.max = p;
}

// A child whose figure has its spine bone under the name the control
// turns.
class SpineLookAtTest : public playertest::PlayerCourse {
protected:
    void SetUp() override {
        bodytest::initScratch();
        gltf::GltfScene figure = gltf::makeFigure();
        figure.nodes[1].name = "spine0";
        reswrite::ResourceFileWriter w;
        std::string error;
        ASSERT_TRUE(gltf::importBody(w, "figure", figure, &error)) << error;
        data.reset(new bodytest::LoadedData(w));
        course();
        makeChild(new NewPlayerControl(), Vec3f(0, 0, 1));
        delete critter;
        game::Species* s = game::Species::byName("kid");
        s->bodyResource = data->at<twig::BodyResource>(3);
        game::CritterInit init;
        init.species = s;
        init.position = Vec3f(0, 0, 1);
        control = new NewPlayerControl();
        init.control = control;
        critter = new game::Critter(init);
        ASSERT_NE(critter->body, nullptr);
        ASSERT_NE(critter->body->getBone("spine0"), nullptr);
        tick();
    }
    void TearDown() override {
        game::Targeter::getGlobalTargeter()->attackTarget.reset();
        delete critter;
        critter = nullptr;
    }
    std::unique_ptr<bodytest::LoadedData> data;
};

TEST_F(SpineLookAtTest, TheSpineTurnsToATargetInReachAndFires) {
    mud::Thing target;
    place(target, Vec3f(-5, 0, 1.1f));  // a quarter turn to the left
    game::Targeter::getGlobalTargeter()->attackTarget = &target;
    control->attack();
    EXPECT_EQ(control->lookAtMode, game::LOOKAT_TURNING);
    int ticksToFace = 0;
    while (control->lookAtMode == game::LOOKAT_TURNING && ticksToFace < 10) {
        control->updateSpineJoint();
        ++ticksToFace;
    }
    // Half the gap a tick: pi/2 is below pi/8 within three.
    EXPECT_LE(ticksToFace, 3);
    EXPECT_EQ(control->lookAtMode, game::LOOKAT_FACING);
    EXPECT_LE(kPi / 2 - control->spineYaw, kPi / 8 + 1e-5f);
    EXPECT_EQ(critter->body->getBone("spine0")->localFrozen, 1);
    EXPECT_FALSE(control->attackFinished());
    EXPECT_EQ(control->lookAtMode, game::LOOKAT_FIRED);
    EXPECT_TRUE(control->attackFinished());
    EXPECT_EQ(critter->body->getBone("spine0")->localFrozen, 0);
}

TEST_F(SpineLookAtTest, ATargetBehindOrGoneEndsTheAttackAndAZeroAimHolds) {
    mud::Thing target;
    control->spineYaw = 1.2f;       // turned to the left...
    place(target, Vec3f(5, 0, 1));  // ...and the target goes right
    game::Targeter::getGlobalTargeter()->attackTarget = &target;
    control->attack();
    control->updateSpineJoint();
    EXPECT_EQ(control->lookAtTarget.get(), nullptr);
    EXPECT_EQ(control->lookAtMode, game::LOOKAT_TURNING);
    // The targeter lets go: the attack gives up within a second.
    game::Targeter::getGlobalTargeter()->attackTarget.reset();
    int ticks = 0;
    while (control->lookAtMode != game::LOOKAT_NONE && ticks < 100) {
        control->updateSpineJoint();
        ++ticks;
    }
    EXPECT_LE(ticks * scheduler.frameSeconds,
              NewPlayerControl::kLookAtGiveUpSeconds + scheduler.frameSeconds);
    EXPECT_EQ(critter->body->getBone("spine0")->localFrozen, 0);

    // A target at the bone itself says no direction: the spine holds.
    control->spineYaw = 0.3f;
    control->spinePitch = 0.1f;
    mud::Bone* bone = critter->body->getBone("spine0");
    ASSERT_GT(bone->local.getTranslation().z, 0.1f);  // the place sits in row 3
    place(target, critter->localToWorld(bone->local.getTranslation()));
    game::Targeter::getGlobalTargeter()->attackTarget = &target;
    control->attack();
    control->updateSpineJoint();
    EXPECT_FLOAT_EQ(control->spineYaw, 0.3f);
    EXPECT_FLOAT_EQ(control->spinePitch, 0.1f);
    EXPECT_TRUE(std::isfinite(bone->local.m[0][0]));
}

}  // namespace
