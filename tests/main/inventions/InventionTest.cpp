/*
 * Covers the base that every invention shares: the factory by name, the place and scale it is
 * drawn at, its behaviour once the owner is gone, and the tuning data. A small Gadget class stands
 * in for a real kind and counts its live objects. The factory returns objects that the caller
 * owns, while other tests put a Gadget on the stack so that it can outlive its critter. The
 * registry and the tuning data are shared, so the one is cleared after each test and the other is
 * rebuilt by init for each table.
 */
#include "main/inventions/Invention.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

extern "C" {
#include <lua.h>
}

#include "main/critters/CritterWorld.h"

namespace {

using bent::Vec3f;

// An invention that counts its life and what is asked of it.
class Gadget : public game::Invention {
public:
    // The count goes up here and down in the destructor, which lets a test see that deleting
    // through the base pointer reaches the derived class.
    Gadget(game::Critter* o, const char* n) : game::Invention(o, n) { ++s_live; }
    ~Gadget() override { --s_live; }
    void onInput(bent::ControllerState&) override {}
    bool isActive() override { return false; }
    bool canActivate() override { return true; }
    static game::Invention* make(game::Critter* o, const char* n) { return new Gadget(o, n); }
    // Ignores the name it is asked for and calls itself "other", so the result shows which of two
    // factories under the same key has run.
    static game::Invention* makeOther(game::Critter* o, const char*) {
        return new Gadget(o, "other");
    }
    static int s_live;
};
int Gadget::s_live = 0;

class InventionTest : public CritterWorld {
protected:
    // Factories registered by one test would otherwise answer in the next, where "gadget" has to
    // start out unknown.
    ~InventionTest() override { game::Invention::clearRegistry(); }
    game::Species* plain() {
        return species("species = { kid = { baseCollisionRadius = 0.5 } }", "kid");
    }
};

TEST_F(InventionTest, TheFactoryMakesKindsByNameAndTheLaterRegistrationWins) {
    game::Critter* k = make(plain(), Vec3f(0, 0, 1));
    // An unregistered name and a null name both give null. The lookup is made before the
    // registration on purpose: a failed one must not leave an entry that blocks the name.
    EXPECT_EQ(game::Invention::newInvention("gadget", k), nullptr);
    EXPECT_EQ(game::Invention::newInvention(nullptr, k), nullptr);
    // A name asked for before it was registered still registers.
    game::Invention::registerInventionFactory("gadget", Gadget::make);
    game::Invention* a = game::Invention::newInvention("gadget", k);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->getName(), "gadget");
    EXPECT_EQ(a->getOwner(), k);
    EXPECT_STREQ(a->attachNode.c_str(), "m_gun");
    // The same key again replaces the factory; objects already made, such as a, are not touched.
    game::Invention::registerInventionFactory("gadget", Gadget::makeOther);
    game::Invention* b = game::Invention::newInvention("gadget", k);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getName(), "other");
    delete a;
    delete b;
    EXPECT_EQ(Gadget::s_live, 0);
    delete k;
}

TEST_F(InventionTest, AnInventionGrowsInAtItsNodeAndFallsBackToItsCritter) {
    game::Critter* k = make(plain(), Vec3f(2, 3, 1));
    Gadget g(k, "gadget");
    bent::Mat4f world, m;
    k->getWorldMatrix(&world);
    // No "m_gun" on a critter without a body: drawn at the critter, unscaled.
    g.getEffectOrigin(&m);
    EXPECT_EQ(m.getTranslation(), world.getTranslation());
    // Drawing at the fallback does not start the growth, so the invention still grows in from 0
    // once its node is found.
    EXPECT_EQ(g.growFactor, 0.0f);

    // A rotated node scales uniformly (no shear) and grows over 0.25 s.
    k->hitDirection = Vec3f(1, 1, 0) * (1.0f / std::sqrt(2.0f));
    g.setAttachNode("m_hitLocation");
    scheduler.secondsPerTick = 1.0f / 30.0f;
    g.getEffectOrigin(&m);
    // Each call adds (1 / 30) / 0.25, which is 4 / 30. The growth goes by calls and not by
    // scheduler ticks, as no tick is run here.
    EXPECT_NEAR(g.growFactor, 4.0f / 30.0f, 1e-5f);
    for (int row = 0; row < 3; ++row) {
        const Vec3f r = m.getRow(row);
        EXPECT_NEAR(std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z), 4.0f / 30.0f, 1e-4f) << row;
    }
    // Six more calls make seven, or 28 / 30, still short of full size. The eighth would reach 32 /
    // 30 and is held at exactly 1.
    for (int i = 1; i < 7; ++i) g.getEffectOrigin(&m);
    EXPECT_LT(g.growFactor, 1.0f);
    g.getEffectOrigin(&m);
    EXPECT_EQ(g.growFactor, 1.0f);
    delete k;
}

