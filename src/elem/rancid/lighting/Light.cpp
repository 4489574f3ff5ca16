/*
 * Creates, numbers, adjusts and frees light records. newLight enters a record in the shared list,
 * and a static one also in two parallel static lists; deleteLight undoes this after telling the
 * registered hooks. Most setters act according to the record's type, so the type has to be
 * assigned before position, direction, orientation or intensity. For a point light setIntensity
 * stores attenuation and range rather than the intensity itself, and calculateIntensity works back
 * from the attenuation to a strength at a distance.
 */
#include "elem/rancid/lighting/Light.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "elem/bent/memory/Heap.h"
#include "elem/rancid/lighting/LightActivation.h"

namespace rancid {

namespace {

constexpr int kInitialLights = 16;
constexpr int kMaxHooks = 8;

// Holds the lights made without detached, static or not; s_lightCount is kept equal to its size.
std::vector<Light*> s_lightList;
// The static lights' indices in creation order; s_staticLights holds the
// lights themselves, in the same order, so a lookup never meets a level
// light of the same number.
std::vector<int> s_staticIndexList;
std::vector<Light*> s_staticLights;
int s_lightCount = 0;

struct Hook {
    LightDeletionHook fn;
    void* context;
};
// The first s_hookCount entries are in use, without gaps and in order of registration.
Hook s_hooks[kMaxHooks];
int s_hookCount = 0;

void* allocLight(size_t bytes, int heap, const char* file, int line) {
    return bent::bent_aligned_malloc(32, static_cast<unsigned>(bytes), heap, file, line);
}

}  // namespace

// A new record is ambient with FLAG_ON clear, so it counts as off until setIntensity or setActive
// turns it on.
Light::Light()
    : color(1.0f, 1.0f, 1.0f),
      intensity(1.0f),
      direction(0.0f, 0.0f, 0.0f),
      attenuation(1.0f),
      position(0.0f, 0.0f, 0.0f),
      range(kNoRange),
      index(0),
      flags(0),
      type(TYPE_AMBIENT),
      cone(kNoCone),
      penumbra(1.0f),
      spotAxis(0.0f, 0.0f, -1.0f) {}

void* Light::operator new(size_t bytes) noexcept {
    return allocLight(bytes, -1, __FILE__, __LINE__);
}
void* Light::operator new(size_t bytes, int heap, const char* file, int line) noexcept {
    return allocLight(bytes, heap, file, line);
}
void Light::operator delete(void* p) { bent::bent_aligned_free(p); }
// The language calls this form only if the constructor throws after the matching placement new; an
// ordinary delete uses the form above.
void Light::operator delete(void* p, int, const char*, int) { bent::bent_aligned_free(p); }

void Light::initLights() {
    s_lightList.reserve(kInitialLights);
    s_staticIndexList.reserve(kInitialLights);
    s_staticLights.reserve(kInitialLights);
}

int Light::getLightListCapacity() { return static_cast<int>(s_lightList.capacity()); }
int Light::getStaticIndexListCapacity() { return static_cast<int>(s_staticIndexList.capacity()); }

// The sign is chosen here from the flag setIntensity left, so a negative intensity has to be set
// before the colour. Black clears FLAG_ON, and a later brighter colour does not set it again.
void Light::setColor(const bent::Color3f& c) {
    if (c.r == 0.0f && c.g == 0.0f && c.b == 0.0f) flags &= ~FLAG_ON;
    color = (flags & FLAG_SUBTRACTIVE) ? -c : c;
}

void Light::setIntensity(float i) {
    if (i < 0.0f) {
        flags |= FLAG_SUBTRACTIVE;
        i = -i;
    } else {
        flags &= ~FLAG_SUBTRACTIVE;
    }
    // NaN fails this test as well, so it turns the light off with range 0.
    bool on = i >= 0.001f;
    if (on) {
        if (type == TYPE_POINT) {
            // An infinite intensity would give no attenuation at all.
            attenuation = std::max(1.0f / (i * 0.0001f), kMinAttenuation);
            // With i = 40000 the attenuation is 0.25 and the range 6, where the strength is 1 /
            // (0.25 * 36) = 1/9. The factor 3 gives that same 1/9 at the range of other
            // intensities, as long as the attenuation is above its floor.
            range = 3.0f * std::sqrt(i * 0.0001f);
        } else if (type == TYPE_AMBIENT || type == TYPE_DIRECTIONAL) {
            intensity = i;
            range = kNoRange;
        }
    } else {
        range = 0.0f;
    }
    if (on)
        flags |= FLAG_ON;
    else
        flags &= ~FLAG_ON;
    flags |= FLAG_CHANGED;
}

void Light::setPos(const bent::Vec3f& p) {
    if (type != TYPE_POINT) return;
    position = p;
    direction = p;
    flags |= FLAG_CHANGED;
}

void Light::setDirection(const bent::Vec3f& d) {
    if (type != TYPE_DIRECTIONAL) return;
    direction = d;
    flags |= FLAG_CHANGED;
}

void Light::setOrient(const bent::Quat4f& q) {
    if (type == TYPE_POINT) {
        const bent::Vec3f axis = -q.transformZAxis();
        // An orientation that gives no usable axis leaves the previous one in place, so spotAxis
        // stays a unit vector.
        if (std::isfinite(axis.x) && std::isfinite(axis.y) && std::isfinite(axis.z) &&
            axis.lengthSquared() > 1e-12f)
            spotAxis = axis.normalized();
        flags |= FLAG_CHANGED;
        return;
    }
    if (type != TYPE_DIRECTIONAL) return;
    direction = q.transformZAxis();
    flags |= FLAG_CHANGED;
}

void Light::setCone(float coneValue, float penumbraValue) {
    auto held = [](float v, float keep) {
        // This has to come before the range test: NaN fails both comparisons below and would be
        // stored.
        if (!std::isfinite(v)) return keep;
        return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
    };
    cone = held(coneValue, cone);
    penumbra = held(penumbraValue, penumbra);
    flags |= FLAG_CHANGED;
}

// Changes FLAG_ON alone; intensity, range and FLAG_CHANGED stay as they were.
void Light::setActive(bool on) {
    if (on)
        flags |= FLAG_ON;
    else
        flags &= ~FLAG_ON;
}

// The distance must not be zero. Attenuation 0.25 at distance 2 gives 1.
float Light::calculateIntensity(float d) const { return 1.0f / (attenuation * d * d); }

float Light::calculateIntensity(const bent::Vec3f& p) const {
    const float strength = 1.0f / (attenuation * bent::distanceSquared(position, p));
    if (!isSpot()) return strength;
    // A spot gives what its curve lets through towards the point.
    float a[3];
    if (!spotCoefficients(cone, penumbra, a)) return 0.0f;
    const bent::Vec3f d = p - position;
    const float len = std::sqrt(d.lengthSquared());
    // At the light's own position there is no direction to measure an angle from, so the curve is
    // left out.
    if (!(len > 0.0f)) return strength;
    float c = (d.x * spotAxis.x + d.y * spotAxis.y + d.z * spotAxis.z) / len;
    // Directions behind the light read as a right angle to the axis.
    c = c < 0.0f ? 0.0f : c > 1.0f ? 1.0f : c;
    const float f = a[0] + a[1] * c + a[2] * c * c;
    // The curve is negative outside the cone, which would otherwise turn into negative light.
    return f > 0.0f ? strength * f : 0.0f;
}

Light* newLight(int index, bool isStatic, bool detached) {
    Light* light = new Light();
    if (light == nullptr) return nullptr;
    if (isStatic && !detached) {
        // The caller's index is ignored here. The number is the new length of the list, which
        // keeps the indices at 1..n because deleteLight closes gaps.
        index = static_cast<int>(s_staticIndexList.size()) + 1;
        s_staticIndexList.push_back(index);
        s_staticLights.push_back(light);
    }
    light->index = index;
    if (isStatic) light->flags |= Light::FLAG_STATIC;
    if (!detached) {
        ++s_lightCount;
        s_lightList.push_back(light);
    }
    return light;
}

void deleteLight(Light* light) {
    if (light == nullptr) return;
    auto it = std::find(s_lightList.begin(), s_lightList.end(), light);
    if (it != s_lightList.end()) {
        // Hooks run while the light is still listed, numbered and allocated, so they can read it.
        // A detached light is in no list and is freed without calling them.
        for (int h = 0; h < s_hookCount; ++h) s_hooks[h].fn(light, s_hooks[h].context);
        s_lightList.erase(it);
        --s_lightCount;
        auto st = std::find(s_staticLights.begin(), s_staticLights.end(), light);
        if (st != s_staticLights.end()) {
            size_t k = static_cast<size_t>(st - s_staticLights.begin());
            s_staticLights.erase(st);
            // Both static lists must lose the same position, since entry k of one describes entry
            // k of the other. Deleting the second of 1, 2, 3 leaves two lights, and the former 3
            // becomes 2.
            s_staticIndexList.erase(s_staticIndexList.begin() + static_cast<long>(k));
            // Those after it move down one, so the indices stay 1..n.
            for (size_t j = k; j < s_staticLights.size(); ++j) {
                s_staticLights[j]->index = static_cast<int>(j) + 1;
                s_staticIndexList[j] = static_cast<int>(j) + 1;
            }
        }
    }
    delete light;
}

Light* getLightByIndex(int index) {
    for (Light* l : s_lightList)
        if (l->index == index && !l->isStatic()) return l;
    return nullptr;
}

Light* getStaticLight(int n) {
    if (n < 0 || n >= static_cast<int>(s_staticLights.size())) return nullptr;
    return s_staticLights[static_cast<size_t>(n)];
}

int getStaticLightCount() { return static_cast<int>(s_staticIndexList.size()); }
int getLightCount() { return s_lightCount; }

bool addLightDeletionHook(LightDeletionHook hook, void* context) {
    if (hook == nullptr || s_hookCount == kMaxHooks) return false;
    s_hooks[s_hookCount++] = {hook, context};
    return true;
}

void removeLightDeletionHook(LightDeletionHook hook, void* context) {
    for (int h = 0; h < s_hookCount; ++h) {
        if (s_hooks[h].fn == hook && s_hooks[h].context == context) {
            // Moving the later hooks down keeps their calling order. Only the first matching pair
            // is removed, so a hook registered twice needs two removals.
            for (int k = h + 1; k < s_hookCount; ++k) s_hooks[k - 1] = s_hooks[k];
            --s_hookCount;
            return;
        }
    }
}

// Working from the back means no later static light has to be renumbered. The loop ends because
// deleteLight shortens the list each time.
void deleteAllLights() {
    while (!s_lightList.empty()) deleteLight(s_lightList.back());
}

}  // namespace rancid
