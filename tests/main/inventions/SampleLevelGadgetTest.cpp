#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "elem/bent/memory/StackArray.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingTree.h"
#include "main/camera/FirstPersonCamera.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/DamageMessageMission.h"
#include "main/inventions/Bopper.h"
#include "main/inventions/BouncingBarrel.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/Targeter.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
using bent::Vec3f;

constexpr float kNorth = 0.0f;

// What reached a critter as damage.
struct Hit {
    game::Critter* who;
    mud::Thing* from;
    int amount;
};
std::vector<Hit> hits;

// The standard damage reaction, in place of the enemy kit's handler,
// noting each hit.
void noteDamage(game::AIDispatch* d, const mud::Message& m) {
    if (m.type == game::TandrelDamageMessage::kType && d->getCritter() != nullptr)
        hits.push_back({d->getCritter(), m.sender, m.as<game::TandrelDamageMessage>().amount});
    game::defaultCritterMessageHandler(d, m);
}

// The children's gadgets used through their own controls on the sample
// level, from its end room (x -5..5, y 0.5..29.5 in the engine's axes)
// where the grumbler walks to its post at (-3, 27.5) from the generator
// at (3, 27.5).
class SampleLevelGadgets : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        for (const char* n :
             {"inhaler_equipped", "inhaler_allowed", "popper_equipped", "popper_allowed",
              "bopper_equipped", "bopper_allowed", "goFirstPerson", "collectSnakes"})
            mud::GameStateVar::set(n, 0.0f);
        hits.clear();
        game::AIDispatch::registerMessageMissionFactory("message", noteDamage);
    }
    void TearDown() override {
        game::AIDispatch::registerMessageMissionFactory("message", nullptr);
        mud::GameStateVar::set("goFirstPerson", 0.0f);
        LevelTest::TearDown();
    }
    static game::GameLevel* level() {
        return game::BaseLevel::activeLevel != nullptr ? game::BaseLevel::activeLevel->isGameLevel()
                                                       : nullptr;
    }
    static int port() {
        return game::getGameControllerIndex() >= 0 ? game::getGameControllerIndex() : 0;
    }
    static void tap(int button) {
        press(port(), button);
        tick();
        release(port(), button);
    }
    // The end room with its grumbler standing at its post.
    void enterEndRoom() {
        game::postLevelSwitch("loc/levels/rooms", "end");
        tick();
        ASSERT_NE(level(), nullptr);
        squad = level()->getSquad();
        ASSERT_NE(squad, nullptr);
        for (int i = 0; i < 240 && grumbler() == nullptr; ++i) tick();
        ASSERT_NE(grumbler(), nullptr) << "the generator makes one";
        for (int i = 0; i < 600 && grumbler()->getPos().x > -2.8f; ++i) tick();
        ASSERT_LE(grumbler()->getPos().x, -2.8f) << "at its post";
        tick(10);
    }
    static game::Critter* grumbler() {
        bent::StackArray<mud::Thing*> found;
        mud::g_sim->thingTree->find(bent::BoundingBox(Vec3f(-6, 0, -3), Vec3f(6, 31, 6)), found);
        for (mud::Thing* t : found) {
            game::Critter* c = t->isCritter();
            if (c != nullptr && c->species != nullptr &&
                std::strcmp(c->species->name.c_str(), "grumbler") == 0)
                return c;
        }
        return nullptr;
    }
    // The active child stands at `at`, facing `heading`, on the floor.
    void stand(const Vec3f& at, float heading) {
        game::Critter* c = squad->getActivePlayer();
        c->warp(at, mud::coords::orient(heading, 0.0f, 0.0f), nullptr);
        tick(5);
    }
    // Ticks until the targeter aims at the grumbler (at most n).
    bool aimAtGrumbler(int n = 60) {
        for (int i = 0; i < n; ++i) {
            if (game::Targeter::getGlobalTargeter()->attackTarget.get() == grumbler()) return true;
            tick();
        }
        return false;
    }
    game::Invention* held() const { return squad->getActivePlayer()->getInvention(); }
    static bool named(const game::Invention* i, const char* name) {
        return i != nullptr && std::strcmp(i->getName(), name) == 0;
    }

    game::SquadController* squad = nullptr;
};

// The eldest takes out the inhaler once it is equipped; the attack button
// turns her spine to the grumbler and fires an apple that flies to it and
// hurts it, once; the next press waits for the refire time.
TEST_F(SampleLevelGadgets, TheEldestsAppleFliesToTheGrumblerAndHurtsIt) {
    enterEndRoom();
    mud::GameStateVar::set("inhaler_equipped", 1.0f);
    mud::GameStateVar::set("inhaler_allowed", 1.0f);
    ASSERT_EQ(squad->getActiveIndex(), 2);
    stand(Vec3f(-3, 21, 0.5f), kNorth);
    for (int i = 0; i < 30 && !named(held(), "inhaler"); ++i) tick();
    ASSERT_TRUE(named(held(), "inhaler"));
    ASSERT_TRUE(aimAtGrumbler());
    game::Critter* target = grumbler();
    const int shotsBefore = game::Projectile::liveCount();

    tap(game::BUTTON_ATTACK);
    int flying = 0, hitAt = -1;
    for (int i = 0; i < 90 && hitAt < 0; ++i) {
        tick();
        if (game::Projectile::liveCount() > shotsBefore) ++flying;
        if (!hits.empty()) hitAt = i;
    }
    EXPECT_GT(flying, 3) << "the apple flies a while over six units";
    ASSERT_GE(hitAt, 0) << "the apple hits the grumbler";
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].who, target);
    EXPECT_EQ(hits[0].amount, 1) << "the apple's damage";
    EXPECT_EQ(hits[0].from, squad->getActivePlayer());
    tick();
    EXPECT_EQ(game::Projectile::liveCount(), shotsBefore) << "the apple is gone at its hit";
    EXPECT_EQ(target->invulnerable, 1) << "the grumbler winces";

    // A second press at once waits for the refire time.
    tap(game::BUTTON_ATTACK);
    tick(5);
    EXPECT_EQ(game::Projectile::liveCount(), shotsBefore);
}

// The middle child's bopper swings on the attack button and hits the
// grumbler in front of him once per swing.
TEST_F(SampleLevelGadgets, TheMiddleChildsBopperHitsTheGrumblerOncePerSwing) {
    enterEndRoom();
    mud::GameStateVar::set("bopper_equipped", 1.0f);
    mud::GameStateVar::set("bopper_allowed", 1.0f);
    tick(30);
    tap(game::BUTTON_SWITCH_PLAYERS);
    tick();
    ASSERT_EQ(squad->getActiveIndex(), 1);
    for (int i = 0; i < 30 && !named(held(), "bopper"); ++i) tick();
    ASSERT_TRUE(named(held(), "bopper"));
    game::Critter* target = grumbler();
    const Vec3f g = target->getPos();
    stand(Vec3f(g.x, g.y - 1.0f, 0.5f), kNorth);
    ASSERT_TRUE(aimAtGrumbler());
    tap(game::BUTTON_ATTACK);
    auto* bopper = static_cast<game::Bopper*>(held());
    bool listed = false;
    for (int i = 0; i < 40; ++i) {
        tick();
        for (const auto& w : bopper->hitList)
            if (w.get() == target) listed = true;
    }
    EXPECT_TRUE(listed);
    ASSERT_EQ(hits.size(), 1u) << "one hit for one swing";
    EXPECT_EQ(hits[0].who, target);
    EXPECT_EQ(hits[0].amount, 1) << "the bopper's damage";
}
#endif

}  // namespace
