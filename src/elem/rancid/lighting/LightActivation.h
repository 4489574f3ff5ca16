#pragma once

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec3f.h"
#include "platform/gx/GX.h"

namespace rancid {

class Light;

// Sends a drawable's lights to colour channel 0 of the GX lighting
// hardware, in view space: at most three directional and two point (or
// spot) lights
// take hardware slots in the order given; ambient lights are summed. Light
// objects are loaded only when they differ from the state cache's copies.
//
// With vertex colours the ambient sum x ambient + emissive is returned for
// the combiner to add (the vertex colour is the channel's ambient); without
// them it goes into the ambient register and (0, 0, 0, 1) is returned.
// Null entries are skipped.
bent::Color4fa activateLights(int count, Light** lights, const bent::Color4fa& diffuse,
                              const bent::Color4fa& ambient, const bent::Color4fa& emissive,
                              bool noVertexColor);

// A spot light's angle attenuation a0 + a1 c + a2 c^2 (c the cosine from
// its axis): 0 at the cone, 1 at the inner edge of the soft edge and on
// the axis. A soft edge narrower than kMinSoftEdge of the cone's cosine
// span is widened to it, which keeps the curve within 1.125 of full light
// between the inner edge and the axis. False for a cone of no width.
constexpr float kMinSoftEdge = 0.5f;
bool spotCoefficients(float cone, float penumbra, float* a);

// The main directional light's direction (towards the light), (0, 0, 1)
// without one; the pixel shader reads it.
extern bent::Vec3f g_primaryLightDir;
extern bent::Color4fa lastReturnedAmbient;

namespace lighting_internals {
// The light objects as last filled, one per hardware slot.
const GXLightObj& getLightObj(int slot);
}  // namespace lighting_internals

}  // namespace rancid
