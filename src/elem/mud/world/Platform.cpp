/*
 * Implements a movable thing with optional collision and render meshes, placed by setMatrix. That
 * call keeps the previous transform beside the current one, marks the inverse stale and updates
 * the bounds and meshes; velocities and carried sweeps are later worked out from the two
 * transforms. Collision queries have to pass gatesPass and then reach the collision section
 * through the inverse, which is made when first needed. makePlatform picks a factory by type name,
 * and releaseThing returns a platform to the allocator it was given.
 */
#include "elem/mud/world/Platform.h"

#include <cmath>
#include <cstring>
#include <map>

#include "elem/bent/data/FString.h"
#include "elem/bent/math/DualMat4f.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/render/RenderMeshInstance.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "elem/resdata/RenderMeshData.h"

namespace mud {

namespace {

// The caller's mask is judged against the platform's own ground type in gatesPass, so the section
// is asked for plain collision only.
constexpr unsigned kSectionMask = twig::GroundType::kCollision;
constexpr unsigned kAllFeaturesOnly = 0x1000;
constexpr unsigned kPushFlag = 0x8;

struct NameLess {
    bool operator()(const bent::FString<260>& a, const bent::FString<260>& b) const {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    }
};

using FactoryMap = std::map<bent::FString<260>, PlatformFactory, NameLess>;

// Built on first use, so factories registered from static constructors find it ready.
FactoryMap& factories() {
    static FactoryMap s_map;
    return s_map;
}

// Constant-initialized, so a default registered during static construction is not overwritten
// afterwards.
PlatformFactory s_defaultFactory = nullptr;

bent::Mat4f verticalScale(float k) {
    bent::Mat4f m = bent::Mat4f::identity;
    m.m[2][2] = k;
    return m;
}

// The inverse of a matrix with rows 0-2 the axes and row 3 the
// translation; false when the axes are (nearly) flat or the result is not
// finite, and the inverse is then the identity.
bool invertAffine(const bent::Mat4f& m, bent::Mat4f* out) {
    const float(*a)[4] = m.m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // The negated comparison also rejects a NaN determinant. The limit is on volume: a uniform
    // scale of 0.001 gives 1e-9 and passes, one of 1e-7 gives 1e-21 and fails.
    if (!(std::fabs(det) > 1e-20f)) {
        *out = bent::Mat4f::identity;
        return false;
    }
    bent::invert4x3f(&m.m[0][0], &out->m[0][0]);
    // The determinant does not involve row 3, so a translation that is not finite shows up only in
    // the result.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(out->m[r][c])) {
                *out = bent::Mat4f::identity;
                return false;
            }
    return true;
}

}  // namespace

// A null name sets the default factory, and registering a name again replaces its factory. Names
// must hold no blanks, because makePlatform looks up only the text before the first one.
void registerPlatformFactory(const char* name, PlatformFactory factory) {
    if (name == nullptr) {
        s_defaultFactory = factory;
        return;
    }
    factories()[bent::FString<260>(name)] = factory;
}

// Tries the named factory, then the default, then a plain Platform from the init's allocator;
// without an allocator that last step gives null.
Platform* makePlatform(const PlatformInit& init) {
    if (init.typeName != nullptr) {
        char key[260];
        bent::strlcpy(key, init.typeName, sizeof key);
        // Only the first word chooses: "lift fast" looks up "lift", while the factory still
        // receives the whole typeName in init.
        if (char* blank = std::strchr(key, ' ')) *blank = '\0';
        FactoryMap& map = factories();
        auto it = map.find(bent::FString<260>(key));
        // A name registered with a null factory falls through to the default, as an unknown one
        // does.
        if (it != map.end() && it->second != nullptr) return it->second(init);
    }
    if (s_defaultFactory != nullptr) return s_defaultFactory(init);
    if (init.allocator == nullptr) return nullptr;
    return bent::newObj<Platform>(*init.allocator, init);
}

