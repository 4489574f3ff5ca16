#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/resdata/SoundDataResource.h"
#include "main/camera/PlayerCamera.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/ProjectileGoo.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/youngest/PimmetGroundControlMode.h"
#include "main/player/youngest/PimmetKnockBack.h"
#include "main/player/youngest/PimmetSlideControl.h"
#include "main/player/youngest/PimmetStuckInGoo.h"
#include "main/shell/GameLoop.h"
#include "platform/gx/Efb.h"
#include "platform/vi/FrameOutput.h"
#include "platform/vi/VI.h"
#include "support/GoldenImage.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
using bent::Vec3f;
using game::Critter;
using game::PlayerDispatch;
using game::SquadController;

// The youngest child in the sample level's wing, steered through the pad
// by her own control, with the disc's scripts, species, clips and
// bindings and the level's collision. Places there (x east, y north, z up):
//   the hall   floor 0 at y 25..28.75 along x
//   the chute  slippery ground from the ledge's edge (x 23, z 2) down to the
//              floor at x 29, y 12.75..18.75
//   the pit    x 25..29, y 18.75..26.75, its floor at -4
class SampleLevelYoungestTest : public LevelTest {
protected:
    struct Run {
        uint64_t hash = 1469598103934665603ull;
        Vec3f end;
        std::string anims;
    };

    void SetUp() override {
        LevelTest::SetUp();
        game::GameLevel::resetActivePlayer();
        for (int b = 0; b < bent::kControllerButtonCount; ++b) release(0, b);
        bent::sControllers[0].mainStick = bent::Vec2f(0, 0);
        // Her jet pack (and its tank on her back) only where a test gives it.
        mud::GameStateVar::set("jumper", 0.0f);
    }
    // The level entered at the wing with the members of the mask, the one
    // of `index` steered.
    static SquadController* enter(int index, int mask) {
        game::postLevelSwitch("loc/levels/rooms", "wing");
        tick();
        SquadController* squad = level() != nullptr ? level()->getSquad() : nullptr;
        mud::Node* node = mud::g_sim->getShapeNodeByName("wing");
        mud::LocatorNode* wing = node != nullptr ? node->isLocatorNode() : nullptr;
        if (squad == nullptr || wing == nullptr) return nullptr;
        squad->init(level(), mask, index, wing->getWorldPosition(), wing->getFirstCell());
        tick(30);  // past the level's fade in
        return squad;
    }
    static PlayerDispatch* dispatchOf(const Critter* c) {
        return c != nullptr ? static_cast<PlayerDispatch*>(c->control) : nullptr;
    }
    static void place(Critter* c, const Vec3f& feet, float heading) {
        c->warp(feet + Vec3f(0, 0, c->bodyZRadius()), mud::coords::orient(heading, 0.0f, 0.0f),
                c->getThingCell());
    }
    static float floorZ(const Critter* c) { return c->getPos().z - c->bodyZRadius(); }
    static bent::DispatchFrame* topFrame(const PlayerDispatch* d) {
        if (d->dispatcher.next == &d->dispatcher) return nullptr;
        return static_cast<const bent::DispatchThread*>(d->dispatcher.next)->topFrame;
    }
    static int threads(const PlayerDispatch* d) {
        int n = 0;
        for (const auto* t = d->dispatcher.next; t != &d->dispatcher; t = t->next) ++n;
        return n;
    }
    // Spit of the disc's goo kind, ownerless (as an enemy's), flying
    // straight at her from a point.
    static game::Projectile_Goo* spitAt(const Critter* c, const Vec3f& from) {
        auto* goo = new game::Projectile_Goo(from, c->getThingCell(), (c->getPos() - from) * 4.0f,
                                             Vec3f(), nullptr);
        goo->initWithEffectHandle(nullptr, game::ProjectileData::find("fx/fx_goo"), 3, 0);
        return goo;
    }
    static void stick(float x, float y) { bent::sControllers[0].mainStick = bent::Vec2f(x, y); }
    // One tick, her state mixed into the run's hash and her new animations
    // noted by name.
    static void step(Run& r, const Critter* c, int n = 1) {
        for (int i = 0; i < n; ++i) {
            const int before = c->getAnimId();
            tick();
            const Vec3f p = c->getPos();
            const int anim = c->getAnimId();
            const auto* b = reinterpret_cast<const uint8_t*>(&p);
            for (size_t k = 0; k < sizeof p; ++k) r.hash = (r.hash ^ b[k]) * 1099511628211ull;
            r.hash = (r.hash ^ uint32_t(anim)) * 1099511628211ull;
            if (anim != before) {
                const char* name = game::critteranim::name(anim);
                r.anims += std::string(r.anims.empty() ? "" : " ") + (name != nullptr ? name : "?");
            }
        }
        r.end = c->getPos();
    }
};

