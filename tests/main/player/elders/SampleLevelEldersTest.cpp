#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/rancid/skinning/SkinJobKernel.h"
#include "gltf/LevelImporter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/inventions/Inventory.h"
#include "main/levels/LevelTypes.h"
#include "main/player/SquadController.h"
#include "main/player/elders/AttackStates.h"
#include "main/player/elders/ElderCourse.h"
#include "main/player/elders/QuessaPlayerControl.h"
#include "main/player/elders/SidleStates.h"
#include "main/player/elders/StiltsStates.h"
#include "main/player/elders/TobrekPlayerControl.h"
#include "main/player/states/PlayerCourse.h"
#include "main/player/states/SampleLevelCourse.h"
#include "platform/gx/Efb.h"
#include "rancid/DrawSupport.h"
#include "support/GoldenImage.h"
#include "support/SampleLevelSource.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
using bent::Vec3f;

using playertest::fnv;

// The older children through their own controls on the sample level's
// collision, in the wing east of the end room (x east, y north, z up):
//   the hall          floor 0, y 25..28.75, x 5..37, ceiling 8
//   the low ceiling   2.5 up over x 6..11, y 28.75..32.75
//   the pool          water 0.3 up over the floor, x 31..37, y 26.75..32.75
//   the sidle block   x 11..15, y 20.5..25, 3 high, open floor round it
class SampleLevelEldersTest : public playertest::SampleLevelCourse {
protected:
    void TearDown() override {
        delete critter;
        critter = nullptr;
        game::Invention::clearRegistry();
    }

    void makeChildOf(const char* species, game::NewPlayerControl* c, const Vec3f& at,
                     float facing) {
        delete critter;
        visited.clear();
        control = c;
        control->setPad(&pad);
        game::CritterInit init;
        init.species = game::findSpecies(species);
        ASSERT_NE(init.species, nullptr) << species;
        init.position = at;
        init.control = control;
        critter = new game::Critter(init);
        ASSERT_NE(critter->body, nullptr);
        critter->warp(at, mud::coords::orient(facing, 0.0f, 0.0f), nullptr);
    }
    // Ticks, folding each tick's state and place into the run's hash.
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            tick();
            const int st = control->getState();
            const Vec3f p = critter->getPos();
            hash = fnv(hash, &st, sizeof st);
            hash = fnv(hash, &p, sizeof p);
        }
    }
    // Ticks until the state is `state` (at most `limit` ticks); the ticks taken.
    int until(int state, int limit = 200) {
        int n = 0;
        while (control->getState() != state && n < limit) {
            step(1);
            ++n;
        }
        return n;
    }
    // The states visited since the last call.
    std::string since() {
        std::string part;
        for (size_t i = mark == 0 ? 0 : mark - 1; i < visited.size(); ++i)
            part += std::string(part.empty() ? "" : " ") + std::to_string(visited[i]);
        mark = visited.size();
        return part;
    }
    static std::string ids(std::initializer_list<int> states) {
        std::string out;
        for (int s : states) out += std::string(out.empty() ? "" : " ") + std::to_string(s);
        return out;
    }

    // The wing and the child from `offset` off her, looking at her middle.
    void drawFrame(const rancidtest::VertexMesh& wing, const Vec3f& offset) {
        const Vec3f at = critter->getPos();
        drawWing(wing, at + offset, at + Vec3f(0, 0, 0.6f));
    }

    uint64_t hash = 1469598103934665603ull;
    size_t mark = 0;
};

// What one run of the eldest's stilts course found.
struct StiltsOutcome {
    std::string raise, walk, lower, pool;
    int raiseTicks = 0, walkAnim = -1, refused = 0, ripples = 0;
    float walked = 0, raisedTip = 0, restTip = 0, poolTipZ = 0, sectionBottom = 0;
    int held = 0;
    uint64_t hash = 0;
};

class StiltsCourse : public SampleLevelEldersTest {
protected:
    // The lowest point of a stilt's tip, in the world.
    float tipZ() const {
        float l[4], r[4];
        critter->calcNamedJointInfo("L_stilt_6", l);
        critter->calcNamedJointInfo("R_stilt_6", r);
        return std::min(l[2], r[2]);
    }
    float stiltTop() const {
        float t[4];
        critter->calcNamedJointInfo("L_stilt_1", t);
        return t[2];
    }

