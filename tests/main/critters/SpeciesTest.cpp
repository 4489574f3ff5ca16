/*
 * A Lua table named species is turned into Species objects, and these tests fix the defaults, the
 * accepted ranges, which keys count and how long the results live. Each one runs a short script
 * through read and then looks species up by name. The Lua state and the species list are global,
 * so both are set up and emptied around every test, and loops that reuse a name empty the list
 * themselves.
 */
#include "main/critters/Species.h"

#include <gtest/gtest.h>

#include <string>

#include "elem/mud/script/LuaState.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterFeatures.h"

namespace {

class SpeciesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The animation registry and the feature names are ready before any species is read.
        game::critteranim::setupDefaultInfo();
        game::customFeaturesInit();
        mud::initLua();
    }
    void TearDown() override {
        // The species go first, while the Lua state they were read from is still open.
        game::Species::destroyAll();
        mud::closeLua();
    }
    void read(const char* script) {
        // A failed assertion leaves only this helper, so after a script error init is not run and
        // the calling test carries on.
        ASSERT_EQ(mud::lua_dostring(g_LuaState, script), 0) << script;
        game::Species::init();
    }
};

TEST_F(SpeciesTest, AnEmptyEntryTakesEveryDefault) {
    read("species = { plain = {} }");
    const game::Species* s = game::Species::byName("plain");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->resourceName.c_str(), "plain");
    EXPECT_STREQ(s->soundDir.c_str(), "characters/plain/sounds");
    EXPECT_STREQ(s->effectDir.c_str(), "characters/plain/");
    EXPECT_EQ(s->baseCollisionRadius, 0.0f);
    EXPECT_EQ(s->collisionAspectRatio, 1.0f);
    EXPECT_EQ(s->shadowSize, 0.0f);
    EXPECT_EQ(s->runSpeed, 5.0f);
    // Follows runSpeed, as attackSpinRate below follows turnSpeed; neither has a fixed default of
    // its own.
    EXPECT_EQ(s->runAnimSpeed, 5.0f);
    EXPECT_EQ(s->turnSpeed, 360.0f);
    EXPECT_EQ(s->attackSpinRate, 360.0f);
    EXPECT_EQ(s->hitPoints, 1);
    EXPECT_EQ(s->damageTouchType, 4);
    EXPECT_TRUE(s->solid);
    EXPECT_TRUE(s->canBeTargeted);
    EXPECT_FALSE(s->lockOnEnabled);
    EXPECT_EQ(s->defaultScript, nullptr);
    EXPECT_EQ(s->subType, nullptr);
    EXPECT_STREQ(s->targetEffectName, "fx/fx_critter_target");
    EXPECT_EQ(s->showFeatures, 1u);  // "critter"
    EXPECT_EQ(s->popsicle->size, bent::Vec3f(0, 0, 0));
    EXPECT_EQ(s->popsicle->stickLength, 0.0f);
    EXPECT_EQ(s->lodThreshold[3], 40.0f);
    // The lookup is case sensitive, and a null name finds nothing.
    EXPECT_EQ(game::Species::byName("Plain"), nullptr);
    EXPECT_EQ(game::Species::byName(nullptr), nullptr);
}

TEST_F(SpeciesTest, DefaultsFollowTheKeysReadBeforeThem) {
    read(
        "species = { tall = { baseCollisionRadius = 0.5, collisionAspectRatio = 2,"
        "  walkSpeed = 2, runSpeed = 7, turnSpeed = 90, lockOnDistance = 0.01 } }");
    const game::Species* s = game::Species::byName("tall");
    ASSERT_NE(s, nullptr);
    // The full height is 2 * 0.5 * 2 = 2, split into a box of 1.6 and a stick of 0.4. Raising the
    // centre by half the stick, 0.2, keeps the whole shape centred on the position: the box spans
    // -0.6 to 1 and the stick reaches down to -1.
    EXPECT_EQ(s->popsicle->center, bent::Vec3f(0, 0, 0.2f));
    EXPECT_EQ(s->popsicle->size, bent::Vec3f(1, 1, 1.6f));
    EXPECT_FLOAT_EQ(s->popsicle->stickLength, 0.4f);
    EXPECT_FLOAT_EQ(s->shadowSize, 2.0f);
    EXPECT_EQ(s->walkAnimSpeed, 2.0f);
    EXPECT_EQ(s->runAnimSpeed, 7.0f);
    EXPECT_EQ(s->attackSpinRate, 90.0f);
    // A lock-on distance as small as 0.01 switches lock-on on; without the key it was off.
    EXPECT_TRUE(s->lockOnEnabled);
}

