#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../levels/LevelTestSupport.h"
#include "elem/mud/nodes/EffectNode.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/BossMeterHooks.h"
#include "main/bosses/HookBoss.h"
#include "main/bosses/HookBossMissions.h"
#include "main/bosses/HookHallway.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/EnemyKit.h"
#include "main/shell/Globals.h"
#include "platform/os/Host.h"
#include "platform/os/OS.h"

namespace {

using game::QRMBossMission;
using game::QRMHallwayAttackMission;

struct MeterLog {
    bool shown = false;
    float health = -1.0f;
    float maximum = -1.0f;
    std::string path;
};
MeterLog g_meter;

float stateValue(const char* name) {
    mud::SharedValue* v = mud::SharedValue::find(name);
    return v != nullptr ? v->value : -1.0f;
}

mud::EffectNode* gridCell(int n) {
    const std::string name = "fxQRMBossFallingBarrel" + std::to_string(n);
    mud::Node* node = mud::g_sim->getNodeByName(name.c_str());
    return node != nullptr ? node->isEffectNode() : nullptr;
}

// The cellar level: the script brings the hook boss to the pit, and the
// hallway's henchman once the boss is beaten.
class HookCellarTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        g_meter = MeterLog();
        game::BossMeterHooks h;
        h.setPath = [](const char* p) { g_meter.path = p; };
        h.show = [](bool show, float health, float maximum) {
            g_meter.shown = show;
            g_meter.health = health;
            g_meter.maximum = maximum;
        };
        h.update = [](float health, bool) {
            if (g_meter.shown) g_meter.health = health;
        };
        game::setBossMeterHooks(h);
        start("loc/levels/hookcellar");
        frames(20);
    }
    void TearDown() override {
        game::setBossMeterHooks(game::BossMeterHooks());
        LevelTest::TearDown();
    }
    static void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            host::setVirtualTime(OSGetTime() + OSSecondsToTicks(2.0 / 59.94));
            // Barrels are not what these tests are about.
            game::globals.setGroupHealth(game::globals.maxHealth);
            tick();
        }
    }
    static QRMBossMission* boss() { return QRMBossMission::live(); }
    static game::Critter* bossCritter() {
        return boss() != nullptr ? boss()->getCritter() : nullptr;
    }
    static game::Critter* child() { return game::getActiveChild(); }
    static void hit(game::Critter* c, int amount = 1) {
        c->onMessage(game::TandrelDamageMessage(child(), c->position, amount, -1, 4,
                                                c->position - child()->position));
    }
    // Ticks until the boss has entered the state; the ticks taken, -1 when
    // not within limit.
    static int untilState(int s, int limit = 1200) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (boss() != nullptr && boss()->state == s) return i;
        }
        return -1;
    }
    // The grid cells (1 to 9) whose trigger rose, in order, over n ticks.
    static std::vector<int> dropsOver(int n) {
        std::vector<int> cells;
        std::vector<float> was(10, 0.0f);
        for (int i = 0; i < n; ++i) {
            step();
            for (int k = 1; k <= 9; ++k) {
                const float now = gridCell(k)->attributes[mud::EffectNode::LOAD_EFFECT];
                if (now > 0.0f && was[size_t(k)] <= 0.0f) cells.push_back(k);
                was[size_t(k)] = now;
            }
        }
        return cells;
    }
};