// Run twice from a fresh level: on the hall floor she jumps with the jet
// pack, steers east in the air, arms the bounce with a fresh attack press,
// hovers, slams down and is back on her own ground control where she
// landed.
TEST_F(SampleLevelYoungestTest, AJetPackJumpAndButtBounceOnTheHallFloor) {
    auto once = [&](Run& r, float* top, bool* hovered, bool* back) {
        SquadController* squad = enter(0, 1);
        ASSERT_NE(squad, nullptr);
        Critter* kid = squad->getPlayer(0);
        ASSERT_NE(kid, nullptr);
        PlayerDispatch* d = dispatchOf(kid);
        mud::GameStateVar::set("jumper", 1.0f);
        place(kid, Vec3f(10, 26.75f, 0), 0.0f);
        step(r, kid, 10);
        bent::DispatchFrame* ground = topFrame(d);
        ASSERT_NE(ground, nullptr);
        press(0, game::BUTTON_JUMP);
        step(r, kid, 2);
        release(0, game::BUTTON_JUMP);
        stick(1, 0);
        step(r, kid, 6);
        *top = floorZ(kid);
        EXPECT_NE(topFrame(d), ground) << "in the air on the jet pack";
        press(0, game::BUTTON_ATTACK);
        step(r, kid, 2);
        stick(0, 0);
        const float hover = kid->getPos().z;
        step(r, kid, 3);
        *hovered = kid->getPos().z == hover;
        release(0, game::BUTTON_ATTACK);
        for (int i = 0; i < 90 && topFrame(d) != ground; ++i) step(r, kid);
        *back = topFrame(d) == ground;
        step(r, kid, 5);
    };
    Run first, second;
    float top = 0, top2 = 0;
    bool hovered = false, back = false, hovered2 = false, back2 = false;
    once(first, &top, &hovered, &back);
    SCOPED_TRACE(first.anims);
    EXPECT_GT(top, 0.5f) << "the jet pack lifted her";
    EXPECT_TRUE(hovered) << "the bounce holds her in the air first";
    EXPECT_TRUE(back) << "landed, her ground control runs again";
    EXPECT_EQ(first.anims, "jump attack_2 attack_3 idle") << "the jump, the hover, the slam";
    EXPECT_NEAR(first.end.z - 0.57f, 0.0f, 0.05f) << "on the hall floor";
    EXPECT_GT(first.end.x, 10.2f) << "steered east";
    once(second, &top2, &hovered2, &back2);
    EXPECT_EQ(second.hash, first.hash);
    EXPECT_EQ(second.end, first.end);
    EXPECT_EQ(second.anims, first.anims);
}

