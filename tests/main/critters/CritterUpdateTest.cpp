#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CritterWorld.h"
#include "elem/bent/math/Euler.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "gltf/BodyImporter.h"
#include "gltf/FigureGenerator.h"
#include "main/critters/CritterControl.h"
#include "main/critters/HitzoneInterface.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/player/SquadController.h"
#include "mud/body/BodyTestSupport.h"

namespace {

using bent::Vec3f;

// Points at the running fixture's log, and is null outside a test. The fixture's destructor clears
// it before the vector dies, so a thing torn down later by the base class can't write into freed
// memory.
std::vector<std::string>* g_log = nullptr;

// Drops the line when no log is set.
void note(const std::string& s) {
    if (g_log != nullptr) g_log->push_back(s);
}

// Stays wherever the test puts its position, since update does nothing. That makes the distance to
// a critter a fixed number.
class StillCamera : public mud::Camera {
public:
    mud::Thing* getFocus() const override { return nullptr; }
    void update(float) override {}
    bool isDefault() const override { return false; }
    bool suppressGUI() const override { return false; }
};

// Logs what reaches it and answers sleepOK as told.
class LogControl : public game::CritterControl {
public:
    void onMessage(const mud::Message& m) override {
        note("control got " + std::to_string(m.type));
        // Counts messages, not the amount of damage they carry: one hit of 7 adds 1.
        if (m.type == game::TandrelDamageMessage::kType) ++damage;
    }
    bool sleepOK() override {
        note("sleepOK");
        return sleepy;
    }
    // False by default, so a critter with this control is refused sleep unless a test says
    // otherwise.
    bool sleepy = false;
    int damage = 0;
};

// A "touchable" thing: logs the touches it gets.
class Touchable : public mud::Thing {
public:
    // The box is a unit cube centred on the point. Centred on (0.5, 0, 1) it spans x from 0 to 1,
    // so it just takes in a critter standing at x = 0.
    explicit Touchable(const Vec3f& at) {
        setFeatures(game::FEATURE_TOUCHABLE);
        setBooBounds(bent::BoundingBox(at - Vec3f(0.5f, 0.5f, 0.5f), at + Vec3f(0.5f, 0.5f, 0.5f)));
    }
    void onMessage(const mud::Message& m) override {
        if (m.type == mud::TouchMessage::kType) note("touched");
    }
};

// Runs in a bucket and logs where the critter's task stands.
class Probe : public bent::Task {
public:
    // The bucket decides when in a frame the probe looks: a probe in bucket 7 sees the critter
    // after buckets below 7 have run and before bucket 8 does.
    Probe(bent::Scheduler* s, int bucket, game::Critter* c) : bent::Task(s, bucket), critter(c) {}
    void updateTask() override {
        // Comparing the critter's due frame with the current one tells a task still waiting in
        // this frame from one that has finished and is booked for the next.
        note("bucket " + std::to_string(getBucket()) + ": critter due in bucket " +
             std::to_string(critter->getBucket()) +
             (critter->getFrame() == getScheduler()->currentFrame ? " this frame" : " next frame"));
        // Without booking itself again the probe would report a single frame only.
        scheduleNextFrame();
    }
    game::Critter* critter;
};

class CritterUpdateTest : public CritterWorld {
protected:
    CritterUpdateTest() {
        g_log = &log;
        // A quarter second per tick keeps the loops short: twelve frames of one tick each come to
        // 3 seconds.
        scheduler.secondsPerTick = 0.25f;
        sim.cameraStack = &cameras;
    }
    ~CritterUpdateTest() override { g_log = nullptr; }
    // The target is relative to nextFrame, so each call moves on by one frame however many ran
    // before.
    void frame() { scheduler.runTo(scheduler.nextFrame + 1, 1.0f); }
    // The entry text is spliced into the species table after the collision radius. An empty entry
    // leaves a trailing comma, which Lua accepts. The caller deletes the critter; the control
    // stays reachable through the optional out pointer for as long as the critter is in use.
    game::Critter* critter(const char* entry, const Vec3f& at, LogControl** control = nullptr) {
        std::string table =
            std::string("species = { kid = { baseCollisionRadius = 0.5,") + entry + "} }";
        game::Species* s = species(table.c_str(), "kid");
        game::CritterInit init;
        init.species = s;
        init.position = at;
        auto* c = new LogControl;
        init.control = c;
        if (control != nullptr) *control = c;
        return new game::Critter(init);
    }
    std::vector<std::string> log;
    mud::CameraStack cameras;
};

// The log shows the order. Bucket 7 finds the critter due in bucket 8 of the same frame, so its
// first phase, the one that touches, is over; bucket 9 finds it booked for bucket 6 of the next
// frame, so the second phase has run as well.
TEST_F(CritterUpdateTest, PhaseOneRunsBeforeTheControlAndPhaseTwoAfter) {
    game::SquadController squad;
    game::Critter* k = critter("", Vec3f(0, 0, 1));
    // Membership in the squad is what makes the critter touch things, as the last part of the test
    // shows by taking it away.
    squad.members[0] = k;
    Touchable box(Vec3f(0.5f, 0, 1));
    Probe control(&scheduler, 7, k), after(&scheduler, 9, k);
    control.scheduleSoon();
    after.scheduleSoon();
    frame();
    // The first frame only gets the critter and both probes into their regular rhythm, so its
    // lines are thrown away.
    log.clear();
    frame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"touched", "bucket 7: critter due in bucket 8 this frame",
                                        "bucket 9: critter due in bucket 6 next frame"}));
    // Outside the squad nothing is touched.
    squad.members[0] = nullptr;
    log.clear();
    frame();
    // The two lines left are the probes' own.
    EXPECT_EQ(log.size(), 2u);
    delete k;
}

