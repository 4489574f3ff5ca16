#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../levels/LevelTestSupport.h"
#include "BossMeterLog.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/GorbmanBoss.h"
#include "main/bosses/GorbmanBossMissions.h"
#include "main/bosses/MinionAttackMissions.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterInit.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/SnakeFollowMission.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Projectile.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"
#include "platform/os/Host.h"
#include "platform/os/OS.h"

namespace {

MeterLog& g_meter = MeterLog::get();

// The arena's level: its script brings the boss and starts his phases.
class TeleportBossTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        MeterLog::install();
        start("loc/levels/teleport_arena");
        // Hits count once the fade-in is over.
        frames(20);
    }
    void TearDown() override {
        MeterLog::clear();
        LevelTest::TearDown();
    }
    // Game ticks with the console clock moving on as the retraces would
    // (the teleport's absence is counted on it).
    static void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            host::setVirtualTime(OSGetTime() + OSSecondsToTicks(2.0 / 59.94));
            tick();
        }
    }
    static game::AIGorbmanBossMission* boss() { return game::AIGorbmanBossMission::live(); }
    static game::Critter* bossCritter() {
        return boss() != nullptr ? boss()->getCritter() : nullptr;
    }
    static game::Critter* child() { return game::getActiveChild(); }
    static float battle() { return stateValue("boss_battle_state"); }
    // Ticks until the boss has entered the state; the ticks taken, -1 when
    // not within limit.
    static int untilEntered(int s, int limit = 900) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (boss() != nullptr && boss()->enteredState == s) return i;
        }
        return -1;
    }
    static void hit(int amount = 1) {
        game::Critter* b = bossCritter();
        ASSERT_NE(b, nullptr);
        b->onMessage(game::TandrelDamageMessage(child(), b->position, amount, -1, 4,
                                                b->position - child()->position));
    }
    // The entered states the fight passes through while the test hits the
    // boss once per close fight, until his mission ends (or limit ticks).
    static std::vector<int> fightWithHits(int limit = 20000) {
        std::vector<int> seen;
        for (int i = 0; i < limit && boss() != nullptr; ++i) {
            const int s = boss()->enteredState;
            if (seen.empty() || seen.back() != s) seen.push_back(s);
            if ((s == 1 || s == 6 || s == 11) && boss()->state == s &&
                bossCritter()->invulnerable == 0) {
                hit();
                step();
                hitsShown.push_back(g_meter.health);
                continue;
            }
            step();
        }
        return seen;
    }
    static std::vector<float> hitsShown;
    static int liveFrogs() {
        game::Species* frog = game::Species::byName("frog");
        return frog != nullptr ? frog->critterCount : 0;
    }
};

std::vector<float> TeleportBossTest::hitsShown;