    StiltsOutcome run(const std::function<void(const char*)>& moment = nullptr) {
        auto shot = [&](const char* name) {
            if (moment) moment(name);
        };
        hash = 1469598103934665603ull;
        mark = 0;
        game::SquadController squad;
        squad.activeIndex = 2;
        EXPECT_EQ(mud::lua_dostring(g_LuaState,
                                    "inventory = { boots = {"
                                    "  component1 = { name = 'sole', quantity = 1 } } }"),
                  0);
        game::Inventory* inventory = game::Inventory::getGlobalInventory();
        inventory->init();
        inventory->acquireItem("boots");
        auto* quessa = new game::QuessaPlayerControl();
        makeChildOf("quessa", quessa, Vec3f(20, 26.9f, 1.0f), -1.5707964f);
        StiltsOutcome out;
        until(game::CS_IDLE);
        out.restTip = stiltTop();
        shot("stilts_before");
        since();

        // Up in the hall.
        press(game::BUTTON_STILTS);
        step(1);
        release(game::BUTTON_STILTS);
        out.raiseTicks = until(game::CS_STILTS_IDLE);
        step(20);
        out.raisedTip = tipZ();
        // The snap holds the tip's section (0.1 below and above its joint)
        // with its lower end on the floor.
        if (const mud::Bone* section = critter->body->getBone("L_stilt_5")) {
            out.held = section->localFrozen;
            out.sectionBottom =
                critter->localToWorld(section->world.getTranslation()).z - 0.1f * critter->scale;
        }
        shot("stilts_raised");
        out.raise = since();

        // East along the hall on stilts, then let go.
        const Vec3f from = critter->getPos();
        stick(1, 0);
        step(30);
        out.walkAnim = critter->getAnimId();
        shot("stilts_walk");
        step(30);
        stick(0, 0);
        until(game::CS_STILTS_IDLE);
        step(10);
        const Vec3f moved = critter->getPos() - from;
        out.walked = std::sqrt(moved.x * moved.x + moved.y * moved.y);
        out.walk = since();

        // Down again.
        press(game::BUTTON_STILTS);
        step(1);
        release(game::BUTTON_STILTS);
        until(game::CS_IDLE, 120);
        shot("stilts_lowered");
        out.lower = since();

        // Under the low ceiling she may not go up.
        critter->warp(Vec3f(8.5f, 30.5f, critter->getPos().z),
                      mud::coords::orient(0.0f, 0.0f, 0.0f), nullptr);
        step(5);
        press(game::BUTTON_STILTS);
        step(1);
        release(game::BUTTON_STILTS);
        step(10);
        out.refused = quessa->stiltsRefused;
        since();

        // Up in the pool, where each stilt ripples the water.
        critter->warp(Vec3f(34, 29.75f, critter->getPos().z), mud::coords::orient(0.0f, 0.0f, 0.0f),
                      nullptr);
        step(1);
        until(game::CS_IDLE);
        since();
        press(game::BUTTON_STILTS);
        step(1);
        release(game::BUTTON_STILTS);
        until(game::CS_STILTS_IDLE);
        step(1);
        auto* idle = control->getState() == game::CS_STILTS_IDLE
                         ? static_cast<game::CSStiltsIdle*>(control->topState())
                         : nullptr;
        step(70);
        out.ripples = idle != nullptr && control->topState() == idle ? idle->water.ripples : -1;
        out.poolTipZ = tipZ();
        shot("stilts_pool");
        out.pool = since();
        out.hash = hash;
        inventory->reset();
        return out;
    }
};

// Up on the stilts in the hall, a walk east on them, down again; refused
// under the low ceiling; up in the pool, where the stilts ripple the water.
// Two runs visit the same states and come to the same hash.
TEST_F(StiltsCourse, TheEldestWalksOnStiltsIsRefusedUnderTheCeilingAndRipplesThePool) {
    using namespace game;
    const StiltsOutcome first = run();
    EXPECT_EQ(first.raise, ids({CS_IDLE, CS_STILTS_ACTIVATE, CS_STILTS_IDLE}));
    const int clip = static_cast<int>(std::ceil(0.6f * scheduler.ticksPerSecond));
    EXPECT_GE(first.raiseTicks, clip - 1);
    EXPECT_LE(first.raiseTicks, clip + 4);
    EXPECT_GT(first.raisedTip, -0.05f) << "the tips stand on the floor";
    EXPECT_LT(first.raisedTip, 0.05f);
    EXPECT_GT(first.restTip, 0.8f) << "at rest the stilts are drawn up in her legs";
    EXPECT_EQ(first.held, 1);
    EXPECT_NEAR(first.sectionBottom, 0.0f, 0.01f) << "telescoped onto the floor";

    EXPECT_EQ(first.walk, ids({CS_STILTS_IDLE, CS_STILTS_WALK, CS_STILTS_IDLE}));
    EXPECT_TRUE(first.walkAnim == anims::STILT_STEP_LEFT ||
                first.walkAnim == anims::STILT_STEP_RIGHT)
        << first.walkAnim;
    // About two seconds of strides, 0.6 each.
    EXPECT_GT(first.walked, 1.2f);
    EXPECT_LT(first.walked, 3.6f);

    EXPECT_EQ(first.lower, ids({CS_STILTS_IDLE, CS_STILTS_DEACTIVATE, CS_IDLE_RESET, CS_IDLE}));
    EXPECT_EQ(first.refused, 1);

    EXPECT_EQ(first.pool, ids({CS_IDLE, CS_STILTS_ACTIVATE, CS_STILTS_IDLE}));
    // Standing still, each stilt ripples every 31 ticks.
    EXPECT_GE(first.ripples, 4);
    EXPECT_LE(first.ripples, 6);

    const StiltsOutcome second = run();
    EXPECT_EQ(second.raise + second.walk + second.lower + second.pool,
              first.raise + first.walk + first.lower + first.pool);
    EXPECT_EQ(second.hash, first.hash);
}