// Player and companion both stand 1 unit from the spiky critter, inside its radius of 2, so
// distance can't explain a difference between them. What differs is that the simulation's
// playerThing points at one of them.
TEST_F(CritterUpdateTest, TouchDamageReachesOnlyTheFocusCritterWhenItCanBeHurt) {
    game::Critter* spiky = critter(
        "damageTouchRadius = 2, damageTouchAmount = 7, damageTouchType = 2", Vec3f(0, 0, 1));
    LogControl* playerControl = nullptr;
    game::CritterInit init;
    init.position = Vec3f(1, 0, 1);
    init.control = playerControl = new LogControl;
    game::Critter* player = new game::Critter(init);
    LogControl* friendControl = new LogControl;
    // The init is reused, so the companion differs from the player in position and control alone.
    init.position = Vec3f(-1, 0, 1);
    init.control = friendControl;
    game::Critter* companion = new game::Critter(init);
    sim.playerThing = player;
    frame();
    EXPECT_EQ(playerControl->damage, 1);
    EXPECT_EQ(friendControl->damage, 0);
    frame();
    EXPECT_EQ(playerControl->damage, 2) << "every tick while in range";
    player->tempInvulnerable = 1;
    frame();
    EXPECT_EQ(playerControl->damage, 2);
    // Each obstacle is lifted before the next is tried, so the unchanged count of 2 has one cause
    // at a time.
    player->tempInvulnerable = 0;
    spiky->defeated = 1;
    frame();
    EXPECT_EQ(playerControl->damage, 2);
    // The simulation must not keep pointing at the player once it is deleted.
    sim.playerThing = nullptr;
    delete companion;
    delete player;
    delete spiky;
}

// The timer grows while the active camera is farther away than awakeDistance. A long enough wait
// is not sufficient: the control is asked too, and here it answers no, so the critter stays
// scheduled.
TEST_F(CritterUpdateTest, OnlyAFarCritterThatMaySleepFallsAsleep) {
    LogControl* control = nullptr;
    game::Critter* k = critter("awakeDistance = 10", Vec3f(0, 0, 1), &control);
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(k->sleepTimer, 0.0f) << "no camera: near";
    StillCamera camera;
    // 100 units away against an awakeDistance of 10.
    camera.position = Vec3f(100, 0, 0);
    cameras.activateCamera(&camera);
    for (int i = 0; i < 12; ++i) frame();
    // Twelve frames of 0.25 seconds make 3, which leaves a margin over the 2 checked here.
    EXPECT_GE(k->sleepTimer, 2.0f);
    EXPECT_TRUE(k->isScheduled()) << "the control refuses sleep";
    // At 5 units the critter is near again, and a single frame must clear the whole timer rather
    // than count it down.
    camera.position = Vec3f(5, 0, 0);
    frame();
    EXPECT_EQ(k->sleepTimer, 0.0f);
    // The camera is a local, so it has to leave the stack before the test ends.
    cameras.deactivateCamera(&camera);
    delete k;
    game::Critter* never = critter("awakeDistance = 0", Vec3f(0, 0, 1));
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(never->sleepTimer, 0.0f);
    delete never;
}