// lastMoveFrame starts at 0, meaning not yet placed; setMatrix and movedThisFrame both rely on
// that.
Platform::Platform(const PlatformInit& init)
    : xform(bent::Mat4f::identity),
      lastXform(bent::Mat4f::identity),
      invXform(bent::Mat4f::identity),
      lastInvXform(bent::Mat4f::identity),
      invValid(1),
      lastInvValid(1),
      lastMoveFrame(0),
      collideWith(init.collideWith),
      handler(init.handler),
      pushRadial(0.0f),
      collision(init.collision),
      allocator(init.allocator),
      meshCount(0),
      meshInstances(nullptr),
      m_invertible(true) {
    setBucket(5);
    // A count of 0 or less from data is no meshes.
    if (init.meshCount > 0 && init.meshes != nullptr && allocator != nullptr) {
        meshInstances =
            bent::newArray<RenderMeshInstance>(*allocator, static_cast<unsigned>(init.meshCount));
        if (meshInstances != nullptr) {
            // The count is set only once the array exists, so the loops over the meshes need no
            // null test.
            meshCount = init.meshCount;
            const uint8_t* rec = reinterpret_cast<const uint8_t*>(init.meshes);
            Renderer* renderer = g_sim != nullptr ? g_sim->renderer : nullptr;
            for (int i = 0; i < meshCount; ++i)
                meshInstances[i].init(
                    *twig::RenderMeshData::at(rec + twig::RenderMeshData::kSize * i), renderer,
                    !init.inEffect);
        }
    }
}

// A platform without an allocator is taken to come from plain new. The allocator is copied to a
// local because the member dies with the object.
void Platform::releaseThing() {
    bent::VAllocator* made = allocator;
    if (made == nullptr) {
        delete this;
        return;
    }
    bent::deleteObj(*made, this);
}

Platform::~Platform() {
    // The driver was given pointers to the mesh instances, so they are deregistered before the
    // array goes.
    setEffectDriver(nullptr);
    if (meshInstances != nullptr)
        bent::deleteArray(*allocator, meshInstances, static_cast<unsigned>(meshCount));
    meshInstances = nullptr;
    meshCount = 0;
    effectDriver.reset();
}

void Platform::onCellChanged(Cell*, Cell*) {}
Platform* Platform::isPlatform() { return this; }

game::TandrelPlatform* Platform::isTandrelPlatform() { return nullptr; }

bool Platform::playFootfall(int, Thing*, const bent::Vec3f&) { return false; }

bent::Vec3f Platform::worldToLocal(const bent::Vec3f& p) const {
    return inverseXformConst().transformPoint(p);
}

bent::Vec3f Platform::localToWorld(const bent::Vec3f& p) const { return xform.transformPoint(p); }

bent::Quat4f Platform::getOrient() const {
    bent::Quat4f q;
    q.setFromMatrix(xform);
    return q;
}

bool Platform::isMovablePlatform() const { return true; }

// Inverts xform on the first use after a change, so even const queries may write invXform,
// invValid and m_invertible. A matrix that cannot be inverted leaves the identity here;
// isInvertible tells the two cases apart.
const bent::Mat4f& Platform::inverseXformConst() const {
    if (invValid == 0) {
        m_invertible = invertAffine(xform, &invXform);
        invValid = 1;
    }
    return invXform;
}

const bent::Mat4f& Platform::inverseXform() { return inverseXformConst(); }

const bent::Mat4f& Platform::lastInverseXformConst() const {
    if (lastInvValid == 0) {
        invertAffine(lastXform, &lastInvXform);
        lastInvValid = 1;
    }
    return lastInvXform;
}

const bent::Mat4f& Platform::lastInverseXform() { return lastInverseXformConst(); }

bool Platform::isInvertible() const {
    // Called for its side effect: m_invertible is current only once the inverse is.
    inverseXformConst();
    return m_invertible;
}

// A missing scheduler and a zero, negative or non-finite frame time all give 0, which callers
// treat as no motion instead of dividing by it.
float Platform::frameDt() const {
    const bent::Scheduler* s = getScheduler();
    float dt = s != nullptr ? s->frameSeconds : 0.0f;
    return dt > 0.0f && std::isfinite(dt) ? dt : 0.0f;
}

bool Platform::movedThisFrame() const {
    const bent::Scheduler* s = getScheduler();
    if (s == nullptr || lastMoveFrame == 0) return false;
    // When the two counters are equal, the frame before counts: with both at 10, a platform moved
    // in frame 9 has moved; with 10 and 11, one moved in frame 10 has.
    uint32_t f = s->currentFrame != s->nextFrame ? s->currentFrame : s->currentFrame - 1;
    return lastMoveFrame == f;
}