// Sliding from the ledge's edge down the chute: the wind's loop plays
// while she is fast, she runs out onto the floor below, slows to a stop
// still lying in her slide, and the loop is gone once the slide is over.
TEST_F(SampleLevelYoungestTest, ASlideDownTheChuteWithItsWindLoop) {
    auto once = [&](Run& r, bool* windWhileFast, bool* windGone, float* topSpeed) {
        SquadController* squad = enter(3, 8);
        ASSERT_NE(squad, nullptr);
        Critter* kid = squad->getPlayer(3);
        ASSERT_NE(kid, nullptr);
        PlayerDispatch* d = dispatchOf(kid);
        place(kid, Vec3f(23.3f, 13.75f, 2), -1.5707964f);
        step(r, kid);
        auto* slide = static_cast<game::PimmetSlideControl*>(topFrame(d));
        ASSERT_NE(slide, nullptr);
        *windWhileFast = false;
        *topSpeed = 0;
        for (int i = 0; i < 200; ++i) {
            step(r, kid);
            const float v = d->getVelocity().length();
            *topSpeed = std::max(*topSpeed, v);
            if (v > slide->windSpeedMin + 0.5f && slide->windSound != nullptr)
                *windWhileFast = true;
        }
        *windGone = slide->windSound == nullptr;
        // The disc's wind data loops (a looping tone); the landing's plays once.
        ASSERT_NE(slide->windSoundData, nullptr);
        EXPECT_TRUE(slide->windSoundData->hasLoop());
        ASSERT_NE(slide->landingSoundData, nullptr);
        EXPECT_FALSE(slide->landingSoundData->hasLoop());
        EXPECT_EQ(kid->getAnimId(), game::critteranim::find("slide")) << "still lying in the slide";
        EXPECT_LT(d->getVelocity().length(), 0.5f) << "the slide ran out";
    };
    Run first, second;
    bool wind = false, gone = false, wind2 = false, gone2 = false;
    float top = 0, top2 = 0;
    once(first, &wind, &gone, &top);
    EXPECT_GT(top, 5.0f) << "fast down the chute";
    EXPECT_LT(top, 9.5f) << "held to the table's speed";
    EXPECT_TRUE(wind) << "the wind's loop plays while she is fast";
    EXPECT_TRUE(gone) << "and stops with the slide";
    EXPECT_GT(first.end.x, 29.0f) << "out on the floor below the chute";
    EXPECT_NEAR(first.end.z - 0.57f, 0.0f, 0.05f);
    once(second, &wind2, &gone2, &top2);
    EXPECT_EQ(second.hash, first.hash);
    EXPECT_EQ(second.end, first.end);
}