// Alpha may never drop below 0.5 while blinking, yet has to reach it within eight frames. The
// running minimum proves the second part, which the check on each frame can't.
TEST_F(CritterUpdateTest, AnInvulnerableCritterBlinksAndSettlesOpaque) {
    game::Critter* k = critter("", Vec3f(0, 0, 1));
    k->invulnerable = 1;
    float lowest = 1.0f;
    for (int i = 0; i < 8; ++i) {
        frame();
        lowest = std::fmin(lowest, k->alpha);
        EXPECT_GE(k->alpha, 0.5f);
    }
    EXPECT_FLOAT_EQ(lowest, 0.5f);
    k->invulnerable = 0;
    // Clearing the flag doesn't restore alpha at once, so the critter gets eight frames to come
    // back to exactly 1.
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(k->alpha, 1.0f);
    EXPECT_EQ(k->flashState, 3);
    delete k;
}

// No frame is run: the heights are set by hand and the query is called directly. With a last
// height of 5 the damped height falls to the feet, which lie below it, so lowered is 1. With a
// last height of -10 the feet lie above it and lowered is 0.
TEST_F(CritterUpdateTest, TheCameraIsToldWhenTheCritterIsLowered) {
    game::Critter* k = critter("", Vec3f(0, 0, 1));
    mud::CameraTargetInfo info;
    // No ground below: the damped height drops to the feet.
    k->lastCameraGroundZ = 5.0f;
    k->cameraGroundZ = 10.0f;
    k->getCameraTargetInfo(&info);
    EXPECT_EQ(info.lowered, 1);
    EXPECT_EQ(info.words[0], 0u);
    k->lastCameraGroundZ = -10.0f;
    k->getCameraTargetInfo(&info);
    EXPECT_EQ(info.lowered, 0);
    delete k;
}

