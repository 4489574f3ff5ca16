/*
 * Answers the world's collision questions from the level's collision section, whose coordinates
 * are already the world's. The constructor gives the map its obstacle feature and the world box,
 * hands it to the thing cleaner and makes it the one getCollisionMap returns. A null section means
 * no hit, yet a swept move that starts or ends outside the world box still reports a contact. The
 * load hook checks section data as it loads and dies with the fault's text, so it has to be
 * installed before such files are read.
 */
#include "elem/mud/world/Map.h"

#include "elem/bent/core/Die.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "elem/resdata/ResourceTypeInfo.h"

namespace {

// "obstacle"
constexpr uint32_t kObstacleFeature = 0x20000000;

// Collision data is checked once, as its file loads, against the size of
// its resource record; the queries then trust it. The hook lives here so
// that every program that makes maps links it.
class CollisionSectionLoadHook : public mud::ResourceLoadHookBase {
public:
    CollisionSectionLoadHook() : ResourceLoadHookBase(twig::makeTag('t', 'e', 'r', 'n')) {}

    void onLoad(void* data, int size) override {
        // A negative size is passed as 0, since the cast to size_t would turn it into a huge
        // length.
        const char* why = twig::CollisionSectionResource::findFault(
            data, size < 0 ? 0 : static_cast<size_t>(size));
        if (why == nullptr) return;
        if (const char* file = mud::notedFileName())
            bent::die("Bad collision section in \"%s\": %s.", file, why);
        bent::die("Bad collision section: %s.", why);
    }
};

bent::Mat4f verticalScale(float k) {
    bent::Mat4f m = bent::Mat4f::identity;
    m.m[2][2] = k;
    return m;
}

}  // namespace

const bent::BoundingBox Map::s_the_bounds(bent::Vec3f(-8000.0f, -8000.0f, -8000.0f),
                                          bent::Vec3f(8000.0f, 8000.0f, 8000.0f));
Map* Map::s_theMap = nullptr;

// The simulation must exist by now, though its thing cleaner may be null.
Map::Map(const twig::CollisionSectionResource* collision) : section(collision) {
    features |= kObstacleFeature;
    setBooBounds(s_the_bounds);
    if (mud::g_sim->thingCleaner != nullptr) mud::g_sim->thingCleaner->addThing(this);
    s_theMap = this;
}

Map::~Map() {
    // The simulation may already be gone when the map dies, so both pointers are tested.
    if (mud::g_sim != nullptr && mud::g_sim->thingCleaner != nullptr)
        mud::g_sim->thingCleaner->removeThing(this);
    // An older map going leaves the newer one in place.
    if (s_theMap == this) s_theMap = nullptr;
}

bent::Vec3f Map::getPos() const { return bent::Vec3f(); }

bent::Quat4f Map::getOrient() const { return bent::Quat4f(0.0f, 0.0f, 0.0f, 1.0f); }

bool Map::collideMovingSphere(const mud::MovingSphereCollisionData& d,
                              mud::SimCollisionResult* out) const {
    // Leaving the world is a contact at the start, whatever the mask.
    if (!s_the_bounds.contains(d.start) || !s_the_bounds.contains(d.end)) {
        out->point = d.start;
        out->normal = bent::Vec3f(0.0f, 0.0f, 1.0f);
        out->time = 0.0f;
        out->depth = 0.0f;
        out->groundType.reset();
        // The flags echo the asked mask plus collision, so the contact matches whichever ground
        // bits the asker wanted.
        out->groundType.flags = d.mask | twig::GroundType::kCollision;
        out->velocity = bent::Vec3f();
        return true;
    }
    if (section == nullptr || (d.mask & kNotTheMap)) return false;
    // The section is in the world: only the sphere's vertical squash remains.
    bent::DualMat4f xf(verticalScale(d.squash), verticalScale(d.stretch));
    if (!section->collideMovingSphere(d.sphereStart, d.sphereEnd, d.radius, xf, out, d.mask))
        return false;
    // The hit is in the sphere frame. A point returns to the world by stretch, a normal by the
    // reciprocal: with stretch 2 and squash 0.5, a point's z of 3 becomes 6, while the normal
    // (0.6, 0, 0.8) becomes (0.6, 0, 0.4) and needs normalizing.
    out->point.z *= d.stretch;
    out->normal.z *= d.squash;
    out->normal.normalize();
    out->velocity = bent::Vec3f();
    return true;
}

bool Map::containsPoint(mud::Thing*, const bent::Vec3f& point, unsigned mask,
                        twig::TwigCollisionResult* out) const {
    return section != nullptr && section->containsPoint(point, out, mask) == 1;
}

// The caller's xf leads from the box's frame to the world, so its two halves are swapped to lead
// from the section to the box.
bool Map::collideBox(const bent::BoundingBox& box, const bent::DualMat4f& xf, unsigned mask,
                     twig::TwigCollisionResult* out) const {
    if (section == nullptr || (mask & kNotTheMap)) return false;
    // The section's frame is the world: its query frame is the box's.
    return section->collideBox(box, bent::DualMat4f(xf.inv, xf.mat), out, mask) != 0;
}

bool Map::collideBox(const bent::BoundingBox& box, unsigned mask,
                     mud::SimCollisionResult* out) const {
    if (section == nullptr || (mask & kNotTheMap)) return false;
    if (section->collideBox(box, out, mask) == 0) return false;
    // The map stands still; this clears a velocity left in the record by an earlier query.
    out->velocity = bent::Vec3f();
    return true;
}

bool Map::collideSphere(const bent::Vec3f& centre, float radius, unsigned mask,
                        mud::SimCollisionResult* out) const {
    if (section == nullptr || (mask & kNotTheMap)) return false;
    if (section->collideSphere(centre, radius, out, mask) == 0) return false;
    out->velocity = bent::Vec3f();
    return true;
}

bool Map::collideSegment(const bent::Vec3f& a, const bent::Vec3f& b, unsigned mask,
                         mud::SimCollisionResult* out) const {
    if (section == nullptr || (mask & kNotTheMap)) return false;
    if (section->collideSegment(a, b, out, mask) == 0) return false;
    out->velocity = bent::Vec3f();
    return true;
}

void Map::onMessage(const mud::Message&) {}

namespace mud {

Map* mapCreate(const twig::CollisionSectionResource* section) { return new Map(section); }

Map* getCollisionMap() { return Map::s_theMap; }

// The static is built on the first call only, so repeated calls add no second hook.
void installCollisionSectionLoadHook() { static CollisionSectionLoadHook hook; }

}  // namespace mud