// A hit on the hall floor costs health, throws her away from it, and she
// gets up on her ground control; thrown into the pit she lands on its
// floor, four down, and gets up there (the pit has a floor within the
// knock-back's airborne limit, so no lethal fall takes over).
TEST_F(SampleLevelYoungestTest, HurtSheIsThrownAndGetsUpAndThrownIntoThePitSheLandsInIt) {
    struct Case {
        const char* what;
        Vec3f at;
        Vec3f from;  // where the hit comes from
        float floor;
    };
    const Case cases[] = {
        {"on the hall floor", Vec3f(10, 26.75f, 0), Vec3f(9, 26.75f, 0), 0.0f},
        {"at the pit's edge", Vec3f(24.85f, 22.75f, 0), Vec3f(23, 22.75f, 0), -4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run runs[2];
        for (Run& r : runs) {
            SquadController* squad = enter(0, 1);
            ASSERT_NE(squad, nullptr);
            Critter* kid = squad->getPlayer(0);
            PlayerDispatch* d = dispatchOf(kid);
            place(kid, c.at, 0.0f);
            step(r, kid, 10);
            bent::DispatchFrame* ground = topFrame(d);
            const float health = game::globals.getGroupHealth();
            kid->onMessage(game::TandrelDamageMessage(nullptr, c.from, 10, -1, 0, Vec3f()));
            EXPECT_FLOAT_EQ(game::globals.getGroupHealth(), health - 10);
            step(r, kid);
            EXPECT_NE(kid->invulnerable, 0) << "a spell of grace";
            // The throw and the grace run on threads of their own above
            // her suspended ground control.
            EXPECT_EQ(threads(d), 3);
            int ticks = 0;
            while (threads(d) > 2 && ticks++ < 300) step(r, kid);
            EXPECT_EQ(threads(d), 2) << "the throw is over";
            step(r, kid);
            EXPECT_EQ(topFrame(d), ground) << "back on her feet";
            EXPECT_GT(r.end.x, c.at.x + 0.2f) << "thrown away from the hit";
            EXPECT_NEAR(floorZ(kid), c.floor, 0.05f) << r.end.x << " " << r.end.y;
            EXPECT_FALSE(game::deathSwitchWaiting());
            EXPECT_EQ(r.anims, "hit_flight hit_slump hit_getup idle");
            step(r, kid, 100);
            EXPECT_EQ(kid->invulnerable, 0) << "the grace is over";
            EXPECT_EQ(threads(d), 1);
        }
        EXPECT_EQ(runs[1].hash, runs[0].hash);
        EXPECT_EQ(runs[1].end, runs[0].end);
    }
}

// Hit while sliding down the chute: the squad's health drops, the slide
// brakes and she tumbles, then slides on; her slide control stays on top.
TEST_F(SampleLevelYoungestTest, HitOnTheChuteSheTumblesAndSlidesOn) {
    SquadController* squad = enter(3, 8);
    ASSERT_NE(squad, nullptr);
    Critter* kid = squad->getPlayer(3);
    PlayerDispatch* d = dispatchOf(kid);
    place(kid, Vec3f(23.3f, 13.75f, 2), -1.5707964f);
    Run r;
    for (int i = 0; i < 60 && d->getVelocity().length() < 5.5f; ++i) step(r, kid);
    bent::DispatchFrame* slide = topFrame(d);
    const float speed = d->getVelocity().length();
    ASSERT_GE(speed, 5.5f);
    const float health = game::globals.getGroupHealth();
    kid->onMessage(game::TandrelDamageMessage(nullptr, kid->getPos(), 10, -1, 0, Vec3f()));
    EXPECT_FLOAT_EQ(game::globals.getGroupHealth(), health - 10);
    EXPECT_NEAR(d->getVelocity().length(), speed - 5.0f, 0.01f) << "the brake impulse (5)";
    step(r, kid);
    EXPECT_EQ(kid->getAnimId(), game::critteranim::find("slide_tumble"));
    for (int i = 0; i < 60 && kid->getAnimId() == game::critteranim::find("slide_tumble"); ++i)
        step(r, kid);
    EXPECT_EQ(kid->getAnimId(), game::critteranim::find("slide")) << "sliding on";
    EXPECT_EQ(topFrame(d), slide);
    EXPECT_GT(kid->getPos().x, 27.0f);
}

// Goo in this program: spit of the goo kind that reaches her clings to
// her and hurts her once, a damage message like any other (the knock-back,
// which frees her of goo). Goo that clings while her grace lasts does not
// hurt her: the goo message comes with it, she is stuck, and the third
// jump release frees her.
TEST_F(SampleLevelYoungestTest, GooSpitHurtsHerAndTheGooMessageHoldsHerTillTheThirdRelease) {
    SquadController* squad = enter(0, 1);
    ASSERT_NE(squad, nullptr);
    Critter* kid = squad->getPlayer(0);
    PlayerDispatch* d = dispatchOf(kid);
    place(kid, Vec3f(10, 26.75f, 0), 0.0f);
    Run r;
    step(r, kid, 10);
    const Vec3f at = kid->getPos();
    const float health = game::globals.getGroupHealth();
    // Held weakly: a glob that goes ends the wait.
    const bent::WeakPtr<game::Projectile> first = spitAt(kid, at + Vec3f(0, -2, 0));
    auto clung = [](const bent::WeakPtr<game::Projectile>& p) {
        return p.get() != nullptr && static_cast<game::Projectile_Goo*>(p.get())->onChild != 0;
    };
    for (int i = 0; i < 20 && first.get() != nullptr && !clung(first); ++i) step(r, kid);
    ASSERT_TRUE(clung(first)) << "it reached her";
    EXPECT_FLOAT_EQ(game::globals.getGroupHealth(), health - 1) << "the kind's damage";
    EXPECT_EQ(kid->getFeatures() & game::PimmetStuckInGoo::kStuckFeature, 0u) << "not stuck";
    int ticks = 0;
    while (threads(d) > 2 && ticks++ < 120) step(r, kid);
    ASSERT_EQ(threads(d), 2) << "thrown and up again, still in her grace";
    EXPECT_GT(kid->getPos().y, at.y + 0.2f) << "thrown away from the spit";

    // More spit while the grace lasts clings without hurting; the goo
    // message comes with it.
    const bent::WeakPtr<game::Projectile> second = spitAt(kid, kid->getPos() + Vec3f(0, -2, 0));
    for (int i = 0; i < 20 && second.get() != nullptr && !clung(second); ++i) step(r, kid);
    ASSERT_TRUE(clung(second));
    EXPECT_FLOAT_EQ(game::globals.getGroupHealth(), health - 1);
    step(r, kid, 3);
    EXPECT_NE(kid->getFeatures() & game::PimmetStuckInGoo::kStuckFeature, 0u);
    EXPECT_EQ(kid->getAnimId(), game::critteranim::find("stuck_idle"));
    const Vec3f stuck = kid->getPos();
    stick(1, 0);  // the stick does not move her while she is stuck
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        press(0, game::BUTTON_JUMP);
        step(r, kid, 2);
        release(0, game::BUTTON_JUMP);
        step(r, kid);
        if (n < 3) {
            EXPECT_NE(kid->getFeatures() & game::PimmetStuckInGoo::kStuckFeature, 0u);
            EXPECT_EQ(kid->getPos(), stuck);
            step(r, kid, 15);
        }
    }
    stick(0, 0);
    EXPECT_EQ(kid->getFeatures() & game::PimmetStuckInGoo::kStuckFeature, 0u) << "free";
    EXPECT_GT(d->getVelocity().z, 0.0f) << "the jet pack's squib";
    for (int i = 0; i < 60 && threads(d) > 1; ++i) step(r, kid);
    EXPECT_NEAR(floorZ(kid), 0.0f, 0.05f) << "down again on the hall floor";
    EXPECT_EQ(game::Projectile::liveCount(), 0) << "both globs are gone";
    EXPECT_EQ(r.anims,
              "hit_flight hit_slump hit_getup idle stuck_idle stuck_jump stuck_idle stuck_jump "
              "stuck_idle jump jump_down jumpland idle");
}

