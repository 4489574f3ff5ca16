#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "main/enemies/ThrowerAttackMission.h"

namespace game {

class AIDispatch;
class Critter;

// The gallery's target critter, null without a gallery or target; the
// throws and shooters ask for it without making a gallery.
Critter* getGalleryTargetCritter();

// The flat distance from the thrower to the gallery target (0 without
// either), and the unit direction toward the target (the thrower's facing
// without one, up without a thrower): what a throw at the target uses.
float galleryThrowDistance(const Critter* thrower);
bent::Vec3f galleryLaunchDirection(const Critter* thrower);

// Whether the gallery target lies within range of the critter (not on
// the range) and within angle radians of its facing; angle 0 (or no
// target) sees nothing, pi or more all round.
bool isTargetVisibleToCritter(const Critter* critter, float range, float angle);

// The egg's elevation toward aim from start: 0.05 radians when the aim is
// not above the hand, else the straight line's angle raised by raise.
// False (no throw) when the aim lies straight above or below the hand or
// the angle would reach the vertical.
bool galleryEggElevation(const bent::Vec3f& start, const bent::Vec3f& aim, float raise, float* out);

// The thrower cycle turned toward the gallery target: eggs slow enough to
// be shot down (a third of the speed under a ninth of the gravity of the
// computed arc, so they keep its path), thrown with "attack_2" until the
// target is gone or beyond "quitDistance".
//
// Settled here: a launch without a "projectileFX" record, a marker or an
// arc makes no projectile and releases the egg's effect (reported once).
class GalleryEggAttackMission : public EggThrowerAttackMission {
public:
    static constexpr float kLowElevation = 0.05f;
    static constexpr float kSlowDown = 3.0f;
    static constexpr float kAimSpreadX = 0.3f;
    static constexpr float kAimSpreadZ = 0.2f;

    explicit GalleryEggAttackMission(Critter* critter) : EggThrowerAttackMission(critter) {}

    bent::DispatchResult handleThrow() override;
    bent::DispatchResult handlePause() override;
    bent::DispatchResult handleMove() override;
    float calculateThrowDistance() const override;
    bent::Vec3f calculateLaunchDirection(float maxAngle) const override;
    void launchWeapon(float distance, mud::EffectHandle* handle) override;

    // Turns in place toward the target; nothing without one.
    void turnToTarget();
    // The egg's velocity and pull for an aim point; false (none thrown)
    // when no arc reaches it.
    bool eggFlight(const bent::Vec3f& start, const bent::Vec3f& aim, bent::Vec3f* velocity,
                   bent::Vec3f* pull) const;
    // Drops the handle of an egg that is not thrown.
    void dropEgg(mud::EffectHandle* handle, const char* why);
};

// One throw out of a hiding place, the thrower carried by its clip's
// "m_anchor" root motion; it ends when the clip ends.
//
// Settled here: the root motion starts from the marker's place at the
// clip's start (no jump on the first step) and is skipped for a body
// without "m_anchor"; a pick window that is empty (pickTime not before
// the pop throw time) is reported at construction: it never throws.
class PopShotSGMission : public GalleryEggAttackMission {
public:
    enum Variant { CROUCH = 0, LEFT = 1, RIGHT = 2, RANDOM_SIDE = 3 };
    static constexpr const char* kAnchor = "m_anchor";
    static constexpr float kCrossfade = 0.25f;

    PopShotSGMission(Critter* critter, int variant);

    bent::DispatchResult handleThrow() override;
    // The clip of a throw by variant; a random side for RANDOM_SIDE.
    const char* pickThrowAnim() const;

    int32_t variant;
    float popThrowTime;
    bent::Vec3f previousAnchor;
    bool anchored = false;
};

void galleryEggAttackMission(AIDispatch* dispatch);
void popShotMission(AIDispatch* dispatch, int variant);

}  // namespace game