// The step is the frame's share of 1.5 seconds: 0.015 / 1.5 = 0.01. Zero, negative and NaN lengths
// give 0, so a bad frame time can't push a fade backwards or poison it.
TEST(CritterFadeTest, TheFadeStepFollowsTheFrameLength) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float seconds, step;
    } cases[] = {{1.5f, 1.0f}, {0.015f, 0.01f}, {0.0f, 0.0f}, {-1.0f, 0.0f}, {nan, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(game::Critter::fadeStep(c.seconds), c.step);
}

// The two wraps differ at pi: a turn of exactly half a circle keeps its
// sign in wrapAngle and becomes -pi in clampToAbsPi.
TEST(CritterAngleTest, BothWrapsLandInTheHalfCircleAndDifferOnlyAtPi) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float pi = 3.14159265f;
    // Values outside the half circle move by one full turn: 4.5 - 6.28318531 = -1.78318531, and 7
    // - 6.28318531 = 0.71681469. Input that isn't finite becomes 0.
    struct Case {
        float angle, wrapped, clamped;
    } cases[] = {
        {0.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 1.0f},
        {-1.0f, -1.0f, -1.0f},
        {pi, pi, -pi},
        {4.5f, -1.78318531f, -1.78318531f},
        {-4.5f, 1.78318531f, 1.78318531f},
        {7.0f, 0.71681469f, 0.71681469f},
        {nan, 0.0f, 0.0f},
        {inf, 0.0f, 0.0f},
        {-inf, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(game::Critter::wrapAngle(c.angle), c.wrapped, 1e-5f);
        EXPECT_NEAR(game::Critter::clampToAbsPi(c.angle), c.clamped, 1e-5f);
    }
}

// Adds a generated figure with an idle and a walk clip, so that critters have a skeleton. The
// species points into the bytes held by data, so tests delete their critters while the fixture is
// still alive.
class CritterHeadTest : public CritterUpdateTest {
protected:
    CritterHeadTest() {
        bodytest::initScratch();
        reswrite::ResourceFileWriter w;
        std::string error;
        gltf::FigureStyle style;
        style.clips = {"idle", "walk"};
        // A constructor can't use the fatal ASSERT macros, so a failed import is reported and
        // construction carries on.
        EXPECT_TRUE(gltf::importBody(w, "figure", gltf::makeFigure(style), &error)) << error;
        data.reset(new bodytest::LoadedData(w));
    }
    // Builds the critter twice. The first serves only to reach its species and fill in the body
    // and animation; the second is then constructed with them in place. This relies on the second
    // lookup of the same name finding those resources still set.
    game::Critter* figure(const char* entry, const Vec3f& at) {
        game::Critter* k = critter(entry, at);
        k->species->bodyResource = data->at<twig::BodyResource>(data->indexOf("body"));
        k->species->anims[2] = data->at<twig::BodyAnimResource>(data->indexOf("body") + 1);
        delete k;
        k = critter(entry, at);
        // Added to the features the critter already has, not put in their place.
        k->setFeatures(k->getFeatures() | game::FEATURE_QUESSA);
        return k;
    }
    std::unique_ptr<bodytest::LoadedData> data;
};

// Zero and negative turn rates have to behave as well as a normal one: the head reaches state 2,
// stays within its limits and returns to state 0.
TEST_F(CritterHeadTest, TheHeadTurnsWithinItsLimitsAndBack) {
    for (const char* rate : {"headTurnRate = 0.5", "headTurnRate = 0", "headTurnRate = -1"}) {
        SCOPED_TRACE(rate);
        game::Critter* k = figure(rate, Vec3f(0, 0, 1));
        ASSERT_NE(k->body, nullptr);
        Touchable target(Vec3f(10, 0, 1.5f));
        k->lookAtLink = &target;
        for (int i = 0; i < 8; ++i) frame();
        EXPECT_EQ(k->headLookState, 2);
        mud::Bone* head = k->body->getBone("head");
        // Copied first, because the lines below release the head bone to get the pose without the
        // look.
        const bent::Quat4f turned = k->headLookRotation;
        // With both flags cleared, the sync works the bone out again from the animation instead of
        // keeping the turned matrix. The difference between the two orientations is then the look
        // alone.
        head->localFrozen = 0;
        head->matrixValid = 0;
        k->syncSkeleton();  // the animated pose
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(turned[i]));
        const bent::Quat4f rest = mud::coords::orient(head->local.getRow(1), head->local.getRow(2));
        // Both are split in the same axis order, as the limits are checked angle by angle: 18
        // degrees for the first two, 36 for the third, plus a little slack.
        const bent::Euler a(turned, bent::Euler::YXZ), b(rest, bent::Euler::YXZ);
        const float pi = 3.14159265f;
        EXPECT_LE(std::fabs(a[0] - b[0]), pi / 10 + 1e-3f);
        EXPECT_LE(std::fabs(a[1] - b[1]), pi / 10 + 1e-3f);
        EXPECT_LE(std::fabs(a[2] - b[2]), pi / 5 + 1e-3f);
        // A head that never moved would pass the limits above, so the three differences must also
        // add up to more than 0.1 radians.
        EXPECT_GT(std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]), 0.1f)
            << "the head did turn";
        k->lookAtLink = nullptr;
        for (int i = 0; i < 8; ++i) frame();
        EXPECT_EQ(k->headLookState, 0);
        delete k;
        // The next rate starts with no species left over from this one.
        game::Species::destroyAll();
    }
}

