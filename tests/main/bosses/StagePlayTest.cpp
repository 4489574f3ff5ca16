#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "StageTestSupport.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Coords.h"
#include "main/bosses/PosingHenchman.h"
#include "main/bosses/StageHenchmanBoid.h"
#include "main/bosses/VillainTrapDoor.h"
#include "main/critters/GameController.h"
#include "main/enemies/EnemyKit.h"
#include "main/inventions/Targeter.h"
#include "main/levels/LevelSwitch.h"

namespace {

// The stage and the wedding played through the pad, as a player would: the
// stick walks the eldest toward what may be hit (a posing certificate, the
// villain in the open, the waving villain at his wedding), and once the
// popper's aim holds it the attack button fires. Mirrors are left alone.
class StagePlay : public LevelTest {
protected:
    static int port() {
        return game::getGameControllerIndex() >= 0 ? game::getGameControllerIndex() : 0;
    }
    static float value(const char* name) {
        mud::SharedValue* v = mud::SharedValue::find(name);
        return v != nullptr ? v->value : 0.0f;
    }
    // What a player would go for now, null for nothing.
    static game::Critter* goal() {
        game::Critter* best = nullptr;
        float bestD = 1e9f;
        const game::Critter* child = game::getActiveChild();
        if (child == nullptr) return nullptr;
        auto consider = [&](game::Critter* c) {
            if (c == nullptr) return;
            const float d = game::flatDistanceSquared(c->position, child->position);
            if (d < bestD) {
                bestD = d;
                best = c;
            }
        };
        for (game::StageHenchmanBoid* b = game::StageHenchmanBoid::head(); b != nullptr;
             b = b->next())
            if (game::StageHenchmanPose* p = b->isStageHenchmanPose())
                if (p->attachCert != 0 && p->hit == 0) consider(p->getCritter());
        for (game::Critter* c : game::Critter::getCritterList()) {
            const char* kind = c->species != nullptr ? c->species->name.c_str() : "";
            if (std::strcmp(kind, "grusk_trapdoor") == 0) consider(c);
            if (std::strcmp(kind, "grusk") == 0 && c->targetable != 0 && c->invulnerable == 0)
                consider(c);
        }
        return best;
    }
    // One tick of the player: walk toward the goal until near enough for
    // the popper, turn to it, fire when it is aimed at.
    void play(int tickNo) {
        bent::ControllerState& pad = bent::sControllers[port()];
        pad.mainStick = bent::Vec2f(0, 0);
        release(port(), game::BUTTON_ATTACK);
        game::Critter* child = game::getActiveChild();
        game::Critter* target = goal();
        mud::Camera* cam = mud::g_sim->cameraStack->getActiveCamera();
        if (child == nullptr || target == nullptr || cam == nullptr) return;
        const bent::Vec2f d(target->position.x - child->position.x,
                            target->position.y - child->position.y);
        const float dist = std::sqrt(d.x * d.x + d.y * d.y);
        const bool aimed = game::Targeter::getGlobalTargeter()->attackTarget.get() == target;
        if (aimed && tickNo % 8 == 0) {
            press(port(), game::BUTTON_ATTACK);
            return;
        }
        // Near: a nudge toward it turns her; far: walk.
        const float push = dist > 5.0f ? 1.0f : 0.3f;
        const float h = mud::coords::heading(cam->getOrient());
        const bent::Vec2f fwd(-std::sin(h), std::cos(h)), right(std::cos(h), std::sin(h));
        if (dist > 0.0f)
            pad.mainStick = bent::Vec2f(push * (d.x * right.x + d.y * right.y) / dist,
                                        push * (d.x * fwd.x + d.y * fwd.y) / dist);
    }
    // Plays until the level is left or the limit passes; the ticks played.
    int playUntilLeft(const char* level, int limit) {
        for (int i = 0; i < limit; ++i) {
            play(i);
            if (i % 4 == 0)
                frames(1);
            else
                tick();
            if (active() != level) return i;
        }
        return -1;
    }
};

TEST_F(StagePlay, APlayerWinsTheFinale) {
    start("loc/levels/stage");
    frames(40);
    const int ticks = playUntilLeft("loc/levels/stage", 30 * 200);
    EXPECT_GE(ticks, 0) << "the stage is left within 200 seconds; health "
                        << value("finale_boss_health");
    EXPECT_EQ(value("boss_stage_result"), 1.0f);
    EXPECT_LE(value("finale_boss_health"), 0.0f);
    EXPECT_EQ(game::s_bossHealthTask, nullptr);
    EXPECT_EQ(game::stageTimeRemain(), nullptr) << "no listener outlives the fight";
}

// The heads-up display's mission clock runs on the console's clock, which
// these ticks do not move: its last seconds are written as it writes them.
TEST_F(StagePlay, APlayerWhoDoesNothingLosesTheFinaleToTheClock) {
    start("loc/levels/stage");
    frames(40);
    EXPECT_GT(value("time_mission_remain"), 200.0f) << "the script started the clock";
    for (float left : {3.0f, 2.0f}) {
        mud::GameStateVar::set("time_mission_remain", left);
        tick(30);
    }
    EXPECT_FALSE(game::deathSwitchWaiting());
    mud::GameStateVar::set("time_mission_remain", 1.0f);
    EXPECT_TRUE(game::deathSwitchWaiting()) << "the stage restarts as a death";
    EXPECT_GT(value("finale_boss_health"), 0.0f);
}

TEST_F(StagePlay, APlayerWinsTheWedding) {
    start("loc/levels/wedding");
    frames(40);
    const int ticks = playUntilLeft("loc/levels/wedding", 30 * 170);
    EXPECT_GE(ticks, 0) << "battle state " << value("gruskBattleState");
    EXPECT_EQ(value("boss_wedding_result"), 1.0f);
    EXPECT_GE(value("gruskBattleState"), 3.0f);
}

TEST_F(StagePlay, APlayerWhoDoesNothingLosesTheWeddingToTheClock) {
    start("loc/levels/wedding");
    frames(40);
    EXPECT_GT(value("time_mission_remain"), 100.0f);
    mud::GameStateVar::set("time_mission_remain", 2.0f);
    tick(30);
    EXPECT_FALSE(game::deathSwitchWaiting());
    mud::GameStateVar::set("time_mission_remain", 1.0f);
    bool died = false;
    for (int i = 0; i < 10 && !died; ++i) {
        tick();
        died = game::deathSwitchWaiting();
    }
    EXPECT_TRUE(died);
    EXPECT_LT(value("gruskBattleState"), 3.0f);
}

// The entry's corner door leads to the stage and the stage's front exit
// back to the rooms' end room.
TEST_F(StagePlay, TheStageIsReachedFromTheRoomsAndLeftBackToThem) {
    start("loc/levels/rooms");
    frames(30);
    game::Critter* child = game::getActiveChild();
    ASSERT_NE(child, nullptr);
    child->warp(bent::Vec3f(4.5f, 0.5f, child->position.z), child->orientation,
                child->getThingCell());
    EXPECT_GE(tickUntilLeft("loc/levels/rooms", 120), 0);
    for (int i = 0; i < 10 && active() != "loc/levels/stage"; ++i) tick();
    EXPECT_EQ(active(), "loc/levels/stage");
    frames(30);
    child = game::getActiveChild();
    ASSERT_NE(child, nullptr);
    child->warp(bent::Vec3f(220.0f, 0.4f, child->position.z), child->orientation,
                child->getThingCell());
    EXPECT_GE(tickUntilLeft("loc/levels/stage", 120), 0);
    for (int i = 0; i < 10 && active() != "loc/levels/rooms"; ++i) tick();
    EXPECT_EQ(active(), "loc/levels/rooms");
    EXPECT_EQ(game::s_bossHealthTask, nullptr) << "the finale's monitor went with the stage";
    EXPECT_EQ(game::stageTimeRemain(), nullptr);
}

}  // namespace