// The first call in a frame saves the old placement, and later calls in that frame replace only
// xform, so the velocity covers the whole move: going from x 0 to 1 to 3 in one frame leaves
// lastXform at 0.
void Platform::setMatrix(const bent::Mat4f& m) {
    const bent::Scheduler* s = getScheduler();
    const uint32_t f = s != nullptr ? s->currentFrame : 1;
    if (lastMoveFrame != f) {
        // The first placement has no past. Using m for both transforms keeps a platform spawned
        // far off from seeming to fly in from the origin.
        if (lastMoveFrame == 0) {
            lastXform = m;
            lastInvValid = 0;
        } else {
            lastXform = xform;
            // An inverse that is still valid moves along with its matrix, which saves inverting it
            // again later. This has to happen before xform is overwritten.
            if (invValid != 0) {
                lastInvXform = invXform;
                lastInvValid = 1;
            } else {
                lastInvValid = 0;
            }
        }
        lastMoveFrame = f;
    }
    xform = m;
    invValid = 0;
    if (collision != nullptr) {
        bent::BoundingBox local, world;
        // The thing's bounds become the box around the transformed extents, so they follow the
        // platform to its new place.
        collision->getExtents(&local);
        local.calculateTransformedBox(m, &world);
        setBooBounds(world);
    }
    for (int i = 0; i < meshCount; ++i) {
        RenderMeshInstance& r = meshInstances[i];
        r.worldMatrix = m;
        r.renderPassMask |=
            RenderMeshInstance::kFlagExtentsChanged | RenderMeshInstance::kFlagDirty;
        r.extentsValid = false;
    }
}

// The speed of the platform's origin alone: one that spins about its origin gives zero here,
// though its other points move.
bent::Vec3f Platform::getVelocity() const {
    float dt = frameDt();
    if (dt == 0.0f || !movedThisFrame() || !isInvertible()) return bent::Vec3f();
    return (xform.getTranslation() - lastXform.getTranslation()) / dt;
}

// Finds where the spot of the platform now at p was a frame ago, by going in through the current
// matrix and out through the previous one. If the platform slid from x 2 to 3 in 0.1 s, p at x 5
// is local 2, was at 4, and so moves at 10. A push is added even when the platform is still.
bent::Vec3f Platform::getPointVelocity(const bent::Vec3f& p) const {
    bent::Vec3f base;
    if ((groundType.flags & kPushFlag) != 0) base = xform.transformVector(groundType.push);
    float dt = frameDt();
    if (dt == 0.0f || !movedThisFrame() || !isInvertible()) return base;
    bent::Vec3f q = inverseXformConst().transformPoint(p);
    bent::Vec3f before = lastXform.transformPoint(q);
    return (p - before) / dt + base;
}

// The mask must share a bit with the ground type, a section must exist, the asker's features must
// meet collideWith and the matrix must invert. A null asker skips the feature test. Invertibility
// comes last, as it may cost an inversion.
bool Platform::gatesPass(unsigned mask, const Thing* asker) const {
    if ((mask & groundType.flags) == 0) return false;
    if (collision == nullptr) return false;
    if (asker != nullptr && (asker->getFeatures() & collideWith) == 0) return false;
    return isInvertible();
}

// Aims the push horizontally away from the platform's origin, or towards it when pushRadial is
// negative. With the origin at (10, 0), a contact at (13, 4) and pushRadial 2, the push is (1.2,
// 1.6).
void Platform::pushAt(const bent::Vec3f& at, twig::GroundType* g) const {
    bent::Vec3f pos = xform.getTranslation();
    bent::Vec3f d(at.x - pos.x, at.y - pos.y, 0.0f);
    // Within about 0.03 of the axis the direction is ill-defined, so the small offset itself
    // serves as the push.
    if (d.lengthSquared() >= 0.001f) d = d.normalized() * pushRadial;
    g->push = d;
}

