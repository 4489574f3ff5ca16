/*
 * Builds inhalables, weapon types and ammo types by name from Lua tables and checks what odd or
 * missing values turn into. The fixture registers the inhalable types, loads the tables and then
 * builds the maps; newInhalable looks a name up there and makes an object that the caller owns. An
 * ammo inhalable given to an inhaler becomes its supply and is used up shot by shot. The maps are
 * static, so the destructor clears them after each test.
 */
#include "main/inventions/Inhalable.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include "main/critters/CritterWorld.h"
#include "main/inventions/AmmoType.h"
#include "main/inventions/Inhaler.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/WeaponType.h"

namespace {

using bent::Vec3f;

// The table mixes good rows with ones that are negative, far too large, not a number or of an
// unknown type, so each rule has a row that needs it.
class InhalableTest : public CritterWorld {
protected:
    InhalableTest() {
        game::registerInhalableTypes();
        EXPECT_EQ(mud::lua_dostring(g_LuaState, R"(
projectiles = { tomato = { damage = 1 } }
inhalables = {
  A = { type = "ammoInhalable", ammoCount = 2, projectile = "tomato" },
  B = { type = "collectionInhalable" },
  C = { type = "ammoInhalable", ammoCount = -5, projectile = "nothing" },
  D = { type = "collectionInhalable", collectQuantity = 1e30, collectibleName = "sock" },
  E = { type = "mystery" },
  aaaaaaaaaaaaaaaaaaaaaaaaaaaaa1 = { type = "ammoInhalable" },
  aaaaaaaaaaaaaaaaaaaaaaaaaaaaa2 = { type = "collectionInhalable" },
}
weapon = { type = {
  Lob = { speed = 0, gravity = true, range = 10 },
  dart = { speed = 40, range = 0/0, refireDelay = 1e30 },
} }
)"),
                  0);
        // These read the tables into static maps, so the script above has to run first.
        game::ProjectileData::init();
        game::Inhalable::init();
    }
    ~InhalableTest() override {
        game::Inhalable::uninit();
        // Projectiles still in flight are removed before the data for their kinds is cleared.
        game::Projectile::cleanup();
        game::ProjectileData::clear();
        game::WeaponType::clear();
        game::AmmoType::clearShoots();
    }
};

TEST_F(InhalableTest, KindsAreMadeByTheirTypeWithSafeCounts) {
    // Two names alike in their first 29 characters are one kind.
    EXPECT_EQ(game::Inhalable::kindCount(), 6);
    struct Case {
        const char* name;
        bool made, ammo, valid;
        int count;
    } cases[] = {
        {"A", true, true, true, 2},    {"B", true, false, false, 0},
        {"C", true, true, false, 0},   {"D", true, false, false, 0},
        {"E", false, false, false, 0}, {"nothing", false, false, false, 0},
    };
    // In C the count of -5 is held at 0, and a supply with nothing to fire is not valid. B is made
    // but has no collectible to give. E and an unlisted name both give null, so callers must
    // check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Inhalable* i = game::Inhalable::newInhalable(c.name);
        EXPECT_EQ(i != nullptr, c.made);
        if (i == nullptr) continue;
        EXPECT_EQ(i->isAmmoInhalable() != nullptr, c.ammo);
        EXPECT_EQ(i->isValid(), c.valid);
        if (game::AmmoInhalable* a = i->isAmmoInhalable()) {
            EXPECT_EQ(a->ammoCount, c.count);
        }
        delete i;
    }
    // The cast is unchecked and relies on B's type in the table being collectionInhalable.
    auto* b = static_cast<game::CollectionInhalable*>(game::Inhalable::newInhalable("B"));
    EXPECT_EQ(b->collectibleName, "none");
    delete b;
    auto* d = static_cast<game::CollectionInhalable*>(game::Inhalable::newInhalable("D"));
    EXPECT_EQ(d->collectQuantity, 0) << "out of range reads as none";
    delete d;
    // A rebuilt map reads the table as it is now.
    game::Inhalable::uninit();
    EXPECT_EQ(game::Inhalable::newInhalable("A"), nullptr);
    game::Inhalable::init();
    EXPECT_EQ(game::Inhalable::kindCount(), 6);
}

TEST_F(InhalableTest, AnAmmoSupplyFiresUntilItIsEmpty) {
    game::Critter* kid =
        make(species("species = { kid = { baseCollisionRadius = 0.5 } }", "kid"), Vec3f(0, 0, 1));
    game::InventionData::init(30.0f);
    game::Inhaler inhaler(kid);
    game::Inhalable* supply = game::Inhalable::newInhalable("A");
    // The supply needs to know its inhaler, and this test links the two by hand. After
    // setInhalable the test no longer deletes the supply.
    supply->inhaler = &inhaler;
    inhaler.setInhalable(supply);
    // One shot more than the two in the supply: the third launches nothing and the count stops at
    // 0 instead of going to -1. Calling exhale directly leaves out the wait between shots.
    for (int shot = 0; shot < 3; ++shot) inhaler.exhale();
    EXPECT_EQ(supply->isAmmoInhalable()->ammoCount, 0);
    EXPECT_EQ(game::Projectile::liveCount(), 2);
    delete kid;
}

TEST_F(InhalableTest, WeaponAndAmmoTypesComeByName) {
    game::WeaponType::init();
    EXPECT_EQ(game::WeaponType::numTypes(), 2);
    // Lookup ignores case, as the table spells this one "Lob".
    game::WeaponType* lob = game::WeaponType::find("LOB");
    ASSERT_NE(lob, nullptr);
    EXPECT_EQ(lob->launch, 0.0f) << "no division by a speed of 0";
    EXPECT_EQ(game::WeaponType::find("nothing"), nullptr);
    EXPECT_EQ(game::WeaponType::find(nullptr), nullptr);
    game::WeaponType* dart = game::WeaponType::find("dart");
    // A range of 0/0 is not a number and reads as the default of 25. The delay of 1e30 is too
    // large to convert to a count of ticks, and must not come out negative.
    EXPECT_EQ(dart->range, 25.0f);
    EXPECT_GE(dart->refireDelay, 0);

    EXPECT_EQ(game::AmmoType("bottle", 0, 1, 1).shoot, nullptr) << "nothing registered yet";
    // The shoot function is looked up by name when an AmmoType is made, so registration has to
    // come before any that are meant to fire.
    game::AmmoType::registerTypes();
    EXPECT_EQ(game::AmmoType("bottle", 0, 1, 1).shoot, game::bottleShoot);
    EXPECT_EQ(game::AmmoType("cratedbottles", 0, 1, 1).shoot, game::bottleShoot);
    // A name can lack a shoot function even after registration, so callers must allow for null.
    EXPECT_EQ(game::AmmoType("rottenapple", 3, 1, 1).shoot, nullptr);
    EXPECT_EQ(game::AmmoType::INVALID.shoot, nullptr);
}

}  // namespace
