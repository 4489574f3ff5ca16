/*
 * Takes critters from creation to deletion: ids and species counts, damage, health,
 * invulnerability, collision, fading, animations and held items. Species come from short Lua
 * tables, and a recording control logs the messages that get past the critter's own filter. Time
 * passes only when a test ticks the scheduler, while fades are driven by calling renderSelf
 * directly. Some tests change state that lives outside the critter, such as game state variables
 * and the invention registry, and set it back at their end.
 */
#include "main/critters/Critter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CritterWorld.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "gltf/BodyImporter.h"
#include "gltf/FigureGenerator.h"
#include "main/critters/CritterControl.h"
#include "main/critters/DamageShape.h"
#include "main/critters/InvulnerabilityTask.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/Invention.h"
#include "mud/body/BodyTestSupport.h"

namespace {

using bent::Vec3f;

// Counts what reaches the control.
class RecordingControl : public game::CritterControl {
public:
    // The log belongs to the test and must outlive the control, which keeps only a pointer to it.
    explicit RecordingControl(std::vector<int>* log) : log_(log) {}
    void onMessage(const mud::Message& m) override {
        log_->push_back(m.type);
        if (m.type == game::TandrelDamageMessage::kType)
            lastAmount = m.as<game::TandrelDamageMessage>().amount;
    }
    int lastAmount = 0;

private:
    std::vector<int>* log_;
};

class CritterTest : public CritterWorld {
protected:
    // One frame of a second.
    void tick() {
        // With one second to a tick, a window of 3 s ends on the third call.
        scheduler.secondsPerTick = 1.0f;
        scheduler.runTo(scheduler.nextFrame + 1, 1.0f);
    }
    // The half-height is 0.5 * 2 = 1, so a critter placed at z = 1 stands with its feet at 0.
    game::Species* plain() {
        return species(
            "species = { kid = { baseCollisionRadius = 0.5, collisionAspectRatio = 2,"
            " hitPoints = 10 } }",
            "kid");
    }
    game::Critter* withControl(game::Species* s, const Vec3f& at, std::vector<int>* log) {
        game::CritterInit init;
        init.species = s;
        init.position = at;
        init.control = new RecordingControl(log);
        return new game::Critter(init);
    }
};

TEST_F(CritterTest, TheRegistryFindsLiveCrittersByIdsNeverReused) {
    game::Species* s = plain();
    game::Critter* a = make(s, Vec3f(0, 0, 1));
    game::Critter* b = make(s, Vec3f(3, 0, 1));
    EXPECT_EQ(b->uniqueId, a->uniqueId + 1);
    EXPECT_EQ(game::Critter::findCritter(a->uniqueId), a);
    EXPECT_EQ(s->critterCount, 2);
    // The id is copied out because a cannot be read once it is deleted.
    const unsigned gone = a->uniqueId;
    delete a;
    EXPECT_EQ(game::Critter::findCritter(gone), nullptr);
    EXPECT_EQ(s->critterCount, 1);
    EXPECT_EQ(game::Critter::getCritterList().size(), 1u);
    game::Critter* c = make(s, Vec3f(0, 0, 1));
    // The id follows b's although a's had become free, so an old id can never find a newer
    // critter.
    EXPECT_EQ(c->uniqueId, b->uniqueId + 1);
    EXPECT_EQ(c->getPos(), Vec3f(0, 0, 1));
    EXPECT_EQ(c->hitPoints, 10);
    EXPECT_EQ(c->getFeatures(), game::FEATURE_CRITTER);
    s->genocide();
    // The counts are read after the purge; by then b and c, the two still alive, are gone.
    sim.purge();
    EXPECT_EQ(s->critterCount, 0);
    EXPECT_TRUE(game::Critter::getCritterList().empty());
}

TEST_F(CritterTest, DamageIsFilteredBeforeTheControl) {
    game::Species* s = plain();
    // Damage below 100 is stopped by invulnerability and damage from 100 up gets through. The
    // followers feature stops even 500, and a critter with no hit points left gets no more damage
    // messages.
    struct Case {
        const char* what;
        int amount;
        bool invulnerable, followers;
        int hitPoints;
        bool reaches;
    } cases[] = {
        {"an ordinary hit", 5, false, false, 10, true},
        {"99 against invulnerability", 99, true, false, 10, false},
        {"100 passes invulnerability", 100, true, false, 10, true},
        {"followers never take damage", 500, false, true, 10, false},
        {"no hit points left", 5, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the critter so that the control's pointer stays valid until the critter
        // is deleted.
        std::vector<int> log;
        game::Critter* k = withControl(s, Vec3f(0, 0, 1), &log);
        k->invulnerable = c.invulnerable;
        if (c.followers) k->setFeatures(k->getFeatures() | game::FEATURE_FOLLOWERS);
        k->hitPoints = c.hitPoints;
        k->onMessage(game::TandrelDamageMessage(nullptr, Vec3f(), c.amount));
        // This has to be checked before the next message, which goes into the same log.
        EXPECT_EQ(!log.empty(), c.reaches);
        // Other messages always pass.
        k->onMessage(mud::Message(20, nullptr));
        EXPECT_EQ(log.back(), 20);
        delete k;
    }
}

TEST_F(CritterTest, TheSpeciesInvulnerabilityShieldsToo) {
    // Only the species carries the flag here; the critter's own is not touched. The table names no
    // hitPoints, so the hit of 100 also needs the default to be above 0.
    game::Species* s = species("species = { rock = { invulnerable = true } }", "rock");
    std::vector<int> log;
    game::Critter* k = withControl(s, Vec3f(0, 0, 1), &log);
    k->onMessage(game::TandrelDamageMessage(nullptr, Vec3f(), 99));
    EXPECT_TRUE(log.empty());
    k->onMessage(game::TandrelDamageMessage(nullptr, Vec3f(), 100));
    EXPECT_EQ(log.size(), 1u);
    delete k;
}

TEST_F(CritterTest, HealthStaysWithinItsBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The percentage is set first and the decrease applied after it. In "half", 10 * 0.5 gives 5
    // points; in "a decrease stops at 0", 10 - 25 ends at 0 and not at -15.
    struct Case {
        const char* what;
        int max;
        float set;
        int decrease;
        int wantHp;
        float wantPercent;
    } cases[] = {
        {"half", 10, 0.5f, 0, 5, 0.5f},
        {"a fraction above 1 is full", 10, 7.0f, 0, 10, 1.0f},
        {"NaN is empty", 10, nan, 0, 0, 0.0f},
        {"a decrease stops at 0", 10, 1.0f, 25, 0, 0.0f},
        {"a negative decrease heals nothing", 10, 0.5f, -20, 5, 0.5f},
        {"no maximum gives no percentage", 0, 1.0f, 0, 0, 0.0f},
        {"a negative maximum gives no percentage", -4, 1.0f, 0, 0, 0.0f},
    };
    game::Species* s = plain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::Critter* k = make(s, Vec3f(0, 0, 1));
        // Replaces the species' maximum of 10, so that 0 and negative maximums can be tried as
        // well.
        k->maxHitPoints = c.max;
        k->setHealthPercent(c.set);
        k->decreaseHealth(c.decrease);
        EXPECT_EQ(k->hitPoints, c.wantHp);
        EXPECT_EQ(k->getHealthPercent(), c.wantPercent);
        delete k;
    }
}

TEST_F(CritterTest, InvulnerabilityWindowsThatOverlapEndOnce) {
    // The species is made untargetable so that a window which simply set targetable to 1 at its
    // end would be noticed.
    game::Species* s = species("species = { boss = { canBeTargeted = false } }", "boss");
    game::Critter* k = make(s, Vec3f(0, 0, 1));
    EXPECT_EQ(k->targetable, 0);
    // The test keeps no pointer to the task; it runs from the scheduler, and findFor tells whether
    // one is still there.
    new game::InvulnerabilityTask(&scheduler, k, 3.0f);
    EXPECT_EQ(k->invulnerable, 1);
    tick();                                              // 2 s left
    tick();                                              // 1 s left
    new game::InvulnerabilityTask(&scheduler, k, 3.0f);  // takes over, 3 s
    // The first window had 1 s left and would have ended in the first of these ticks. The second
    // still has 1 s to go after both.
    for (int i = 0; i < 2; ++i) tick();
    EXPECT_EQ(k->invulnerable, 1) << "the first window's end does not end the second";
    tick();
    EXPECT_EQ(k->invulnerable, 0);
    EXPECT_EQ(k->targetable, 0) << "targetable as it was before";
    EXPECT_EQ(game::InvulnerabilityTask::findFor(k), nullptr);

    // Invulnerability a script set stays when a window ends.
    k->invulnerable = 1;
    new game::InvulnerabilityTask(&scheduler, k, 1.0f);
    tick();
    EXPECT_EQ(k->invulnerable, 1);

    // A critter deleted first leaves the task to run out.
    new game::InvulnerabilityTask(&scheduler, k, 1.0f);
    delete k;
    tick();
    // The task whose critter was deleted had 1 s to run, which that tick used up, so no task
    // without a critter is left.
    EXPECT_EQ(game::InvulnerabilityTask::findFor(nullptr), nullptr);
}

TEST_F(CritterTest, TheShadowBudgetIsGivenBackForLaterCritters) {
    game::Species* s = plain();
    // A species without a shadow size would make the counts below meaningless.
    ASSERT_GT(s->shadowSize, 0.0f);
    std::vector<game::Critter*> made;
    // One more than the budget of 64, so the last critter goes without.
    for (int i = 0; i < 65; ++i) made.push_back(make(s, Vec3f(float(i), 0, 1)));
    EXPECT_EQ(game::Critter::getShadowTotal(), 64);
    EXPECT_NE(made[63]->ownShadow, nullptr);
    EXPECT_EQ(made[64]->ownShadow, nullptr);
    delete made[0];
    // A freed shadow is not handed to a critter that already exists; only one made later can take
    // it.
    EXPECT_EQ(made[64]->ownShadow, nullptr);
    game::Critter* next = make(s, Vec3f(0, 5, 1));
    EXPECT_NE(next->ownShadow, nullptr);
    EXPECT_NE(next->renderPassMask & mud::RENDER_PASS_CASTS_SHADOW, 0u);
}

TEST_F(CritterTest, CollisionQueriesAnswerForASolidCritter) {
    game::Species* s = plain();
    game::Critter* k = make(s, Vec3f(0, 0, 1));  // r 0.5, h 1
    mud::SimCollisionResult r;
    EXPECT_TRUE(
        k->collideBox(bent::BoundingBox(Vec3f(0.3f, -0.1f, 0.5f), Vec3f(1, 0.1f, 1.5f)), 0x10, &r));
    // For a box the reported point is the critter's centre, not a point on its surface. The normal
    // points towards the box, whose centre is at x = 0.65, so it is nearly +x.
    EXPECT_EQ(r.point, Vec3f(0, 0, 1));
    EXPECT_EQ(r.groundType.flags, 0x8011u);
    EXPECT_NEAR(r.normal.x, 0.99f, 0.02f);
    // Centred on the critter: the normal is up, not NaN.
    EXPECT_TRUE(k->collideSphere(Vec3f(0, 0, 1), 0.1f, 0x10, &r));
    EXPECT_EQ(r.normal, Vec3f(0, 0, 1));
    EXPECT_TRUE(k->collideSegment(Vec3f(-2, 0, 1), Vec3f(2, 0, 1), 0x10, &r));
    // The segment comes from x = -2 and enters at the radius, 0 - 0.5.
    EXPECT_NEAR(r.point.x, -0.5f, 1e-4f);
    // The sphere used below reaches x = 0.4, inside the radius of 0.5, so a miss can only come
    // from the mask. In 0x2010 the bit 0x10 would hit by itself, but 0x2000 overrules it.
    struct Case {
        const char* what;
        unsigned mask;
        bool hits;
    } masks[] = {{"0x10", 0x10, true},
                 {"0x8000", 0x8000, true},
                 {"0x2000 never hits critters", 0x2010, false},
                 {"neither bit", 0x80, false}};
    for (const Case& c : masks) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(k->collideSphere(Vec3f(0.6f, 0, 1), 0.2f, c.mask, &r), c.hits);
    }
    // A critter that is not solid answers no query, though the box encloses its centre and the
    // segment is the one that hit before.
    k->solid = 0;
    EXPECT_FALSE(k->collideBox(bent::BoundingBox(Vec3f(-1, -1, 0), Vec3f(1, 1, 2)), 0x10, &r));
    EXPECT_FALSE(k->collideSegment(Vec3f(-2, 0, 1), Vec3f(2, 0, 1), 0x10, &r));
}

