/*
 * Moves a bouncing ball through its life, one updateTask per tick. While bouncesLeft is above 0
 * the ball is fully alive; onImpact counts it down, and at 0 updateTask fades the renderables and
 * finally destroys the ball. Impacts and the bopper's face both go through makeBallBounce, which
 * rewrites velocity and position. The owner decides which damage type an impact sends, so a bat by
 * the bopper changes whom the ball counts for.
 */
#include "main/enemies/YarnBall.h"

#include <lua.h>

#include <algorithm>
#include <cmath>

#include "elem/bent/geometry/CollisionResult.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/render/Renderable.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/Thing.h"
#include "main/critters/Critter.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/EnemyKit.h"
#include "main/inventions/Invention.h"
#include "main/player/SquadController.h"

namespace game {

namespace {

constexpr int kEnemyDamage = 7;
constexpr int kSquadDamage = 1;
constexpr float kNoTravel = 1e-6f;

float lengthOf(const bent::Vec3f& v) { return std::sqrt(v.lengthSquared()); }

}  // namespace

YarnBall::YarnBall(const bent::Vec3f& p, mud::Cell* c, const bent::Vec3f& v, const bent::Vec3f& a,
                   mud::Thing* o)
    : Projectile(p, c, v, a, o) {}

YarnBall::~YarnBall() = default;

// The bounce keys are looked up under the kind's name. Without a kind the in-class defaults stay.
void YarnBall::init(ProjectileData* kind, int effectFlags, int lifetimeTicks) {
    initWithEffectHandle(nullptr, kind, effectFlags, lifetimeTicks);
    if (kind != nullptr) readBounceSettings(kind->name.c_str());
}

void YarnBall::readBounceSettings(const char* record) {
    lua_State* L = g_LuaState;
    if (L != nullptr && record != nullptr) {
        lua_getglobal(L, "projectiles");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, record);
            // Drops the outer table from under the record, so that one value is left on the Lua
            // stack on either path; when it is not a table, the else branch pops it.
            lua_remove(L, -2);
        }
        if (lua_istable(L, -1)) {
            mud::ConfigTable t(L, 1);
            fadeTime = t.getFloat("fadeTime", 0.5f);
            elasticity = t.getFloat("elasticity", 0.5f);
            const float bounces = t.getFloat("numBounces", 1.0f);
            // Clamped while still a float, because converting an out-of-range float to int is
            // undefined. 2.7 gives 2, -3 gives 0 and 100 gives 16.
            bouncesLeft = int(std::min(std::max(bounces, 0.0f), float(kMaxBounces)));
            hurtOnFade = t.getBool("hurtOnFade", true);
        } else {
            lua_pop(L, 1);
        }
    }
    // Written as a negation so that NaN ends up as 0 too.
    if (!(fadeTime > 0.0f)) fadeTime = 0.0f;
    fadeRemaining = fadeTime;
}

// The pointers are borrowed: updateTask calls through them while fading, so a renderable must be
// deregistered before it dies.
void YarnBall::registerEffectRenderable(mud::Renderable* r) { renderables.push_back(r); }

void YarnBall::deregisterEffectRenderable(mud::Renderable* r) {
    auto it = std::find(renderables.begin(), renderables.end(), r);
    if (it != renderables.end()) renderables.erase(it);
}

float YarnBall::radius() const { return data != nullptr ? data->size * 0.5f : 0.0f; }

void YarnBall::updateTask() {
    const bent::Scheduler* s = getScheduler();
    const float dt = s != nullptr ? s->secondsPerTick : 0.0f;
    if (bouncesLeft == 0) {
        // After destroy() the function returns at once and touches no member again.
        if (!(fadeRemaining > 0.0f) || !(fadeTime > 0.0f)) {
            destroy();
            return;
        }
        // Taken before the countdown, so the first fading frame is still at 1. With a fadeTime of
        // 0.5 and ticks of 0.1 s it goes 1, 0.8, 0.6 and so on.
        const float alpha = fadeRemaining / fadeTime;
        for (mud::Renderable* r : renderables) r->setLODAlpha(alpha);
        fadeRemaining -= dt;
    }
    bent::CollisionResult hit;
    // Tested ahead of the base update, so that the base works with the batted velocity and the new
    // owner.
    if (findBopperMuzzleCollison(&hit)) {
        makeBallBounce(hit, 1.0f);
        Critter* child = getActiveChild();
        owner = child != nullptr ? static_cast<mud::Thing*>(child) : nullptr;
    }
    Projectile::updateTask();
}