// A goo message is only as good as the goo it names: one naming a glob
// that has gone, a projectile that is no goo, or no projectile at all is
// a message without goo, which holds her for no longer than its tick.
TEST_F(SampleLevelYoungestTest, AGooMessageNamingNoLiveGooDoesNotHoldHer) {
    SquadController* squad = enter(0, 1);
    ASSERT_NE(squad, nullptr);
    Critter* kid = squad->getPlayer(0);
    PlayerDispatch* d = dispatchOf(kid);
    place(kid, Vec3f(10, 26.75f, 0), 0.0f);
    Run r;
    step(r, kid, 10);
    game::Projectile_Goo* gone = spitAt(kid, kid->getPos() + Vec3f(0, -4, 0));
    game::Projectile::cleanup();
    ASSERT_EQ(game::Projectile::liveCount(), 0);
    game::Projectile* plain = game::Projectile::make(
        kid->getPos() + Vec3f(0, -4, 3), kid->getThingCell(), Vec3f(), Vec3f(), nullptr);
    int notAProjectile = 0;
    const struct {
        const char* what;
        game::Projectile_Goo* goo;
    } cases[] = {
        {"a glob that has gone", gone},
        {"a projectile that is no goo", reinterpret_cast<game::Projectile_Goo*>(plain)},
        {"no projectile", reinterpret_cast<game::Projectile_Goo*>(&notAProjectile)},
    };
    const int idleThreads = threads(d);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kid->onMessage(game::GooMessage(nullptr, c.goo));
        step(r, kid, 3);
        EXPECT_EQ(kid->getFeatures() & game::PimmetStuckInGoo::kStuckFeature, 0u);
        EXPECT_NE(kid->getAnimId(), game::critteranim::find("stuck_idle"));
        EXPECT_EQ(threads(d), idleThreads) << "her threads resumed";
    }
    const Vec3f before = kid->getPos();
    stick(1, 0);
    step(r, kid, 20);
    stick(0, 0);
    EXPECT_GT(kid->getPos().x, before.x + 0.5f) << "she walks on";
    game::Projectile::cleanup();
}

