// The critter's drawing, extents, collision answers, ground probe and
// camera target.
#include <cmath>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/geometry/Intersect.h"
#include "elem/bent/math/MathUtil.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/frame/Transform.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterControl.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/SmartDamper.h"
#include "main/critters/Species.h"
#include "main/critters/SquadRoles.h"
#include "main/critters/TryMoveInfo.h"

namespace mud {
extern int g_currentFrame;
}

namespace game {

namespace {

// Ground flags stamped on the hits reported here. They include both bits of kCritterMaskBits.
constexpr uint32_t kCritterGround = 0x8011;
// A query carrying this bit passes through critters, whatever else it asks for.
constexpr unsigned kNoCritters = 0x2000;
// A query must carry at least one of these bits to meet a critter at all.
constexpr unsigned kCritterMaskBits = 0x8000 | 0x10;
// Compared with squared lengths, so it stands for a distance of 0.001.
constexpr float kEpsilon = 1e-6f;

// A game-state number through the checks every tuning value passes.
// A game state with its default, read through the checks every tuning
// value passes. A reset of the game states (a new game) takes the value
// away; the default comes back unless a script has set it since.
struct CritterState {
    // Keeps the name pointer, not a copy, because get hands it to init again on each read. Pass a
    // string that lives as long as the state, such as a literal.
    CritterState(const char* n, float d) : name(n), def(d), var(n, d) {}
    float get(float lo, float hi) {
        var.init(name, def);
        return mud::checkedFloat(var.get(), def, lo, hi);
    }
    const char* name;
    float def;
    mud::GameStateVar var;
};

CritterState& maxShadowCount() {
    static CritterState v("* maxShadowCount", 64.0f);
    return v;
}
CritterState& nearClipDist() {
    static CritterState v("* critter/near clip distance", 0.15f);
    return v;
}
CritterState& cameraOpacityCoeff() {
    static CritterState v("* critter/near clip fade coeff", 0.1f);
    return v;
}
CritterState& farFadeDist() {
    static CritterState v("* critter/far fade distance", 5.0f);
    return v;
}

bent::DebugOption& displayMainCharacter() {
    static bent::DebugOption o("display main character", 1, 0, 2);
    return o;
}
bent::DebugOption& wantLOD() {
    static bent::DebugOption o("LOD on", 1, 0, 2);
    return o;
}

void setCritterGround(twig::GroundType* g) {
    // Clears whatever an earlier hit left in the ground type before the flags go in.
    g->reset();
    g->flags = kCritterGround;
}

// The unit vector from a toward b; up when they (nearly) coincide.
bent::Vec3f towards(const bent::Vec3f& a, const bent::Vec3f& b) {
    bent::Vec3f d = b - a;
    // Tested before normalizing, which would otherwise divide by a length of almost zero.
    if (d.lengthSquared() < kEpsilon) return bent::Vec3f(0, 0, 1);
    d.normalize();
    return d;
}

// The cast makes both sides Thing pointers before the addresses are compared. Null, or no running
// sim, counts as not the player.
bool isPlayerChild(const mud::Thing* t) {
    return t != nullptr && mud::g_sim != nullptr &&
           static_cast<const mud::Thing*>(mud::g_sim->playerCritter) == t;
}

}  // namespace

float critterShadowBudget() { return maxShadowCount().get(0.0f, 1e6f); }

// Calling an accessor constructs its static, so each named state exists with its default from here
// on. The two fall values are only created here, not read.
void registerCritterGameStates() {
    maxShadowCount();
    nearClipDist();
    cameraOpacityCoeff();
    farFadeDist();
    static CritterState fallDist("* critter/fall/damaging fall distance", 3.0f);
    static CritterState fallAmount("* critter/fall/damaging fall amount", 25.0f);
}

float Critter::getMaxDistance() { return species != nullptr ? species->farClip : 100.0f; }

// Works out one opacity from the critter's alpha, the near and far fades and the debug switch,
// hands it to everything attached, then draws the body in the passes asked for. The early returns
// matter: sleepTimer and lastDrawFrame are only updated for a critter that gets as far as drawing.
void Critter::renderSelf(int pass, const mud::RenderableInfo& info) {
    // A hidden critter still goes on when the pass casts shadows.
    if ((pass & mud::RENDER_PASS_CASTS_SHADOW) == 0 && !visible) return;
    cameraDistance = info.cameraDistance;
    const float farClip = getMaxDistance();
    if (cameraDistance > farClip) return;
    float a = alpha;
    if (mud::g_sim != nullptr && mud::g_sim->playerThing == this &&
        displayMainCharacter().get() == 0)
        a = 0.0f;
    // The near fade has only two goals, gone or fully shown. The damper supplies the change
    // between them, so nearFade carries over from call to call.
    const float wanted = cameraDistance < nearClipDist().get(0.0f, 1e6f) ? 0.0f : 1.0f;
    smartDamper(nearFade, wanted, cameraOpacityCoeff().get(0.0f, 1.0f));
    // Keeps the factor in 0 to 1 even if the damper overshoots.
    nearFade = nearFade < 0.0f ? 0.0f : (nearFade > 1.0f ? 1.0f : nearFade);
    a *= nearFade;
    // No far fade over a distance of 0 or less.
    const float fade = farFadeDist().get(-1e6f, 1e6f);
    // Falls in a line from 1 at the start of the fade zone to 0 at the clip distance. With a far
    // clip of 100 and a fade of 5, a critter at 98 gets (100 - 98) / 5 = 0.4.
    if (fade > 0.0f && cameraDistance > farClip - fade) a *= (farClip - cameraDistance) / fade;
    // Written as a negated test so that a NaN also ends up as 0.
    if (!(a > 0.0f)) a = 0.0f;
    if (a > 1.0f) a = 1.0f;
    for (mud::Renderable* r : effectRenderables) r->setLODAlpha(a);
    float s = a;
    if (species == nullptr || !species->alwaysDrawShadow) {
        // The shadow goes sooner than the body: full up to 10, none from 15. At 12 it keeps 1 - 2
        // / 5 = 0.6 of the opacity. Species with alwaysDrawShadow skip this.
        if (cameraDistance >= 15.0f)
            s = 0.0f;
        else if (cameraDistance > 10.0f)
            s = a * (1.0f - (cameraDistance - 10.0f) / 5.0f);
    }
    if (ownShadow != nullptr) ownShadow->strength = s;
    if (invention != nullptr) invention->setOpacity(a);
    if (stiltPair != nullptr) stiltPair->setOpacity(a);
    // Must come after the opacity was handed out, or effects, shadow, invention and stilts would
    // keep their last value when the critter fades to nothing.
    if (a <= 0.0f) return;
    if (body != nullptr) {
        if (const mud::BoneMarker* m = body->getMarker("m_alpha")) {
            // The marker scales the body alone; the attached parts already have the opacity
            // without it.
            a *= m->attrs[7];
            if (!(a > 0.0f)) return;
        }
    }
    if (body != nullptr && (pass & mud::RENDER_PASS_OPAQUE) != 0 && species != nullptr) {
        // The last level of detail, at most 4, so the loop below reads lodThreshold[0] to [3] at
        // most. A body with no levels gives -1, the loop does not run and the level stays 0.
        int n = body->getLODCount() - 1;
        if (n > 4) n = 4;
        int level = 0;
        while (level < n && cameraDistance > species->lodThreshold[level]) ++level;
        targetLod = wantLOD().get() != 0 ? float(level) : 0.0f;
        if (lod != targetLod) {
            // At least 1, so the step below never divides by zero.
            float ticks = mud::g_updateTicksPerSecond > 1.0f ? mud::g_updateTicksPerSecond : 1.0f;
            // One level takes half a second: at 60 ticks the step is 1 / 30.
            const float step = 1.0f / (ticks * 0.5f);
            if (lod < targetLod) {
                lod += step;
                // Keeps lod at most one level behind. Going from 0 to 3, it jumps to 2 at once and
                // only the last level is blended in. The other branch mirrors this for coarse to
                // fine.
                if (lod < targetLod - 1.0f) lod = targetLod - 1.0f;
                if (lod > targetLod) lod = targetLod;
            } else {
                lod -= step;
                if (lod > targetLod + 1.0f) lod = targetLod + 1.0f;
                if (lod < targetLod) lod = targetLod;
            }
        }
    }
    // Being drawn restarts the count towards sleep.
    sleepTimer = 0.0f;
    bent::Mat4f world;
    getWorldMatrix(&world);
    // Set before the body draws, and needed by both passes below.
    rancid::setWorldMatrix(world);
    if ((pass & mud::RENDER_PASS_OPAQUE) != 0) {
        updateTandrelLighting(getThingCell());
        if (body != nullptr) body->renderSelf(this, false, false, a, lod);
        if (control != nullptr) control->onRender();
    }
    if ((pass & mud::RENDER_PASS_TRANSPARENT) != 0 && body != nullptr)
        body->renderSelf(this, true, false, a, lod);
    lastDrawFrame = uint32_t(mud::g_currentFrame);
}

// Draws the critter as a flat shape for the shadow pass and ignores other passes. What is drawn
// here should agree with what getSilhouetteKey hashes: body, effects and attached critters.
void Critter::renderSelfShader(int pass, mud::GameShader* shader) {
    if (body == nullptr || uint32_t(pass) != kShadowPass) return;
    // Without a level of detail there is nothing to draw.
    const int levels = body->getLODCount();
    if (levels <= 0) return;
    bent::Mat4f world;
    getWorldMatrix(&world);
    rancid::setWorldMatrix(world);
    // No lights are wanted for a silhouette, so both counts are emptied before the body draws.
    selectedLightCount = 0;
    privateLightCount = 0;
    mud::Body::setDarkShaderAlpha(alpha * nearFade);
    // Uses the last, coarsest level. The body's own alpha is 1 here because the fade was passed
    // through setDarkShaderAlpha above.
    body->renderSelf(this, true, true, 1.0f, float(levels - 1));
    for (mud::Renderable* r : effectRenderables) {
        mud::RenderableInfo info{r, 0, 0.0f, 0.0f};
        r->renderSelf(pass, info);
    }
    // Each attached critter sets its own world matrix and goes through its own attachments, so
    // attachments must not form a ring.
    for (Critter* c : attachedCritters) c->renderSelfShader(pass, shader);
}

namespace {

// FNV-1a over the bytes that make a silhouette.
struct SilhouetteHash {
    uint64_t h = 1469598103934665603ull;
    void add(const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the object's own bytes. A pointer adds its address, not what it points at, and
    // padding inside a type could make equal values hash differently.
    template <typename T>
    void add(const T& v) {
        add(&v, sizeof v);
    }
};

}  // namespace

// Equal keys mean the shadow shape can be taken as unchanged. False means no key could be made,
// and the key is then 0 and must not be compared.
bool Critter::getSilhouetteKey(uint64_t* key) {
    *key = 0;
    if (body == nullptr || body->getLODCount() <= 0) return true;  // nothing drawn
    SilhouetteHash h;
    h.add(body);
    h.add(body->resource);
    bent::Mat4f world;
    getWorldMatrix(&world);
    h.add(world);
    // The same product that renderSelfShader gives the dark shader, so a fading critter changes
    // its key.
    h.add(alpha * nearFade);
    h.add(bounds.isEmpty() ? 0.0f : bounds.max.x - bounds.min.x);
    const int bones = body->getBoneCount();
    // The bone matrices carry the pose; without them an animation played on the spot would leave
    // the key as it was.
    for (int i = 0; i < bones; ++i) h.add(body->bones[i].world);
    for (mud::Renderable* r : effectRenderables) {
        uint64_t k = 0;
        // One effect that cannot describe itself leaves the whole critter without a key.
        if (!r->getSilhouetteKey(&k)) return false;
        h.add(r);
        h.add(k);
    }
    for (Critter* c : attachedCritters) {
        uint64_t k = 0;
        if (!c->getSilhouetteKey(&k)) return false;
        h.add(c);
        h.add(k);
    }
    *key = h.h;
    return true;
}

// Sets two boxes: the bounds given to setBooBounds, and renderExtents, which is grown beyond them.
// It depends on position, orientation, scale and attachments, so it has to run again when one of
// these changes.
void Critter::recalcExtents() {
    const float r = getCollisionRadius();
    const float h = bodyZRadius();
    bent::BoundingBox b;
    const bool stilts = (getFeatures() & FEATURE_QUESSA_STILTS) != 0;
    if (species != nullptr && species->useSkeletonCollision && body != nullptr) {
        bent::BoundingBox local;
        body->getCollisionExtents(&local, scale);
        // Without any skeleton boxes, a plain box from the radius and half height stands in.
        if (local.isEmpty()) {
            b = bent::BoundingBox(position - bent::Vec3f(r, r, h), position + bent::Vec3f(r, r, h));
        } else {
            bent::Mat4f m;
            orientation.toMatrix4(&m);
            for (int row = 0; row < 3; ++row) m.setRow(row, m.getRow(row) * scale);
            // Set after the rows are scaled, so the position itself is not scaled.
            m.setTranslation(position);
            local.calculateTransformedBox(m, &b);
        }
        setBooBounds(b);
        // Measured after setBooBounds, so only the render box grows. With a boundRadius of 2, a
        // scale of 1 and r of 0.5 it gains 1.5 on each side; a negative result leaves it alone.
        const float grow = species->boundRadius * scale - r;
        if (grow > 0.0f) {
            b.min -= bent::Vec3f(grow, grow, grow);
            b.max += bent::Vec3f(grow, grow, grow);
        }
        renderExtents = b;
    } else {
        b = bent::BoundingBox(position - bent::Vec3f(r, r, h), position + bent::Vec3f(r, r, h));
        // Stilts stretch the box by 2 both up and down, and the render box gets 3 more at the top
        // below.
        if (stilts) {
            b.min.z -= 2.0f;
            b.max.z += 2.0f;
        }
        setBooBounds(b);
        renderExtents = b;
        renderExtents.min -= bent::Vec3f(0.5f, 0.5f, 0);
        renderExtents.max += bent::Vec3f(0.5f, 0.5f, 0);
        if (stilts) renderExtents.max.z += 3.0f;
        // An umbrella is held by an attached critter, so each one that has it raises the render
        // box by 2.25.
        for (const Critter* c : attachedCritters)
            if (c->invention != nullptr && std::strcmp(c->invention->getName(), "umbrella") == 0)
                renderExtents.max.z += 2.25f;
    }
    renderPassMask |= mud::RENDER_PASS_EXTENTS_CHANGED;
}

bool Critter::answersQuery(unsigned mask, const mud::SimCollisionResult* out) const {
    if (!solid) return false;
    // The player exemption needs a result object to name the requester; without one the critter
    // answers as usual.
    if (!collidePlayer && out != nullptr && isPlayerChild(out->requester)) return false;
    // A mask of 0x10 passes, 0x2010 is refused for the no-critters bit, and 0x1 is refused because
    // it asks for no critter bit.
    if ((mask & kNoCritters) != 0 || (mask & kCritterMaskBits) == 0) return false;
    return true;
}

// Tests two upright ellipsoids by squeezing z until they can be treated as spheres, running the
// sphere test, then turning the hit back into world space. On a miss, out is left untouched.
bool Critter::collideMovingSphere(const mud::MovingSphereCollisionData& data,
                                  mud::SimCollisionResult* out) const {
    if (!solid || species == nullptr) return false;
    if (!collidePlayer && isPlayerChild(data.mover)) return false;
    if ((data.mask & kNoCritters) != 0 || (data.mask & kCritterMaskBits) == 0) return false;
    const float r = getCollisionRadius();
    if (!(r > 0.0f)) return false;
    const float R = data.radius;
    const float Rz = data.height;
    const float denominator = r * species->collisionAspectRatio + Rz;
    if (!(denominator > 0.0f)) return false;
    // Scales the combined half height to the combined radius. With r and R of 0.5, an aspect of 2
    // and a height of 1, k is 1 / 2, and the combined half height of 2 becomes 1, which is r + R.
    const float k = (r + R) / denominator;
    if (!std::isfinite(k) || !(k > 0.0f)) return false;
    bent::Vec3f a0 = data.start, a1 = data.end, c = position;
    a0.z *= k;
    a1.z *= k;
    c.z *= k;
    bent::CollisionResult hit;
    // The critter's own sphere goes from c to c: it stands still while the other one moves.
    if (!bent::collideMovingSpheres(a0, a1, R, c, c, r, &hit)) return false;
    out->point = hit.point;
    out->point.z /= k;
    out->time = hit.time;
    out->depth = hit.depth;
    bent::Vec3f n = hit.normal;
    // Points were divided by k to undo the squeeze, but a surface normal has to be multiplied by
    // it to stay at right angles to the unsqueezed surface.
    n.z *= k;
    if (n.lengthSquared() < kEpsilon)
        n = bent::Vec3f(0, 0, 1);
    else
        n.normalize();
    out->normal = n;
    setCritterGround(&out->groundType);
    return true;
}

bool Critter::collideBox(const bent::BoundingBox& query, const bent::DualMat4f& xf, unsigned,
                         twig::TwigCollisionResult* out) const {
    if (!solid || species == nullptr) return false;
    // Species with skeleton collision leave the answer to the body's own boxes; the rest are
    // tested as spheres below.
    if (species->useSkeletonCollision && body != nullptr) {
        bent::Mat4f world;
        getWorldMatrix(&world);
        if (!body->collideBox(world, scale, query, xf, out)) return false;
        setCritterGround(&out->groundType);
        return true;
    }
    const float r = getCollisionRadius();
    // Takes the critter into the box's space, where the query is axis aligned and a simple sphere
    // overlap is enough.
    const bent::Vec3f p = xf.inv.transformPoint(position);
    bool hit = query.overlapsSphere(p, r);
    const float aspect = species->collisionAspectRatio;
    if (!hit && aspect > 1.0f) {
        // Tall critters get two more spheres, above and below. With r of 0.5 and an aspect of 2
        // they are shifted by 0.5, so the upper one ends at 1, which is r times the aspect.
        const bent::Vec3f up(0, 0, (aspect - 1.0f) * r);
        hit = query.overlapsSphere(p + up, r) || query.overlapsSphere(p - up, r);
    }
    if (!hit) return false;
    const bent::Vec3f centre = xf.mat.transformPoint((query.min + query.max) * 0.5f);
    // The reported point is the box's centre, not a place on the critter's surface.
    out->point = centre;
    out->normal = towards(position, centre);
    setCritterGround(&out->groundType);
    return true;
}

bool Critter::collideBox(const bent::BoundingBox& b, unsigned mask,
                         mud::SimCollisionResult* out) const {
    if (!answersQuery(mask, out)) return false;
    // A box test only; the contact reported below is the critter's own position, with a normal
    // from it toward the query's centre.
    if (!b.overlaps(box)) return false;
    out->point = position;
    out->normal = towards(position, (b.min + b.max) * 0.5f);
    setCritterGround(&out->groundType);
    return true;
}

bool Critter::collideSphere(const bent::Vec3f& centre, float radius, unsigned mask,
                            mud::SimCollisionResult* out) const {
    if (!answersQuery(mask, out)) return false;
    // Half the diagonal of the critter's box, so its sphere encloses the box. A box of 1 by 1 by 2
    // gives about 1.22.
    const float own = 0.5f * (box.max - box.min).length();
    const float d = bent::distance(position, centre);
    // Spheres that just touch do not hit, so the depth below is above 0.
    if (!(d < own + radius)) return false;
    out->normal = towards(position, centre);
    out->point = position + out->normal * own;
    out->depth = own + radius - d;
    setCritterGround(&out->groundType);
    return true;
}

// The mask rule holds here too: ground probes add 0x2000 so that other
// critters are never ground, and sight tests use it to look past them.
bool Critter::collideSegment(const bent::Vec3f& a, const bent::Vec3f& b, unsigned mask,
                             mud::SimCollisionResult* out) const {
    // Repeats the mask test instead of calling answersQuery, so the player exemption does not
    // apply to segments.
    if (!solid || (mask & kNoCritters) != 0 || (mask & kCritterMaskBits) == 0) return false;
    if (!bent::collideAABBSegment(a, b, box, out)) return false;
    setCritterGround(&out->groundType);
    return true;
}

// Looks for ground along a segment. Squad members standing over an edge get a second try at four
// corners around the centre. Needs a running sim, since g_sim is used directly.
bool Critter::zProbe(const bent::Vec3f& from, const bent::Vec3f& to, unsigned mask,
                     mud::SimCollisionResult* result) const {
    const mud::ThingTree* things = mud::g_sim->thingTree;
    const unsigned query = mask | kNoCritters;
    // Saved before the first probe writes into result, so each corner probe starts with the
    // caller's flags.
    const unsigned request = result->queryFlags;
    // A hit on the centre line counts at once, whatever its slope.
    if (things->collideSegment(this, from, to, query, result)) return true;
    const SquadRoles* squad = SquadRoles::current();
    if (squad == nullptr || !squad->isSquadMember(this)) return false;
    // With a base radius of 0.5 the corners lie 0.4 out along both x and y.
    const float o = species != nullptr ? 0.8f * species->baseCollisionRadius : 0.0f;
    const bent::Vec3f offsets[4] = {bent::Vec3f(o, o, 0), bent::Vec3f(-o, o, 0),
                                    bent::Vec3f(o, -o, 0), bent::Vec3f(-o, -o, 0)};
    bool found = false;
    mud::SimCollisionResult best;
    for (const bent::Vec3f& d : offsets) {
        mud::SimCollisionResult r;
        r.queryFlags = request;
        if (!things->collideSegment(this, from + d, to + d, query, &r)) continue;
        // The smallest time is the first surface met, which is the highest one on a downward
        // probe. The found test comes first because best holds no hit yet.
        if (!found || r.time < best.time) best = r;
        found = true;
    }
    if (!found) {
        result->groundType.reset();
        result->thing = nullptr;
        return false;
    }
    *result = best;
    // Puts the point back on the centre line at the corner's height, so the critter is not pulled
    // sideways.
    result->point = from + (to - from) * best.time;
    // Corner ground must lie within about 45 degrees of level. On steeper ground the result is
    // filled in but the answer is still false.
    return best.normal.z > 0.7071f;
}

// Follows the ground height rather than the foot, so that a jump does not lift the camera. Though
// const, each call moves cameraGroundZ on, so extra calls speed up the easing.
bent::Vec3f Critter::getCameraTargetPoint() const {
    float lift = 0.0f;
    if (body != nullptr) lift = localToWorld(body->getMarkerPos("m_head")).z - anchorHeight();
    bent::Vec3f foot = position - bent::Vec3f(0, 0, bodyZRadius());
    mud::SimCollisionResult r;
    if (zProbe(foot + bent::Vec3f(0, 0, 0.25f), foot - bent::Vec3f(0, 0, 0.25f),
               TryMoveInfo::kSolidMask, &r)) {
        const float g = r.point.z;
        const float gap = std::fabs(g - cameraGroundZ);
        // Tiny gaps and gaps over 2 snap; those between are eased, with a rate that grows with the
        // gap. A step of 0.5 passes 0.0625, while a change of 3 is taken at once.
        if (gap < 0.001f || gap > 2.0f)
            cameraGroundZ = g;
        else
            bent::integrate_damper(&cameraGroundZ, g, 1.0f, gap * 0.125f);
        lastCameraGroundZ = cameraGroundZ;
    } else if (foot.z < cameraGroundZ) {
        cameraGroundZ = foot.z;
    }
    return bent::Vec3f(foot.x, foot.y, cameraGroundZ + lift);
}

void Critter::getCameraTargetInfo(mud::CameraTargetInfo* info) const {
    mud::Thing::getCameraTargetInfo(info);
    // Must run before the next line, because it updates both heights compared there.
    info->position = getCameraTargetPoint();
    // Set only while the critter has dropped below the last ground the probe found.
    info->lowered = cameraGroundZ < lastCameraGroundZ ? 1 : 0;
}

}  // namespace game
