/*
 * Checks the yarn ball, seamstress, spiders, swordsmen, butler and stagehand with tuning and input
 * at the edges: zero, negative, NaN, very large, repeated or absent. Pure calculations such as
 * aim(), aimAlong() and meetsFace() are called directly with small tables of cases. Missions are
 * pushed or spawned from script text on a critter's dispatcher and ticked by hand, mostly to show
 * that they end and keep positions finite. Paths are found by registered name, so a test registers
 * its path before the script runs and unregisters it before the path leaves scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../critters/CritterWorld.h"
#include "elem/bent/geometry/CollisionResult.h"
#include "elem/mud/world/AIPath.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/ButlerAttackMission.h"
#include "main/enemies/EnemiesModule.h"
#include "main/enemies/FaceChildrenForAnimMission.h"
#include "main/enemies/FlashlightStagehandControl.h"
#include "main/enemies/SeamstressAttackMission.h"
#include "main/enemies/SpiderAIControl.h"
#include "main/enemies/SpiderType1WalkMission.h"
#include "main/enemies/SwordAIControl.h"
#include "main/enemies/SwordmenDefeatMission.h"
#include "main/enemies/YarnBall.h"
#include "main/player/PlayerDispatch.h"

namespace {

// The later kinds' pieces in a world of their own, with no squad.
class LaterEnemies : public CritterWorld {
protected:
    LaterEnemies() {
        game::initEnemiesModule();
        // A fixed frame length, so that the distance covered in one tick and the number of ticks a
        // fade needs do not depend on an earlier test.
        mud::g_secondsPerUpdateTick = 1.0f / 29.97f;
    }
    // Members are initialized before the constructor's body runs, so this keeps the frame length
    // from before the assignment above and puts it back when the fixture goes.
    ScopedValue<float> savedTick_{mud::g_secondsPerUpdateTick};
    game::Critter* critter(const char* name, const char* keys) {
        // The keys fill the species' whole table, so an empty string makes a species with nothing
        // set and leaves its values to the defaults.
        const std::string table = "species = { " + std::string(name) + " = { " + keys + " } }";
        game::Critter* c = make(species(table.c_str(), name), bent::Vec3f(0, 0, 1));
        dispatch = static_cast<game::AIDispatch*>(c->control);
        return c;
    }
    template <class M>
    M* push(M* m) {
        // The scope ends with this function, while the mission stays on its thread. Its typed
        // pointer is returned so that a test can go on calling it directly.
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        dispatch->push(m);
        return m;
    }
    game::AIDispatch* dispatch = nullptr;
};

class TestPath : public mud::AIPath {
public:
    explicit TestPath(std::vector<bent::Vec3f> p) : points(std::move(p)) {}
    int numPathPoints() const override { return int(points.size()); }
    // The checked at() makes a walk past either end of the path throw instead of reading outside
    // the vector.
    bent::Vec3f getPathPoint(int i) const override { return points.at(size_t(i)); }
    std::vector<bent::Vec3f> points;
};

bool finite(const bent::Quat4f& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Bounce counts outside 0 .. kMaxBounces are held to it, a fade time not
// above 0 is none, and a fading ball with no fade left is gone on its next
// frame instead of living for ever.
TEST_F(LaterEnemies, YarnBallSettingsAreHeldToWhatEndsTheBall) {
    struct Case {
        const char* keys;
        int bounces;
        float fade;
        bool hurtOnFade;
    } cases[] = {
        {"numBounces = -3", 0, 0.5f, true},
        {"numBounces = 1e9, hurtOnFade = false", game::YarnBall::kMaxBounces, 0.5f, false},
        {"numBounces = 2.7, fadeTime = 0.25", 2, 0.25f, true},
        {"fadeTime = -1", 1, 0.0f, true},
        {"fadeTime = 0/0", 1, 0.5f, true},
        {"", 1, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string table = std::string("projectiles = { yarn = { ") + c.keys + " } }";
        // Replaces the whole projectiles table, so no key of the row before is left over.
        ASSERT_EQ(mud::lua_dostring(g_LuaState, table.c_str()), 0);
        game::YarnBall ball(bent::Vec3f(), nullptr, bent::Vec3f(), bent::Vec3f(), nullptr);
        ball.readBounceSettings("yarn");
        EXPECT_EQ(ball.bouncesLeft, c.bounces);
        EXPECT_FLOAT_EQ(ball.fadeTime, c.fade);
        EXPECT_FLOAT_EQ(ball.fadeRemaining, c.fade);
        EXPECT_EQ(ball.hurtOnFade, c.hurtOnFade);
    }
    ASSERT_EQ(
        mud::lua_dostring(g_LuaState, "projectiles = { yarn = { fadeTime = 0, numBounces = 0 } }"),
        0);
    const int before = game::Projectile::liveCount();
    // On the heap, because the ball destroys itself in updateTask. After that call the pointer is
    // dead, and only the live count can tell what happened.
    auto* ball = new game::YarnBall(bent::Vec3f(), nullptr, bent::Vec3f(), bent::Vec3f(), nullptr);
    ball->readBounceSettings("yarn");
    EXPECT_EQ(game::Projectile::liveCount(), before + 1);
    ball->updateTask();
    EXPECT_EQ(game::Projectile::liveCount(), before) << "destroyed at its first fading frame";
}

// The bopper's face catches only a ball that comes at it and travels; the
// rim turns the normal outward.
TEST_F(LaterEnemies, TheBopperCatchesOnlyABallComingAtItsFace) {
    game::ProjectileData kind;
    // Half the size is the radius, here 0.1, and a speed of 6 covers 0.2 in one frame. The first
    // ball thus travels from y = 1.2 to 1.0 and meets the face at y = 1.
    kind.size = 0.2f;
    const float dt = 1.0f / 30.0f;
    const bent::Vec3f marker(0, 1, 0), origin(0, 0.5f, 0);  // the face looks along +y
    struct Case {
        const char* what;
        bent::Vec3f position, velocity;
        bool caught;
    } cases[] = {
        {"coming at the face", bent::Vec3f(0, 1.2f, 0), bent::Vec3f(0, -6, 0), true},
        {"going away from it", bent::Vec3f(0, 1.05f, 0), bent::Vec3f(0, 6, 0), false},
        {"along the face", bent::Vec3f(-0.1f, 1, 0), bent::Vec3f(6, 0, 0), false},
        {"standing still", bent::Vec3f(0, 1.01f, 0), bent::Vec3f(0, 0, 0), false},
        {"far beside it", bent::Vec3f(3, 1.2f, 0), bent::Vec3f(0, -6, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::YarnBall ball(c.position, nullptr, c.velocity, bent::Vec3f(), nullptr);
        // The ball only points at this data, which therefore has to outlive it; it is declared at
        // the top of the test for that.
        ball.data = &kind;
        bent::CollisionResult hit;
        EXPECT_EQ(ball.meetsFace(marker, origin, 0.3f, dt, &hit), c.caught);
        if (c.caught) {
            EXPECT_NEAR(hit.point.y, 1.0f, 1e-5f);
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
        }
    }
    // At x = 0.4 the centre is beyond the face's radius of 0.3, and only the ball's own 0.1
    // reaches the rim. The normal then points along +x, away from the middle, instead of along the
    // face's +y.
    game::YarnBall rim(bent::Vec3f(0.4f, 1.1f, 0), nullptr, bent::Vec3f(0, -6, 0), bent::Vec3f(),
                       nullptr);
    rim.data = &kind;
    bent::CollisionResult hit;
    ASSERT_TRUE(rim.meetsFace(marker, origin, 0.3f, dt, &hit));
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-5f) << "met on the rim: pushed outward";
}

// A bounce reflects the travel and keeps elasticity of the speed; one that
// uses the whole frame leaves the ball one radius off the surface.
TEST_F(LaterEnemies, ABounceReflectsAndRestsOneRadiusOffTheSurface) {
    game::ProjectileData kind;
    kind.size = 0.4f;
    game::YarnBall ball(bent::Vec3f(0, 0, 0.5f), nullptr, bent::Vec3f(0, 0, -3), bent::Vec3f(),
                        nullptr);
    ball.data = &kind;
    bent::CollisionResult floor;
    floor.point = bent::Vec3f(0, 0, 0);
    floor.normal = bent::Vec3f(0, 0, 1);
    // The downward speed of 3 is turned up and halved by the elasticity of 0.5, giving 1.5. The
    // ball began at a height of 0.5 and is set down at 0.2, half its size of 0.4.
    ball.makeBallBounce(floor, 0.5f);
    EXPECT_NEAR(ball.velocity.z, 1.5f, 1e-5f);
    EXPECT_NEAR(ball.position.z, 0.2f, 1e-5f) << "unscheduled: no travel left in the frame";
}

// The lift grows with the square of the distance; a speed not above 0
// takes the default.
TEST_F(LaterEnemies, TheSeamstressAimsHigherTheFurtherTheChild) {
    // Both ends are at the same height, so z shows the lift alone. At speed 5 it is 0.4 times the
    // squared distance: 0.4 * 25 = 10 here and 0.4 * 100 = 40 at twice the distance.
    const bent::Vec3f a =
        game::SeamstressAttackMission::aim(bent::Vec3f(0, 0, 1), bent::Vec3f(5, 0, 1), 5.0f);
    EXPECT_FLOAT_EQ(a.x, 5.0f);
    EXPECT_FLOAT_EQ(a.z, 10.0f);
    const bent::Vec3f far =
        game::SeamstressAttackMission::aim(bent::Vec3f(0, 0, 1), bent::Vec3f(10, 0, 1), 5.0f);
    EXPECT_FLOAT_EQ(far.z, 40.0f);
    for (const char* speed : {"missileSpeed = 0", "missileSpeed = -4"}) {
        SCOPED_TRACE(speed);
        game::Critter* c = critter(speed[13] == '0' ? "sew0" : "sewneg", speed);
        game::SeamstressAttackMission m(c);
        EXPECT_FLOAT_EQ(m.missileSpeed, game::SeamstressAttackMission::kDefaultSpeed);
        EXPECT_EQ(c->alert, 1);
        delete c;
    }
}

// No way to face: the spider keeps its orientation rather than a NaN one.
TEST_F(LaterEnemies, TheWallSpiderKeepsItsOrientationWithoutAWayToFace) {
    // A turn of 45 degrees about z. Being neither the identity nor a facing asked for below, it
    // shows up a function that falls back to some default orientation.
    const bent::Quat4f now(0, 0, 0.3826834f, 0.9238795f);
    const bent::Vec3f up(0, 0, 1);
    struct Case {
        const char* what;
        bent::Vec3f dir, up;
        bool kept;
    } cases[] = {
        {"on the point", bent::Vec3f(0, 0, 0), up, true},
        {"straight above", bent::Vec3f(0, 0, 2), up, true},
        {"straight below", bent::Vec3f(0, 0, -2), up, true},
        {"no up", bent::Vec3f(1, 0, 0), bent::Vec3f(0, 0, 0), true},
        {"across the floor", bent::Vec3f(1, 0, 0), up, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bent::Quat4f q = game::SpiderType1WalkMission::aimAlong(now, c.dir, c.up);
        EXPECT_TRUE(finite(q));
        // Compared exactly, without a tolerance: the old orientation has to come back as it was,
        // not recomputed or normalized again.
        EXPECT_EQ(q.x == now.x && q.y == now.y && q.z == now.z && q.w == now.w, c.kept);
    }
}

// One-point paths walk on the spot, a walkSpeed of 0 still arrives, and
// the last turn frame lands on the aim.
TEST_F(LaterEnemies, TheWallSpiderArrivesAndTurnsWhateverItsData) {
    // The last leg goes straight up, so the walk also has to deal with a direction along z.
    TestPath path({bent::Vec3f(0, 0, 1), bent::Vec3f(2, 0, 1), bent::Vec3f(2, 0, 3)});
    path.registerAIPath("wall");
    game::Critter* c = critter("crawler", "walkSpeed = 0");
    {
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        dispatch->spawnMissions("spider_type1 wall");
    }
    bool reachedSecond = false;
    // 1800 ticks, about a minute. The loop does not stop at the second point, so the finite checks
    // also cover the turns and the climb after it.
    for (int i = 0; i < 30 * 60; ++i) {
        dispatch->updateDispatcher();
        ASSERT_TRUE(std::isfinite(c->position.x) && std::isfinite(c->position.z));
        ASSERT_TRUE(finite(c->orientation));
        // The distance is squared: 0.3 allows the spider to be about 0.55 from the point.
        if ((c->position - bent::Vec3f(2, 0, 1)).lengthSquared() <= 0.3f) reachedSecond = true;
    }
    EXPECT_TRUE(reachedSecond) << "a walkSpeed of 0 walks at the default";
    path.unregisterAIPath();
    delete c;
}

// No point, no spider; the retreat never passes its point, whatever the
// speed.
TEST_F(LaterEnemies, TheWebSpiderStartsOnlyOnAPathAndClimbsWithoutOvershoot) {
    TestPath none({});
    none.registerAIPath("nothing");
    // The first point is the upper one, at a height of 4, and it is the one the retreat climbs to
    // from the critter's place at 1.
    TestPath web({bent::Vec3f(0, 0, 4), bent::Vec3f(0, 0, 1)});
    web.registerAIPath("web");
    game::Critter* c = critter("dangler", "walkSpeed = 1000, awareness = 0");
    {
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        dispatch->spawnMissions("spider_type2 nothing");
        dispatch->spawnMissions("spider_type2");
    }
    // Neither a path without points nor a script without a path name may leave a thread behind.
    EXPECT_EQ(dispatch->currentThread, nullptr) << "nothing started";
    game::SpiderAIControl control(&web);
    control.dispatch = dispatch;
    c->warp(bent::Vec3f(0, 0, 1), c->orientation, nullptr);
    for (int i = 0; i < 5; ++i) {
        // At 1000 a second one frame would cover about 33 units, while the climb is only 3. The
        // step has to be cut to what is left, or the critter would shoot past 4.
        const float d2 = game::spiderEasedStep(dispatch, &control, 1000.0f, 0.5f, 100.0f);
        EXPECT_LE(c->position.z, 4.0f + 1e-4f);
        if (d2 <= 1e-6f) break;
    }
    EXPECT_NEAR(c->position.z, 4.0f, 1e-4f) << "one step lands on the point";
    none.unregisterAIPath();
    web.unregisterAIPath();
    delete c;
}

// Braking that never brakes ends the flight with its time, and a fade of
// no length destroys the swordsman without a NaN opacity.
TEST_F(LaterEnemies, ASwordsmanDefeatEndsWhateverItsTuning) {
    for (const char* keys : {"frictionDecc = 0, deathFadeTime = 0, ouchVelocity = 5",
                             "frictionDecc = -3, deathFadeTime = -1, ouchVelocity = 5",
                             "frictionDecc = 100, deathFadeTime = 0.5, ouchVelocity = 5"}) {
        SCOPED_TRACE(keys);
        // Static, so the number goes on counting and no species name comes back. A name used twice
        // would bring back the tuning read first.
        static int n = 0;
        const std::string name = "blade" + std::to_string(n++);
        game::Critter* c = critter(name.c_str(), keys);
        push(new game::SwordmenDefeatMission(c));
        // Both are set by the constructor, before the first tick, so a hit or a targeting in
        // between already finds the critter out of play.
        EXPECT_EQ(c->invulnerable, 1);
        EXPECT_EQ(c->targetable, 0);
        // The link turns null once the critter is gone. After the first tick c may be read only
        // while the link still holds, hence the test inside the loop.
        game::CritterLink link(c);
        int ticks = 0;
        // The limit of 300 ticks, about ten seconds, turns a defeat that does not end into a
        // failed check rather than a hang.
        for (; ticks < 300 && link.get() != nullptr; ++ticks) {
            dispatch->updateDispatcher();
            if (link.get() != nullptr) {
                EXPECT_TRUE(std::isfinite(c->alpha));
            }
            cleaner.purge();
        }
        EXPECT_EQ(link.get(), nullptr) << "removed after " << ticks << " ticks";
    }
}

// Repeated hit ids and amounts that would heal change nothing; the last
// hit point starts the defeat, others the hurt.
TEST_F(LaterEnemies, TheSwordsmanHandlerTakesEachHitOnce) {
    game::Critter* c = critter("fencer", "hitPoints = 3, specialAI = \"swordmen\"");
    const bent::Vec3f at(0, 0, 1);
    struct Case {
        int amount, hitId, hitPointsAfter;
    } cases[] = {{-5, -1, 3}, {0, -1, 3}, {1, 7, 2}, {1, 7, 2}, {1, -1, 1}, {1, -1, 0}};
    // From 3 hit points, -5 and 0 change nothing, id 7 takes one point the first time and none the
    // second, and the two hits with -1, which is no id, take one each down to 0.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.amount << " id " << k.hitId);
        // Cleared before each hit, so that a refused one is refused for its id or amount and not
        // because the critter is still invulnerable from the last.
        c->invulnerable = 0;
        c->onMessage(game::TandrelDamageMessage(nullptr, at, k.amount, k.hitId));
        EXPECT_EQ(c->hitPoints, k.hitPointsAfter);
    }
    EXPECT_EQ(c->defeated, 1);
    // A noise without a child is not heard.
    c->onMessage(mud::Message(game::kNoiseMessageType, nullptr));
    EXPECT_EQ(c->alert, 0);
    delete c;
}

// "sword_patrol" and "butler_patrol" start nothing without a registered
// path, and take the text after the first blank as the weapon.
TEST_F(LaterEnemies, PatrolsStartOnlyOnARegisteredPath) {
    TestPath beat({bent::Vec3f(0, 0, 1), bent::Vec3f(4, 0, 1)});
    beat.registerAIPath("beat");
    game::Critter* c = critter("guard", "");
    for (const char* script :
         {"sword_patrol", "sword_patrol nowhere bopper", "butler_patrol", "butler_patrol nowhere",
          "stagehand_patrol", "stagehand_patrol nowhere"}) {
        SCOPED_TRACE(script);
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        dispatch->spawnMissions(script);
        // The open scope provides the current thread, so it is there even when the script starts
        // nothing; the empty top frame is what shows that.
        EXPECT_EQ(dispatch->currentThread->topFrame, nullptr);
        EXPECT_EQ(c->getInvention(), nullptr);
    }
    {
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        dispatch->spawnMissions("sword_patrol beat a very long weapon name");
        // Read inside the scope, while the current thread is still the one the script pushed onto.
        // The cast relies on the control being the top frame.
        auto* control = static_cast<game::SwordAIControl*>(dispatch->currentThread->topFrame);
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->weaponName.c_str(), "a very long weapon name");
        EXPECT_EQ(control->walkAnim, game::swordAnim("sword_walk"));
        EXPECT_TRUE(control->handleException("dead")) << "the bottom frame answers every condition";
        // Put into PATROL by hand, so that the change back to START on "hurt" can be seen and is
        // not just the starting state.
        control->state = game::HenchmenControl::PATROL;
        EXPECT_TRUE(control->handleException("hurt"));
        EXPECT_EQ(control->state, game::HenchmenControl::START);
    }
    beat.unregisterAIPath();
    delete c;
}

// A blocked butler faces the child for one animation and pursues again.
TEST_F(LaterEnemies, ABlockedButlerAlwaysReturnsToPursuit) {
    game::Critter* c = critter("valet", "");
    auto* m = push(new game::ButlerAttackMission(c));
    int detects = 0;
    for (int i = 0; i < 200; ++i) {
        // A new scope for each round, so the current thread's top frame is the mission pushed in
        // this round and not one from before.
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        m->setState(game::HenchmenAttackMission::BLOCKED);
        EXPECT_EQ(m->handleBlocked(), bent::DISPATCH_RUN);
        // The state is already PURSUIT when the handler returns. The pause is only the mission it
        // pushed, so nothing has to switch the state once the animation ends.
        EXPECT_EQ(m->attackState, game::HenchmenAttackMission::PURSUIT);
        auto* face =
            static_cast<game::FaceChildrenForAnimMission*>(dispatch->currentThread->topFrame);
        ASSERT_NE(face, static_cast<bent::DispatchFrame*>(m));
        if (face->animation == game::ButlerAttackMission::kDetectAnim) ++detects;
        EXPECT_FLOAT_EQ(face->blendTime, 0.25f);
        // Removed at once, as it would otherwise pile up over the 200 rounds.
        delete face;
    }
    // The animation is picked at random, so no exact count can be asked for. About 198 of the 200
    // are expected, and the bound leaves room for 10 others.
    EXPECT_GE(detects, 190) << "\"idle\" about one time in a hundred";
    delete c;
}

// A stagehand caught in a light stands caught once, however often the
// light reports the child.
TEST_F(LaterEnemies, OneCaughtMissionPerStagehand) {
    game::Critter* c = critter("hand", "");
    game::Critter child;
    for (int i = 0; i < 5; ++i) {
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        game::stagehandMessageHandler(dispatch, game::LightFieldAlarmMessage(&child, nullptr));
    }
    int threads = 0;
    // Through a pointer to the Dispatcher base, next is the link of the dispatcher's ring of
    // threads, with the dispatcher itself as its end.
    bent::Dispatcher* ring = dispatch;
    for (bent::Circular* t = ring->next; t != ring; t = t->next) ++threads;
    EXPECT_EQ(threads, 1) << "one caught mission on its own thread";
    EXPECT_TRUE(game::FlashlightSeesPlayerMission::isCaught(c));
    // Copied while the critter still exists, since it is needed after the delete.
    const uint32_t id = c->uniqueId;
    delete c;
    game::Critter other;
    // Being caught is looked up by this id. A record left behind by the deleted stagehand would
    // make the new critter with the same id look caught.
    other.uniqueId = id;
    EXPECT_FALSE(game::FlashlightSeesPlayerMission::isCaught(&other)) << "cleared with the mission";
}

}  // namespace
