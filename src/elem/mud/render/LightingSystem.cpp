/*
 * Sorts lights into three lists by type and, for one drawable, boils them down to a few records
 * the caller supplies. calculateLighting turns point and directional lights into weighted
 * contributions in a scratch array, orders them by weight, writes directional records from the
 * front of the order and then adds the summed ambient colour if a record is left. The lists are
 * the only state kept here; the smoothed main direction belongs to the caller and carries over
 * from call to call.
 */
#include "elem/mud/render/LightingSystem.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/render/Renderable.h"
#include "elem/rancid/lighting/Light.h"

namespace mud {

namespace {

bent::DebugOption s_lightsOn("render/use new lighting/lights on", 1, 0, 2);
bent::DebugOption s_includeAmbient("render/use new lighting/include ambient", 1, 0, 2);

// Average plus largest channel, so a saturated colour is not undervalued: (1, 0.5, 0) weighs 0.5 +
// 1 = 1.5.
float weightOf(const bent::Color3f& c) {
    return (c.r + c.g + c.b) / 3.0f + std::max(c.r, std::max(c.g, c.b));
}

bent::Color3f scaled(const bent::Color3f& c, float s) {
    return bent::Color3f(c.r * s, c.g * s, c.b * s);
}

void addTo(bent::Color3f& sum, const bent::Color3f& c) {
    sum.r += c.r;
    sum.g += c.g;
    sum.b += c.b;
}

// Normalised, or the fallback when v is zero.
bent::Vec3f normalisedOr(bent::Vec3f v, const bent::Vec3f& fallback) {
    if (v.lengthSquared() == 0.0f) return fallback;
    v.normalize();
    return v;
}

// The type is written each time because a record that held the ambient light in one call can be a
// directional one in the next, as the number of contributions changes.
void setDirectional(rancid::Light* l, const bent::Vec3f& direction, const bent::Color3f& color) {
    l->type = rancid::Light::TYPE_DIRECTIONAL;
    l->setColor(color);
    l->setDirection(direction);
    l->setActive(true);
}

void append(std::vector<rancid::Light*>& list, rancid::Light* l) {
    if (std::find(list.begin(), list.end(), l) == list.end()) list.push_back(l);
}

}  // namespace

void LightingSystem::addLight(rancid::Light* light) {
    if (light == nullptr || (light->flags & rancid::Light::FLAG_NO_CRITTERS)) return;
    switch (light->type) {
        case rancid::Light::TYPE_AMBIENT:
            addAmbientLight(light);
            break;
        case rancid::Light::TYPE_POINT:
            addPointLight(light);
            break;
        case rancid::Light::TYPE_DIRECTIONAL:
            addDirectionalLight(light);
            break;
        default:
            break;
    }
}

// These three take the light as given: the null and flag tests are in addLight alone, which is why
// calculateLighting skips null entries.
void LightingSystem::addAmbientLight(rancid::Light* light) { append(ambientLights, light); }
void LightingSystem::addPointLight(rancid::Light* light) { append(pointLights, light); }
void LightingSystem::addDirectionalLight(rancid::Light* light) { append(directionalLights, light); }

void LightingSystem::removeLight(rancid::Light* light) {
    if (light == nullptr) return;
    std::vector<rancid::Light*>* list = nullptr;
    // The light's current type picks the list, so it must still be the type it was added under.
    switch (light->type) {
        case rancid::Light::TYPE_AMBIENT:
            list = &ambientLights;
            break;
        case rancid::Light::TYPE_POINT:
            list = &pointLights;
            break;
        case rancid::Light::TYPE_DIRECTIONAL:
            list = &directionalLights;
            break;
        default:
            return;
    }
    list->erase(std::remove(list->begin(), list->end(), light), list->end());
}

void LightingSystem::resetLighting() {
    ambientLights.clear();
    pointLights.clear();
    directionalLights.clear();
}

void LightingSystem::calculateLighting(const Renderable* r, rancid::Light** out, int& count,
                                       bent::Vec3f& mainDirection) {
    if (!s_lightsOn.get()) {
        count = 0;
        return;
    }
    const int offered = count;
    const bent::BoundingBox& box = r->bounds;
    const bent::Vec3f p = (box.min + box.max) * 0.5f;

    size_t wanted = pointLights.size() + directionalLights.size();
    bent::StackMem scratch(0);
    // Point lights are gathered first, so when less is granted than wanted the directional lights
    // are the first to be left out.
    unsigned granted = scratch.resize(static_cast<unsigned>(wanted * sizeof(LightContrib)));
    const int room = static_cast<int>(granted / sizeof(LightContrib));
    LightContrib* c = static_cast<LightContrib*>(scratch.getData());
    int n = 0;

    for (rancid::Light* l : pointLights) {
        if (n >= room) break;
        if (l == nullptr || !l->isOn()) continue;
        bent::Vec3f v = p - l->position;
        float d = v.length();
        bent::Vec3f dir = d > 0.0f ? v / d : bent::Vec3f(0, 0, -1);
        float i = l->calculateIntensity(std::max(d, kMinDistance));
        // Written as a negated test so that a NaN intensity is capped as well.
        if (!(i < kMaxIntensity)) i = kMaxIntensity;
        if (i < kMinIntensity) continue;
        // v runs from the light to the drawable's centre; the sign is turned to point towards the
        // light.
        c[n].direction = -dir;
        c[n].color = scaled(l->color, i);
        c[n].weight = weightOf(c[n].color);
        ++n;
    }
    for (rancid::Light* l : directionalLights) {
        if (n >= room) break;
        if (l == nullptr) continue;
        c[n].direction = l->direction;
        c[n].color = l->color;
        c[n].weight = weightOf(l->color);
        ++n;
    }
    // Heaviest first; equal weights keep their order.
    for (int i = 1; i < n; ++i) {
        LightContrib x = c[i];
        int j = i;
        for (; j > 0 && c[j - 1].weight < x.weight; --j) c[j] = c[j - 1];
        c[j] = x;
    }

    int set = 0;
    if (n >= 1 && set < offered) setDirectional(out[set++], c[0].direction, c[0].color);
    if (n == 2 || n == 3) {
        for (int j = 1; j < n && set < offered; ++j)
            setDirectional(out[set++], c[j].direction, c[j].color);
    } else if (n >= 4) {
        const LightContrib c1 = c[1], c2 = c[2];
        float sum = c1.weight + c2.weight;
        // With weights 3 and 1, t is 0.75: the first merged light takes 3/4 of c1 and 1/4 of c2,
        // the next the reverse. At equal weights both blends coincide, so nothing jumps when the
        // two change places in the order.
        float t = sum > 0.0f ? c1.weight / sum : 0.5f;
        bent::Vec3f d1 = normalisedOr(c1.direction * t + c2.direction * (1 - t), c1.direction);
        // Each colour is scaled by the cosine between its own direction and the merged one, so a
        // surface facing d1 receives what the two shares would have given it.
        bent::Color3f k1 = scaled(c1.color, t * bent::dot(c1.direction, d1));
        addTo(k1, scaled(c2.color, (1 - t) * bent::dot(c2.direction, d1)));
        if (set < offered) setDirectional(out[set++], d1, k1);
        bent::Vec3f d2 = normalisedOr(c1.direction * (1 - t) + c2.direction * t, c2.direction);
        bent::Color3f k2 = scaled(c1.color, (1 - t) * bent::dot(c1.direction, d2));
        addTo(k2, scaled(c2.color, t * bent::dot(c2.direction, d2)));
        // The remainder takes the place of the third contribution, so the loops from index 2 merge
        // it with the tail. For weights 3 and 1 it weighs 0.25 * 3 + 0.75 * 1 = 1.5.
        c[2].direction = d2;
        c[2].color = k2;
        c[2].weight = (1 - t) * c1.weight + t * c2.weight;
        if (offered > 2 && set < offered) {
            bent::Vec3f sumDir;
            for (int j = 2; j < n; ++j) sumDir += c[j].direction * c[j].weight;
            bent::Vec3f d = normalisedOr(sumDir, c[2].direction);
            bent::Color3f k;
            // A contribution from behind subtracts.
            for (int j = 2; j < n; ++j) addTo(k, scaled(c[j].color, bent::dot(c[j].direction, d)));
            setDirectional(out[set++], d, k);
        }
    }

    // The target when nothing contributes; it is not of unit length.
    bent::Vec3f target(1, 1, 0);
    if (n == 1) {
        target = c[0].direction;
    } else if (n > 1) {
        bent::Vec3f sumDir;
        for (int j = 0; j < n; ++j) sumDir += c[j].direction * c[j].weight;
        target = normalisedOr(sumDir, c[0].direction);
    }
    // The blend is not normalised again: from (0, 0, 1) towards (1, 0, 0) it gives (0.05, 0,
    // 0.95). A zero or non-finite result leaves the previous direction in place.
    bent::Vec3f next = target * 0.05f + mainDirection * 0.95f;
    if (next.lengthSquared() != 0.0f && std::isfinite(next.x + next.y + next.z))
        mainDirection = next;

    if (set < offered && s_includeAmbient.get() && !ambientLights.empty()) {
        bent::Color3f k;
        for (rancid::Light* l : ambientLights)
            if (l != nullptr) addTo(k, l->color);
        rancid::Light* a = out[set++];
        a->type = rancid::Light::TYPE_AMBIENT;
        a->setColor(k);
        a->setActive(true);
    }
    // Records from here on are left untouched and may still be active from an earlier call, so the
    // caller must go by count.
    count = set;
}

}  // namespace mud