// The whole fight: three phases started by the arena's script, frogs at
// each spot, the meter shown in the close fights and falling with each
// hit, and the ninth hit's defeat, after which the script sends the squad
// back to the rooms.
TEST_F(TeleportBossTest, ThreePhasesRunToTheDefeatAndTheSquadGoesBack) {
    hitsShown.clear();
    ASSERT_NE(boss(), nullptr) << "the arena's script brings the boss";
    EXPECT_EQ(boss()->teleportSpots.size(), 3u);
    EXPECT_EQ(boss()->frogGenerators.size(), 3u);
    EXPECT_FALSE(g_meter.shown) << "no meter while he waits at the centre";
    EXPECT_EQ(game::gorbmanBossCritter.get(), bossCritter());
    ASSERT_GT(untilEntered(game::AIGorbmanBossMission::kTobrekBattle1), 0);
    EXPECT_EQ(liveFrogs(), 2) << "bossFrogsToSpawnRound1";
    EXPECT_TRUE(g_meter.shown);
    EXPECT_EQ(g_meter.maximum, 9.0f);
    EXPECT_EQ(g_meter.health, 9.0f);
    EXPECT_EQ(g_meter.path, "menus/hud/fx_hud_boss_meter") << "the species' bossHUDPath";
    const std::vector<int> seen = fightWithHits();
    const std::vector<int> expected = {1, 2, 3, 1, 2, 3,  1,  2,  4,  5,  8,  6,  7,  8,  6,
                                       7, 8, 6, 7, 9, 10, 13, 11, 12, 13, 11, 12, 13, 11, 14};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(hitsShown, (std::vector<float>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(boss(), nullptr) << "the knock-back's defeat ends him";
    EXPECT_EQ(battle(), 6.0f);
    EXPECT_FALSE(g_meter.shown);
    EXPECT_EQ(liveFrogs(), 0) << "the defeat clears the frogs";
    EXPECT_EQ(game::gorbmanBossCritter.get(), nullptr);
    step();
    EXPECT_EQ(stateValue("teleport_arena_script"), 2.0f);
    int left = -1;
    for (int i = 0; i < 300 && left < 0; ++i) {
        step();
        if (active() != "loc/levels/teleport_arena") left = i;
    }
    EXPECT_EQ(active(), "loc/levels/rooms") << "the arena's exit";
}

// Each spot's frogs come from the generator of the same number, within the
// limit of live frogs; a spot without its generator makes none.
TEST_F(TeleportBossTest, FrogsComeFromTheSpotsGeneratorWithinTheLimit) {
    ASSERT_NE(boss(), nullptr);
    game::AIGorbmanBossMission* b = boss();
    b->spotIndex = 1;
    b->spawnFrogs(3);
    EXPECT_EQ(b->frogGenerators[1]->attributes[game::CritterGeneratorNode::NUM_ALIVE], 3.0f);
    EXPECT_EQ(b->frogGenerators[0]->attributes[game::CritterGeneratorNode::NUM_ALIVE], 0.0f);
    b->spawnFrogs(3);
    EXPECT_EQ(b->frogGenerators[1]->attributes[game::CritterGeneratorNode::NUM_ALIVE], 6.0f)
        << "bossMaxFrogsAlive 6 leaves room for three";
    b->spawnFrogs(3);
    EXPECT_EQ(b->frogGenerators[1]->attributes[game::CritterGeneratorNode::NUM_ALIVE], 6.0f);
    lua("species.gorbman.bossMaxFrogsAlive = 7");
    b->spawnFrogs(3);
    EXPECT_EQ(b->frogGenerators[1]->attributes[game::CritterGeneratorNode::NUM_ALIVE], 7.0f);
    lua("species.gorbman.bossMaxFrogsAlive = 6");
    const int before = liveFrogs();
    for (int index : {-1, 3, 99}) {
        b->spotIndex = index;
        b->spawnFrogs(1);
    }
    b->spotIndex = 0;
    b->spawnFrogs(0);
    EXPECT_EQ(liveFrogs(), before) << "no generator at that index, or no such round";
}

// The nodes are found by type: a spot name on a generator, or a generator
// name on a spot, is not taken for the other.
TEST_F(TeleportBossTest, NodesAreFoundByTheirType) {
    mud::Node* spot = mud::g_sim->getNodeByName("teleport1");
    mud::Node* frogs = mud::g_sim->getNodeByName("frog01");
    ASSERT_NE(spot, nullptr);
    ASSERT_NE(frogs, nullptr);
    EXPECT_EQ(game::CritterGeneratorNode::fromNode(spot), nullptr);
    EXPECT_NE(game::CritterGeneratorNode::fromNode(frogs), nullptr);
    EXPECT_EQ(frogs->isPlayerLocationNode(), nullptr);
    EXPECT_EQ(game::CritterGeneratorNode::fromNode(nullptr), nullptr);
}

// The spot farthest from the active child wins; without a child the boss
// keeps his spot, or takes spot 0 before he had one; no spots give -1.
TEST_F(TeleportBossTest, TheSafeSpotIsTheFarthestAndHeldWithoutAChild) {
    game::AIGorbmanBossMission* b = boss();
    ASSERT_NE(b, nullptr);
    game::Critter* c = child();
    c->warp(b->teleportSpots[0]->getWorldPosition() + bent::Vec3f(0, 0, 1), c->orientation,
            c->getThingCell());
    EXPECT_EQ(b->findSafeTeleportSpot(), 1) << "teleport2 lies farthest from teleport1";
    c->warp(b->teleportSpots[2]->getWorldPosition() + bent::Vec3f(0, 0, 1), c->orientation,
            c->getThingCell());
    EXPECT_EQ(b->findSafeTeleportSpot(), 0) << "a tie keeps the earlier spot";
    game::Critter* was = mud::g_sim->playerCritter;
    mud::g_sim->playerCritter = nullptr;
    b->spotIndex = -1;
    EXPECT_EQ(b->findSafeTeleportSpot(), 0);
    b->spotIndex = 2;
    EXPECT_EQ(b->findSafeTeleportSpot(), 2);
    mud::g_sim->playerCritter = was;
    game::AIGorbmanBossMission empty(bossCritter());
    EXPECT_EQ(empty.findSafeTeleportSpot(), -1);
}

// A script that started the phase before the boss's first update: he goes
// straight to a spot and fights, and his close-combat thread lives on, so
// a ground attack plays to its end and he idles again.
TEST_F(TeleportBossTest, APhaseStartedBeforeTheFirstUpdateFightsWholeAttacks) {
    game::Critter* b = bossCritter();
    ASSERT_NE(b, nullptr);
    auto* d = static_cast<game::AIDispatch*>(b->control);
    d->killOtherThreads();
    ASSERT_EQ(boss(), nullptr);
    mud::GameStateVar::set("boss_battle_state", 1.0f);
    d->spawnMissions("gorb_man_boss");
    ASSERT_NE(boss(), nullptr);
    step();
    EXPECT_EQ(boss()->enteredState, game::AIGorbmanBossMission::kSpawnMoreFrogs1);
    EXPECT_EQ(boss()->state, game::AIGorbmanBossMission::kTobrekBattle1);
    ASSERT_GT(untilEntered(game::AIGorbmanBossMission::kTobrekBattle1), 0);
    // The child within the ground ring's reach.
    game::Critter* c = child();
    c->warp(b->position + bent::Vec3f(2.0f, 0.0f, 0.0f), c->orientation, c->getThingCell());
    const int ground = game::critteranim::find("attack_2");
    const int idle = game::critteranim::find("idle_2");
    int attacked = -1;
    int idledAfter = -1;
    for (int i = 0; i < 300 && idledAfter < 0; ++i) {
        step();
        if (attacked < 0 && b->animId == ground) attacked = i;
        if (attacked >= 0 && b->animId == idle) idledAfter = i;
    }
    EXPECT_GE(attacked, 0) << "the ground attack starts";
    EXPECT_GT(idledAfter, attacked) << "and ends, and he waits out the delay";
    EXPECT_EQ(boss()->enteredState, game::AIGorbmanBossMission::kTobrekBattle1);
}

// A restart in a later phase takes that phase up; the values map to the
// state of their first update.
TEST_F(TeleportBossTest, TheFirstUpdateTakesUpTheScriptsPhase) {
    using M = game::AIGorbmanBossMission;
    const struct {
        float value;
        int state;
    } cases[] = {{0, M::kSummonSnakes1},   {1, M::kSpawnMoreFrogs1}, {2, M::kSummonSnakes2},
                 {3, M::kSpawnMoreFrogs2}, {4, M::kSummonSnakes3},   {5, M::kSpawnMoreFrogs3},
                 {6, M::kSummonSnakes1},   {0.5f, M::kSummonSnakes1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.value);
        EXPECT_EQ(M::firstStateFor(k.value), k.state);
    }
    game::Critter* b = bossCritter();
    auto* d = static_cast<game::AIDispatch*>(b->control);
    d->killOtherThreads();
    mud::GameStateVar::set("boss_battle_state", 3.0f);
    d->spawnMissions("gorb_man_boss");
    ASSERT_GT(untilEntered(M::kTobrekBattle2), 0) << "phase 2 fights at once";
    EXPECT_TRUE(g_meter.shown);
}

// Hits: none below 1, none while he waits or is invulnerable; a lethal hit
// shows 0 at once and its knock-back defeats a boss of any health.
TEST_F(TeleportBossTest, BadHitsAreIgnoredAndALethalHitAlwaysDefeats) {
    ASSERT_GT(untilEntered(game::AIGorbmanBossMission::kTobrekBattle1), 0);
    game::Critter* b = bossCritter();
    hit(0);
    hit(-5);
    EXPECT_EQ(b->hitPoints, 9);
    EXPECT_EQ(boss()->state, game::AIGorbmanBossMission::kTobrekBattle1);
    b->hitPoints = b->maxHitPoints = 250;
    hit(200);
    EXPECT_EQ(boss()->state, game::AIGorbmanBossMission::kStartTeleport1)
        << "a hit that leaves health";
    b->hitPoints = 250;
    boss()->state = game::AIGorbmanBossMission::kTobrekBattle1;
    hit(300);
    EXPECT_EQ(boss()->state, game::AIGorbmanBossMission::kBattleComplete);
    EXPECT_EQ(boss()->shownHealth, 0);
    EXPECT_EQ(b->hitPoints, 250) << "the knock-back takes them";
    for (int i = 0; i < 900 && boss() != nullptr; ++i) step();
    EXPECT_EQ(boss(), nullptr) << "no soft-lock in the defeat";
    EXPECT_EQ(battle(), 6.0f);
}

// No fight without hit points; a second mission's end leaves the live
// boss's links alone.
TEST_F(TeleportBossTest, NoFightWithoutHitPointsAndOnlyTheOwnLinksCleared) {
    game::Critter* b = bossCritter();
    ASSERT_NE(b, nullptr);
    game::AIGorbmanBossMission* live = boss();
    { game::AIGorbmanBossMission other(b); }
    EXPECT_EQ(boss(), live);
    EXPECT_EQ(game::gorbmanBossCritter.get(), b);
    auto* d = static_cast<game::AIDispatch*>(b->control);
    d->killOtherThreads();
    EXPECT_EQ(boss(), nullptr);
    bent::Dispatcher::ScopedSpawn scope(d);
    b->hitPoints = 0;
    game::gorbmanBoss(d, nullptr);
    EXPECT_EQ(boss(), nullptr);
    b->hitPoints = 9;
    game::gorbmanBoss(d, nullptr);
    EXPECT_NE(boss(), nullptr);
}

// An inhaler's blast at the boss while he waits at the centre makes him
// block; in a close fight it changes nothing.
TEST_F(TeleportBossTest, AnInhalersBlastIsBlockedOnlyWhileHeWaits) {
    // Waiting for the third phase, which the arena's script (waiting for the
    // end of the first) does not start.
    ASSERT_GT(untilEntered(game::AIGorbmanBossMission::kTobrekBattle1), 0);
    game::Critter* b = bossCritter();
    auto* d = static_cast<game::AIDispatch*>(b->control);
    d->killOtherThreads();
    mud::GameStateVar::set("boss_battle_state", 4.0f);
    d->spawnMissions("gorb_man_boss");
    ASSERT_GT(untilEntered(game::AIGorbmanBossMission::kSummonSnakes3), 0);
    for (int i = 0; i < 90 && b->alpha == 0.0f; ++i) step();
    const mud::Message exhale(35, child());
    b->onMessage(exhale);
    bool blocked = false;
    for (int i = 0; i < 5 && !blocked; ++i) {
        step();
        blocked = b->blocking != 0;
    }
    EXPECT_TRUE(blocked);
    for (int i = 0; i < 300 && b->blocking != 0; ++i) step();
    EXPECT_EQ(b->blocking, 0) << "the block ends";
    mud::GameStateVar::set("boss_battle_state", 5.0f);
    ASSERT_GT(untilEntered(game::AIGorbmanBossMission::kTobrekBattle3), 0);
    b->onMessage(exhale);
    for (int i = 0; i < 5; ++i) {
        step();
        EXPECT_EQ(b->blocking, 0);
    }
}

// A teleport cut short while he is away still brings him back, seen, at
// its destination.
TEST_F(TeleportBossTest, ATeleportCutShortStillBringsHimBack) {
    game::Critter* b = bossCritter();
    ASSERT_NE(b, nullptr);
    auto* d = static_cast<game::AIDispatch*>(b->control);
    d->killOtherThreads();
    const bent::Vec3f to = b->position + bent::Vec3f(3.0f, 0.0f, 0.0f);
    bent::DispatchThread* t =
        d->spawn(new game::GorbmanTeleportMission(to, b->orientation, 100.0f));
    ASSERT_NE(t, nullptr);
    step(2);
    EXPECT_EQ(b->alpha, 0.0f);
    EXPECT_EQ(b->targetable, 0);
    d->killOtherThreads();
    EXPECT_EQ(b->alpha, 1.0f);
    EXPECT_EQ(b->targetable, 1);
    EXPECT_NEAR(b->position.x, to.x, 1e-3f);
}

// The lead toward where the child runs: none standing, all of it at the
// species' run speed, never more, none for a species that does not run.
TEST(GorbmanLeadTest, TheLeadGrowsWithTheChildsSpeed) {
    using M = game::GorbmanLeadTargetAndCountdownMission;
    const struct {
        float speedSquared, runSpeed, lead;
    } cases[] = {{0, 4, 0},  {16, 4, 1},  {4, 4, 0.25f}, {64, 4, 1},
                 {16, 0, 0}, {16, -1, 0}, {NAN, 4, 0},   {INFINITY, 4, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.speedSquared);
        SCOPED_TRACE(k.runSpeed);
        EXPECT_EQ(M::leadFactor(k.speedSquared, k.runSpeed), k.lead);
    }
}

// The ground attack of a critter whose species lacks the clip ends at once
// (it would wait for a progress that never comes).
TEST_F(TeleportBossTest, AGroundAttackWithoutItsClipEnds) {
    ASSERT_GT(untilEntered(game::AIGorbmanBossMission::kTobrekBattle1), 0);
    lua("species.gorbman_noclip = { baseCollisionRadius = 0.39, collisionAspectRatio = 3.1667 }");
    game::Species::init();
    game::Critter* b = bossCritter();
    game::Species* was = b->species;
    auto* d = static_cast<game::AIDispatch*>(b->control);
    d->killOtherThreads();
    b->species = game::Species::byName("gorbman_noclip");
    ASSERT_NE(b->species, nullptr);
    auto* attack = new game::GorbmanGroundAttackMission();
    d->spawn(attack);
    int ended = -1;
    for (int i = 0; i < 120 && ended < 0; ++i) {
        step();
        bool alive = false;
        bent::Dispatcher* ring = d;
        for (bent::Circular* t = ring->next; t != ring; t = t->next)
            alive = alive || static_cast<bent::DispatchThread*>(t)->topFrame != nullptr;
        if (!alive) ended = i;
    }
    b->species = was;
    EXPECT_GE(ended, 0);
    EXPECT_LT(ended, 60) << "within the margin";
}

// The minion mini-bosses in the arena: a henchman made beside the squad.
class MinionFightTest : public TeleportBossTest {
protected:
    void SetUp() override {
        TeleportBossTest::SetUp();
        // The boss stays out of it.
        if (game::Critter* b = bossCritter()) {
            auto* d = static_cast<game::AIDispatch*>(b->control);
            d->killOtherThreads();
            d->spawnMissions("idle");
        }
        lua("species.testminion = { resourceName = 'grumbler', baseCollisionRadius = 0.39,"
            " collisionAspectRatio = 3.1667, anchorZ = -1.235, sleepDistance = 0,"
            " detectDistance = 12, detectAngle = 360, attackSpinRate = 360,"
            " pauseAfterAttack = 1.5, numThrowsInAttack = 1, maxRunSpeed = 8 }");
        game::Species::init();
    }
    void TearDown() override {
        for (game::Critter* c : made)
            if (game::Critter::findCritter(ids[c]) == c) delete c;
        TeleportBossTest::TearDown();
    }
    // A minion of a species of its own: testminion's keys, the kind's
    // specialAI and the extra keys
    // at a distance in front of the child.
    game::Critter* minion(const char* specialAI, const char* script, const std::string& extra = "",
                          float dx = 4.0f) {
        // A name of its own: a species keeps the table it was first read from.
        static int made_ = 0;
        const std::string name = std::string("minion") + std::to_string(++made_);
        std::string keys = extra;  // "MINION" stands for the species' name
        for (size_t at = keys.find("MINION"); at != std::string::npos; at = keys.find("MINION"))
            keys.replace(at, 6, name);
        lua("species." + name + " = {} for k, v in pairs(species.testminion) do species." + name +
            "[k] = v end species." + name + ".specialAI = '" + specialAI + "' " + keys);
        game::Species::init();
        game::CritterInit init;
        init.species = game::Species::byName(name.c_str());
        EXPECT_NE(init.species, nullptr);
        init.species->mapResources();
        init.position = child()->position + bent::Vec3f(dx, 0.0f, 0.0f);
        init.cell = child()->getThingCell();
        init.script = script;
        auto* c = new game::Critter(init);
        made.push_back(c);
        ids[c] = c->uniqueId;
        return c;
    }
    static bool alive(game::Critter* c, unsigned id) { return game::Critter::findCritter(id) == c; }
    static game::MinionAttackMission* mission(game::Critter* c) {
        return game::MinionAttackMission::findFor(static_cast<game::AIDispatch*>(c->control));
    }
    // Ticks until the minion's mission is in the state; -1 when not.
    int untilState(game::Critter* c, int s, int limit = 900) {
        const unsigned id = ids[c];
        for (int i = 1; i <= limit && alive(c, id); ++i) {
            step();
            if (mission(c) != nullptr && mission(c)->state == s) return i;
        }
        return -1;
    }
    static void damage(game::Critter* c) {
        c->onMessage(game::TandrelDamageMessage(child(), c->position, 1, -1, 4,
                                                c->position - child()->position));
    }
    // Hits the minion whenever it is open to one, until it is gone; the
    // hits taken and the states it passed through.
    int beat(game::Critter* c, std::vector<int>* states, int limit = 20000) {
        const unsigned id = ids[c];
        int hits = 0;
        for (int i = 0; i < limit && alive(c, id); ++i) {
            game::MinionAttackMission* m = mission(c);
            if (m != nullptr) {
                if (states->empty() || states->back() != m->state) states->push_back(m->state);
                const int before = c->hitPoints;
                if (m->state == 3 && m->invulnerableTimer <= 0.0f) damage(c);
                step();
                if (alive(c, id) && c->hitPoints < before) ++hits;
                if (!alive(c, id) && before == 1 && m == nullptr) ++hits;
            } else {
                step();
            }
        }
        return hits;
    }
    std::vector<game::Critter*> made;
    std::map<game::Critter*, unsigned> ids;
};

// The act-one minion: throws, opens up, takes a hit per opening; after two
// hits a stage is over and he runs to another spot; the third stage's last
// hit destroys him. The meter starts full and falls with each hit.
TEST_F(MinionFightTest, TheActOneMinionIsBeatenInThreeStagesOfTwoHits) {
    game::Critter* c = minion("gorb_man", "gorb_man_minion");
    const unsigned id = ids[c];
    EXPECT_NE(c->body, nullptr) << "the grumbler's body, with its clips";
    EXPECT_EQ(c->hitPoints, 6) << "numHitsStage1 x numTimesStage1Repeats";
    EXPECT_TRUE(g_meter.shown);
    EXPECT_EQ(g_meter.maximum, 6.0f);
    ASSERT_GT(untilState(c, 1), 0) << "he sees the child and attacks";
    EXPECT_EQ(c->alert, 1);
    std::vector<int> states;
    int hits = 0;
    int lastHealth = c->hitPoints;
    std::vector<float> shown;
    int thrown = 0;
    for (int i = 0; i < 20000 && alive(c, id); ++i) {
        thrown = std::max(thrown, game::Projectile::liveCount());
        game::MinionAttackMission* m = mission(c);
        if (m != nullptr) {
            if (states.empty() || states.back() != m->state) states.push_back(m->state);
            if (m->state == 3 && m->invulnerableTimer <= 0.0f) damage(c);
        }
        step();
        if (alive(c, id) && c->hitPoints < lastHealth) {
            ++hits;
            lastHealth = c->hitPoints;
            shown.push_back(g_meter.health);
        }
    }
    EXPECT_FALSE(alive(c, id)) << "destroyed after the last stage";
    EXPECT_GT(thrown, 0) << "his apples fly";
    EXPECT_EQ(hits, 6);
    EXPECT_EQ(std::count(states.begin(), states.end(), 4), 2)
        << "a run after each stage but the last";
    EXPECT_EQ(shown.size(), 6u);
    EXPECT_EQ(g_meter.health, 0.0f) << "the meter shows 0 at the end";
}

// Zero counts would leave a minion with no hit points to take: each counts
// at least one.
TEST_F(MinionFightTest, ZeroCountsStillGiveAHit) {
    game::Critter* c = minion("gorb_man", "gorb_man_minion",
                              "species.MINION.numHitsStage1 = 0"
                              " species.MINION.numTimesStage1Repeats = 0");
    EXPECT_EQ(c->hitPoints, 1);
    std::vector<int> states;
    beat(c, &states);
    EXPECT_FALSE(alive(c, ids[c])) << "one hit ends the fight";
}

// A run toward a destination it cannot reach (no such locator: the origin,
// beyond the arena's wall) ends all the same, and so does one at no speed.
TEST_F(MinionFightTest, AnUnreachableRunEndsAndTheFightGoesOn) {
    game::Critter* c = minion("gorb_man", "gorb_man_minion",
                              "species.MINION.numHitsStage1 = 1"
                              " species.MINION.responseLocatorPrefix = 'nowhere'"
                              " species.MINION.maxRunSpeed = 0");
    ASSERT_GT(untilState(c, 3), 0);
    damage(c);
    ASSERT_GT(untilState(c, 4), 0) << "the stage's one hit sends him running";
    const int ran = untilState(c, 3, 2000);
    EXPECT_GT(ran, 0) << "the run ends";
    EXPECT_TRUE(std::isfinite(c->position.x) && std::isfinite(c->position.y));
}

// Two minions of one kind keep their hits apart.
TEST_F(MinionFightTest, TwoMinionsOfAKindKeepTheirHitsApart) {
    game::Critter* a = minion("gorb_man", "gorb_man_minion", "", 4.0f);
    game::Critter* b = minion("gorb_man", "gorb_man_minion", "", -4.0f);
    ASSERT_GT(untilState(a, 3), 0);
    ASSERT_NE(mission(b), nullptr);
    const int before = b->hitPoints;
    damage(a);
    step();
    EXPECT_EQ(a->hitPoints, 5);
    EXPECT_EQ(b->hitPoints, before);
}

// The kinds: the pirate takes a hit while he attacks; the explorer opens
// with a run; the henchwoman whose puff cannot be attached holds nothing.
TEST_F(MinionFightTest, TheKindsDifferAsTheirTablesSay) {
    {
        SCOPED_TRACE("pirate");
        game::Critter* c = minion("gorb_man_pirate", "gorb_man_pirate_minion");
        ASSERT_GT(untilState(c, 1), 0);
        const int before = c->hitPoints;
        damage(c);
        step();
        EXPECT_EQ(c->hitPoints, before - 1);
        EXPECT_EQ(mission(c)->state, 7) << "his hit reaction";
        delete c;
        made.pop_back();
    }
    {
        SCOPED_TRACE("explorer");
        game::Critter* c = minion("min_dvw2", "dvw2minion");
        ASSERT_GT(untilState(c, 4), 0);
        EXPECT_EQ(mission(c)->thrown, 0) << "the run comes before any attack";
        delete c;
        made.pop_back();
    }
    {
        SCOPED_TRACE("henchwoman");
        game::Critter* c = minion("dvw1minion", "dvw1minion");
        ASSERT_GT(untilState(c, 1), 0);
        EXPECT_EQ(mission(c)->held, 0) << "the disc has no puff to attach";
        EXPECT_EQ(c->getInvention(), nullptr);
        ASSERT_GT(untilState(c, 2), 0) << "the throw passes with nothing held";
    }
}

// Played as a player would: the middle child with his bopper walks up to
// the boss in each close fight and swings; the ninth hit beats him.
TEST_F(TeleportBossTest, ThePlayerBeatsTheBossWithTheBopper) {
    for (const char* n : {"bopper_equipped", "bopper_allowed"}) mud::GameStateVar::set(n, 1.0f);
    game::SquadController* squad = game::SquadController::getController();
    ASSERT_NE(squad, nullptr);
    for (int i = 0; i < 3 && squad->getActiveIndex() != 1; ++i) {
        tick(30);
        press(0, game::BUTTON_SWITCH_PLAYERS);
        tick();
        release(0, game::BUTTON_SWITCH_PLAYERS);
        tick();
    }
    ASSERT_EQ(squad->getActiveIndex(), 1);
    int swings = 0;
    for (int i = 0; i < 30000 && boss() != nullptr; ++i) {
        game::Critter* b = bossCritter();
        const int s = boss()->enteredState;
        if ((s == 1 || s == 6 || s == 11) && boss()->state == s && b->invulnerable == 0 &&
            b->alpha > 0.0f && i % 20 == 0) {
            game::Critter* c = child();
            const bent::Vec3f at = b->position + b->orientation.transformYAxis() * 1.0f;
            bent::Vec3f to = b->position - at;
            c->warp(bent::Vec3f(at.x, at.y, c->position.z),
                    mud::coords::orient(mud::coords::heading(to), 0.0f, 0.0f), c->getThingCell());
            press(0, game::BUTTON_ATTACK);
            step();
            release(0, game::BUTTON_ATTACK);
            ++swings;
        }
        step();
        game::gameRenderFrame(2.0f / 59.94f);
    }
    EXPECT_EQ(boss(), nullptr) << "beaten after " << swings << " swings";
    EXPECT_EQ(battle(), 6.0f);
}

// Lost: a squad that stands among the frogs and the boss without fighting
// back falls, and the arena starts again from its first phase.
TEST_F(TeleportBossTest, ASquadThatFallsStartsTheArenaAgain) {
    ASSERT_GT(untilEntered(game::AIGorbmanBossMission::kTobrekBattle1), 0);
    const float firstBoss = stateValue("teleport_arena_boss");
    game::globals.setGroupHealth(10.0f);
    bool fell = false;
    for (int i = 0; i < 6000 && !fell; ++i) {
        game::Critter* b = bossCritter();
        game::Critter* c = child();
        if (b != nullptr && c != nullptr && i % 30 == 0)
            c->warp(b->position + bent::Vec3f(0.6f, 0.0f, 0.0f), c->orientation, c->getThingCell());
        step();
        fell = game::globals.getGroupHealth() <= 0.0f;
    }
    ASSERT_TRUE(fell) << "the boss's touch and the frogs' bites hurt";
    bool again = false;
    for (int i = 0; i < 1200 && !again; ++i) {
        step();
        again =
            stateValue("teleport_arena_boss") != firstBoss && boss() != nullptr && battle() == 0.0f;
    }
    EXPECT_TRUE(again) << "a new boss waits for the first phase";
    EXPECT_EQ(active(), "loc/levels/teleport_arena");
}

}  // namespace
