/*
 * Implements the critter from construction to destruction. The constructor registers it under a
 * unique id, builds body, animation and control, and places it in the world; the destructor undoes
 * this. Two points describe its place: navigation and cells use position, while the matrices use
 * origin, so warp, move and adjustOrigin change both and then recompute the extents. Messages pass
 * through a filter here before the control sees them. Held items, navigation path, shadow and
 * lights belong to the critter, and mud::g_sim must exist before one is made.
 */
#include "main/critters/Critter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/data/Path.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/CritterOwner.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/lighting/Light.h"
#include "main/critters/AudioPuppetTask.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterControl.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/HitzoneInterface.h"
#include "main/critters/Popsicle.h"
#include "main/critters/Species.h"
#include "main/critters/SquadRoles.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/nav/Cell.h"
#include "main/nav/CellSearch.h"
#include "main/nav/Mesh.h"
#include "main/nav/Path.h"
#include "platform/os/OS.h"

namespace game {

// Ids count up from 1, so 0 names no critter unless the counter wraps around.
unsigned int Critter::sNextUniqueID = 1;

namespace {

using CritterMap = std::unordered_map<unsigned int, Critter*>;

// Built on first use; 100 is just the initial number of hash buckets.
CritterMap& critterMap() {
    static CritterMap map(100);
    return map;
}

std::vector<Critter*>& critterList() {
    static std::vector<Critter*> list;
    return list;
}

int s_nTotal = 0;
int sShadowTotal = 0;

bent::DebugOption& showNavCells() {
    static bent::DebugOption o("navigation mesh/show occupied cells", 0, 0, 2);
    return o;
}

// Read by the combat code's debug drawing.
bent::DebugOption& showCombatDebug() {
    static bent::DebugOption o("show combat debug", 0, 0, 2);
    return o;
}

}  // namespace

// The id is registered first, so code run by the control's initCritter can already find this
// critter by it. Without a species the fields set from it keep their defaults, and the
// species-dependent steps below are skipped.
Critter::Critter(const CritterInit& init)
    : uniqueId(sNextUniqueID++), ownerLink(init.owner), ownerIndex(init.ownerIndex) {
    {
        // The scope is closed right after the insertion, so the allocations that follow use the
        // caller's heap again.
        bent::ScopedCurrentHeap system(-2);
        critterMap()[uniqueId] = this;
    }
    species = init.species;
    if (species != nullptr) {
        species->addCritter(this);
        targetable = species->canBeTargeted ? 1 : 0;
        scale = species->defaultScale;
        solid = species->solid ? 1 : 0;
        collidePlayer = species->collidePlayer ? 1 : 0;
    }
    renderPassMask = mud::RENDER_PASS_OPAQUE | mud::RENDER_PASS_TRANSPARENT;
    nearFade = 1.0f;
    alpha = 1.0f;
    // The task is taken off any schedule before its scheduler and bucket change, and is scheduled
    // again after initSpecies has given it a control.
    unschedule();
    setScheduler(mud::g_sim->gameScheduler);
    setBucket(6);
    initSpecies(init);
    if (getScheduler() != nullptr) scheduleSoon();
    if (mud::g_sim->thingCleaner != nullptr) mud::g_sim->thingCleaner->addThing(this);
    {
        bent::ScopedCurrentHeap system(-2);
        critterList().push_back(this);
    }
    // The budget is compared before counting: with a budget of 8, a critter made while 7 shadows
    // exist gets one, and the next does not. The destructor lowers the count again.
    if (species != nullptr && species->shadowSize > 0.0f &&
        float(sShadowTotal) < critterShadowBudget()) {
        ++sShadowTotal;
        mud::Shadow* s = new mud::Shadow;
        s->initializeDynamicData(this, species->alwaysDrawShadow ? 1e6f : 15.0f,
                                 species->shadowSize * scale, species->clipPlaneOffset,
                                 species->getShadowTextureID());
        ownShadow = s;
        renderPassMask |= mud::RENDER_PASS_CASTS_SHADOW;
    }
    if (init.wantNavigation) enableNavigation(init.navMask);
    // The control may have placed the critter during initSpecies, and that placement is kept. If
    // it set a navigation cell but no world cell, just the world cell is filled in, so position
    // and origin stay as they are.
    if (getThingCell() == nullptr) {
        if (navCell != nullptr)
            setThingCell(init.cell);
        else
            warp(init.position, init.orientation, init.cell);
    }
    startDefaultEffect();
    for (rancid::Light*& light : privateLights) light = rancid::newLight(0, true, true);
    damageMarkers[0] = damageMarkers[1] = nullptr;
    ++s_nTotal;
    // Read last, because the placement above moves the origin that the anchor height depends on.
    lastCameraGroundZ = anchorHeight();
}

Critter::Critter() : Critter(CritterInit()) {}

// The control is started last, so its initCritter sees a critter that already has its body, first
// animation, extents and hit points.
void Critter::initSpecies(const CritterInit& init) {
    damageMarkers[0] = damageMarkers[1] = nullptr;
    if (species != nullptr && !species->resourceName.empty() &&
        species->getBodyResource() != nullptr)
        body = new mud::Body(species->getBodyResource(), mud::g_sim->gameScheduler);
    // Tries INITIAL when asked for, then IDLE_1. IDLE is set even if the species lacks it, so that
    // animId holds a valid choice in any case.
    if (init.useInitialAnim && species != nullptr && species->getAnimID(anims::INITIAL) != nullptr)
        setAnim(anims::INITIAL, mud::ANIM_LOOP, 0);
    else if (species != nullptr && species->getAnimID(anims::IDLE_1) != nullptr)
        setAnim(anims::IDLE_1, mud::ANIM_LOOP, 0);
    else
        setAnim(anims::IDLE, mud::ANIM_LOOP, 0);
    setFeatures(species != nullptr ? species->showFeatures : FEATURE_CRITTER);
    if (body != nullptr) {
        // The body is posed once here, skeleton before markers, so that marker positions and
        // extents can be read before its first regular update.
        body->syncSkeleton(bent::Mat4f::identity, 0);
        body->syncMarkers();
    }
    recalcExtents();
    hitPoints = maxHitPoints = species != nullptr ? species->hitPoints : 1;
    control = init.control != nullptr ? init.control : CritterInit::makeDefaultControl();
    control->initCritter(this, init);
}

// The id goes first, so findCritter no longer returns a critter that is being taken apart. Held
// items go while the body and species are still there, since putting them away also changes the
// features.
Critter::~Critter() {
    critterMap().erase(uniqueId);
    deactivateAllInventions();
    setThingCell(nullptr);
    if (ownShadow != nullptr) {
        --sShadowTotal;
        delete ownShadow;
        ownShadow = nullptr;
    }
    for (rancid::Light*& light : privateLights) {
        if (light != nullptr) rancid::deleteLight(light);
        light = nullptr;
    }
    // The control is told, not deleted, and the pointer is cleared so that nothing below reaches
    // it.
    if (control != nullptr) control->critterDestroyed();
    control = nullptr;
    delete body;
    body = nullptr;
    for (mud::Sound** sound : {&ambientSound, &fadingAnimSound}) {
        if (*sound != nullptr) {
            (*sound)->stop();
            (*sound)->release();
        }
        *sound = nullptr;
    }
    if (animSound != nullptr) {
        // A one-shot sound plays out.
        if (animSoundLooping) animSound->stop();
        animSound->release();
        animSound = nullptr;
    }
    delete talkTask;
    talkTask = nullptr;
    delete hitzones;
    hitzones = nullptr;
    delete navPath;
    navPath = nullptr;
    delete ownPopsicle;
    ownPopsicle = nullptr;
    if (!animEffect.empty()) animEffect.stop(true);
    if (mud::g_sim != nullptr && mud::g_sim->thingCleaner != nullptr)
        mud::g_sim->thingCleaner->removeThing(this);
    std::vector<Critter*>& list = critterList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    --s_nTotal;
    if (species != nullptr) species->removeCritter(this);
    ownerLink.reset();
    lookAtLink.reset();
    targetLink.reset();
    mud::EffectDriver::clearWeakPtrList();
}

// An id can be kept safely where a pointer would dangle: once the critter is destroyed the answer
// is null.
Critter* Critter::findCritter(unsigned int id) {
    auto it = critterMap().find(id);
    return it != critterMap().end() ? it->second : nullptr;
}

// Index -1 takes any critter of that owner. The map has no order, so which of several matches is
// returned is not defined.
Critter* Critter::findByGenerator(const char* ownerName, int index) {
    if (ownerName == nullptr) return nullptr;
    for (const auto& entry : critterMap()) {
        Critter* c = entry.second;
        mud::CritterOwner* owner = c->ownerLink.get();
        if (owner == nullptr || std::strcmp(owner->getOwnerName(), ownerName) != 0) continue;
        if (index == -1 || c->ownerIndex == index) return c;
    }
    return nullptr;
}

const std::vector<Critter*>& Critter::getCritterList() { return critterList(); }
int Critter::getTotal() { return s_nTotal; }
int Critter::getShadowTotal() { return sShadowTotal; }

mud::Thing* Critter::getTargetThing() const {
    // A look-at link that is still alive wins over the target link.
    if (mud::Thing* t = lookAtLink.get()) return t;
    return targetLink.get();
}

// Health.

void Critter::setHealthPercent(float fraction) {
    // The negated test sends a fraction that is not a number to 0 as well.
    if (!(fraction > 0.0f)) fraction = 0.0f;
    if (fraction > 1.0f) fraction = 1.0f;
    // Truncates: half of 25 gives 12, and a small fraction of a small maximum can give 0.
    hitPoints = int32_t(fraction * float(maxHitPoints));
}

float Critter::getHealthPercent() const {
    if (maxHitPoints <= 0) return 0.0f;
    return float(hitPoints) / float(maxHitPoints);
}

// Answers whether no health is left. Taking 40 from 30 gives 0 rather than -10; an amount of 0 or
// less changes nothing here, so it cannot heal.
bool Critter::decreaseHealth(int amount) {
    if (amount > 0) hitPoints = amount >= hitPoints ? 0 : hitPoints - amount;
    if (hitPoints < 0) hitPoints = 0;
    return hitPoints == 0;
}

// Animation.

void Critter::setAnim(int id, unsigned int flags, int soundFlags) {
    // Ids without an entry in the animation table are ignored and the current animation goes on.
    if (critteranim::info(id) == nullptr) return;
    if (invention != nullptr && invention->canBePutAway()) {
        // Animations that put the held item away first.
        mud::ConfigTable forced("inventions.forceDeactivateAnims");
        const char* name = critteranim::name(id);
        const int n = forced.getArrayLength();
        for (int i = 0; i < n; ++i) {
            const char* listed = forced.getElementAsString(i, nullptr);
            if (listed != nullptr && std::strcmp(listed, name) == 0) {
                deactivateInvention();
                break;
            }
        }
    }
    // Without a body the choice is still recorded and handed to the held item, but no sound or
    // effect is started.
    if (body == nullptr) {
        animId = id;
        animResource = species != nullptr ? species->getAnimID(id) : nullptr;
        passAnimToInvention(id, flags);
        return;
    }
    float progress = -1.0f;
    if ((flags & mud::ANIM_LOOP) != 0) {
        // The same loop is already running; setting it again would restart it and its sound.
        if (animId == id && (body->getAnimFlags() & mud::ANIM_LOOP) != 0 && animResource != nullptr)
            return;
        // Matching cycles, such as two gaits, keep their phase. Progress 0.25 carried into an
        // animation of 0.8 seconds starts it at 0.2. It has to be read before the body takes the
        // new animation; -1 means nothing is carried over.
        if (Species::animCyclesMatch(animId, id)) progress = body->getAnimProgress();
    }
    animId = id;
    twig::BodyAnimResource* res = species != nullptr ? species->getAnimID(id) : nullptr;
    animResource = res;
    // The new id stands although the body keeps its old animation, and isAnimFinished then answers
    // true because there is no resource. The species decides whether this is the first report, so
    // the log is not flooded.
    if (res == nullptr) {
        if (species != nullptr && species->firstReportOfMissingAnim(id))
            OSReport("critter %s: no animation \"%s\"\n", species->name.c_str(),
                     critteranim::name(id));
    } else {
        body->setAnim(res, flags);
        if (progress >= 0.0f) body->setAnimTime(progress * body->getAnimDuration());
    }
    setAnimSound(species != nullptr ? species->getAnimSoundResource(id) : nullptr,
                 (flags & mud::ANIM_LOOP) != 0, soundFlags);
    setAnimEffect(species != nullptr ? species->getAnimEffectResource(id) : nullptr);
    passAnimToInvention(id, flags);
}

void Critter::passAnimToInvention(int id, unsigned int flags) {
    if (invention != nullptr) invention->followAnim(id, flags);
}

bool Critter::isAnimFinished() const {
    // A missing animation counts as finished, so code waiting for its end is not held up. A loop,
    // in contrast, does not finish.
    if (animResource == nullptr || body == nullptr) return true;
    if ((body->getAnimFlags() & mud::ANIM_LOOP) != 0) return false;
    return body->getAnimProgress() >= 1.0f;
}

// Placement.

bent::Vec3f Critter::markerOffset(const char* marker, const bent::Quat4f& q, float time) const {
    if (marker == nullptr || body == nullptr || animResource == nullptr)
        return bent::Vec3f(0, 0, 0);
    // The marker's place is scaled and turned into world axes but not moved by the origin, so the
    // result is an offset that callers subtract from a world point.
    bent::Vec3f local = body->calcMarkerPos(marker, animResource, time) * scale;
    bent::Vec3f out;
    q.transform(local, &out);
    return out;
}

float Critter::anchorHeight() const {
    // Critters without an anchor marker use the height of their origin.
    if (body == nullptr || body->getMarker("m_anchor") == nullptr) return origin.z;
    return localToWorld(body->getMarkerPos("m_anchor")).z;
}

// Places the critter directly, with no walk through the navigation cells in between. The origin is
// chosen so that the named marker lands on originPoint; without a marker the origin is originPoint
// itself.
void Critter::warp(const bent::Vec3f& p, const char* marker, const bent::Vec3f& originPoint,
                   const bent::Quat4f& q, mud::Cell* cell, nav::Cell* nav) {
    warpCellPosition(p, cell);
    position = p;
    orientation = q;
    origin = originPoint - markerOffset(marker, q, body != nullptr ? body->getAnimTime() : 0.0f);
    navCell = nav;
    // Searches from the position just stored, so it must come after that assignment. Critters
    // without a navigation path keep a null cell.
    if (nav == nullptr) findCurrentNavCell();
    lastCameraGroundZ = anchorHeight();
    recalcExtents();
}

void Critter::warp(const bent::Vec3f& p, const bent::Quat4f& q, mud::Cell* cell) {
    // The origin sits above the position by the scaled anchor height: anchorZ 1.5 at scale 2 lifts
    // it by 3.
    const float lift = species != nullptr ? species->anchorZ * scale : 0.0f;
    warp(p, nullptr, p + bent::Vec3f(0, 0, lift), q, cell, nullptr);
}

// Moves the critter towards p, held to the navigation mesh when it has a cell there. The point p
// is taken by value because the mesh may correct it, and originPoint is shifted by the same
// correction. Without a navigation cell, p is used as given.
void Critter::move(float dt, bent::Vec3f p, const char* marker, const bent::Vec3f& originPoint,
                   const bent::Quat4f& q) {
    bent::Vec3f kept = originPoint;
    if (navCell != nullptr) {
        const unsigned attributes = getNavAttributes();
        bent::Vec2f to(p.x, p.y);
        // The target is passed by address: findNextCell may change it, and the clamp below takes x
        // and y from it.
        nav::Cell* reached =
            nav::Mesh::findNextCell(navCell, bent::Vec2f(position.x, position.y), &to, attributes);
        // If the walk from the old cell reaches nothing, the cell nearest to the old position is
        // taken; if that fails too, the cell and p stay unchanged.
        if (reached == nullptr) reached = nav::Mesh::findNearestCell(position, attributes);
        if (reached != nullptr) {
            navCell = reached;
            if (showNavCells().get() != 0)
                nav::debugDisplayCell(reached, bent::Color4f::WHITE, bent::Color4f::YELLOW);
            // The player's child and companions whose following is disabled keep their cell up to
            // date but are not held to it. isSquadCompanion is false without a current squad, so
            // the dereference after it is guarded.
            const bool clamp = !isPlayersChild() &&
                               (!isSquadCompanion() || !SquadRoles::current()->followDisabled());
            if (clamp) {
                // Keeps the origin point rigid to p. If p is at height 1 and the origin point at
                // 3, raising p to 1.5 raises the origin point to 3.5.
                const bent::Vec3f offset = kept - p;
                p.x = to.x;
                p.y = to.y;
                // In cells with attribute 3 the height is left alone. Elsewhere p is raised to at
                // least the body's vertical radius above the cell plane; it is not pulled down, so
                // a critter may be in the air.
                if (reached->getAttribute() != 3) {
                    // A height that is not finite (a broken cell) leaves z alone.
                    const float floorZ = nav::getHeightOnCellPlane(reached, to) + bodyZRadius();
                    if (std::isfinite(floorZ) && p.z < floorZ) p.z = floorZ;
                }
                kept = p + offset;
            }
        }
    }
    moveCellPosition(p);
    position = p;
    orientation = q;
    float time = 0.0f;
    if (body != nullptr) {
        // The marker is read where the animation will be after this step, so the planted marker
        // matches the coming pose. At time 0.5 with rate 2, a dt of 0.1 reads it at 0.7.
        float step = dt * body->getAnimRate();
        time = body->getAnimTime() + (std::isfinite(step) ? step : 0.0f);
    }
    origin = kept - markerOffset(marker, q, time);
    recalcExtents();
}

void Critter::move(float dt, const bent::Vec3f& p, const bent::Quat4f& q) {
    const float lift = species != nullptr ? species->anchorZ * scale : 0.0f;
    move(dt, p, nullptr, p + bent::Vec3f(0, 0, lift), q);
}

void Critter::adjustOrigin(const bent::Vec3f& d) {
    // Both points move by the same amount, so the distance between them is kept. No navigation
    // cell is looked up.
    origin += d;
    position += d;
    moveCellPosition(position);
    recalcExtents();
}

void Critter::setScale(float s) {
    // Zero, negative and non-finite scales are refused, because worldToLocal divides by the scale.
    if (!(s > 0.0f) || !std::isfinite(s)) return;
    scale = s;
    recalcExtents();
}

void Critter::getWorldMatrixNoScale(bent::Mat4f* out) const {
    orientation.toMatrix4(out);
    out->setTranslation(origin);
}

void Critter::getWorldMatrix(bent::Mat4f* out) const {
    orientation.toMatrix4(out);
    // Scaling the three rotation rows sizes the body about its origin; the translation is set
    // afterwards and stays unscaled.
    for (int row = 0; row < 3; ++row) out->setRow(row, out->getRow(row) * scale);
    out->setTranslation(origin);
}

void Critter::getEffectOrigin(bent::Mat4f* out) const { getWorldMatrix(out); }

bent::Vec3f Critter::worldToLocal(const bent::Vec3f& p) const {
    // The conjugate is the inverse only for a unit quaternion, so orientation must be normalised.
    // With no rotation, origin x 10 and scale 2, world x 14 becomes local x 2; localToWorld does
    // the reverse.
    bent::Quat4f inverse(-orientation.x, -orientation.y, -orientation.z, orientation.w);
    bent::Vec3f r;
    inverse.transform(p - origin, &r);
    return r * (1.0f / scale);
}

bent::Vec3f Critter::localToWorld(const bent::Vec3f& p) const {
    bent::Vec3f r;
    orientation.transform(p * scale, &r);
    return r + origin;
}

bent::Vec3f Critter::getVelocity() const {
    return control != nullptr ? control->getVelocity() : bent::Vec3f(0, 0, 0);
}

float Critter::getCollisionRadius() const {
    return species != nullptr ? scale * species->baseCollisionRadius : 0.0f;
}

float Critter::minimumZRadius() const { return bodyZRadius(); }

// Half the body's height for collision: base radius 0.5 at scale 2 is a radius of 1, and an aspect
// ratio of 1.5 makes this 1.5.
float Critter::bodyZRadius() const {
    return species != nullptr ? species->collisionAspectRatio * getCollisionRadius() : 0.0f;
}

// Navigation.

bool Critter::isPlayersChild() const {
    const SquadRoles* squad = SquadRoles::current();
    return squad != nullptr && squad->isPlayersChild(this);
}

bool Critter::isSquadCompanion() const {
    const SquadRoles* squad = SquadRoles::current();
    return squad != nullptr && squad->isSquadCompanion(this);
}

// Builds the mask of cell attributes this critter may use, one bit per attribute, from navMask and
// its present role. It depends on navCell, so the answer can change as the critter moves.
unsigned int Critter::getNavAttributes() const {
    unsigned int mask = navMask;
    if (SquadRoles::current() != nullptr) {
        // 46 sets bits 1, 2, 3 and 5.
        if (isPlayersChild()) mask |= 46;
        if (isSquadCompanion() && navCell != nullptr) {
            // A companion may use the kind of cell it already stands on, so that it is not stuck
            // there: attribute 5 adds 32. The test below 32 matters because a wider shift of a
            // 32-bit value is undefined.
            const uint32_t kind = navCell->getAttribute() & 63u;
            if (kind < 32) mask |= 1u << kind;
        }
    }
    if (navUnsafe) mask |= 8;
    return mask;
}

// A second call keeps the path object and its contents and just replaces the mask.
void Critter::enableNavigation(unsigned int mask) {
    if (navPath == nullptr) {
        bent::ScopedCurrentHeap system(-2);
        navPath = new nav::Path;
    }
    navMask = mask;
}

nav::Cell* Critter::findCurrentNavCell() { return findAndSetNavCell(position); }

nav::Cell* Critter::findAndSetNavCell(const bent::Vec3f& p) {
    // Without a path the stored cell is returned untouched; with one, a failed search stores what
    // findNearestCell answers.
    if (navPath != nullptr) navCell = nav::Mesh::findNearestCell(p, getNavAttributes());
    return navCell;
}

const Popsicle* Critter::getPopsicle() const {
    if (ownPopsicle != nullptr) return ownPopsicle;
    return species != nullptr ? species->getPopsicle() : nullptr;
}

void Critter::setOwnPopsicle(const Popsicle& p) {
    // The critter keeps its own copy, which takes the place of the species' popsicle in
    // getPopsicle. Later calls overwrite that copy, so a pointer to it stays valid.
    if (ownPopsicle == nullptr) ownPopsicle = new Popsicle(p);
    *ownPopsicle = p;
}

bool Critter::buildNavPath(nav::Cell* cell, const bent::Vec3f& point, unsigned int extra) {
    if (navPath == nullptr || navCell == nullptr || cell == nullptr) return false;
    // Success needs both a result of 1 and a path with at least one entry. The extra bits widen
    // the mask for this search alone; bit 8 is also passed on in the last argument, which is then
    // 9 instead of 1.
    return nav::Mesh::buildPath(navPath, navCell, position, cell, point, navMask | extra,
                                (extra & 8) | 1) == 1 &&
           navPath->last >= 0;
}

bool Critter::buildNavPath(Critter* other) {
    if (other == nullptr || navPath == nullptr || navCell == nullptr || other->navCell == nullptr)
        return false;
    return nav::Mesh::buildPath(navPath, navCell, position, other->navCell, other->position,
                                navMask, 1) == 1 &&
           navPath->last >= 0;
}

void Critter::updateNavPathPosn() {
    if (navPath == nullptr || navCell == nullptr) return;
    navPath->setFurthestReachablePosn(navCell, bent::Vec2f(position.x, position.y),
                                      getCollisionRadius(), getNavAttributes());
}

void Critter::setCurrentNavCell(const nav::CellSearch& search) {
    // A search still running, or one that found nothing, leaves the present cell in place.
    if (search.isFinished() && search.found != nullptr) navCell = search.found;
}

// Held items.

void Critter::deactivateInvention() {
    // Deleting null is harmless, so this may be called with empty hands.
    delete invention;
    invention = nullptr;
}

void Critter::deactivateAllInventions() {
    deactivateInvention();
    deactivateStilts();
}

void Critter::deactivateStilts() {
    delete stiltPair;
    stiltPair = nullptr;
    setFeatures(getFeatures() & ~uint32_t(FEATURE_QUESSA_STILTS));
}

// Starts the retraction but keeps the pair alive to play it. The feature bit is cleared at once,
// so the features no longer show stilts while areStiltsFullyRetracted may still answer false.
void Critter::retractStilts() {
    if (stiltPair != nullptr) stiltPair->retract();
    setFeatures(getFeatures() & ~uint32_t(FEATURE_QUESSA_STILTS));
}

bool Critter::areStiltsFullyRetracted() const {
    return stiltPair == nullptr || stiltPair->areFullyRetracted();
}

void Critter::attachReadyMadeThing(HeldAttachment* p) {
    // The critter takes ownership. Attaching the item already held must not delete it, which is
    // why the pointers are compared; null just puts the old item away.
    if (invention != p) delete invention;
    invention = p;
    if (p != nullptr) p->show();
}

bool Critter::broadcastMessage(const bent::Vec3f& centre, float radius, const mud::Message& m,
                               bool crittersOnly) {
    bent::StackArray<mud::Thing*> found;
    // True means that something was in range, even if crittersOnly then kept the message from all
    // of it.
    if (mud::g_sim->thingTree->find(centre, radius, found) == 0) return false;
    for (mud::Thing* t : found)
        if (!crittersOnly || t->isCritter() != nullptr) t->onMessage(m);
    return true;
}

void Critter::calcNamedJointInfo(const char* name, float out[4]) const {
    mud::GenericTransform t;
    getEffectInput(findEffectInput(name), &t);
    bent::Mat4f world;
    getEffectOrigin(&world);
    // A bone's components are its place under its parent; its matrix is its
    // place in the body.
    const bent::Vec3f local =
        t.hasMatrix ? t.matrix.getTranslation()
                    : bent::Vec3f(t.translation[0], t.translation[1], t.translation[2]);
    const bent::Vec3f p = world.transformPoint(local);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    out[3] = t.translation[3];
}

// Gives the input's transform in the world. The input is multiplied by the world matrix in that
// order, so its own rotation and offset apply first, then the critter's scale, orientation and
// origin.
void Critter::getLocalTransform(const char* name, bent::Mat4f* out) const {
    mud::GenericTransform t;
    getEffectInput(findEffectInput(name), &t);
    bent::Mat4f input;
    if (t.hasMatrix) {
        input = t.matrix;
    } else {
        t.rotation.toMatrix4(&input);
        input.setTranslation(bent::Vec3f(t.translation[0], t.translation[1], t.translation[2]));
    }
    bent::Mat4f world;
    getWorldMatrix(&world);
    *out = input;
    *out *= world;
}

// Messages.

void Critter::onMessage(const mud::Message& m) {
    // The two target-effect messages are handled here and still go on to the control.
    if (m.type == kMessageStartTargetEffect) startTargetEffect();
    if (m.type == kMessageStopTargetEffect) stopTargetEffect();
    if (m.type == TandrelDamageMessage::kType) {
        const TandrelDamageMessage& d = m.as<TandrelDamageMessage>();
        // Damage stops here for followers and for critters already at 0 hit points, so the control
        // does not see a second death. An invulnerable critter ignores amounts below
        // kInvulnerableBelow, but larger ones get through.
        if ((getFeatures() & FEATURE_FOLLOWERS) != 0) return;
        const bool shielded = invulnerable || (species != nullptr && species->invulnerable);
        if (d.amount < kInvulnerableBelow && shielded) return;
        if (hitPoints <= 0) return;
    }
    if (control != nullptr) control->onMessage(m);
}

// Tells the owner of the death once. The feature bit is set before the owner is called, so calls
// from a death and later from destroyThing count as one. The link is then dropped, and
// findByGenerator no longer finds this critter.
void Critter::countOwnerDead() {
    if ((getFeatures() & FEATURE_OWNER_COUNTED) != 0) return;
    setFeatures(getFeatures() | FEATURE_OWNER_COUNTED);
    if (mud::CritterOwner* owner = ownerLink.get()) owner->countDeadCritter(ownerIndex);
    ownerLink.reset();
}

void Critter::destroyThing() {
    countOwnerDead();
    mud::Thing::destroyThing();
}

// Effects.

void registerCritterDebugOptions() {
    // Calling the accessors constructs their static options, so both exist before anything reads
    // them.
    showNavCells();
    showCombatDebug();
}

void Critter::startTargetEffect() {
    // An effect still running is ended first, so repeated start messages do not stack effects.
    stopTargetEffect();
    if (species == nullptr || species->targetEffectName == nullptr) return;
    twig::CellSet cells;
    getEffectCells(&cells);
    bent::Mat4f m;
    getWorldMatrix(&m);
    targetEffect.init(species->targetEffectName, cells, 5, this, &m, 0);
}

void Critter::stopTargetEffect() {
    // Stopped while the handle still refers to the effect; uninit then lets it go.
    if (!targetEffect.empty()) targetEffect.stop(false);
    targetEffect.uninit();
}

void Critter::startDefaultEffect() {
    if (species == nullptr) return;
    bent::PathString name;
    name.printf("characters/%s/fx/fx_default", species->resourceName.c_str());
    twig::CellSet cells;
    getEffectCells(&cells);
    defaultEffect.init(name.c_str(), cells, 1, this, nullptr, 0);
}

void Critter::getEffectCells(twig::CellSet* cells) const {
    cells->clear();
    // A critter in no cell gives an empty set.
    if (getThingCell() != nullptr) cells->add(getCellId());
}

// 0 means no such input. The two special names are answered before the body is asked, so they work
// without one.
int Critter::findEffectInput(const char* name) const {
    if (name == nullptr) return 0;
    if (std::strcmp(name, "m_hitLocation") == 0) return kHitLocationInput;
    if (std::strcmp(name, "m_waterSurface") == 0) return kWaterSurfaceInput;
    return body != nullptr ? body->findTransformID(name) : 0;
}

// The two special inputs are made from the critter's own fields and filled in as components. They
// leave hasMatrix as it was, and readers that test it first use the matrix if it is set, so pass a
// fresh transform.
void Critter::getEffectInput(int input, mud::GenericTransform* t) const {
    if (input == kHitLocationInput || input == kWaterSurfaceInput) {
        bent::Vec3f at = hitLocation;
        t->rotation = bent::Quat4f();
        if (input == kWaterSurfaceInput) {
            at = body != nullptr ? body->getMarkerPos("m_anchor") * scale : bent::Vec3f(0, 0, 0);
        } else {
            t->rotation = mud::coords::orient(hitDirection, 0.0f);
        }
        t->translation[0] = at.x;
        t->translation[1] = at.y;
        t->translation[2] = at.z;
        t->scale = bent::Vec3f(1, 1, 1);
        t->hasComponents = 1;
        return;
    }
    // Both flags are cleared so that an unknown name does not leave the caller's old values
    // looking valid.
    if (input == 0) {
        t->hasComponents = 0;
        t->hasMatrix = 0;
    }
    if (body != nullptr) body->getTransform(input, t);
}

// The list holds plain pointers and does not own them, so a renderable must be deregistered before
// it is destroyed.
void Critter::registerEffectRenderable(mud::Renderable* r) {
    bent::ScopedCurrentHeap system(-2);
    effectRenderables.push_back(r);
}

void Critter::deregisterEffectRenderable(mud::Renderable* r) {
    auto it = std::find(effectRenderables.begin(), effectRenderables.end(), r);
    // Removes one entry, so something registered twice must be deregistered twice; an unknown
    // pointer is ignored.
    if (it != effectRenderables.end()) effectRenderables.erase(it);
}

// Follows the same rules as the renderables: no ownership, no check for duplicates.
void Critter::registerAttachedCritter(Critter* c) {
    bent::ScopedCurrentHeap system(-2);
    attachedCritters.push_back(c);
}

void Critter::deregisterAttachedCritter(Critter* c) {
    auto it = std::find(attachedCritters.begin(), attachedCritters.end(), c);
    if (it != attachedCritters.end()) attachedCritters.erase(it);
}

}  // namespace game
