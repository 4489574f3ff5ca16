#pragma once

#include <string>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"
#include "elem/bent/data/FString.h"

namespace mud {
class ConfigTable;
class EffectGraph;
class Platform;
class Thing;
}  // namespace mud

namespace game {

class AmmoInhalable;
class Inhaler;
struct ProjectileData;

// What the inhaler can draw in from a platform: a supply of shots or a
// collectible for the inventory. Kinds are entries of the script table
// "inhalables"; an entry's "type" picks the class.
//
// Settled here:
// - Counts from the table ("ammoCount", "collectQuantity") are held within
//   0..kMaxCount; a value that is not a number is 0.
// - The inhaler and the platform's graph are held weakly, and the tasks
//   that wait for the child's animation give up after kMaxWaitTicks.
// - Two kind names that are the same in their first 29 characters are
//   reported when the table is read; the later one is kept.
// - The platform drawn in is held weakly. It stops being inhalable at once
//   and vanishes (hidden, no longer solid) once drawn in: the ammunition
//   when the inhaler takes it, the collectible when it is collected.
class Inhalable {
public:
    using Creator = Inhalable* (*)(mud::ConfigTable* config);
    static constexpr int kMaxCount = 9999;
    static constexpr int kMaxWaitTicks = 300;

    virtual ~Inhalable();
    virtual void onInhale(Inhaler* inhaler) = 0;
    virtual void onExhale() = 0;
    virtual bool isValid() = 0;
    virtual AmmoInhalable* isAmmoInhalable() { return nullptr; }

    static void init();
    static void uninit();
    // A new inhalable of the kind (the caller owns it), or null.
    static Inhalable* newInhalable(const char* name);
    static void registerType(const char* typeName, Creator make);
    static int kindCount();

    static mud::EffectGraph* getEffectGraphFromPlatform(mud::Platform* platform);
    static void stopEffectFromPlatform(mud::Platform* platform);

    // Hides the platform drawn in and makes it no longer solid.
    void vanishPlatform();

    mud::ConfigTable* config = nullptr;
    bent::WeakPtr<Inhaler> inhaler;
    bent::WeakPtr<mud::Thing> platform;
};

// Rounds of ammunition: each exhale fires one of its projectile kind.
class AmmoInhalable : public Inhalable, public bent::Task {
public:
    explicit AmmoInhalable(mud::ConfigTable* c);
    static Inhalable* newAmmoInhalable(mud::ConfigTable* c);

    void onInhale(Inhaler* by) override;
    void onExhale() override;
    bool isValid() override { return ammoCount != 0; }
    AmmoInhalable* isAmmoInhalable() override { return this; }
    void updateTask() override;
    void setAmmoCount(int count);

    int ammoCount = 0;
    ProjectileData* projectile = nullptr;
    std::string inhaleEffect;
    int waited = 0;
};

// A collectible that goes into the inventory once the child's inhale
// animation has played; it deletes itself then.
class CollectionInhalable : public Inhalable, public bent::Task {
public:
    explicit CollectionInhalable(mud::ConfigTable* c);
    static Inhalable* newCollectionInhalable(mud::ConfigTable* c);

    void onInhale(Inhaler* by) override;
    void onExhale() override {}
    bool isValid() override { return false; }
    void updateTask() override;

    std::string collectibleName;
    std::string destroyEffect;
    int collectQuantity = 0;
    bent::WeakPtr<mud::EffectGraph> platformEffect;
    int waited = 0;
};

// The two classes of the table's "type".
void registerInhalableTypes();

}  // namespace game