TEST_F(InventionTest, AnInventionWithoutItsOwnerAnswersNoCellNoInput) {
    game::Critter* k = make(plain(), Vec3f(0, 0, 1));
    // On the stack and never handed to the critter, so it is still there after the critter is
    // deleted.
    Gadget g(k, "gadget");
    g.effectInputs[3] = 7.0f;
    mud::EffectIOArray io;
    g.getEffectIOArrayInput(&io);
    EXPECT_EQ(io[3], 7.0f);
    delete k;
    // The owner reads as null after its deletion instead of dangling. Every call below depends on
    // that and has to give an empty or neutral answer: input 0, a transform at the origin, no
    // effect.
    EXPECT_EQ(g.getOwner(), nullptr);
    twig::CellSet cells;
    g.getEffectCells(&cells);
    EXPECT_EQ(g.findEffectInput("m_hitLocation"), 0);
    mud::GenericTransform t;
    g.getEffectInput(1, &t);
    bent::Mat4f m;
    g.getEffectOrigin(&m);
    EXPECT_EQ(m.getTranslation(), Vec3f(0, 0, 0));
    // The list does not look at what it stores, so even a null entry is kept and can be taken out
    // again.
    g.registerEffectRenderable(nullptr);
    EXPECT_EQ(g.renderables.size(), 1u);
    g.deregisterEffectRenderable(nullptr);
    EXPECT_TRUE(g.renderables.empty());
    EXPECT_EQ(g.extractEffect(), nullptr);
}

TEST_F(InventionTest, TuningHoldsItsDefaultsUnlessTheTableGivesGoodValues) {
    // Taken before any init and used throughout: init rewrites this one shared object in place, so
    // the reference shows the new values each time.
    const game::InventionData& d = *game::InventionData::getInventionData();
    struct Case {
        const char* table;
        int maxInhaleTime, inhaleDelay, damage;
        float refireTime, exhaleSpeed, bopperRange;
    };
    // The third row shows 2.5 cut to 2 and a missing refireTime left at its default. The last
    // gives one bad value of each sort: not a number, too large, negative, a string and infinite.
    // Each falls back by itself to the default, not to what the row before had set.
    const Case cases[] = {
        {"inventions = nil", 150, 30, 1, 1.0f, 20.0f, 3.0f},
        {"inventions = {}", 150, 30, 1, 1.0f, 20.0f, 3.0f},
        {"inventions = { inhaler = { maxInhaleTime = 2.5, inhaleDelay = 4, exhaleSpeed = 9 },"
         " bopper = { damage = 3, targetRange = 5 } }",
         2, 4, 3, 1.0f, 9.0f, 5.0f},
        {"inventions = { inhaler = { maxInhaleTime = 0/0, inhaleDelay = 1e30, refireTime = -1,"
         " exhaleSpeed = 'fast' }, bopper = { damage = 1/0 } }",
         150, 30, 1, 1.0f, 20.0f, 3.0f},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(mud::lua_dostring(g_LuaState, c.table), 0) << c.table;
        game::InventionData::init(30.0f);
        EXPECT_EQ(d.maxInhaleTime, c.maxInhaleTime) << c.table;
        EXPECT_EQ(d.inhaleDelay, c.inhaleDelay) << c.table;
        EXPECT_EQ(d.bopperDamage, c.damage) << c.table;
        EXPECT_EQ(d.refireTime, c.refireTime) << c.table;
        EXPECT_EQ(d.exhaleSpeed, c.exhaleSpeed) << c.table;
        EXPECT_EQ(d.bopperTargetRange, c.bopperRange) << c.table;
        EXPECT_EQ(d.inhalerTargetRange, 15.0f) << c.table;
        // Reading the tables has to leave the Lua stack as it was, even for a missing table or a
        // value of the wrong type, or entries would pile up with each init.
        EXPECT_EQ(lua_gettop(g_LuaState), 0) << c.table;
    }
    // The last row's table is still loaded and its maxInhaleTime is not a number, so the default
    // applies: 5 seconds, which is 150 ticks at 30 a second and 125 at 25.
    game::InventionData::init(25.0f);
    EXPECT_EQ(d.maxInhaleTime, 125) << "defaults follow the tick rate";
}

}  // namespace
