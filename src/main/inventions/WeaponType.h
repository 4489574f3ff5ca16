#pragma once

#include <string>

namespace game {

class WeaponBehavior;

// A kind of weapon from the script table "weapon.type".
//
// Settled here: the derived launch value of a weapon with gravity is 0
// for a speed of 0 (no division by it).
class WeaponType {
public:
    using Factory = WeaponBehavior* (*)(WeaponType* type);

    static void init();
    // Case-insensitive, the first match; none for null or no match.
    static WeaponType* find(const char* name);
    static int numTypes();
    static WeaponType* get(int index);
    static void registerWeaponFactory(const char* name, Factory make);
    static void clear();

    std::string name, iconTexture, body, ammo, wallHit, targetHit, muzzle;
    int carouselIndex = 0;
    float speed = 20.0f;
    float launch = 0.0f;
    float range = 25.0f;
    int refireDelay = 30;
    float muzzleDelay = 0.0f;
    float blastRadius = 0.0f;
    int energyUse = 20;
    bool gravity = false;
    Factory behavior = nullptr;
};

}  // namespace game
