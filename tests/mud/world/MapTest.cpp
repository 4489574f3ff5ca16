/*
 * Checks the thing that stands for the level in the simulation: how mapCreate registers it, how it
 * treats sweeps that leave the world, and how it hands queries to a collision section. The fixture
 * points g_sim at its own simulation, tree and cleaner before a map is made; its destructor purges
 * the maps and then puts the former simulation back. The mask bit 0x800 keeps sweeps, segments,
 * spheres and boxes away from the section. The last test covers the load hook that validates
 * section records.
 */
#include "elem/mud/world/Map.h"

#include <gtest/gtest.h>

#include <vector>

#include "elem/bent/memory/StackMem.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "mud/render/TestLevel.h"
#include "reswrite/CollisionWriter.h"
#include "support/DieTrap.h"
#include "support/ScopedValue.h"

namespace {

using bent::BoundingBox;
using bent::Vec3f;
using reswrite::CollisionMeshDesc;

CollisionMeshDesc square(uint32_t classBits, float z, bool up) {
    CollisionMeshDesc m;
    m.classBits = classBits;
    m.vertices = {Vec3f(-10, -10, z), Vec3f(10, -10, z), Vec3f(10, 10, z), Vec3f(-10, 10, z)};
    if (up) {
        m.faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
    } else {
        m.faces = {{{0, 2, 1}, 0}, {{0, 3, 2}, 0}};
    }
    return m;
}

// A level with a floor at z = 2 (class 0x1) and a ceiling at z = 10 (0x2).
class LevelMap : public ::testing::Test {
protected:
    // The simulation the test found is the one it leaves.
    ScopedValue<mud::Sim*> savedSim_{mud::g_sim};
    // savedSim_ has already taken the old g_sim when this body replaces it, since members are
    // initialised first. sim keeps bare pointers to tree and cleaner, so they must live as long as
    // it is in use.
    LevelMap()
        : bytes(reswrite::makeCollisionSection({square(0x1, 2, true), square(0x2, 10, false)})) {
        static std::vector<char> scratch(0x10000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        sim.thingTree = &tree;
        sim.thingCleaner = &cleaner;
        mud::g_sim = &sim;
        section = twig::CollisionSectionResource::at(bytes.data());
    }
    ~LevelMap() override {
        // The maps go while tree, cleaner and sim still exist; restoring g_sim afterwards keeps it
        // from pointing at the sim member about to be destroyed.
        cleaner.purge();
        savedSim_.restore();
    }

    // Fills in both frames that a sweep carries. The sphere frame shrinks z by squash = 1 /
    // stretch: with stretch 2, a move from z = 6 to -2 becomes one from 3 to -1, while x and y
    // stay as they are.
    static mud::MovingSphereCollisionData sweep(const Vec3f& from, const Vec3f& to, unsigned mask,
                                                float stretch = 1.0f) {
        mud::MovingSphereCollisionData d;
        d.radius = 1.0f;
        d.stretch = stretch;
        d.squash = 1.0f / stretch;
        d.mask = mask;
        d.start = from;
        d.end = to;
        d.sphereStart = Vec3f(from.x, from.y, from.z * d.squash);
        d.sphereEnd = Vec3f(to.x, to.y, to.z * d.squash);
        return d;
    }

    AlignedBytes bytes;
    const twig::CollisionSectionResource* section;
    mud::ThingTree tree;
    mud::ThingCleaner cleaner;
    mud::Sim sim;
};

TEST_F(LevelMap, MadeForTheLevelAndDeletedWithIt) {
    Map* map = mud::mapCreate(section);
    EXPECT_EQ(mud::getCollisionMap(), map);
    EXPECT_EQ(map->section, section);
    EXPECT_EQ(map->getFeatures(), 0x4000000u | 0x20000000u);
    EXPECT_EQ(map->getBooBounds(),
              BoundingBox(Vec3f(-8000, -8000, -8000), Vec3f(8000, 8000, 8000)));
    EXPECT_TRUE(cleaner.contains(map));
    EXPECT_EQ(map->getPos(), Vec3f());
    bent::StackArray<mud::Thing*> out;
    // The tree finds the map by its bounds, which end at 8000; no face of the section is near x =
    // 7999.
    EXPECT_EQ(tree.find(Vec3f(7999, 0, 0), 1.0f, out), 1);

    cleaner.purge();
    EXPECT_EQ(mud::getCollisionMap(), nullptr);
    EXPECT_TRUE(cleaner.empty());
    EXPECT_EQ(tree.find(Vec3f(0, 0, 0), 1.0f, out), 0);
}

// A sweep that starts or ends beyond the bounds is a hit at its own start, at time 0 with an
// upward normal. This holds without a section and for the masks 0 and 0x800 as well. The bounds
// themselves still count as inside: ending at exactly 8000 is no hit.
TEST_F(LevelMap, SweptSpheresStayInsideTheWorld) {
    Map* bare = mud::mapCreate(nullptr);
    Map* level = mud::mapCreate(section);
    struct Case {
        const char* what;
        Map* map;
        Vec3f from, to;
        unsigned mask;
        bool hit;
    };
    const Case cases[] = {
        {"leaving downwards, no section", bare, Vec3f(0, 0, 0), Vec3f(0, 0, -9000), 0x800, true},
        {"leaving sideways, with a section", level, Vec3f(0, 0, 5), Vec3f(9000, 0, 5), 0x1, true},
        {"starting outside", bare, Vec3f(0, 8001, 0), Vec3f(0, 0, 0), 0, true},
        {"ending exactly on the bounds", bare, Vec3f(0, 0, 5), Vec3f(8000, 0, 5), 0x1, false},
    };
    for (const Case& c : cases) {
        mud::SimCollisionResult r;
        r.velocity = Vec3f(1, 1, 1);
        bool hit = c.map->collideMovingSphere(sweep(c.from, c.to, c.mask), &r);
        ASSERT_EQ(hit, c.hit) << c.what;
        if (!hit) continue;
        EXPECT_EQ(r.point, c.from) << c.what;
        EXPECT_EQ(r.normal, Vec3f(0, 0, 1)) << c.what;
        EXPECT_EQ(r.time, 0.0f) << c.what;
        EXPECT_EQ(r.depth, 0.0f) << c.what;
        // The flags repeat the whole query mask and not a face's class, so mask 0x800 gives
        // 0x8800.
        EXPECT_EQ(r.groundType.flags, c.mask | 0x8000u) << c.what;
        EXPECT_EQ(r.velocity, Vec3f()) << c.what;
    }
}

TEST_F(LevelMap, SweptSpheresAreSquashedIntoTheSphereFrameAndBack) {
    Map* map = mud::mapCreate(section);
    // Stretched twice as tall: in the sphere frame the floor lies at z = 1
    // and the centre drops from 3 to -1, touching at a quarter of the move.
    mud::SimCollisionResult r;
    r.velocity = Vec3f(1, 1, 1);
    ASSERT_TRUE(map->collideMovingSphere(sweep(Vec3f(0, 0, 6), Vec3f(0, 0, -2), 0x1, 2.0f), &r));
    // The contact at z = 1 in the sphere frame is stretched back to 2. The time comes from the
    // centre, which touches at z = 2 in that frame, 1 unit into a move of 4.
    EXPECT_NEAR(r.point.z, 2.0f, 1e-5f);
    EXPECT_NEAR(r.normal.z, 1.0f, 1e-6f);
    EXPECT_NEAR(r.time, 0.25f, 1e-6f);
    EXPECT_EQ(r.groundType.flags, 0x8001u);
    EXPECT_EQ(r.velocity, Vec3f());
    // The same sweep misses once 0x800 is set, though that bit does not stop the test against the
    // bounds.
    EXPECT_FALSE(
        map->collideMovingSphere(sweep(Vec3f(0, 0, 6), Vec3f(0, 0, -2), 0x1 | 0x800, 2.0f), &r));
}

TEST_F(LevelMap, OtherQueriesGoToTheSection) {
    Map* map = mud::mapCreate(section);
    Map* bare = mud::mapCreate(nullptr);
    mud::SimCollisionResult r;
    r.velocity = Vec3f(3, 3, 3);
    EXPECT_TRUE(map->collideSegment(Vec3f(1, 1, 5), Vec3f(1, 1, -5), 0x1, &r));
    EXPECT_EQ(r.point, Vec3f(1, 1, 2));
    EXPECT_EQ(r.velocity, Vec3f());
    EXPECT_FALSE(map->collideSegment(Vec3f(1, 1, 5), Vec3f(1, 1, -5), 0x1 | 0x800, &r));
    EXPECT_FALSE(bare->collideSegment(Vec3f(1, 1, 5), Vec3f(1, 1, -5), 0x1, &r));

    EXPECT_TRUE(map->collideSphere(Vec3f(1, 1, 2.5f), 1.0f, 0x1, &r));
    EXPECT_FALSE(map->collideSphere(Vec3f(1, 1, 2.5f), 1.0f, 0x801, &r));
    BoundingBox onFloor(Vec3f(-1, -1, 1.5f), Vec3f(1, 1, 2.5f));
    EXPECT_TRUE(map->collideBox(onFloor, 0x1, &r));
    EXPECT_FALSE(map->collideBox(onFloor, 0x801, &r));

    // A box in a frame 100 along x: its first matrix takes it to the world.
    bent::Mat4f to, back;
    // The box's x = 99..101 becomes -1..1 in the world, and the contact comes back in the box's
    // frame, hence x = 100 in the result.
    to.loadTranslate(Vec3f(-100, 0, 0));
    back.loadTranslate(Vec3f(100, 0, 0));
    twig::TwigCollisionResult t;
    BoundingBox framed(Vec3f(99, -1, 1.5f), Vec3f(101, 1, 2.5f));
    EXPECT_TRUE(map->collideBox(framed, bent::DualMat4f(to, back), 0x1, &t));
    EXPECT_EQ(t.point, Vec3f(100, 0, 2));
    EXPECT_FALSE(map->collideBox(framed, bent::DualMat4f(to, back), 0x801, &t));

    // Inside means below a face that turns its front down; 0x800 is not
    // looked at.
    EXPECT_TRUE(map->containsPoint(nullptr, Vec3f(1, 1, 5), 0x3 | 0x800, &t));
    // From z = 0 the nearest face above is the floor at 2, whose front is up, so the map answers
    // false.
    EXPECT_FALSE(map->containsPoint(nullptr, Vec3f(1, 1, 0), 0x3, &t));
    EXPECT_FALSE(bare->containsPoint(nullptr, Vec3f(1, 1, 5), 0x3, &t));
}

TEST_F(LevelMap, TheThingTreeReachesTheLevelThroughItsMap) {
    Map* map = mud::mapCreate(section);
    mud::SimCollisionResult r;
    ASSERT_TRUE(tree.collideSegment(nullptr, Vec3f(1, 1, 5), Vec3f(1, 1, -5), 0x1, &r));
    EXPECT_EQ(r.thing, map);
    EXPECT_EQ(r.point, Vec3f(1, 1, 2));
    // The first argument names a thing to leave out, so the map no longer answers.
    EXPECT_FALSE(tree.collideSegment(map, Vec3f(1, 1, 5), Vec3f(1, 1, -5), 0x1, &r));
}

TEST(CollisionSectionLoadHook, SectionsAreCheckedAsTheyLoad) {
    const uint32_t tern = twig::makeTag('t', 'e', 'r', 'n');
    AlignedBytes good(reswrite::makeCollisionSection({square(0x1, 0, true)}));
    EXPECT_FALSE(catchDie([&] { mud::noteLoad(tern, good.data(), int(good.size())); }));

    reswrite::Blob damaged = reswrite::makeCollisionSection({square(0x1, 0, true)});
    // Byte 8 holds the offset to the box tree; 0x40000 carries it far past the end of this small
    // section.
    damaged.set32(8, 0x40000);
    AlignedBytes bad(damaged);
    auto msg = catchDie([&] { mud::noteLoad(tern, bad.data(), int(bad.size())); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Bad collision section: the box tree lies outside the section.");
    // Checked against the record's size: one byte short is a fault.
    msg = catchDie([&] { mud::noteLoad(tern, good.data(), int(good.size()) - 1); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Bad collision section: the 2 faces of mesh 0 run outside the section.");
    // Loaded from a file, the file is named.
    mud::setNotedFileName("rooms_english.res");
    msg = catchDie([&] { mud::noteLoad(tern, bad.data(), int(bad.size())); });
    // The name is shared state, cleared before the assertions so that a failed one cannot leave it
    // set for later tests.
    mud::setNotedFileName(nullptr);
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg,
              "Bad collision section in \"rooms_english.res\": the box tree lies outside the "
              "section.");
}

}  // namespace