// Pictures of her before the stilts, up on them, mid-stride, down again and
// up in the pool, from behind her left.
TEST_F(StiltsCourse, GoldenFramesOfTheStilts) {
    rancidtest::Backend backend;
    rancid::installSkinKernel();
    const std::unique_ptr<rancidtest::VertexMesh> wing = wingMesh(2.0f);
    int frames = 0;
    run([&](const char* name) {
        SCOPED_TRACE(name);
        ++frames;
        drawFrame(*wing, Vec3f(-2.5f, -6.0f, 5.0f));
        EXPECT_NE(gx::efbColor(320, 240), gx::efbColor(5, 5)) << "something is drawn";
        EXPECT_TRUE(goldentest::matchesGolden(name, 0, 0, 640, 480));
    });
    EXPECT_EQ(frames, 5);
}

// What one run of the middle child's sidle round the block found.
struct SidleOutcome {
    std::string along, corner, side, second;
    Vec3f atCorner, afterCorner, atSecond;
    float headingAfter = 0, headingSecond = 0, backAfter = 0;
    uint64_t hash = 0;
};

class SidleCourse : public SampleLevelEldersTest {
protected:
    // The distance behind him to the wall, along his -Y.
    float wallBehind() const {
        const Vec3f p = critter->getPos();
        mud::SimCollisionResult hit;
        const Vec3f back = critter->getOrient().transformYAxis() * -4.0f;
        if (!mud::g_sim->thingTree->collideSegment(critter, p, p + back, 0x10, &hit)) return -1.0f;
        const Vec3f d = hit.point - p;
        return std::sqrt(d.x * d.x + d.y * d.y);
    }
    SidleOutcome run(const std::function<void(const char*)>& moment = nullptr) {
        auto shot = [&](const char* name) {
            if (moment) moment(name);
        };
        hash = 1469598103934665603ull;
        mark = 0;
        mud::GameStateVar::set("sidle", 1.0f);
        // His back to the block's north face, east of its middle.
        makeChildOf("tobrek", new game::TobrekPlayerControl(), Vec3f(13.5f, 25.3f, 0.85f), 0.0f);
        SidleOutcome out;
        step(10);
        since();
        // East along the north face to its corner.
        stick(1, 0);
        until(game::CS_SIDLE_ONESHOT, 150);
        out.atCorner = critter->getPos();
        out.along = since();
        step(6);
        shot("sidle_corner");
        until(game::CS_SIDLE_IDLE, 60);
        out.afterCorner = critter->getPos();
        out.headingAfter = mud::coords::heading(critter->getOrient());
        out.corner = since();
        // Round it his right is south: on along the east face.
        stick(0, -1);
        step(20);
        out.backAfter = wallBehind();
        shot("sidle_east_face");
        until(game::CS_SIDLE_ONESHOT, 200);
        until(game::CS_SIDLE_IDLE, 60);
        out.atSecond = critter->getPos();
        out.headingSecond = mud::coords::heading(critter->getOrient());
        out.side = since();
        stick(0, 0);
        step(10);
        out.second = since();
        out.hash = hash;
        return out;
    }
};

