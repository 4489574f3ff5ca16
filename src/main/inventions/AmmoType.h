#pragma once

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {
class Cell;
}

namespace game {

// A kind of ammunition by name with its shoot function (none when the name
// has none registered) and three numbers. Inhalable platforms answer one.
class AmmoType {
public:
    using Shoot = void (*)(const bent::Vec3f& velocity, bent::Mat4f* frame, mud::Cell* cell);

    AmmoType(const char* name, int a, int b, int c);

    // "invalid" (none), "bottle" and "cratedbottles" (bottleShoot).
    static void registerTypes();
    static void registerShoot(const char* name, Shoot shoot);
    static Shoot findShoot(const char* name);
    // Forgets every registration (for tests).
    static void clearShoots();

    static const AmmoType INVALID;

    Shoot shoot;
    int values[3];
};

void bottleShoot(const bent::Vec3f& velocity, bent::Mat4f* frame, mud::Cell* cell);
void rottenAppleShoot(const bent::Vec3f& velocity, bent::Mat4f* frame, mud::Cell* cell);

}  // namespace game
