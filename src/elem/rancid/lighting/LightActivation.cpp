/*
 * Turns a list of light records into GX light objects and the settings of one colour channel.
 * activateLights walks the list once: ambient lights go into a sum, while directional and point
 * lights are moved to view space and given the next free slot, whose bit joins the channel's light
 * mask. spotCoefficients supplies the angle curve of spots, here and in Light::calculateIntensity,
 * so both agree. The main direction, the last returned ambient and the filled light objects stay
 * in shared state after the call.
 */
#include "elem/rancid/lighting/LightActivation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/lighting/Light.h"

namespace rancid {

bent::Vec3f g_primaryLightDir(0.0f, 0.0f, 1.0f);
bent::Color4fa lastReturnedAmbient(0.0f, 0.0f, 0.0f, 1.0f);

namespace {

constexpr int kHardwareLights = 8;
constexpr int kMaxDirectional = 3;
constexpr int kMaxPoint = 2;
// Far enough that every vertex sees the same direction.
constexpr float kFarAway = 1e18f;

GXLightObj s_lights[kHardwareLights];

// The diffuse colour is multiplied in here, which is why the channel's material colour can stay
// white.
GXColor lightColor(const Light& l, const bent::Color4fa& diffuse) {
    return toColorBytes(
        bent::Color4f(l.color.r * diffuse.r, l.color.g * diffuse.g, l.color.b * diffuse.b, 1.0f));
}

}  // namespace

// The cone must be at least -1 for acos, as Light::setCone leaves it. Written as a negated test,
// the check below also refuses NaN.
bool spotCoefficients(float cone, float penumbra, float* a) {
    const float span = 1.0f - cone;
    if (!(span > 1e-6f)) return false;
    const float coneAngle = std::acos(cone);
    const float edgeAngle = std::acos(penumbra < -1.0f ? -1.0f : penumbra > 1.0f ? 1.0f : penumbra);
    // A soft edge wider than the cone itself starts at the axis, where the cosine is 1.
    const float inner = std::cos(std::max(coneAngle - edgeAngle, 0.0f));
    float share = (inner - cone) / span;
    share = share < kMinSoftEdge ? kMinSoftEdge : share > 1.0f ? 1.0f : share;
    const float full = cone + share * span;
    // Through 0 at the cone and 1 at the inner edge and on the axis.
    const float k = -1.0f / ((full - cone) * span);
    // This is 1 + k (c - full)(c - 1) multiplied out. Cone 0.5 with penumbra 0.5 gives full = 1, k
    // = -4 and the coefficients -3, 8, -4: 0 at c = 0.5 and 1 at c = 1.
    a[0] = 1.0f + k * full;
    a[1] = -k * (full + 1.0f);
    a[2] = k;
    return true;
}

namespace lighting_internals {
const GXLightObj& getLightObj(int slot) { return s_lights[slot & (kHardwareLights - 1)]; }
}  // namespace lighting_internals

bent::Color4fa activateLights(int count, Light** lights, const bent::Color4fa& diffuse,
                              const bent::Color4fa& ambient, const bent::Color4fa& emissive,
                              bool noVertexColor) {
    GXShadow::setNumChans(1);
    g_primaryLightDir.set(0.0f, 0.0f, 1.0f);
    float sum[3] = {0.0f, 0.0f, 0.0f};
    const bent::Mat4f& view = rancid_internals::g_viewMatrix;
    int slot = 0, directional = 0, point = 0;
    uint32_t mask = 0;
    if (lights == nullptr) count = 0;
    // Neither FLAG_ON nor the range is tested in this loop, so the caller chooses which lights to
    // pass.
    for (int i = 0; i < count; ++i) {
        const Light* l = lights[i];
        if (l == nullptr) continue;
        if (l->type == Light::TYPE_AMBIENT) {
            sum[0] += l->color.r * l->intensity;
            sum[1] += l->color.g * l->intensity;
            sum[2] += l->color.b * l->intensity;
            continue;
        }
        // Until one is set up, each directional light (a black one too)
        // names the main direction.
        if (l->type == Light::TYPE_DIRECTIONAL && directional == 0)
            g_primaryLightDir = l->direction;
        GXColor c = lightColor(*l, diffuse);
        // Skipped before the counters below, so a black light does not use up one of the limited
        // places.
        if (c.r == 0 && c.g == 0 && c.b == 0) continue;
        GXLightObj obj;
        // Clearing gives bytes that the init calls do not write the same value on each draw.
        std::memset(&obj, 0, sizeof obj);
        GXInitLightColor(&obj, c);
        bent::Vec3f p;
        if (l->type == Light::TYPE_DIRECTIONAL) {
            if (directional == kMaxDirectional) continue;
            ++directional;
            view.transformPoint(l->direction * kFarAway, &p);
            GXInitLightPos(&obj, p.x, p.y, p.z);
            // The intensity is the constant angle term and the distance divisor is 1, so the
            // strength does not depend on distance.
            GXInitLightAttn(&obj, l->intensity, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        } else if (l->type == Light::TYPE_POINT) {
            float a[3] = {1.0f, 0.0f, 0.0f};
            // A cone too narrow to hold a direction lights nothing.
            if (l->isSpot() && !spotCoefficients(l->cone, l->penumbra, a)) continue;
            if (point == kMaxPoint) continue;
            ++point;
            view.transformPoint(l->position, &p);
            GXInitLightPos(&obj, p.x, p.y, p.z);
            if (l->isSpot()) {
                bent::Vec3f axis = view.transformVector(l->spotAxis);
                axis = axis.lengthSquared() > 0.0f ? axis.normalized() : bent::Vec3f(0, 0, -1);
                GXInitLightDir(&obj, axis.x, axis.y, axis.z);
            }
            // With only the squared distance term set, the hardware divides the curve by
            // attenuation * d^2, as calculateIntensity does.
            GXInitLightAttn(&obj, a[0], a[1], a[2], 0.0f, 0.0f,
                            std::max(l->attenuation, Light::kMinAttenuation));
        } else {
            continue;
        }
        // Only an accepted light reaches this point, so slots fill without gaps and at most five
        // of the eight are used.
        s_lights[slot] = obj;
        GXShadow::loadLightObjImm(&s_lights[slot], static_cast<GXLightID>(1u << slot));
        mask |= 1u << slot;
        ++slot;
    }
    // A sum of 0.5 with ambient 0.4 and emissive 0.1 gives 0.3.
    bent::Color4fa result(sum[0] * ambient.r + emissive.r, sum[1] * ambient.g + emissive.g,
                          sum[2] * ambient.b + emissive.b, 1.0f);
    GXShadow::setChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    if (!noVertexColor) {
        GXShadow::setChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
    } else {
        GXShadow::setChanAmbColor(GX_COLOR0A0,
                                  toColorBytes(bent::Color4f(result.r, result.g, result.b, 1.0f)));
        // The ambient is already in the register, so returning it too would make the combiner add
        // it twice.
        result = bent::Color4fa(0.0f, 0.0f, 0.0f, 1.0f);
    }
    GXShadow::setChanCtrl(GX_COLOR0A0, true, noVertexColor ? GX_SRC_REG : GX_SRC_VTX, GX_SRC_REG,
                          mask, GX_DF_CLAMP, GX_AF_SPOT);
    lastReturnedAmbient = result;
    return result;
}

}  // namespace rancid