// The whole fight: falling barrels, waves from the trap doors, three
// hits at the rise, each followed by a new barrel run; the meter falls
// with each hit and goes with the boss, and the hallway's henchman comes.
TEST_F(HookCellarTest, TheBossRunsHisCyclesToHisDefeatAndTheHallwayFollows) {
    ASSERT_NE(boss(), nullptr);
    EXPECT_EQ(boss()->spotCount, 4);
    EXPECT_TRUE(g_meter.shown);
    EXPECT_EQ(g_meter.path, "menus/hud/fx_hud_boss_meter");
    EXPECT_EQ(g_meter.maximum, 3.0f);
    std::vector<int> seen;
    std::vector<float> meterAfterHits;
    int throws = 0;
    int opened = 0;
    for (int i = 0; i < 20000 && boss() != nullptr; ++i) {
        const int s = boss()->state;
        if (seen.empty() || seen.back() != s) seen.push_back(s);
        if (s == QRMBossMission::kThrowBarrel &&
            boss()->pendingState == QRMBossMission::kCloseTrapdoor)
            ++throws;
        if (s == QRMBossMission::kOpenTrapdoor)
            opened += stateValue("trap_doors1") + stateValue("trap_doors2") +
                          stateValue("trap_doors3") + stateValue("trap_doors4") >
                      0.0f;
        if (s == QRMBossMission::kVulnerable && boss()->pendingState == s) {
            hit(bossCritter());
            step();
            meterAfterHits.push_back(g_meter.health);
            continue;
        }
        step();
    }
    std::string states;
    for (int s : seen) states += std::to_string(s) + " ";
    EXPECT_EQ(boss(), nullptr) << "the fight ended; states " << states;
    EXPECT_EQ(meterAfterHits, (std::vector<float>{2.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(g_meter.shown);
    EXPECT_EQ(stateValue("qrm_saved boss_state"), 0.0f);
    EXPECT_GT(throws, 0);
    EXPECT_GT(opened, 0);
    // The start, a wave and the rise, and after a hit the retreat and a new
    // barrel run.
    const std::vector<int> start = {QRMBossMission::kWaitOffscreen, QRMBossMission::kDropBarrels,
                                    QRMBossMission::kPrepareWave,   QRMBossMission::kOpenTrapdoor,
                                    QRMBossMission::kThrowBarrel,   QRMBossMission::kCloseTrapdoor,
                                    QRMBossMission::kNextTrapdoor,  QRMBossMission::kOpenTrapdoor};
    ASSERT_GE(seen.size(), start.size());
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + long(start.size())), start);
    const std::vector<int> rise = {QRMBossMission::kChooseRiseSpot, QRMBossMission::kRise,
                                   QRMBossMission::kVulnerable};
    EXPECT_NE(std::search(seen.begin(), seen.end(), rise.begin(), rise.end()), seen.end());
    // (kWaitToDropBarrels passes within the tick its timer ran out in.)
    const std::vector<int> afterHit = {QRMBossMission::kVulnerable, QRMBossMission::kReactToHit,
                                       QRMBossMission::kWaitPopdown, QRMBossMission::kDropBarrels};
    EXPECT_NE(std::search(seen.begin(), seen.end(), afterHit.begin(), afterHit.end()), seen.end());
    EXPECT_EQ(seen.back(), QRMBossMission::kVulnerable) << "the fatal hit ends it at once";
    // The script brings the hallway's henchman.
    for (int i = 0; i < 300 && stateValue("hook_script") != 2.0f; ++i) step();
    EXPECT_EQ(stateValue("hook_script"), 2.0f);
    game::Species* hall = game::Species::byName("hookhall");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->critterCount, 1);
}

// With the child standing at the start, the first run's four barrels fall
// on a chain of neighbouring cells from the cell nearest to her (2, the
// middle of the south row): 1, 2, 1, 2; each trigger is down again at the
// next update.
TEST_F(HookCellarTest, BarrelsFallOnTheChainThatFollowsTheChild) {
    ASSERT_NE(untilState(QRMBossMission::kDropBarrels), -1);
    const std::vector<int> cells = dropsOver(150);
    EXPECT_EQ(cells, (std::vector<int>{1, 2, 1, 2}));
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(gridCell(k)->attributes[mud::EffectNode::LOAD_EFFECT], 0.0f) << k;
}

// A child standing in the grid's far corner draws the chain there.
TEST_F(HookCellarTest, BarrelsFollowTheChildAcrossTheGrid) {
    ASSERT_NE(untilState(QRMBossMission::kWaitOffscreen), -1);
    game::Critter* c = child();
    const bent::Vec3f corner = gridCell(9)->getWorldPosition();
    c->warp(bent::Vec3f(corner.x, corner.y, c->position.z), c->orientation, c->getThingCell());
    ASSERT_NE(untilState(QRMBossMission::kDropBarrels), -1);
    const std::vector<int> cells = dropsOver(150);
    ASSERT_EQ(cells.size(), 4u);
    // Next to cell 9 and back: 6 and 8 are as near, 6 comes first.
    EXPECT_EQ(cells, (std::vector<int>{6, 9, 6, 9}));
}

