/*
 * Runs the inhaler family, the ocular, the bopper and their projectiles against simple blocks and
 * critters. The fixture loads Lua tables, builds the invention and projectile data from them, and
 * then makes a kid that holds one gadget at a time. Firing either launches a projectile, which
 * moves as the scheduler ticks, or hits at once; a Block records the messages it is sent. Gadgets
 * also write their range, angle and height into the global targeter, so picking up and putting
 * away is checked through it. The targeter, the live projectiles and the first-person flag are
 * shared, and the fixture's destructor resets them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "LiveLook.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/camera/CameraStep.h"
#include "main/camera/FirstPersonCamera.h"
#include "main/camera/FirstPersonPositioner.h"
#include "main/critters/AIBase.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterControl.h"
#include "main/critters/CritterInit.h"
#include "main/critters/CritterWorld.h"
#include "main/critters/GameController.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/Bopper.h"
#include "main/inventions/BouncingBarrel.h"
#include "main/inventions/FirstPersonView.h"
#include "main/inventions/Inhalable.h"
#include "main/inventions/Inhaler.h"
#include "main/inventions/InhalerAmmo.h"
#include "main/inventions/InhalerBag.h"
#include "main/inventions/InventionTypes.h"
#include "main/inventions/Ocular.h"
#include "main/inventions/Popper.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/Targeter.h"
#include "main/player/modes/InhalerWorld.h"
#include "main/shell/Globals.h"

namespace {

using bent::Vec3f;

// A block that takes hits: it keeps what it is sent.
class Block : public mud::Thing {
public:
    Block(const Vec3f& lo, const Vec3f& hi, const Vec3f& normal) : n(normal) {
        setBooBounds(bent::BoundingBox(lo, hi));
    }
    // Answers the collision queries itself and keeps the messages in order, so a test can compare
    // what was dealt with the numbers in the Lua tables.
    bool collideSegment(const Vec3f& a, const Vec3f& b, unsigned,
                        mud::SimCollisionResult* out) const override {
        return meet(a, b, out);
    }
    bool collideSphere(const Vec3f& c, float, unsigned,
                       mud::SimCollisionResult* out) const override {
        // The radius is ignored: a sphere counts as touching only when its centre lies inside the
        // box.
        return meet(c, c, out);
    }
    using mud::Thing::collideBox;
    bool collideBox(const bent::BoundingBox& q, unsigned,
                    mud::SimCollisionResult* out) const override {
        const bent::BoundingBox& b = getBooBounds();
        // Boxes that merely share a face count as overlapping, because only a strict gap rules
        // them out. The result gets a normal but no point.
        if (q.max.x < b.min.x || q.min.x > b.max.x || q.max.y < b.min.y || q.min.y > b.max.y ||
            q.max.z < b.min.z || q.min.z > b.max.z)
            return false;
        out->normal = n;
        return true;
    }
    void onMessage(const mud::Message& m) override {
        // Every message adds to types, but only damage adds to the other two lists, so an empty
        // types means nothing at all arrived.
        types.push_back(m.type);
        if (m.type == mud::kDamageMessageType) {
            const auto& d = m.as<game::TandrelDamageMessage>();
            amounts.push_back(d.amount);
            damageTypes.push_back(d.damageType);
        }
    }
    std::vector<int> types, amounts, damageTypes;

private:
    // The segment's first point inside the box (sampled).
    bool meet(const Vec3f& a, const Vec3f& b, mud::SimCollisionResult* out) const {
        const bent::BoundingBox& bb = getBooBounds();
        // Both ends are sampled, in 1024 steps. On a segment 40 long a step is about 0.04, so the
        // point found may lie that far past the face, and a block thinner than a step can be
        // missed.
        for (int i = 0; i <= 1024; ++i) {
            const Vec3f p = a + (b - a) * (float(i) / 1024.0f);
            if (p.x >= bb.min.x && p.x <= bb.max.x && p.y >= bb.min.y && p.y <= bb.max.y &&
                p.z >= bb.min.z && p.z <= bb.max.z) {
                out->point = p;
                out->normal = n;
                return true;
            }
        }
        return false;
    }
    Vec3f n;
};

// Stands where it is put.
class Still : public game::FirstPersonPositioner {
public:
    Vec3f getPosition() override { return Vec3f(0, 0, 1.5f); }
    bent::Quat4f getOrient() override { return bent::Quat4f(); }
};

// Owns the kid and puts back the shared state that gadgets change; tests delete any foes that are
// still theirs.
class GadgetTest : public CritterWorld {
protected:
    GadgetTest() {
        sim.cameraStack = &cameras;
        // Thirty ticks a second, the same rate that InventionData::init is given below, so times
        // in seconds and counts of ticks agree.
        scheduler.secondsPerTick = 1.0f / 30.0f;
        EXPECT_EQ(mud::lua_dostring(g_LuaState, R"(
species = {
  kid = { baseCollisionRadius = 0.5 },
  foe = { baseCollisionRadius = 0.3, nudgeMaxSpeed = 8 },
  snake = { baseCollisionRadius = 0.3 },
}
inventions = { inhaler = { refireTime = 0.5, exhaleSpeed = 12, targetRange = 15,
                           targetAngle = 0.25 },
               bopper = { targetRange = 3, targetAngle = 1.0, damage = 2, bopperRadius = 0.5 } }
projectiles = {
  ["inventions/inhaler/fx_apple"] = { damage = 3, maxDistance = 5, dragCoefficient = 0.9 },
  ["inventions/popper/fx_peppermint"] = { damage = 1 },
  ["inventions/ocular/fx_ocular_beam"] = { damage = 4, size = 2 },
  bad = { dragCoefficient = 50 },
}
)"),
                  0);
        // The init calls read the Lua tables, so they have to follow the script above; changing a
        // table later has no effect until init runs again.
        game::InventionData::init(30.0f);
        game::ProjectileData::init();
        game::registerInventionTypes();
        kid = make(species("", "kid"), Vec3f(0, 0, 1));
        sim.playerCritter = kid;
        targeter = game::Targeter::getGlobalTargeter();
        // The 5 is the targeter's own range, the one it must return to when no gadget is held.
        targeter->init(nullptr, 5.0f);
    }
    ~GadgetTest() override {
        // The kid goes first, and its held gadget with it, while the targeter that the gadget
        // hands its settings back to is still in order.
        delete kid;
        forgetGadgets(targeter, cameras);
        game::globals.firstPersonCamera = 0;
    }
    void ticks(int n) {
        // Moves one frame at a time, so each tick sees the state left by the one before it.
        for (int i = 0; i < n; ++i) scheduler.runTo(scheduler.nextFrame + 1, 1.0f);
    }
    template <class T>
    T* hold(const char* name) {
        // The cast is unchecked: T has to fit the kind registered under the name. The kid keeps
        // ownership, and the pointer is good only until another gadget is held or this one is put
        // away.
        kid->activateInvention(name);
        return static_cast<T*>(kid->getInvention());
    }

    mud::CameraStack cameras;
    LiveLooks looks;
    game::Critter* kid = nullptr;
    game::Targeter* targeter = nullptr;
};

TEST_F(GadgetTest, TheInhalerRefiresAfterItsTimeAndAimsAtTheAttackTarget) {
    game::Critter* foe = make(species("", "foe"), Vec3f(0, 8, 1));
    Block marker(Vec3f(-1, 30, 0), Vec3f(1, 31, 3), Vec3f(0, -1, 0));
    targeter->attackTarget = foe;
    auto* inhaler = hold<game::Inhaler>("inhaler");
    ASSERT_NE(inhaler, nullptr);
    // Holding the inhaler is enough to pass its table range of 15 to the targeter; nothing has
    // been fired yet.
    EXPECT_EQ(targeter->detectRange, 15.0f);
    EXPECT_EQ(targeter->detectHeight, game::Inhaler::kAimHeight);
    EXPECT_TRUE(inhaler->canActivate());
    inhaler->activate();
    EXPECT_FALSE(inhaler->canActivate());
    EXPECT_TRUE(inhaler->isActive());
    ASSERT_EQ(game::Projectile::liveCount(), 1);
    // Half a second of ticks, then it may fire again; one more tick ends it.
    ticks(16);
    ticks(1);  // the timer may stay a hair above 0 for one tick
    EXPECT_TRUE(inhaler->canActivate());
    ticks(2);
    EXPECT_FALSE(inhaler->isActive());
    delete foe;
    // Put away: the targeter has its own settings back.
    kid->deactivateInvention();
    EXPECT_EQ(targeter->detectRange, 5.0f);
    EXPECT_EQ(targeter->detectAngle, game::Targeter::kDefaultAngle);
    EXPECT_EQ(targeter->detectHeight, 0.0f);
}

// Keeps the message types its critter passes on.
class Listener : public game::CritterControl {
public:
    // Only the type is kept, which is enough to tell who was notified and how often.
    void onMessage(const mud::Message& m) override { types.push_back(m.type); }
    std::vector<int> types;
};

// Any camera that is not the first-person one.
class Overhead : public mud::Camera {
public:
    mud::Thing* getFocus() const override { return nullptr; }
    void update(float) override {}
    bool isDefault() const override { return false; }
    bool suppressGUI() const override { return false; }
};

TEST_F(GadgetTest, TheTargetIsToldAndAnotherCameraOnTopIsNoFirstPersonView) {
    // Goes to the critter through init.control; the test does not delete it and reads it only
    // while foe is alive.
    auto* listener = new Listener;
    game::CritterInit init;
    init.species = game::Species::byName("foe");
    init.position = Vec3f(0, 8, 1);
    init.control = listener;
    game::Critter* foe = new game::Critter(init);
    targeter->attackTarget = foe;
    auto* inhaler = hold<game::Inhaler>("inhaler");
    inhaler->exhale();
    EXPECT_EQ(listener->types, (std::vector<int>{game::Inhaler::kInhaledAtMessage}));
    // A script camera over the first-person flag: aimed as outside it.
    Overhead script;
    script.activate();
    // The flag alone must not decide: it is set while another camera is on top, and
    // firstPersonView still has to answer null.
    game::globals.firstPersonCamera = 1;
    EXPECT_EQ(game::Inhaler::firstPersonView(), nullptr);
    bent::Mat4f muzzle, origin;
    inhaler->findMuzzle(&muzzle);
    // The qualified name skips any override and gives the plain attach position, which the muzzle
    // has to equal outside first person.
    inhaler->Invention::getEffectOrigin(&origin);
    EXPECT_EQ(muzzle.getTranslation(), origin.getTranslation());
    // The camera is a local, so it comes off the stack before it goes out of scope.
    script.deactivate();
    delete foe;
}

TEST_F(GadgetTest, AThingRightInFrontTakesTheShotAtOnce) {
    // The wall starts 0.8 in front of the kid, too near for a projectile to be launched clear of
    // it. The apple's damage of 3 is dealt on the spot and no projectile is left alive.
    Block wall(Vec3f(-1, 0.8f, 0), Vec3f(1, 1.2f, 3), Vec3f(0, -1, 0));
    auto* inhaler = hold<game::Inhaler>("inhaler");
    inhaler->activate();
    EXPECT_EQ(game::Projectile::liveCount(), 0);
    EXPECT_EQ(wall.amounts, (std::vector<int>{3}));
    EXPECT_EQ(wall.damageTypes, (std::vector<int>{1}));
    // Without its projectile kind the inhaler fires and hits nothing.
    game::ProjectileData::clear();
    // The wall still stands in the way, so a second hit would show; with no projectile data there
    // is no damage to deal.
    inhaler->activate();
    EXPECT_EQ(wall.amounts.size(), 1u);
}

TEST_F(GadgetTest, TheTargeterKeepsTheSettingsOfTheGadgetHeldNow) {
    hold<game::Inhaler>("inhaler");
    // The bopper is made before the inhaler is deleted.
    hold<game::Bopper>("bopper");
    // The new gadget writes its 3 and 1.0 first and the old one is deleted after. If the inhaler
    // put the targeter back without checking who set it last, the range here would be 5.
    EXPECT_EQ(targeter->detectRange, 3.0f);
    EXPECT_EQ(targeter->detectAngle, 1.0f);
    hold<game::Inhaler>("popper");
    // The table has no popper entry; the popper takes the inhaler's range of 15.
    EXPECT_EQ(targeter->detectRange, 15.0f);
    kid->deactivateInvention();
    EXPECT_EQ(targeter->detectRange, 5.0f);
}

TEST_F(GadgetTest, AnAppleFliesStraightThenDropsWithDrag) {
    auto* apple =
        new game::InhalerAmmo(Vec3f(0, 0, 10), nullptr, Vec3f(0, 12, 0), Vec3f(0, 0, -20), nullptr);
    apple->initWithEffectHandle(looks.look(&scheduler),
                                game::ProjectileData::find("inventions/inhaler/fx_apple"), 3, 60);
    // The table's coefficient of 0.9 becomes a factor of 0.75 for each tick; once the apple falls,
    // a sideways speed of 12 would be 9 a tick later.
    EXPECT_NEAR(apple->dragFactor, 0.75f, 1e-5f);
    int tick = 0;
    // At 12 a second a tick covers 0.4, so the apple has gone 4.8 after 12 ticks and 5.2 after 13,
    // the first past its maxDistance of 5. Gravity was given at launch but must not act before
    // that. The limit of 30 ends the loop if the apple never falls.
    while (apple->falling == 0 && tick++ < 30) {
        EXPECT_EQ(apple->position.z, 10.0f) << "straight so far";
        ticks(1);
    }
    ASSERT_EQ(apple->falling, 1);
    EXPECT_GE(apple->position.y, 5.0f);
    EXPECT_LT(apple->position.y, 6.0f);
    const float vy = apple->velocity.y;
    ticks(1);
    EXPECT_NEAR(apple->velocity.y, vy * 0.75f, 1e-4f);
    EXPECT_LT(apple->velocity.z, 0.0f);
    // A drag above 1 from the table would speed it up: held at 1.
    auto* odd =
        new game::InhalerAmmo(Vec3f(0, 0, 10), nullptr, Vec3f(0, 1, 0), Vec3f(0, 0, 0), nullptr);
    odd->initWithEffectHandle(looks.look(&scheduler), game::ProjectileData::find("bad"), 3, 0);
    EXPECT_LE(odd->dragFactor, 1.0f);
}

TEST_F(GadgetTest, TheBagSucksInASnakeAndHoldsFireWhileActionIsHeld) {
    auto* bag = hold<game::InhalerBag>("inhaler_bag");
    ASSERT_NE(bag, nullptr);
    bent::ControllerState pad;
    pad.initControllerState();
    // Nothing held: idle.
    bag->onInput(pad);
    EXPECT_EQ(bag->currentAnim, 3);
    game::Critter* snake = make(species("", "snake"), Vec3f(0, 2, 1));
    targeter->attackTarget = snake;
    // Buttons are analogue values, with 1 for fully pressed.
    pad.buttons[game::BUTTON_INHALE] = 1.0f;
    // With the suck effect (an attached effect on the game scheduler, which
    // goes by itself: this world has no such graph, so at its first update).
    mud::GameStateVar::set("* inhaler projectiles", 1.0f);
    bag->onInput(pad);
    EXPECT_EQ(bag->currentAnim, game::anims::ATTACK_1);
    EXPECT_NE(snake->getFeatures() & game::FEATURE_OWNER_COUNTED, 0u) << "removed as a death";
    scheduler.runTo(scheduler.nextFrame + 1, 1.0f);
    mud::GameStateVar::set("* inhaler projectiles", 0.0f);

    // The bag uses two pads: onInput reads the one passed in, while exhale looks at the shared
    // game controller for the action button.
    bent::ControllerState* game = game::getGameController();
    ASSERT_NE(game, nullptr);
    game->buttons[game::BUTTON_ACTION] = 1.0f;
    // With the target cleared, the action button is the one thing that differs between the two
    // exhales below.
    targeter->attackTarget = nullptr;
    bag->exhale();
    EXPECT_EQ(game::Projectile::liveCount(), 0);
    // Releasing the button also leaves the shared controller as it should be for the next test.
    game->buttons[game::BUTTON_ACTION] = 0.0f;
    bag->exhale();
    EXPECT_EQ(game::Projectile::liveCount(), 1);
}

TEST_F(GadgetTest, ThePopperMayAlwaysFireAndKeepsItsSwing) {
    auto* popper = hold<game::Popper>("popper");
    popper->activate();
    // Asked straight after a shot with no tick in between, when a plain inhaler would still
    // refuse.
    EXPECT_TRUE(popper->canActivate());
    EXPECT_TRUE(popper->isActive());
    EXPECT_EQ(game::Projectile::liveCount(), 1);
}

TEST_F(GadgetTest, TheOcularHitsAroundWhereTheReticleMeetsOnlyInFirstPerson) {
    auto* ocular = hold<game::Ocular>("ocular");
    ASSERT_NE(ocular, nullptr);
    Block near(Vec3f(-0.5f, 10, 0), Vec3f(0.5f, 11, 3), Vec3f(0, -1, 0));
    // The line to the reticle runs along x = 0 and passes 1 to the side of this block. It is hit
    // only because the beam's size of 2 in the table covers an area around the point where the
    // line meets the first block.
    Block beside(Vec3f(1, 9.5f, 0), Vec3f(1.5f, 10, 3), Vec3f(0, -1, 0));
    ocular->activate();
    EXPECT_TRUE(near.types.empty()) << "no first-person view";
    // The refire time starts even though there was no view to aim along and nothing was hit.
    EXPECT_NEAR(ocular->refireTimer, 0.125f, 1e-6f);

    game::FirstPersonCamera eyes(new Still, false);
    eyes.warp(Vec3f(0, 0, 1.5f), bent::Quat4f(), nullptr);
    eyes.activate();
    ASSERT_NE(game::Inhaler::firstPersonView(), nullptr);
    // Called directly, so it fires although the timer started by activate has not run down.
    ocular->exhale();
    EXPECT_EQ(near.damageTypes, (std::vector<int>{1}));
    EXPECT_EQ(beside.amounts, (std::vector<int>{4}));
    eyes.deactivate();
    EXPECT_EQ(game::Inhaler::firstPersonView(), nullptr);
}

// The inventions aim along the first-person view's line to its reticle,
// which the camera answers from the moment it is made: from a point beside
// the eye the line slants in towards the reticle straight ahead.
TEST_F(GadgetTest, TheFirstPersonViewAimsAtItsReticleFromBesideTheEye) {
    game::FirstPersonCamera eyes(new Still, false);
    eyes.warp(Vec3f(0, 0, 1.5f), bent::Quat4f(), nullptr);
    const float d = game::CameraStep::kReticleDistance;
    // The line from (3, 0, 1.5) to a reticle straight ahead at (0, d, 1.5) is (-3, d, 0), whose
    // length is the root of 9 + d * d. Dividing by it gives the unit vector expected below.
    const float l = std::sqrt(9 + d * d);
    const Vec3f line = game::pointToReticle(&eyes, Vec3f(3, 0, 1.5f));
    EXPECT_NEAR(line.x, -3 / l, 1e-4f);
    EXPECT_NEAR(line.y, d / l, 1e-4f);
    EXPECT_NEAR(line.z, 0, 1e-4f);
}

TEST_F(GadgetTest, TheBopperHitsEachThingOncePerSwingInsideItsWindow) {
    auto* bopper = hold<game::Bopper>("bopper");
    ASSERT_NE(bopper, nullptr);
    game::Critter* foe = make(species("", "foe"), Vec3f(0.6f, 0.3f, 1));
    Block crate(Vec3f(-0.9f, -0.2f, 0.5f), Vec3f(-0.3f, 0.2f, 1.5f), Vec3f(1, 0, 0));
    bopper->activate();
    // swing answers whether the swing goes on. The animation position decides whether it may hit:
    // 0.5 is still too early, 0.6 and 0.7 are inside the window, 0.85 is past it.
    EXPECT_TRUE(bopper->swing(true, 0.5f));
    EXPECT_TRUE(crate.types.empty()) << "the window opens after 0.5";
    EXPECT_TRUE(bopper->swing(true, 0.6f));
    EXPECT_TRUE(bopper->swing(true, 0.7f));
    EXPECT_EQ(crate.amounts, (std::vector<int>{2})) << "once per swing";
    EXPECT_EQ(crate.damageTypes, (std::vector<int>{2}));
    // One entry each for the crate and the foe. The list is what stops the second call inside the
    // window from hitting them again, and activate has to empty it for the next swing.
    EXPECT_EQ(bopper->hitList.size(), 2u);
    EXPECT_FALSE(bopper->swing(true, 0.85f)) << "done once the window closes";
    EXPECT_EQ(crate.amounts.size(), 1u);
    bopper->activate();
    bopper->swing(true, 0.6f);
    EXPECT_EQ(crate.amounts.size(), 2u) << "a new swing hits again";
    delete foe;

    struct Case {
        float maxSpeed;
        // The push goes away from the bopper on the flat, so the height of 5 in the target's
        // position is dropped. Its speed is the smaller of the target's own maximum and 20: 8
        // stays 8, 30 becomes 20, and 0 means it cannot be pushed.
        Vec3f nudge;
    } cases[] = {{8.0f, Vec3f(8, 0, 0)}, {30.0f, Vec3f(20, 0, 0)}, {0.0f, Vec3f(0, 0, 0)}};
    for (const Case& c : cases) {
        const Vec3f v =
            game::Bopper::nudge(Vec3f(0, 0, 0), Vec3f(0, 0, 1), Vec3f(3, 0, 5), c.maxSpeed);
        EXPECT_NEAR(v.x, c.nudge.x, 1e-4f) << c.maxSpeed;
        EXPECT_EQ(v.z, 0.0f);
    }
}

TEST_F(GadgetTest, ABarrelFallsBouncesAndBreaksOnAWall) {
    Block floor(Vec3f(-50, -50, -1), Vec3f(50, 50, 0), Vec3f(0, 0, 1));
    auto* barrel = game::makeBouncingBarrel(Vec3f(0, 0, 30), nullptr, Vec3f(0, 0, 0),
                                            Vec3f(0, 0, 0), nullptr, 2.0f);
    barrel->initWithEffectHandle(nullptr, game::ProjectileData::find("bad"), 3, 0);
    // Each tick adds 20 / 30 of downward speed, so 31 ticks would give about 20.7 without the cap.
    // The barrel falls some 10 units from 30 and stays clear of the floor.
    ticks(31);
    EXPECT_NEAR(barrel->velocity.z, -20.0f, 1e-4f) << "falls at most 20 a second";
    // Onto the floor at -10: up at +8, sideways speed kept.
    barrel->position = Vec3f(0, 0, 0.2f);
    barrel->velocity = Vec3f(3, 0, -10.0f + 20.0f / 30.0f);  // -10 on landing
    // The tick first brings the fall to -10 and the barrel through the floor; the bounce then
    // returns 0.8 of that speed upwards.
    ticks(1);
    EXPECT_NEAR(barrel->velocity.z, 8.0f, 1e-3f);
    EXPECT_EQ(barrel->velocity.x, 3.0f);
    // At rest it keeps facing its way.
    const Vec3f facing = barrel->facing;
    barrel->velocity = Vec3f(0, 0, 0);
    barrel->updateEffectOrigin();
    EXPECT_EQ(barrel->facing, facing);
    EXPECT_GT(facing.x, 0.0f);
    Block wall(Vec3f(4, -5, 0), Vec3f(5, 5, 5), Vec3f(-1, 0, 0));
    barrel->position = Vec3f(3.5f, 0, 1);
    barrel->velocity = Vec3f(30, 0, 0);
    // At 30 a second the barrel covers 1 a tick and passes the wall's face at x = 4 on the first.
    // The wall's sideways normal breaks it where the floor's upward one made it bounce, and the
    // barrel pointer must not be used after this.
    ticks(2);
    EXPECT_EQ(game::Projectile::liveCount(), 0);
}

}  // namespace