TEST_F(CritterHeadTest, AThingAtTheCrittersOwnPositionTurnsNothing) {
    game::Critter* k = figure("headTurnRate = 0.5", Vec3f(0, 0, 1));
    Touchable target(k->getPos());
    // Shrinks the box to a single point on the critter, which leaves no direction to look in.
    // Normalising such a zero vector would yield NaN, and the finite check below would catch it.
    target.setBooBounds(bent::BoundingBox(k->getPos(), k->getPos()));
    k->lookAtLink = &target;
    for (int i = 0; i < 4; ++i) frame();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(k->headLookRotation[i]));
    delete k;
}

TEST_F(CritterHeadTest, HitZonesFollowTheBodyAndDieWithTheCritter) {
    game::Critter* k = figure("", Vec3f(0, 0, 1));
    // The constructor hooks the interface into the critter, which owns it from then on; the test
    // never deletes it.
    auto* zones = new game::HitzoneInterface(k, nullptr);
    EXPECT_EQ(k->hitzones, zones);
    zones->zoneNames[0] = "no_such_marker";
    float info[4];
    // Zone 0 has a name that matches no marker and zone 1 was never named. Both report a radius of
    // 0 in the fourth value, and probing them hits nothing.
    for (int zone : {0, 1}) {
        zones->calcZoneInfo(zone, info);
        EXPECT_EQ(info[3], 0.0f) << "an unknown or empty name has no zone";
        EXPECT_FALSE(zones->probeHitzone(zone, true));
    }
    // Indices out of range are answered with false or ignored. -1 is left out on purpose:
    // queryHistory accepts it.
    for (int bad : {21, -2, 1000}) {
        EXPECT_FALSE(zones->probeHitzone(bad, true));
        zones->clearHistory(bad);
        EXPECT_FALSE(zones->queryHistory(bad, k));
    }
    delete k;  // deletes the zones too (the sanitizer build checks it)
}

}  // namespace