// Hits count only while he is up and open, once per tick, and not for
// nothing; a counted hit makes the next cycle harder.
TEST_F(HookCellarTest, OnlyAGoodHitInTheOpenCountsAndHardensTheNextCycle) {
    ASSERT_NE(boss(), nullptr);
    game::Critter* b = bossCritter();
    hit(b);
    step();
    EXPECT_EQ(b->hitPoints, 3) << "hidden in the pit";
    ASSERT_NE(untilState(QRMBossMission::kVulnerable, 3000), -1);
    const float speed = boss()->currentBarrelSpeed;
    const int wave = boss()->currentBarrelsPerWave;
    const int drops = boss()->barrelDropCount;
    hit(b, 0);
    hit(b, -5);
    EXPECT_EQ(boss()->pendingState, QRMBossMission::kVulnerable) << "nothing happened";
    hit(b);
    hit(b);
    EXPECT_EQ(b->hitPoints, 2) << "two hits in one tick count once";
    EXPECT_EQ(boss()->pendingState, QRMBossMission::kReactToHit);
    EXPECT_EQ(boss()->currentBarrelSpeed, speed + 1.0f);
    EXPECT_EQ(boss()->currentBarrelsPerWave, wave) << "the species adds none";
    EXPECT_EQ(boss()->barrelDropCount, drops + 1);
    step();
    EXPECT_EQ(g_meter.health, 2.0f);
}

// He rises where he did not just throw from, at the spot farthest from
// the child otherwise.
TEST_F(HookCellarTest, HeNeverRisesAtTheDoorOfTheLastThrow) {
    ASSERT_NE(untilState(QRMBossMission::kCloseTrapdoor, 3000), -1);
    for (int wave = 0; wave < 2; ++wave) {
        int last = -1;
        for (int i = 0; i < 3000 && boss()->state != QRMBossMission::kChooseRiseSpot; ++i) {
            if (boss()->state == QRMBossMission::kCloseTrapdoor) last = boss()->spotIndex;
            step();
        }
        ASSERT_EQ(boss()->state, QRMBossMission::kChooseRiseSpot);
        EXPECT_NE(boss()->spotIndex, last);
        ASSERT_NE(untilState(QRMBossMission::kSink, 3000), -1);
    }
}

// The next door skips the doors the child stands at; with every spot at
// one place and the child on it the search still ends, on the next spot.
TEST_F(HookCellarTest, TheNextTrapdoorSearchEndsEvenWithTheChildAtEveryDoor) {
    ASSERT_NE(boss(), nullptr);
    game::Critter* c = child();
    mud::PlayerLocationNode* second = boss()->spots[1];
    c->warp(second->getWorldPosition() + bent::Vec3f(0, 0, 1), c->orientation, c->getThingCell());
    EXPECT_TRUE(boss()->isPlayerTooNear(1));
    EXPECT_EQ(boss()->nextTrapdoor(0), 2) << "door 2 skipped";
    QRMBossMission alone(nullptr);
    alone.spotCount = 4;
    for (auto*& s : alone.spots) s = second;
    for (int k = 0; k < 4; ++k) alone.spots[k] = second;
    EXPECT_EQ(alone.nextTrapdoor(3), 0);
    EXPECT_EQ(alone.nextTrapdoor(1), 2);
    alone.spotCount = 0;
    EXPECT_EQ(alone.nextTrapdoor(0), 0);
    EXPECT_EQ(alone.findSafeTeleportSpot(), -1);
}

// A level without the fight's spots gets no fight.
TEST_F(HookCellarTest, ALevelWithoutSpotsGetsNoFight) {
    start("loc/levels/rooms");
    frames(5);
    ASSERT_EQ(boss(), nullptr);
    game::CritterInit init;
    init.species = game::Species::byName("qrmboss");
    ASSERT_NE(init.species, nullptr);
    init.position = child()->position + bent::Vec3f(3, 0, 0);
    init.cell = child()->getThingCell();
    init.script = "qrm_boss";
    auto* c = new game::Critter(init);
    step(3);
    EXPECT_EQ(boss(), nullptr);
    c->destroyThing();
    step();
}