void YarnBall::onImpact(const mud::SimCollisionResult& hit) {
    // Judged before the countdown below. With one bounce the first impact always hurts and leaves
    // 0; later ones hurt only with hurtOnFade.
    if ((bouncesLeft != 0 || hurtOnFade) && hit.thing != nullptr) {
        mud::Thing* from = owner.get();
        const Critter* fromCritter = from != nullptr ? from->isCritter() : nullptr;
        const SquadController* squad = SquadController::getController();
        const bool friendly =
            fromCritter != nullptr && squad != nullptr && squad->isOrlimont(fromCritter);
        hit.thing->onMessage(TandrelDamageMessage(
            from, hit.point, damage, -1, friendly ? kSquadDamage : kEnemyDamage, velocity));
        if (hit.thing->isCritter() != nullptr)
            createCritterHitEffect(bent::Vec3f());
        else
            createWallHitEffect(bent::Vec3f());
    }
    if (bouncesLeft != 0) --bouncesLeft;
    makeBallBounce(hit, elasticity);
    // makeBallBounce has moved the ball, so the effect must be brought to the new position.
    updateEffectOrigin();
    scheduleNextFrame();
}

// Mirrors the direction about the normal and scales the speed by e. At 3 along the surface and 4
// into it the speed is 5; with e 0.5 the ball leaves at 1.5 along and 2 outward. The normal must
// have unit length for the mirroring to hold.
void YarnBall::makeBallBounce(const bent::CollisionResult& c, float e) {
    const bent::Scheduler* s = getScheduler();
    const float dt = s != nullptr ? s->secondsPerTick : 0.0f;
    const float speed = lengthOf(velocity);
    const bent::Vec3f u = speed > 0.0f ? velocity * (1.0f / speed) : velocity;
    const bent::Vec3f reflected = u - c.normal * (2.0f * bent::dot(u, c.normal));
    velocity = reflected * (speed * e);
    // The ball's centre when its surface touches the contact point; what remains of the frame's
    // travel is counted from there.
    const bent::Vec3f q = c.point + c.normal * radius();
    const float left = speed * dt - lengthOf(position - q);
    if (!(left > 0.0f) || !(speed > 0.0f)) {
        position = q;
        return;
    }
    bent::Vec3f step = reflected * (left * e) + acceleration * (left / speed);
    const float into = bent::dot(step, c.normal);
    const float nn = bent::dot(c.normal, c.normal);
    // Acceleration can turn the step back into the surface, so that part is removed. Dividing by
    // nn keeps this right for a normal that is not of unit length.
    if (into < 0.0f && nn > 0.0f) step = step - c.normal * (into / nn);
    position = q + step;
}

bool YarnBall::findBopperMuzzleCollison(bent::CollisionResult* out) const {
    const Critter* child = getActiveChild();
    Invention* bopper = child != nullptr ? child->getInvention() : nullptr;
    if (bopper == nullptr || std::string(bopper->getName()) != kBopperName ||
        bopper->effect == nullptr)
        return false;
    mud::Node* input = bopper->effect->getInputTransform(kBopperMarker);
    mud::TransformNode* marker = input != nullptr ? input->isTransformNode() : nullptr;
    const InventionData* tuning = InventionData::getInventionData();
    if (marker == nullptr || tuning == nullptr) return false;
    bent::Mat4f origin;
    bopper->getEffectOrigin(&origin);
    const bent::Scheduler* s = getScheduler();
    return meetsFace(marker->getWorldTransform().getTranslation(), origin.getTranslation(),
                     tuning->bopperRadius, s != nullptr ? s->secondsPerTick : 0.0f, out);
}

// Cuts the line of travel with the plane through the marker, whose normal runs from the effect's
// origin to the marker. The cut must lie near both ends of the frame's path and near the face. The
// result is written before the last tests, so it means something only when true is returned.
bool YarnBall::meetsFace(const bent::Vec3f& m, const bent::Vec3f& o, float faceRadius, float dt,
                         bent::CollisionResult* out) const {
    const bent::Vec3f ahead = position + (velocity + acceleration * dt) * dt;
    const float len = lengthOf(ahead - position);
    if (!(len > kNoTravel)) return false;
    const bent::Vec3f dir = (ahead - position) * (1.0f / len);
    const float faceLength = lengthOf(m - o);
    const bent::Vec3f n = faceLength > 0.0f ? (m - o) * (1.0f / faceLength) : m - o;
    out->normal = n;
    const float along = bent::dot(dir, n);
    // Only a ball coming at the face is caught.
    if (!(along < 0.0f)) return false;
    const float t = bent::dot(m - position, n) / along;
    const bent::Vec3f h = position + dir * t;
    out->point = h;
    const float r = radius();
    if (lengthOf(h - position) > r + len || lengthOf(h - ahead) > r + len ||
        lengthOf(h - m) > r + faceRadius)
        return false;
    // Past the face's edge the ball meets the rim and is thrown outward from the marker. With a
    // face radius of 1 and a ball radius of 0.5, a cut 1.4 from the marker counts as such a hit.
    if (lengthOf(h - m) > faceRadius) {
        const float rim = lengthOf(h - m);
        if (rim > 0.0f) out->normal = (h - m) * (1.0f / rim);
    }
    return true;
}

}  // namespace game