// What the player sees: the game's own frame, halfway down the chute and
// rising on the jet pack, the camera following her.
TEST_F(SampleLevelYoungestTest, GoldenFramesOfTheSlideAndTheJetPackJump) {
    Run r;
    {
        SquadController* squad = enter(3, 8);
        ASSERT_NE(squad, nullptr);
        Critter* kid = squad->getPlayer(3);
        place(kid, Vec3f(23.3f, 13.75f, 2), -1.5707964f);
        for (int i = 0; i < 60 && kid->getPos().x < 26.0f; ++i) step(r, kid);
        shownFrame();
        EXPECT_TRUE(goldentest::matchesGolden("youngest_chute_slide", 0, 0, 640, 480));
    }
    {
        SquadController* squad = enter(0, 1);
        ASSERT_NE(squad, nullptr);
        Critter* kid = squad->getPlayer(0);
        mud::GameStateVar::set("jumper", 1.0f);
        place(kid, Vec3f(10, 26.75f, 0), 0.0f);
        step(r, kid, 10);
        press(0, game::BUTTON_JUMP);
        step(r, kid, 2);
        release(0, game::BUTTON_JUMP);
        step(r, kid, 5);
        EXPECT_GT(floorZ(kid), 0.5f);
        shownFrame();
        EXPECT_TRUE(goldentest::matchesGolden("youngest_jetpack_rising", 0, 0, 640, 480));
    }
}

// Her camera's target does not rise with her: up on the jet pack the
// player camera tilts up so her head stays in the drawn frame, and settles
// back level once she is down.
TEST_F(SampleLevelYoungestTest, HerHeadStaysInTheFrameThroughAJetPackJump) {
    Run r;
    SquadController* squad = enter(0, 1);
    ASSERT_NE(squad, nullptr);
    Critter* kid = squad->getPlayer(0);
    mud::GameStateVar::set("jumper", 1.0f);
    place(kid, Vec3f(10, 26.75f, 0), 0.0f);
    step(r, kid, 10);
    game::gameRenderFrame(1.0f / 29.97f);
    mud::Camera* active = mud::Camera::getStack()->getActiveCamera();
    ASSERT_NE(active, nullptr);
    ASSERT_TRUE(active->isDefault());
    auto* cam = static_cast<game::PlayerCamera*>(active);
    const bent::Quat4f before = cam->getOrient();

    press(0, game::BUTTON_JUMP);
    float top = 0.0f, highest = -2.0f;
    for (int i = 0; i < 120; ++i) {
        if (i == 2) release(0, game::BUTTON_JUMP);
        step(r, kid);
        game::gameRenderFrame(1.0f / 29.97f);
        // Where her head lands in the camera's view, in the frame's halves.
        const Vec3f d = kid->getPos() + Vec3f(0, 0, kid->bodyZRadius()) - cam->getEyePos();
        const bent::Quat4f q = cam->getOrient();
        const Vec3f ahead =
            mud::coords::forwardAxis(mud::coords::heading(q), mud::coords::pitch(q));
        Vec3f right = bent::cross(ahead, Vec3f(0, 0, 1));
        right = right * (1.0f / std::sqrt(right.lengthSquared()));
        const Vec3f up = bent::cross(right, ahead);
        float tx, ty;
        level()->getFrustumTangents(tx, ty);
        const float depth = bent::dot(d, ahead);
        ASSERT_GT(depth, 0.0f) << "tick " << i;
        const float y = bent::dot(d, up) / depth / ty;
        EXPECT_LT(y, 1.0f) << "her head above the frame at tick " << i << ", feet at "
                           << floorZ(kid);
        EXPECT_LT(std::fabs(bent::dot(d, right) / depth / tx), 1.0f) << "tick " << i;
        top = std::fmax(top, floorZ(kid));
        highest = std::fmax(highest, y);
    }
    EXPECT_GT(top, 1.5f) << "she flew";
    EXPECT_GT(highest, 0.5f) << "the head went up the frame";
    EXPECT_NEAR(floorZ(kid), 0.0f, 0.05f) << "down again";
    EXPECT_EQ(cam->headLift, 0.0f) << "the view settled";
    const bent::Quat4f now = cam->getOrient();
    EXPECT_NEAR(std::fabs(bent::dot(now, before)), 1.0f, 1e-3f) << "looking as before the jump";
}

