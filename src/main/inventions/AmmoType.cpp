/*
 * Maps ammunition names to shoot functions and supplies the functions that launch a projectile of
 * a fixed kind from a frame's translation.
 */
#include "main/inventions/AmmoType.h"

#include <map>
#include <string>

#include "elem/bent/memory/Heap.h"
#include "main/inventions/Projectile.h"

namespace game {

namespace {

// Built on first use, because INVALID already searches it during static initialisation, before any
// registration.
std::map<std::string, AmmoType::Shoot>& shootFactories() {
    static std::map<std::string, AmmoType::Shoot> map;
    return map;
}

void shootKind(const char* kind, const bent::Vec3f& velocity, const bent::Mat4f* frame,
               mud::Cell* cell) {
    if (frame == nullptr) return;
    Projectile* p =
        Projectile::make(frame->getTranslation(), cell, velocity, bent::Vec3f(0, 0, 0), nullptr);
    p->initWithEffectHandle(nullptr, ProjectileData::find(kind), 3, 0);
}

}  // namespace

const AmmoType AmmoType::INVALID("invalid", 0, 1, 1);

// The function is looked up once, here: a later registerShoot does not reach an AmmoType that
// already exists.
AmmoType::AmmoType(const char* name, int a, int b, int c)
    : shoot(findShoot(name)), values{a, b, c} {}

// Registering a name again replaces its function.
void AmmoType::registerShoot(const char* name, Shoot s) {
    if (name == nullptr) return;
    // Must be in scope before the insertion below, which allocates the map's node.
    bent::ScopedCurrentHeap system(-2);
    shootFactories()[name] = s;
}

AmmoType::Shoot AmmoType::findShoot(const char* name) {
    if (name == nullptr) return nullptr;
    // find, unlike operator[], adds no entry for an unknown name.
    auto it = shootFactories().find(name);
    return it != shootFactories().end() ? it->second : nullptr;
}

void AmmoType::clearShoots() { shootFactories().clear(); }

void AmmoType::registerTypes() {
    registerShoot("invalid", nullptr);
    registerShoot("bottle", bottleShoot);
    registerShoot("cratedbottles", bottleShoot);
}

void bottleShoot(const bent::Vec3f& velocity, bent::Mat4f* frame, mud::Cell* cell) {
    shootKind("fx/breakables/bottle/fx_bottleprojectile", velocity, frame, cell);
}

void rottenAppleShoot(const bent::Vec3f& velocity, bent::Mat4f* frame, mud::Cell* cell) {
    shootKind("fx/items/apple/fx_apple", velocity, frame, cell);
}

}  // namespace game