namespace {

// A marker in one of the fighter's damage slots hurts the victim 2 units away only if its weight,
// its box and the fighter's scale all allow it. Each case spoils one of these and leaves the rest
// as in the first.
TEST_F(CritterUpdateTest, DamageMarkersHurtWhatLiesInTheirBoxesInPhaseTwo) {
    game::Critter* fighter = critter("damage = 3", Vec3f(0, 0, 1));
    LogControl* victimControl = nullptr;
    game::Critter* victim = critter("", Vec3f(2, 0, 1), &victimControl);
    mud::BoneMarker fist{};
    const float pose[12] = {0, 0, 0, 1, 0.5f, 0.5f, 0.5f, 1.0f, 1.5f, 0, 0, 1.0f};
    std::copy(pose, pose + 12, fist.attrs);
    fighter->damageMarkers[1] = &fist;
    struct Case {
        const char* what;
        float weight, boxScale, critterScale;
        int hits;
    } cases[] = {
        {"in reach", 1.0f, 1.0f, 1.0f, 1},
        {"too light", 0.4f, 1.0f, 1.0f, 0},
        {"no box", 1.0f, 0.0f, 1.0f, 0},
        {"a small critter's fist falls short", 1.0f, 1.0f, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fist.attrs[7] = c.weight;
        fist.attrs[11] = c.boxScale;
        // Halving the critter's scale halves the marker's reach too, while the victim stays 2
        // units away.
        fighter->setScale(c.critterScale);
        victimControl->damage = 0;
        frame();
        EXPECT_EQ(victimControl->damage, c.hits);
    }
    // The marker lives on the stack, so the slot is emptied before the fighter goes.
    fighter->damageMarkers[1] = nullptr;
    delete victim;
    delete fighter;
}

}  // namespace

namespace {

// A thin slab that the hit zones' spheres and segments test against.
class Slab : public mud::Thing {
public:
    explicit Slab(const bent::BoundingBox& b) { setBooBounds(b); }
    bool collideSphere(const Vec3f& c, float r, unsigned mask,
                       mud::SimCollisionResult* out) const override {
        const bent::BoundingBox& b = getBooBounds();
        // Answers only queries whose mask has this bit, the same value as kSolid in CritterWorld.
        if ((mask & 0x10) == 0) return false;
        // Adds up the squared gap between centre and box on each axis, 0 where the centre lies
        // within it. A centre 0.1 outside one face gives 0.01, which a radius of 0.15 (0.0225)
        // still reaches.
        float d2 = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float v =
                c[i] < b.min[i] ? b.min[i] - c[i] : (c[i] > b.max[i] ? c[i] - b.max[i] : 0);
            d2 += v * v;
        }
        if (d2 > r * r) return false;
        out->point = c;
        return true;
    }
    // Narrows the stretch of the segment that lies inside the box, one axis after another; if
    // nothing is left, the segment misses. From x = -1 to 2.5 against a slab from 0.95 to 1.05 it
    // enters at 1.95 / 3.5 = 0.557 and leaves at 2.05 / 3.5 = 0.586.
    bool collideSegment(const Vec3f& a, const Vec3f& e, unsigned mask,
                        mud::SimCollisionResult* out) const override {
        const bent::BoundingBox& b = getBooBounds();
        if ((mask & 0x10) == 0) return false;
        float t0 = 0.0f, t1 = 1.0f;
        for (int i = 0; i < 3; ++i) {
            const float d = e[i] - a[i];
            // A segment that doesn't move along this axis would divide by zero. It is either
            // outside for its whole length or not limited by this axis at all.
            if (d == 0.0f) {
                if (a[i] < b.min[i] || a[i] > b.max[i]) return false;
                continue;
            }
            float lo = (b.min[i] - a[i]) / d, hi = (b.max[i] - a[i]) / d;
            // A segment running towards lower values meets the far face first.
            if (lo > hi) std::swap(lo, hi);
            t0 = std::max(t0, lo);
            t1 = std::min(t1, hi);
        }
        if (t0 > t1) return false;
        out->time = t0;
        out->point = a + (e - a) * t0;
        return true;
    }
};

TEST_F(CritterHeadTest, AHitZoneOnAMovingBoneSweepsThroughWhatItPassed) {
    game::Critter* k = figure("", Vec3f(0, 0, 1));
    auto* zones = new game::HitzoneInterface(k, nullptr);
    zones->zoneNames[3] = "arm_r";
    mud::Bone* arm = k->body->getBone("arm_r");
    ASSERT_NE(arm, nullptr);
    // Only 0.1 thick but wide and tall, so that x alone decides whether the arm meets it.
    Slab wall(bent::BoundingBox(Vec3f(0.95f, -5, -5), Vec3f(1.05f, 5, 10)));
    auto place = [&](float x) {
        k->warp(Vec3f(x, 0, 1), k->orientation, k->getThingCell());
        frame();
        // Set after the frame, so the probe sees this radius whatever the frame left in the bone.
        arm->attrs[11] = 0.15f;  // the bone's sphere
    };
    // The centre is the bone's own place, carried by the critter.
    place(0.0f);
    float info[4];
    zones->calcZoneInfo(3, info);
    bent::Mat4f world;
    k->getEffectOrigin(&world);
    // The bone's world matrix is relative to the critter, so the critter's own transform is still
    // to be applied.
    const Vec3f bone = world.transformPoint(arm->world.getTranslation());
    EXPECT_NEAR(info[0], bone.x, 1e-4f);
    EXPECT_NEAR(info[2], bone.z, 1e-4f);
    EXPECT_EQ(info[3], 0.15f);

    zones->clearHistory(3);
    // The steps share one swing and depend on their order: each probe sweeps from where the last
    // one left the bone. The third crosses the wall again but finds it in the history already.
    struct Step {
        float x;
        bool allowRepeats;
        bool hit;
    } steps[] = {
        {-1.0f, false, false},  // a new swing starts where the bone is
        {2.5f, false, true},    // both ends clear of the wall: the sweep finds it
        {-1.0f, false, false},  // once a swing
        {2.5f, true, true},     // unless repeats are allowed
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        place(s.x);
        EXPECT_EQ(zones->probeHitzone(3, s.allowRepeats), s.hit);
    }
    EXPECT_TRUE(zones->queryHistory(3, &wall));
    // Index -1 finds the wall as well, without naming the zone that hit it.
    EXPECT_TRUE(zones->queryHistory(-1, &wall));
    delete k;
}

}  // namespace