// Down in the pit, four deep and walled all round, the player camera
// keeps out of her and she is drawn whole, wherever she stands and faces.
TEST_F(SampleLevelYoungestTest, InThePitTheCameraKeepsOutOfHer) {
    struct Case {
        const char* what;
        Vec3f at;
        float heading;
    };
    const float kHalfPi = 1.5707964f;
    const Case cases[] = {
        {"in the middle", Vec3f(27, 22.75f, -4), 0.0f},
        {"in the south-west corner, facing out", Vec3f(25.4f, 19.2f, -4), kHalfPi * 0.5f},
        {"in the north-east corner, facing in", Vec3f(28.6f, 26.3f, -4), kHalfPi * 0.5f},
        {"her back to the west wall", Vec3f(25.4f, 22.75f, -4), -kHalfPi},
        {"facing the north wall", Vec3f(27, 26.3f, -4), kHalfPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run r;
        SquadController* squad = enter(0, 1);
        ASSERT_NE(squad, nullptr);
        Critter* kid = squad->getPlayer(0);
        place(kid, c.at, c.heading);
        mud::CameraStack* stack = mud::Camera::getStack();
        for (int i = 0; i < 90; ++i) {
            step(r, kid);
            game::gameRenderFrame(1.0f / 29.97f);
            if (i < 30) continue;  // the camera comes down after her
            mud::Camera* cam = stack->getActiveCamera();
            ASSERT_NE(cam, nullptr);
            const Vec3f d = cam->getEyePos() - kid->getPos();
            // Her body lies within her half height of her middle; the near
            // plane stands a quarter metre in front of the eye.
            EXPECT_GT(std::sqrt(d.lengthSquared()), kid->bodyZRadius() + 0.25f)
                << "tick " << i << ", eye " << cam->getEyePos().x << " " << cam->getEyePos().y
                << " " << cam->getEyePos().z;
            EXPECT_GT(kid->nearFade, 0.99f) << "tick " << i;
        }
        EXPECT_NEAR(floorZ(kid), -4.0f, 0.05f);
    }
}

// Carried on the eldest's back while she plays, the youngest is let down
// at the wing's locator: shown again, she walks there and stands, the
// eldest still the player.
TEST_F(SampleLevelYoungestTest, CarriedByTheEldestAndDeployedAtTheWing) {
    Run runs[2];
    for (Run& r : runs) {
        SquadController* squad = enter(0, 7);
        ASSERT_NE(squad, nullptr);
        Critter* youngest = squad->getPlayer(0);
        Critter* eldest = squad->getPlayer(2);
        ASSERT_NE(youngest, nullptr);
        ASSERT_NE(eldest, nullptr);
        squad->switchToPlayer(2, false);
        // Left hidden in the hall while the eldest carries her pack.
        place(youngest, Vec3f(13, 25.5f, 0), 0.0f);
        place(eldest, Vec3f(12, 27.5f, 0), 0.0f);
        step(r, youngest, 5);
        EXPECT_EQ(youngest->alpha, 0.0f) << "carried, she is hidden";
        mud::Node* wing = mud::g_sim->getShapeNodeByName("wing");
        ASSERT_NE(wing, nullptr);
        ASSERT_NE(wing->isLocatorNode(), nullptr);
        const Vec3f to = wing->isLocatorNode()->getWorldPosition();
        squad->deployPimmet("wing");
        EXPECT_EQ(youngest->alpha, 1.0f) << "shown again";
        step(r, youngest, 300);
        const Vec3f at = youngest->getPos();
        EXPECT_LT(std::hypot(at.x - to.x, at.y - to.y), 0.5f) << "at the locator";
        EXPECT_EQ(mud::g_sim->playerCritter, eldest);
        EXPECT_NEAR(floorZ(youngest), 0.0f, 0.05f);
        EXPECT_GT(std::hypot(at.x - 13, at.y - 25.5f), 5.0f) << "she walked there";
    }
    EXPECT_EQ(runs[1].hash, runs[0].hash);
    EXPECT_EQ(runs[1].end, runs[0].end);
}
// Standing in the hall, she idles by her ground mode's state and the
// disc's clips (only "idle_1", "idle" and "idle_reset" of the idle groups
// are on it), lets a started idle play out, and fidgets in between: from
// a seeded random stream twice the same fidget, and the main idle after
// it.
TEST_F(SampleLevelYoungestTest, StandingSheIdlesByHerStateAndFidgetsInBetween) {
    auto name = [](int id) -> std::string {
        const char* n = game::critteranim::name(id);
        return n != nullptr ? n : "?";
    };
    Run runs[2];
    for (Run& r : runs) {
        SquadController* squad = enter(0, 1);
        ASSERT_NE(squad, nullptr);
        Critter* kid = squad->getPlayer(0);
        ASSERT_NE(kid, nullptr);
        place(kid, Vec3f(10, 26.75f, 0), 0.0f);
        Run settle;
        step(settle, kid, 10);
        auto* ground = static_cast<game::PimmetGroundControlMode*>(topFrame(dispatchOf(kid)));
        ASSERT_NE(ground, nullptr);
        ASSERT_EQ(ground->state, game::PimmetGroundControlMode::kStateIdle);
        struct Pick {
            int state;
            const char* anim;
        } picks[] = {{0, "idle_1"}, {1, "idle"}, {2, "idle_reset"}};
        for (const Pick& p : picks) {
            SCOPED_TRACE(p.state);
            ground->state = p.state;
            EXPECT_EQ(name(ground->baseIdleAnim()), p.anim);
        }
        // Asked to stand or to walk, a bite plays out first.
        kid->setAnim(game::critteranim::find("attack"), 4, 0);
        for (float speed : {0.0f, 1.0f}) {
            ground->setWalkAnim(speed);
            EXPECT_EQ(name(kid->getAnimId()), "attack") << speed;
        }
        // A playing animation of the very group is kept.
        kid->setAnim(game::critteranim::find("idle_reset_1"), 4, 0);
        EXPECT_EQ(name(ground->baseIdleAnim()), "idle_reset_1");
        ground->state = game::PimmetGroundControlMode::kStateIdle;
        EXPECT_EQ(name(ground->baseIdleAnim()), "idle");
        // The idle reset is an idle: it plays out, then the main idle.
        ground->fidgetTimer = 1000.0f;
        Run reset;
        step(reset, kid, 150);
        EXPECT_EQ(reset.anims, "idle");

        // The fidget is drawn as her timer runs out.
        unsigned int seed[bent::RandomStream::kWords];
        for (int i = 0; i < bent::RandomStream::kWords; ++i)
            seed[i] = 2654435761u * unsigned(i + 1);
        bent::RandomStream stream(seed);
        bent::RandomStream* was = bent::setDefaultRandomStream(&stream);
        ground->fidgetTimer = 1e-4f;
        ground->updateIdleAnim();
        bent::setDefaultRandomStream(was);
        r.anims = name(kid->getAnimId());
        step(r, kid, 150);
        EXPECT_EQ(r.anims.compare(0, 7, "fidget_"), 0) << r.anims;
        EXPECT_EQ(r.anims.substr(8), " idle") << "the fidget, then the main idle";
        EXPECT_GE(ground->fidgetTimer, 0.0f) << "the next fidget's time is drawn";
    }
    EXPECT_EQ(runs[1].anims, runs[0].anims);
    EXPECT_EQ(runs[1].hash, runs[0].hash);
}
#endif

}  // namespace