bool Platform::collideMovingSphere(const MovingSphereCollisionData& d,
                                   SimCollisionResult* out) const {
    if ((d.mask & groundType.flags) == 0) return false;
    // With this bit in the mask, only a platform whose collideWith has all 31 low bits takes part,
    // and a whacked one lets the player through.
    if ((d.mask & kAllFeaturesOnly) != 0) {
        if (collideWith != 0x7FFFFFFF) return false;
        if ((features & kWhackedFeature) != 0 && g_sim != nullptr && d.mover == g_sim->playerThing)
            return false;
    }
    if (!gatesPass(d.mask, d.mover)) return false;
    const bent::Mat4f& inv = inverseXformConst();
    // Leads from platform space to the world and on into the sphere frame; the inverse undoes the
    // two steps in the opposite order.
    bent::DualMat4f xf(xform * verticalScale(d.squash), verticalScale(d.stretch) * inv);
    const float dt = frameDt();
    const bool carrying = d.carry != 0.0f && movedThisFrame() && dt > 0.0f;
    bent::Vec3f start = d.sphereStart;
    if (carrying) {
        // Moves the start to where the platform has carried it: into last frame's platform space,
        // out through the current matrix, then squashed. If the platform rose by 1 and squash is
        // 0.5, a start at z 4 becomes 5, then 2.5. Otherwise a rising platform could sweep past
        // the mover's start.
        bent::Vec3f onPlatform = lastInverseXformConst().transformPoint(d.start);
        start = verticalScale(d.squash).transformPoint(xform.transformPoint(onPlatform));
    }
    if (collision->collideMovingSphere(start, d.sphereEnd, d.radius, xf, out, kSectionMask) == 0)
        return false;
    out->groundType = groundType;
    if (carrying) {
        // The contact's motion since last frame is measured in the sphere frame, so the velocity's
        // z is stretched below along with the point's.
        bent::Vec3f local = xf.inv.transformPoint(out->point);
        bent::Vec3f before =
            verticalScale(d.squash).transformPoint(lastXform.transformPoint(local));
        out->velocity = (out->point - before) / dt;
    }
    out->point.z *= d.stretch;
    out->velocity.z *= d.stretch;
    out->normal.z *= d.squash;
    out->normal.normalize();
    if ((groundType.flags & kPushFlag) != 0) {
        if (pushRadial != 0.0f) {
            pushAt(start, &out->groundType);
        } else {
            // The push turns with the platform, and only its part along the surface joins the
            // velocity: a push of (3, 0, -1) against the normal (0, 0, 1) adds (3, 0, 0).
            bent::Vec3f p = xform.transformVector(groundType.push);
            out->groundType.push = p;
            const bent::Vec3f& n = out->normal;
            float nn = dot(n, n);
            // A zero normal has no surface to slide along.
            if (nn != 0.0f) out->velocity += p - n * (dot(p, n) / nn);
        }
    }
    return true;
}

bool Platform::collideBox(const bent::BoundingBox& box, const bent::DualMat4f& q, unsigned mask,
                          twig::TwigCollisionResult* out) const {
    if ((mask & groundType.flags) == 0) return false;
    if ((mask & kAllFeaturesOnly) != 0 && (features & kWhackedFeature) != 0) return false;
    // No asker comes with this query, so collideWith plays no part.
    if (!gatesPass(mask, nullptr)) return false;
    bent::DualMat4f xf(xform * q.inv, q.mat * inverseXformConst());
    return collision->collideBox(box, xf, out, kSectionMask) != 0;
}

bool Platform::collideBox(const bent::BoundingBox& box, unsigned mask,
                          SimCollisionResult* out) const {
    if (!gatesPass(mask, out->requester)) return false;
    bent::BoundingBox local;
    // The box is rebuilt along the platform's axes and grows when the platform is turned: a 2 by 2
    // box at 45 degrees is tested as about 2.83 by 2.83, so a contact may lie slightly outside the
    // box asked about.
    box.calculateTransformedBox(inverseXformConst(), &local);
    if (collision->collideBox(local, out, kSectionMask) == 0) return false;
    out->point = xform.transformPoint(out->point);
    out->normal = xform.transformVector(out->normal).normalized();
    out->groundType = groundType;
    return true;
}

bool Platform::collideSphere(const bent::Vec3f& centre, float radius, unsigned mask,
                             SimCollisionResult* out) const {
    if (!gatesPass(mask, out->requester)) return false;
    const bent::Mat4f& inv = inverseXformConst();
    // Rows, not one element: a platform turned 90 degrees has a zero in
    // [0][0]. The longest row keeps a non-uniform scale's sphere whole.
    float k = 0.0f;
    // An unturned platform scaled by (1, 1, 0.5) has inverse rows of lengths 1, 1 and 2, so a
    // radius of 3 is tested as 6.
    for (int r = 0; r < 3; ++r) {
        float l = inv.getRow(r).length();
        if (l > k) k = l;
    }
    if (collision->collideSphere(inv.transformPoint(centre), radius * k, out, kSectionMask) == 0)
        return false;
    out->point = xform.transformPoint(out->point);
    out->normal = xform.transformVector(out->normal).normalized();
    out->groundType = groundType;
    return true;
}

bool Platform::collideSegment(const bent::Vec3f& a, const bent::Vec3f& b, unsigned mask,
                              SimCollisionResult* out) const {
    if (!gatesPass(mask, out->requester)) return false;
    const bent::Mat4f& inv = inverseXformConst();
    // An affine transform keeps a straight line straight, so converting the two ends is enough.
    if (collision->collideSegment(inv.transformPoint(a), inv.transformPoint(b), out,
                                  kSectionMask) == 0)
        return false;
    out->point = xform.transformPoint(out->point);
    out->normal = xform.transformVector(out->normal).normalized();
    out->groundType = groundType;
    return true;
}

