#pragma once

#include <vector>

#include "elem/bent/math/Color3f.h"
#include "elem/bent/math/Vec3f.h"

namespace rancid {
class Light;
}

namespace mud {

class Renderable;

// One contribution to a drawable's lighting: unit direction towards the
// light, weight and colour.
struct LightContrib {
    bent::Vec3f direction;
    float weight;
    bent::Color3f color;
};

// The lights that shine into one cell, turned for a drawable into at most
// three directional lights and one ambient light: the strongest
// contributions keep lights of their own and the rest are merged.
//
// Settled here:
// - A point light at (or within kMinDistance of) the drawable's centre is
//   taken at kMinDistance, and no intensity exceeds kMaxIntensity, so the
//   colours stay finite.
// - The hand-over weight of the second and third contributions is 0.5
//   when their weights sum to zero or less (black, off or subtractive
//   lights), and every output record is bounded by the count offered.
// - The scratch array holds what the scratch stack grants; contributions
//   beyond it are dropped.
// - A light named twice is added once.
class LightingSystem {
public:
    static constexpr float kMinDistance = 0.01f;
    static constexpr float kMaxIntensity = 1000.0f;
    // Point lights weaker than this at the drawable are dropped.
    static constexpr float kMinIntensity = 0.005f;

    LightingSystem() = default;
    LightingSystem(const LightingSystem&) = delete;
    LightingSystem& operator=(const LightingSystem&) = delete;

    // By type: 0 ambient, 1 point, 2 directional; other types and lights
    // that do not light characters (flag 8) are ignored.
    void addLight(rancid::Light* light);
    void addAmbientLight(rancid::Light* light);
    void addPointLight(rancid::Light* light);
    void addDirectionalLight(rancid::Light* light);
    // Every occurrence, from the list of its type.
    void removeLight(rancid::Light* light);
    // Capacity kept.
    void resetLighting();

    // Fills out[0..count-1] for the drawable; count is what the caller
    // offers on entry and what was set on return. mainDirection follows the
    // contributions by 5 % per call and never becomes zero.
    void calculateLighting(const Renderable* r, rancid::Light** out, int& count,
                           bent::Vec3f& mainDirection);

    std::vector<rancid::Light*> ambientLights;
    std::vector<rancid::Light*> pointLights;
    std::vector<rancid::Light*> directionalLights;
};

}  // namespace mud
