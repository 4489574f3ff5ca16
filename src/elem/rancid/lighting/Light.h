#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/math/Color3f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace rancid {

// The renderer's light record: the scene's ambient, point and directional
// lights and the records drawables carry for drawing.
//
// Direction: for a directional light the direction field points from the
// lit scene towards the light (activation places the light far out along
// it). setOrient takes the orientation's z axis, so a light node's +z axis
// points at the light and the light shines along its -z, as the camera
// looks down its -z.
//
// Spot: a point light with a cone. The cone value is the cosine of the
// angle from its axis at which the light ends, the penumbra value the
// cosine of the width of the soft edge inside it; kNoCone (the cosine of a
// half turn) is a plain point light. The axis is where the light shines,
// the -z of the orientation given to setOrient.
//
// Numbering: lights of the level's graph keep the index their node data
// gives, by which the cells name them; getLightByIndex finds only those.
// Static lights have an id space of their own, 1..n in creation order,
// closed up when one is deleted, and are reached through getStaticLight.
class Light {
public:
    enum Type : uint8_t { TYPE_AMBIENT = 0, TYPE_POINT = 1, TYPE_DIRECTIONAL = 2 };
    enum Flags : uint8_t {
        FLAG_ON = 1,
        FLAG_STATIC = 2,
        FLAG_CRITTERS_ONLY = 4,
        FLAG_NO_CRITTERS = 8,
        FLAG_SUBTRACTIVE = 16,
        FLAG_CHANGED = 32,
    };
    // 2^64: no limit.
    static constexpr float kNoRange = 1.8446744e19f;
    // The least point-light attenuation: 1 / (k d^2) stays finite.
    static constexpr float kMinAttenuation = 1e-12f;
    static constexpr float kNoCone = -1.0f;

    Light();

    // Null when out of memory (noexcept: the new-expression then checks).
    static void* operator new(size_t bytes) noexcept;
    static void* operator new(size_t bytes, int heap, const char* file, int line) noexcept;
    static void operator delete(void* p);
    static void operator delete(void* p, int heap, const char* file, int line);

    // Reserves room for 16 entries in each list.
    static void initLights();
    static int getLightListCapacity();
    static int getStaticIndexListCapacity();

    // An all-zero colour turns the light off; stored negated while the light
    // is subtractive.
    void setColor(const bent::Color3f& c);
    void setIntensity(float i);
    void setPos(const bent::Vec3f& p);
    void setDirection(const bent::Vec3f& d);
    void setOrient(const bent::Quat4f& q);
    void setActive(bool on);
    // Cosines, each held to -1..1; a value that is not finite keeps the
    // one before.
    void setCone(float coneValue, float penumbraValue);
    bool isSpot() const { return type == TYPE_POINT && cone > kNoCone; }
    float calculateIntensity(float d) const;
    // A spot's strength at the point is scaled by its curve (none outside
    // the cone), as the lighting hardware scales it.
    float calculateIntensity(const bent::Vec3f& p) const;

    bool isOn() const { return (flags & FLAG_ON) != 0; }
    bool isStatic() const { return (flags & FLAG_STATIC) != 0; }

    bent::Color3f color;
    float intensity;
    bent::Vec3f direction;
    float attenuation;
    bent::Vec3f position;
    float range;
    int index;
    uint8_t flags;
    uint8_t type;
    float cone;
    float penumbra;
    bent::Vec3f spotAxis;
};

// Null when out of memory. Static lights (not detached) take the next
// static index; detached lights enter neither list.
Light* newLight(int index, bool isStatic, bool detached);
// Takes the light out of its list, tells the deletion hooks and frees it.
void deleteLight(Light* light);
// The first non-static light in the list with that index, or null.
Light* getLightByIndex(int index);
// The n-th static light (0-based, creation order), or null.
Light* getStaticLight(int n);
int getStaticLightCount();
int getLightCount();

// Called by deleteLight before a listed light is freed, so that holders of
// light pointers (the cells' lighting systems) drop it. At most 8 hooks.
using LightDeletionHook = void (*)(Light* light, void* context);
bool addLightDeletionHook(LightDeletionHook hook, void* context);
void removeLightDeletionHook(LightDeletionHook hook, void* context);

// Frees every listed light (program exit).
void deleteAllLights();

}  // namespace rancid