bool Platform::containsPoint(Thing* asker, const bent::Vec3f& p, unsigned mask,
                             twig::TwigCollisionResult* out) const {
    if (!gatesPass(mask, asker)) return false;
    // The section fills a local record, so out stays untouched when the point is not inside.
    twig::TwigCollisionResult r;
    if (collision->containsPoint(inverseXformConst().transformPoint(p), &r, kSectionMask) != 1)
        return false;
    out->normal = xform.transformVector(r.normal);
    out->time = r.time;
    out->point = p;
    out->depth = 0.0f;
    out->groundType = groundType;
    if ((groundType.flags & kPushFlag) != 0) {
        if (pushRadial != 0.0f)
            pushAt(p, &out->groundType);
        else
            out->groundType.push = xform.transformVector(groundType.push);
    }
    return true;
}

EffectGraph* Platform::getContainingEffect() {
    return handler != nullptr ? handler->getContainingEffect() : nullptr;
}

void Platform::onMessage(const Message& message) {
    // Without a handler the message is dropped.
    if (handler != nullptr) handler->onMessage(message);
}

// Each mesh leaves the old driver before it joins the new one. Setting the current driver again
// returns early, so no mesh is registered twice; null just detaches.
void Platform::setEffectDriver(EffectDriver* d) {
    EffectDriver* old = effectDriver.get();
    if (d == old) return;
    for (int i = 0; i < meshCount; ++i) {
        if (old != nullptr) old->deregisterEffectRenderable(&meshInstances[i]);
        if (d != nullptr) d->registerEffectRenderable(&meshInstances[i]);
    }
    effectDriver = d;
}

void Platform::setAlpha(float a) {
    for (int i = 0; i < meshCount; ++i) meshInstances[i].setAlpha(a);
}

void Platform::setLODAlpha(float a) {
    for (int i = 0; i < meshCount; ++i) meshInstances[i].setLODAlpha(a);
}

void Platform::onPlatformInputChanged(float, float, float, float) {}

// The flags decide both tree membership and the obstacle feature: 0x5 takes the platform out of
// the tree, while 0x15 puts it in and, through bit 0x10, makes it an obstacle.
void Platform::setGroundType(const twig::GroundType& g) {
    groundType = g;
    ThingTree* tree = g_sim != nullptr ? g_sim->thingTree : nullptr;
    // Only collision, slippery and 0x4 bits: nothing would ever find it.
    if ((g.flags & ~0x8005u) != 0) {
        // The getTree test keeps a platform already in the tree from being added again.
        if (getTree() == nullptr && tree != nullptr) tree->addLeaf(this);
    } else if (getTree() != nullptr) {
        getTree()->removeLeaf(this);
    }
    if ((g.flags & 0x10) != 0)
        features |= kObstacleFeature;
    else
        features &= ~kObstacleFeature;
}

twig::GroundType Platform::getGroundType() const { return groundType; }

bool Platform::canRecieveShadows() const {
    for (int i = 0; i < meshCount; ++i)
        if (meshInstances[i].receivesShadows()) return true;
    return false;
}

void Platform::setSortOffset(float offset) {
    for (int i = 0; i < meshCount; ++i) meshInstances[i].sortOffset = offset;
}

void Platform::setLightAsCritter(bool on) {
    for (int i = 0; i < meshCount; ++i) meshInstances[i].setLightAsCritter(on);
}

void Platform::useShaderResourceMap(const ShaderResourceMap& map, bool fromRecord) {
    for (int i = 0; i < meshCount; ++i) meshInstances[i].useShaderResourceMap(map, fromRecord);
}

void Platform::setDynamicCells(const twig::CellSet& cells) {
    Cell* list[twig::CellSet::kMaxCells];
    int n = 0;
    for (twig::CellID id : cells) {
        if (id == twig::CellID::INVALID || g_sim == nullptr) continue;
        // An ID that names no cell is skipped.
        if (Cell* c = g_sim->getCell(id)) list[n++] = c;
    }
    for (int i = 0; i < meshCount; ++i) meshInstances[i].setCells(list, n);
    // The meshes get the whole list but the thing itself only the first cell found, or null when
    // no ID named one.
    setThingCell(n > 0 ? list[0] : nullptr);
}

}  // namespace mud