TEST_F(SpeciesTest, KeyValuesAreReadAndChecked) {
    // The member pointer lets one loop check different fields. Where a refused value is given, the
    // wanted number is the field's default: zero and negative scales, NaN from 0/0 and infinity
    // from 1/0 all fall back, while the string '4' is converted as a number. The anchor height may
    // be negative, so -0.5 stays.
    struct Case {
        const char* entry;
        float game::Species::*field;
        float want;
    } floats[] = {
        {"defaultScale = 2.5", &game::Species::defaultScale, 2.5f},
        {"defaultScale = 0", &game::Species::defaultScale, 1.0f},
        {"defaultScale = -3", &game::Species::defaultScale, 1.0f},
        {"defaultScale = 0/0", &game::Species::defaultScale, 1.0f},
        {"defaultScale = '4'", &game::Species::defaultScale, 4.0f},
        {"defaultScale = 'big'", &game::Species::defaultScale, 1.0f},
        {"collisionAspectRatio = 0", &game::Species::collisionAspectRatio, 1.0f},
        {"baseCollisionRadius = -1", &game::Species::baseCollisionRadius, 0.0f},
        {"runSpeed = -2", &game::Species::runSpeed, 5.0f},
        {"runSpeed = 1/0", &game::Species::runSpeed, 5.0f},
        {"walkAnimSpeed = 0", &game::Species::walkAnimSpeed, 1.0f},
        {"turnSpeed = 0", &game::Species::turnSpeed, 360.0f},
        {"farClip = -1/0", &game::Species::farClip, 100.0f},
        {"anchorZ = -0.5", &game::Species::anchorZ, -0.5f},
    };
    for (const Case& c : floats) {
        SCOPED_TRACE(c.entry);
        read(("species = { s = { " + std::string(c.entry) + " } }").c_str());
        const game::Species* s = game::Species::byName("s");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->*c.field, c.want);
        // The next case uses the name "s" again, so the old species must be gone before it is
        // looked up.
        game::Species::destroyAll();
    }
    // Fractions are cut toward zero: 2.9 gives 2 and -1.5 gives -1. NaN, and values such as 1e20
    // that do not fit 32 bits, give the default instead of an undefined conversion.
    struct IntCase {
        const char* entry;
        int32_t game::Species::*field;
        int32_t want;
    } ints[] = {
        {"hitPoints = 2.9", &game::Species::hitPoints, 2},
        {"hitPoints = -1.5", &game::Species::hitPoints, -1},
        {"hitPoints = 1e20", &game::Species::hitPoints, 1},
        {"hitPoints = 0/0", &game::Species::hitPoints, 1},
        {"damage = -1e20", &game::Species::damage, 1},
        {"damageTouchType = 7", &game::Species::damageTouchType, 7},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.entry);
        read(("species = { s = { " + std::string(c.entry) + " } }").c_str());
        EXPECT_EQ(game::Species::byName("s")->*c.field, c.want);
        game::Species::destroyAll();
    }
}

TEST_F(SpeciesTest, OnlyStringKeysNameSpecies) {
    // The keys 1 and 2.5 are numbers and are skipped. The key good is a string, so it makes a
    // species even though its value is no table, and every field then takes its default.
    read("species = { [1] = { hitPoints = 5 }, good = 'not a table', [2.5] = {}, other = {} }");
    ASSERT_EQ(game::Species::allSpecies().size(), 2u);
    EXPECT_NE(game::Species::byName("good"), nullptr);
    EXPECT_NE(game::Species::byName("other"), nullptr);
    EXPECT_EQ(game::Species::byName("good")->hitPoints, 1);
    // Reading must leave the Lua stack as it found it, also on the skipped entries.
    EXPECT_EQ(lua_gettop(g_LuaState), 0);
}

TEST_F(SpeciesTest, ADeletedSpeciesLeavesTheList) {
    read("species = { gone = {}, kept = {} }");
    // Deleting a species directly also has to unlink it from the global list, without going
    // through destroyAll.
    delete game::Species::byName("gone");
    ASSERT_EQ(game::Species::allSpecies().size(), 1u);
    EXPECT_EQ(game::Species::byName("gone"), nullptr);
    EXPECT_NE(game::Species::byName("kept"), nullptr);
    // Both walk the list: before the unlink they read the freed species.
    game::Species::unmapUnusedSpecies();
    game::Species::destroyAll();
    EXPECT_TRUE(game::Species::allSpecies().empty());
    // One made by hand and deleted leaves nothing behind either.
    delete new game::Species("loose");
    EXPECT_TRUE(game::Species::allSpecies().empty());
}

TEST_F(SpeciesTest, StringKeysAreCopiesThatOutliveTheScript) {
    read(
        "species = { s = { defaultScript = 'patrol', specialAI = 'henchman', subType = 'small' } "
        "}");
    const game::Species* s = game::Species::byName("s");
    // Overwriting the field, dropping the table and forcing a full collection lets Lua free the
    // strings, so the pointers checked below must lead to the species' own copies.
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "species.s.defaultScript = 'other'; species = nil;"
                                "collectgarbage('collect')"),
              0);
    EXPECT_STREQ(s->defaultScript, "patrol");
    EXPECT_STREQ(s->specialAI, "henchman");
    EXPECT_STREQ(s->subType, "small");
}

TEST_F(SpeciesTest, CycleGroupsMatchOnlyWithinAGroup) {
    // Being equal is not enough: 2 does not match itself because it is in no group, while 112 is
    // in one and does. Numbers outside the table, -1 and 5000, match nothing.
    struct Case {
        int a, b;
        bool match;
    } cases[] = {{38, 40, true},  {38, 71, false},   {2, 2, false},
                 {-1, 38, false}, {38, 5000, false}, {112, 112, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        EXPECT_EQ(game::Species::animCyclesMatch(c.a, c.b), c.match);
    }
}

TEST_F(SpeciesTest, AnimationsOutsideTheRegistryAreNone) {
    read("species = { s = {} }");
    const game::Species* s = game::Species::byName("s");
    EXPECT_EQ(s->getAnimID(-1), nullptr);
    EXPECT_EQ(s->getAnimID(100000), nullptr);
    EXPECT_EQ(s->findAnim(nullptr), -1);
    EXPECT_EQ(s->findAnim(""), -1);
    // Looking up an unknown name adds it to the registry but still returns -1, as the species has
    // no such animation. The second lookup finds the entry, so the total grows by one and not by
    // two.
    int before = game::critteranim::total();
    EXPECT_EQ(s->findAnim("no_such_dance"), -1);
    EXPECT_EQ(game::critteranim::total(), before + 1);
    EXPECT_EQ(s->findAnim("no_such_dance"), -1);
    EXPECT_EQ(game::critteranim::total(), before + 1);
    EXPECT_EQ(s->getAnimSoundResource(38), nullptr);
}

}  // namespace