TEST(HookBoss, OnlyTheDocumentedStartStatesAreTaken) {
    const struct {
        float saved;
        int first;
    } cases[] = {{0.0f, 0},
                 {4.0f, 4},
                 {2.0f, 0},
                 {3.0f, 0},
                 {-1.0f, 0},
                 {99.0f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        EXPECT_EQ(QRMBossMission::firstStateFor(c.saved), c.first);
    }
    EXPECT_STREQ(QRMBossMission::stateName(-1), "kFirstInit");
    EXPECT_STREQ(QRMBossMission::stateName(20), "kBattleComplete");
    EXPECT_STREQ(QRMBossMission::stateName(13), "unknown");
}

TEST(HookBoss, AnEmptyGridDropsNothingAndEndsAfterItsBarrels) {
    // No grid at all, and a grid of one cell that holds no node.
    mud::EffectNode* one[1] = {nullptr};
    for (mud::EffectNode** grid : {static_cast<mud::EffectNode**>(nullptr), one}) {
        game::QRMBossBarrelDropper d(nullptr, grid, 1, 1, 3, 0.0f, 0.5f);
        EXPECT_EQ(d.col, -1);
        int updates = 1;
        while (d.update() != bent::DISPATCH_POP && updates < 10) ++updates;
        EXPECT_EQ(updates, 4) << "three skipped barrels, then the end";
        EXPECT_EQ(d.dropped, 3);
        EXPECT_EQ(d.col, -1);
    }
    game::warpToLocator(nullptr, nullptr);
}

TEST(HookHallway, PositionsGoBackAndForth) {
    const struct {
        int count;
        std::vector<int> order;
    } cases[] = {{3, {0, 1, 2, 1, 0, 1, 2, 1}}, {2, {0, 1, 0, 1, 0}}, {1, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        int index = 0, step = 1;
        std::vector<int> seen = {index};
        while (seen.size() < c.order.size()) {
            QRMHallwayAttackMission::advancePosition(&index, &step, c.count);
            seen.push_back(index);
        }
        EXPECT_EQ(seen, c.order);
    }
}

// The hallway's henchman with the child brought to the hallway.
class HookHallwayTest : public HookCellarTest {
protected:
    void SetUp() override {
        HookCellarTest::SetUp();
        quiet({"qrmboss"});
    }
    game::Critter* henchman(const std::string& extra = "") {
        static int made = 0;
        const std::string name = "hookhall" + std::to_string(++made);
        lua("species." + name + " = {} for k, v in pairs(species.hookhall) do species." + name +
            "[k] = v end next = '" + name + "' " + extra);
        game::Species::init();
        game::CritterInit init;
        init.species = game::Species::byName(name.c_str());
        EXPECT_NE(init.species, nullptr);
        init.species->mapResources();
        mud::Node* at = mud::g_sim->getNodeByName("qrm_hall_start");
        init.position = at->isLocatorNode()->getWorldPosition() + bent::Vec3f(0, 0, 1.235f);
        init.cell = child()->getThingCell();
        init.script = "qrm_hallway";
        return new game::Critter(init);
    }
    void placeChild(float y) {
        game::Critter* c = child();
        c->warp(bent::Vec3f(0.0f, y, c->position.z), c->orientation, c->getThingCell());
    }
    // Ticks (keeping the child's health as it is) until the mission is in
    // the state; -1 when not within limit.
    static int untilHall(int s, int limit = 900) {
        for (int i = 1; i <= limit; ++i) {
            host::setVirtualTime(OSGetTime() + OSSecondsToTicks(2.0 / 59.94));
            tick();
            if (mission() != nullptr && mission()->state == s) return i;
        }
        return -1;
    }
    static QRMHallwayAttackMission* mission() { return QRMHallwayAttackMission::live(); }
};

// The first stage: a wave of four throws from the places 0, 1, 2, 1, two
// barrels a throw, then the gloat; the child near sends him running to
// the second place, where he fights at close range, one hit per attack,
// until one hit beats him.
TEST_F(HookHallwayTest, JumpsThrowsRunsFightsCloseAndFallsToOneHit) {
    game::Critter* h = henchman();
    const unsigned id = h->uniqueId;
    placeChild(-3.0f);
    ASSERT_NE(untilHall(QRMHallwayAttackMission::kJumpToPosition), -1);
    EXPECT_EQ(stateValue("qrmCameraState"), 1.0f);
    std::vector<int> stops;
    for (int i = 0; i < 900 && mission()->state != QRMHallwayAttackMission::kWavePause; ++i) {
        const int before = mission()->state;
        step();
        if (before == QRMHallwayAttackMission::kJumpToPosition &&
            mission()->state == QRMHallwayAttackMission::kHookThrow)
            stops.push_back(mission()->positionIndex);
    }
    EXPECT_EQ(stops, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(mission()->barrelsThrown, 8) << "two barrels a throw";
    // Near: the run to the second place, one unit above its locator.
    placeChild(-9.0f);
    ASSERT_NE(untilHall(QRMHallwayAttackMission::kRunToStageTwo), -1);
    EXPECT_EQ(stateValue("qrmCameraState"), 0.0f);
    ASSERT_NE(untilHall(QRMHallwayAttackMission::kWaitForPlayer), -1);
    EXPECT_TRUE(mission()->stageTwo);
    mud::Node* second = mud::g_sim->getNodeByName("qrm_second_pos");
    const bent::Vec3f at = second->isLocatorNode()->getWorldPosition();
    EXPECT_FLOAT_EQ(mission()->secondPos.z, at.z + 1.0f);
    EXPECT_NEAR(h->position.y, at.y, 0.5f);
    // Close: an attack animation sends its hit at every update the child
    // is within reach, and she takes one (her invulnerability after a hit
    // keeps out the rest).
    for (int i = 0; i < 300 && child()->invulnerable != 0; ++i) step();
    ASSERT_EQ(child()->invulnerable, 0);
    // A pad in the port, so the level takes the child's hits.
    game::setGameController(0);
    bent::sControllers[0].connected = 1;
    game::globals.setGroupHealth(game::globals.maxHealth);
    placeChild(at.y + 1.2f);
    ASSERT_NE(untilHall(QRMHallwayAttackMission::kCloseCombat), -1);
    EXPECT_EQ(stateValue("qrmCameraState"), 2.0f);
    const float full = game::globals.getGroupHealth();
    const int attacks = mission()->attacksLeft;
    for (int i = 0; i < 300 && mission()->attacksLeft == attacks; ++i) {
        host::setVirtualTime(OSGetTime() + OSSecondsToTicks(2.0 / 59.94));
        tick();
    }
    EXPECT_EQ(full - game::globals.getGroupHealth(), 10.0f) << "one hit in one attack";
    EXPECT_GT(mission()->closeHitsSent, 1) << "sent more than once";
    ASSERT_NE(untilHall(QRMHallwayAttackMission::kCloseCombatPause), -1);
    hit(h);
    step();
    EXPECT_EQ(mission()->state, QRMHallwayAttackMission::kDefeated);
    EXPECT_EQ(h->defeated, 1);
    hit(h);
    step();
    EXPECT_EQ(mission()->state, QRMHallwayAttackMission::kDefeated)
        << "further hits change nothing";
    step(60);
    EXPECT_EQ(game::Critter::findCritter(id), nullptr) << "removed after deathTime";
    EXPECT_EQ(mission(), nullptr);
    EXPECT_EQ(stateValue("qrmCameraState"), 0.0f);
}

// Targets on his own place (no sideways distance, one position) end each
// jump at once instead of holding him in it.
TEST_F(HookHallwayTest, AJumpOntoItsOwnPlaceEnds) {
    for (const char* extra : {"sidewaysDistance = 0", "maxAttackPositions = 1"}) {
        SCOPED_TRACE(extra);
        game::Critter* h = henchman(std::string("species[next].") + extra);
        placeChild(-3.0f);
        ASSERT_NE(untilHall(QRMHallwayAttackMission::kJumpToPosition), -1);
        ASSERT_NE(untilHall(QRMHallwayAttackMission::kHookThrow, 3), -1);
        for (int i = 0; i < 300 && mission()->state != QRMHallwayAttackMission::kWavePause; ++i)
            step();
        EXPECT_EQ(mission()->state, QRMHallwayAttackMission::kWavePause);
        h->destroyThing();
        step();
    }
}

}  // namespace