TEST_F(CritterTest, CollidePlayerOffLetsOnlyThePlayersChildThrough) {
    game::Species* s = species(
        "species = { ghost = { baseCollisionRadius = 0.5,"
        " collidePlayer = false } }",
        "ghost");
    game::Critter* k = make(s, Vec3f(0, 0, 1));
    game::Critter* child = make(s, Vec3f(5, 0, 1));
    game::Critter* other = make(s, Vec3f(-5, 0, 1));
    // All three critters share a species, so the two answers differ only by who asks: the
    // requester is compared with the sim's player critter.
    sim.playerCritter = child;
    mud::SimCollisionResult r;
    r.requester = child;
    EXPECT_FALSE(k->collideSphere(Vec3f(0.6f, 0, 1), 0.2f, 0x10, &r));
    r.requester = other;
    EXPECT_TRUE(k->collideSphere(Vec3f(0.6f, 0, 1), 0.2f, 0x10, &r));
    sim.playerCritter = nullptr;
}

TEST_F(CritterTest, AMovingSphereMeetsTheStretchedCritter) {
    struct Case {
        const char* what;
        const char* table;
        float height;
        bool hits;
    } cases[] = {
        {"an ellipsoid of ratio 2", "{ baseCollisionRadius = 0.5, collisionAspectRatio = 2 }", 0.5f,
         true},
        {"no radius never hits", "{ baseCollisionRadius = 0 }", 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case defines a species under the same name, so the earlier one is removed first.
        game::Species::destroyAll();
        game::Species* s = species(("species = { s = " + std::string(c.table) + " }").c_str(), "s");
        game::Critter* k = make(s, Vec3f(0, 0, 1));
        mud::MovingSphereCollisionData d;
        d.radius = 0.5f;
        d.height = c.height;
        d.mask = 0x10;
        // The path runs 0.8 above the critter's centre, below the top of the stretched shape at z
        // = 2, and comes from the left, so the contact must lie at a negative x.
        d.start = Vec3f(-3, 0, 1.8f);
        d.end = Vec3f(3, 0, 1.8f);
        mud::SimCollisionResult r;
        bool hit = k->collideMovingSphere(d, &r);
        EXPECT_EQ(hit, c.hits);
        if (hit) {
            EXPECT_TRUE(std::isfinite(r.normal.x) && std::isfinite(r.normal.z));
            EXPECT_NEAR(r.normal.length(), 1.0f, 1e-3f);
            EXPECT_LT(r.point.x, 0.0f);
        }
        delete k;
    }
}

TEST_F(CritterTest, AreaDamageDoesNotPassWalls) {
    // The wall stands at x = 2, between the two victims at 1.5 and 3.
    level({quad(Vec3f(2, -20, 0), Vec3f(2, -20, 5), Vec3f(2, 20, 5), Vec3f(2, 20, 0))});
    game::Species* s = plain();
    std::vector<int> nearLog, farLog;
    game::Critter* attacker = make(s, Vec3f(0, 0, 1));
    withControl(s, Vec3f(1.5f, 0, 1), &nearLog);
    withControl(s, Vec3f(3, 0, 1), &farLog);  // behind the wall
    // A swing's volume around each victim: the hit lands at its centre.
    auto swing = [&](float x, mud::Thing* sender) {
        game::DamageShape shape;
        // With the identity the box is given directly in world coordinates.
        shape.transform = bent::DualMat4f::identity;
        shape.box = bent::BoundingBox(Vec3f(x - 0.4f, -0.5f, 0.5f), Vec3f(x + 0.4f, 0.5f, 1.5f));
        game::damageWorld(&shape, game::TandrelDamageMessage(sender, Vec3f(), 7));
    };
    swing(1.5f, attacker);
    swing(3.0f, attacker);
    EXPECT_EQ(nearLog.size(), 1u);
    EXPECT_TRUE(farLog.empty());
    // A thrown thing (no critter) hits through the wall.
    swing(3.0f, nullptr);
    EXPECT_EQ(farLog.size(), 1u);
}

// A drawable of the critter's effects: records the opacity it is given.
class EffectPiece : public mud::Renderable {
public:
    void setLODAlpha(float a) override { given = a; }
    const bent::BoundingBox& getRenderExtents() const override { return box; }
    bent::BoundingBox box;
    // Starts outside the range of opacities, so a piece that was never asked can be told from one
    // faded to 0.
    float given = -1.0f;
};

TEST_F(CritterTest, DistanceFadesTheCritterAndItsShadow) {
    game::Species* s =
        species("species = { far = { baseCollisionRadius = 0.5, farClip = 20 } }", "far");
    game::Critter* k = make(s, Vec3f(0, 0, 1));
    EffectPiece piece;
    k->registerEffectRenderable(&piece);
    // The shadow falls from 1 at distance 10 to 0 at 15, so 12 gives (15 - 12) / 5 = 0.6. The body
    // fades over the last 5 before the clip at 20: (20 - 17.5) / 5 = 0.5. A fade distance of 0
    // leaves the body whole right up to the clip.
    struct Case {
        const char* what;
        float distance;
        float fadeDistance;
        float wantAlpha;
        float wantShadow;
    } cases[] = {
        {"near: whole", 5.0f, 5.0f, 1.0f, 1.0f},
        {"shadow fades past 10", 12.0f, 5.0f, 1.0f, 0.6f},
        {"far fade begins 5 short of the clip", 17.5f, 5.0f, 0.5f, 0.0f},
        {"exactly at the clip is drawn at 0", 20.0f, 5.0f, 0.0f, 0.0f},
        {"a fade distance of 0 fades nothing", 19.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mud::GameStateVar::set("* critter/far fade distance", c.fadeDistance);
        // Reset so that a value left by the case before cannot pass for this one's.
        piece.given = -1.0f;
        mud::RenderableInfo info{k, 0, c.distance, c.distance};
        k->renderSelf(mud::RENDER_PASS_TRANSPARENT, info);
        EXPECT_NEAR(piece.given, c.wantAlpha, 1e-4f);
        EXPECT_NEAR(k->ownShadow->strength, c.wantShadow, 1e-4f);
    }
    piece.given = -1.0f;
    mud::RenderableInfo beyond{k, 0, 20.5f, 20.5f};
    k->renderSelf(mud::RENDER_PASS_TRANSPARENT, beyond);
    EXPECT_EQ(piece.given, -1.0f) << "beyond the clip nothing is asked";
    mud::GameStateVar::set("* critter/far fade distance", 5.0f);
    // The piece lives on the stack and the critter outlives it, so the critter must let go of it
    // here.
    k->deregisterEffectRenderable(&piece);
}

TEST_F(CritterTest, TheNearFadeEasesOut) {
    game::Species* s = plain();
    game::Critter* k = make(s, Vec3f(0, 0, 1));
    mud::RenderableInfo close{k, 0, 0.05f, 0.05f};
    k->renderSelf(mud::RENDER_PASS_TRANSPARENT, close);
    // The fade is multiplied by 0.9 on each close draw, 1 to 0.9 to 0.81. It moves with the draws,
    // not with the scheduler, which never runs in this test.
    EXPECT_NEAR(k->nearFade, 0.9f, 1e-5f);
    k->renderSelf(mud::RENDER_PASS_TRANSPARENT, close);
    EXPECT_NEAR(k->nearFade, 0.81f, 1e-5f);
}

// With the generated figure as the species' body.
class CritterBodyTest : public CritterTest {
protected:
    CritterBodyTest() {
        bodytest::initScratch();
        reswrite::ResourceFileWriter w;
        std::string error;
        EXPECT_TRUE(gltf::importBody(w, "figure", gltf::makeFigure(), &error)) << error;
        data.reset(new bodytest::LoadedData(w));
    }
    // The numbers passed to at() are the places of the body and its two animations in the imported
    // file, while the index into anims is the animation id that setAnim takes.
    game::Species* figure() {
        game::Species* s = plain();
        s->bodyResource = data->at<twig::BodyResource>(3);
        s->anims[2] = data->at<twig::BodyAnimResource>(4);   // idle
        s->anims[38] = data->at<twig::BodyAnimResource>(5);  // walk
        return s;
    }
    // Destroyed before the base fixture, so the tests delete their critters themselves while the
    // body and animations are still loaded.
    std::unique_ptr<bodytest::LoadedData> data;
};

TEST_F(CritterBodyTest, AMissingAnimationCountsAsFinished) {
    game::Species* s = figure();
    game::Critter* k = make(s, Vec3f(0, 0, 1));
    ASSERT_NE(k->body, nullptr);
    EXPECT_EQ(k->getAnimId(), 2);
    EXPECT_FALSE(k->isAnimFinished()) << "idle loops";
    k->setAnim(92, 4, 0);  // "ouch": the figure has none
    // The id is taken over although there is nothing to play, and the animation counts as finished
    // at once, so code waiting for its end does not wait forever.
    EXPECT_EQ(k->getAnimId(), 92);
    EXPECT_TRUE(k->isAnimFinished());
    // The query answers true only the first time for an id, and setAnim has already used that up
    // for 92.
    EXPECT_FALSE(s->firstReportOfMissingAnim(92)) << "reported once already";
    // Ids outside the table, below or above it, are ignored and the current animation stays.
    for (int bad : {-1, 100000}) {
        k->setAnim(bad, 2, 0);
        EXPECT_EQ(k->getAnimId(), 92);
    }
    delete k;
}

TEST_F(CritterBodyTest, ALoopingAnimationIsNotRestarted) {
    game::Species* s = figure();
    game::Critter* k = make(s, Vec3f(0, 0, 1));
    k->setAnim(38, 2, 0);
    // Moved off the start so that a restart would show as a time of 0. Asking for the same loop
    // again must leave it running, or a caller that asks every frame would hold it on its first
    // pose.
    k->body->setAnimTime(0.4f);
    k->setAnim(38, 2, 0);
    EXPECT_FLOAT_EQ(k->body->getAnimTime(), 0.4f);
    delete k;
}

}  // namespace

namespace {

// An item that counts what the critter asks of it.
class Torch : public game::Invention {
public:
    Torch() : game::Invention(nullptr, "torch") { ++s_live; }
    ~Torch() override { --s_live; }
    void onInput(bent::ControllerState&) override {}
    bool isActive() override { return false; }
    bool canActivate() override { return false; }
    void setOpacity(float a) override { opacity = a; }
    static game::Invention* make(game::Critter*, const char*) { return new Torch; }
    // Counts the items alive, which shows that one was deleted without touching the pointer to it.
    static int s_live;
    float opacity = -1.0f;
};
int Torch::s_live = 0;

TEST_F(CritterTest, HeldItemsAreMadeByNameAndPutAwayByTheirAnimations) {
    // Items are made by looking up their name, so the factory has to be registered before the
    // first activation.
    game::Invention::registerInventionFactory("torch", Torch::make);
    // The list uses animation names, while setAnim below takes ids: 71 is "jump" and is on the
    // list, 40 is "run" and is not.
    ASSERT_EQ(mud::lua_dostring(g_LuaState, "inventions = { forceDeactivateAnims = { 'jump' } }"),
              0);
    game::Critter* k = make(plain(), Vec3f(0, 0, 1));
    k->activateInvention("torch");
    ASSERT_NE(k->getInvention(), nullptr);
    EXPECT_EQ(k->getAnimId(), 10);  // held as a weapon
    game::Invention* held = k->getInvention();
    k->activateInvention("torch");
    EXPECT_EQ(k->getInvention(), held) << "the same name keeps the item";
    EXPECT_EQ(Torch::s_live, 1);
    mud::RenderableInfo info{k, 0, 5.0f, 5.0f};
    // The item gets its opacity as part of the critter's draw; at distance 5 nothing fades, so it
    // is 1.
    k->renderSelf(mud::RENDER_PASS_TRANSPARENT, info);
    EXPECT_EQ(static_cast<Torch*>(held)->opacity, 1.0f);
    k->setAnim(40, 2, 0);  // "run" keeps it
    EXPECT_EQ(Torch::s_live, 1);
    k->setAnim(71, 4, 0);  // "jump" puts it away
    EXPECT_EQ(k->getInvention(), nullptr);
    EXPECT_EQ(Torch::s_live, 0);
    k->activateInvention("no such item");
    EXPECT_EQ(k->getInvention(), nullptr);
    EXPECT_EQ(k->getAnimId(), 71) << "a name with no kind keeps the animation";
    // Made again so that the critter is holding an item when it is deleted.
    k->activateInvention("torch");
    delete k;
    EXPECT_EQ(Torch::s_live, 0) << "the critter deletes what it holds";
    // The registry is static and would keep this factory for later tests.
    game::Invention::clearRegistry();
}

}  // namespace

namespace {

TEST_F(CritterTest, CritterGameStatesAreCheckedAndOutliveANewGame) {
    EXPECT_EQ(game::critterShadowBudget(), 64.0f);
    // Set to something other than the default of 64, so that surviving the reset can be told from
    // falling back.
    mud::GameStateVar::set("* maxShadowCount", 2.0f);
    mud::SharedValue::resetTable();  // a new game keeps the "*" states
    EXPECT_EQ(game::critterShadowBudget(), 2.0f);
    // Not a number, negative or far too large: each gives the default of 64 and is not cut to the
    // nearest limit, so -1 does not become 0.
    const float bad[] = {std::nanf(""), -1.0f, 1e30f};
    for (float v : bad) {
        mud::GameStateVar::set("* maxShadowCount", v);
        EXPECT_EQ(game::critterShadowBudget(), 64.0f) << v;
    }
    // Resetting the table does not clear a "*" state, so it has to be set back by hand for the
    // tests that follow.
    mud::GameStateVar::set("* maxShadowCount", 64.0f);
}

}  // namespace
