#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elem/bent/memory/StackMem.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/Coords.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "gltf/LevelImporter.h"
#include "main/critters/Critter.h"
#include "main/inventions/Projectile.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/CritterStateControl.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/ui/HelpText.h"
#include "mud/render/TestLevel.h"
#include "support/SampleLevelSource.h"
#include "support/WatcherCamera.h"

namespace {

using bent::Vec3f;

// Where the cellar meets the end room and the yard, each room's wall lies
// back to back with the other's. A child's box against the wall from the
// cellar's side meets a wall that faces her (the averaged normal the slide
// reads points into the cellar), in the corner both walls, and from the
// other room that room's wall.
TEST(CellarWallCollision, ABoxAgainstAWallBetweenTwoRoomsMeetsTheWallOnItsOwnSide) {
    gltf::ImportedLevel level;
    ASSERT_TRUE(importSampleLevel(&level));
    AlignedBytes tern(reswrite::makeCollisionSection(gltf::collisionMeshes(level)));
    ASSERT_EQ(twig::CollisionSectionResource::findFault(tern.data(), tern.size()), nullptr);
    static std::vector<char> scratch(0x10000);
    bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
    const twig::CollisionSectionResource* c = twig::CollisionSectionResource::at(tern.data());

    const float s = 0.7071f;
    struct Case {
        const char* what;
        float x, y;  // the box's centre; 0.3 each way, from 0.4 to 1.9 up
        Vec3f facing;
    } cases[] = {
        {"the cellar's east wall north of the doorway", -5.3f, 27.0f, {-1, 0, 0}},
        {"the cellar's east wall by the doorway's jamb", -5.3f, 24.84f, {-1, 0, 0}},
        {"the cellar's east wall south of the doorway", -5.3f, 20.6f, {-1, 0, 0}},
        {"the cellar's south wall", -10.0f, 20.3f, {0, 1, 0}},
        // Both walls, weighted by their faces' areas.
        {"the cellar's south-east corner", -5.3f, 20.3f, {-s, s, 0}},
        {"the end room's west wall, from the end room", -4.7f, 27.0f, {1, 0, 0}},
        {"the yard's north wall, from the yard", -10.0f, 19.7f, {0, -1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const bent::BoundingBox box(Vec3f(k.x - 0.3f, k.y - 0.3f, 0.4f),
                                    Vec3f(k.x + 0.3f, k.y + 0.3f, 1.9f));
        twig::TwigCollisionResult hit;
        hit.queryFlags = 0xe;  // a critter's box: every face met, averaged
        ASSERT_TRUE(c->collideBox(box, &hit, gltf::kLevelCollisionClass));
        EXPECT_GT(bent::dot(hit.normal, k.facing), 0.7f)
            << hit.normal.x << ", " << hit.normal.y << ", " << hit.normal.z;
    }
}

#ifdef TANDREL_SAMPLE_DISC

// The cellar (x -17 to -5, y 20 to 30) meets the end room at its east wall,
// with the doorway from y 21 to 24.5, and the yard at its south wall.
class CellarWalls : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::GameLevel::resetActivePlayer();
        game::postLevelSwitch("loc/levels/rooms", "cellar");
        tick();
        game::GameLevel* level = game::BaseLevel::activeLevel->isGameLevel();
        ASSERT_NE(level, nullptr);
        eldest = level->getSquad()->getActivePlayer();
        ASSERT_NE(eldest, nullptr);
        frames(20);
        // The enemies on both sides of the walls keep still.
        quiet({"crab", "bee", "spider", "lizard", "grumbler", "cannon", "thrower", "yardblaster",
               "bellows", "yardcannon", "yardthrower", "hookthrower", "scarper"});
    }
    void TearDown() override {
        bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
        LevelTest::TearDown();
    }

    game::CritterStateControl* control() const {
        return static_cast<game::CritterStateControl*>(
            static_cast<game::PlayerDispatch*>(eldest->control)->getDelegate());
    }

    game::Critter* eldest = nullptr;
};

// Into the south-east corner along the east wall and out again by the
// doorway: she slides along each wall without stopping, and no wall lets
// her through into the end room or the yard.
TEST_F(CellarWalls, TheEldestSlidesAlongTheWallsIntoTheSouthEastCornerAndOut) {
    const Vec3f start(-8.0f, 27.0f, eldest->position.z);
    mud::Cell* from = eldest->getThingCell();
    eldest->warp(start, mud::coords::orient(-90.0f, 0.0f, 0.0f),
                 from != nullptr ? from->getNextCell(eldest->getPos(), start) : nullptr);
    // Looking east: the stick's forward is east, its right south.
    Watcher watcher(Vec3f(-16.0f, 25.0f, 3.0f), Vec3f(-5.0f, 25.0f, 1.0f), eldest->getThingCell());
    watcher.activate();

    struct Leg {
        const char* what;
        float stickX, stickY;
        int ticks;
        bool (*reached)(const Vec3f&);
        bool inCellar;
    } legs[] = {
        {"north-east into the east wall north of the doorway, sliding north", -0.7f, 0.7f, 45,
         [](const Vec3f& p) { return p.y > 29.0f; }, true},
        {"south along the east wall, past the doorway, into the corner", 1.0f, 0.0f, 150,
         [](const Vec3f& p) { return p.y < 20.6f; }, true},
        {"north along the east wall back to the doorway", -1.0f, 0.0f, 60,
         [](const Vec3f& p) { return p.y > 22.0f; }, true},
        {"east through the doorway into the end room", 0.0f, 1.0f, 45,
         [](const Vec3f& p) { return p.x > -3.0f; }, false},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.what);
        int still = 0, longestStill = 0;
        bool reached = false;
        for (int i = 0; i < leg.ticks && !reached; ++i) {
            const Vec3f before = eldest->position;
            // Held all the way; the rooms' greeting holds the pad while it shows.
            game::disableAllHelpTexts();
            bent::sControllers[0].mainStick = bent::Vec2f(leg.stickX, leg.stickY);
            frames(1);
            // Nothing's shot or blast from the other rooms comes in.
            game::Projectile::cleanup();
            const Vec3f& p = eldest->position;
            reached = reached || leg.reached(p);
            const float step = std::hypot(p.x - before.x, p.y - before.y);
            // Walking without getting anywhere (a child that walks into a
            // corner first stands still a moment, taking no stick).
            const bool walking = control()->getState() == game::CS_WALK;
            still = walking && step < 0.02f ? still + 1 : 0;
            longestStill = std::max(longestStill, still);
            if (leg.inCellar) {
                ASSERT_TRUE(p.x < -5.0f) << "through the east wall at " << p.x << ", " << p.y;
                ASSERT_TRUE(p.y > 20.0f) << "through the south wall at " << p.x << ", " << p.y;
            }
        }
        EXPECT_TRUE(reached) << "ended at " << eldest->position.x << ", " << eldest->position.y;
        EXPECT_LE(longestStill, 6) << "ticks stuck on the way";
    }
}
#endif

}  // namespace