// Sidling east along the block's north face, round its north-east corner
// onto the east face (his back to it, facing east), south along it and
// round the south-east corner. Two runs agree tick for tick.
TEST_F(SidleCourse, TheMiddleChildSidlesAlongTheBlockAndRoundBothCorners) {
    using namespace game;
    const SidleOutcome first = run();
    EXPECT_EQ(first.along, ids({CS_SIDLE_IDLE, CS_SIDLE_MOVE, CS_SIDLE_ONESHOT}));
    EXPECT_NEAR(first.atCorner.y, 25.25f, 0.1f) << "held to the north face";
    EXPECT_GT(first.atCorner.x, 14.4f) << "the corner is met within reach of the edge";
    EXPECT_EQ(first.corner, ids({CS_SIDLE_ONESHOT, CS_SIDLE_IDLE}));
    // Round the corner: east of the east face, south of the north one,
    // facing east with his back to the block.
    EXPECT_GT(first.afterCorner.x, 15.0f);
    EXPECT_LT(first.afterCorner.y, 25.0f);
    EXPECT_NEAR(first.headingAfter, -1.5707964f, 0.05f);
    EXPECT_GT(first.backAfter, 0.2f);
    EXPECT_LT(first.backAfter, 0.4f);
    EXPECT_EQ(first.side, ids({CS_SIDLE_IDLE, CS_SIDLE_MOVE, CS_SIDLE_ONESHOT, CS_SIDLE_IDLE}));
    EXPECT_LT(first.atSecond.y, 20.5f);
    EXPECT_GT(first.atSecond.x, 11.0f);
    EXPECT_LT(first.atSecond.x, 15.0f);
    EXPECT_NEAR(std::fabs(first.headingSecond), 3.1415927f, 0.05f);
    EXPECT_EQ(first.second, ids({CS_SIDLE_IDLE, CS_SIDLE_MOVE, CS_SIDLE_IDLE}));

    const SidleOutcome second = run();
    EXPECT_EQ(second.along + second.corner + second.side + second.second,
              first.along + first.corner + first.side + first.second);
    EXPECT_EQ(second.hash, first.hash);
}

// Pictures of him mid-way round the corner and along the east face, from
// north-east of him.
TEST_F(SidleCourse, GoldenFramesOfTheSidle) {
    rancidtest::Backend backend;
    rancid::installSkinKernel();
    const std::unique_ptr<rancidtest::VertexMesh> wing = wingMesh(2.0f);
    int frames = 0;
    run([&](const char* name) {
        SCOPED_TRACE(name);
        ++frames;
        drawFrame(*wing, Vec3f(3.5f, 4.5f, 3.5f));
        EXPECT_TRUE(goldentest::matchesGolden(name, 0, 0, 640, 480));
    });
    EXPECT_EQ(frames, 2);
}

// The middle child's swings in the hall, bopper in hand: a press swings,
// a press during the swing is not kept for after it, and a press once the
// swing is over swings again.
TEST_F(SampleLevelEldersTest, TheMiddleChildsSwingsLastTheirClipAndChainOnlyOnANewPress) {
    using namespace game;
    struct Run {
        std::string path;
        std::vector<int> swings;
        int activations = 0;
        uint64_t hash = 0;
    };
    auto once = [&] {
        hash = 1469598103934665603ull;
        mud::GameStateVar::set("sidle", 0.0f);
        game::Invention::registerInventionFactory("bopper", eldertest::CountingInvention::make);
        eldertest::CountingInvention::activations() = 0;
        makeChildOf("tobrek", new game::TobrekPlayerControl(), Vec3f(20, 26.9f, 0.85f), 0.0f);
        critter->activateInvention("bopper");
        Run r;
        step(10);
        auto swing = [&](int pressAgainAt, bool holdThrough) {
            press(BUTTON_ATTACK);
            step(1);
            if (!holdThrough) release(BUTTON_ATTACK);
            int n = 0;
            step(1);
            while (control->getState() == CS_ATTACK && n < 100) {
                if (n == pressAgainAt) press(BUTTON_ATTACK);
                if (n == pressAgainAt + 1 && !holdThrough) release(BUTTON_ATTACK);
                step(1);
                ++n;
            }
            r.swings.push_back(n);
            release(BUTTON_ATTACK);
            step(6);
        };
        swing(5, false);  // a second press mid-swing
        swing(-1, true);  // the button held through the swing
        swing(-1, false);
        r.path = path();
        r.activations = eldertest::CountingInvention::activations();
        r.hash = hash;
        return r;
    };
    const Run first = once();
    SCOPED_TRACE(first.path);
    const int clip = static_cast<int>(std::ceil(0.5f * scheduler.ticksPerSecond));
    ASSERT_EQ(first.swings.size(), 3u);
    for (int n : first.swings) {
        EXPECT_GE(n, clip - 2);
        EXPECT_LE(n, clip + 2);
    }
    EXPECT_EQ(first.activations, 3) << "one activation a swing, none for the mid-swing press";
    size_t attacks = 0;
    for (int st : visited) attacks += st == CS_ATTACK ? 1 : 0;
    EXPECT_EQ(attacks, 3u);
    const Run second = once();
    EXPECT_EQ(second.path, first.path);
    EXPECT_EQ(second.hash, first.hash);
}

#endif

}  // namespace
