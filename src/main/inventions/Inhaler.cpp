/*
 * Fires from, and draws platforms into, an invention held at "m_gun". inhale() turns a marked
 * platform into an Inhalable that runs its own wait and may come back through setInhalable().
 * exhale() fires that held object, or a built-in projectile when there is none. Aim comes from the
 * active first-person camera if there is one, otherwise from the attack target or the muzzle. The
 * constructor claims settings on the global targeter and the destructor releases them, while the
 * task returns the animation to idle and counts down the refire time.
 */
#include "main/inventions/Inhaler.h"

#include <cmath>

#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/WorldQueries.h"
#include "main/inventions/CritterInvention.h"
#include "main/inventions/FirstPersonView.h"
#include "main/inventions/Inhalable.h"
#include "main/inventions/InhalerAmmo.h"
#include "main/inventions/InhalerBag.h"
#include "main/inventions/Ocular.h"
#include "main/inventions/Popper.h"
#include "main/inventions/Targeter.h"
#include "main/shell/Globals.h"
#include "main/shell/HudNotices.h"
#include "platform/os/OS.h"

namespace game {

namespace {

InventionData* s_inhalerData = nullptr;

// (3, 0, 4) becomes (0.6, 0, 0.8). Zero, NaN or overflowing lengths give the zero vector, so a bad
// aim yields no velocity instead of spreading NaN.
bent::Vec3f normalisedOrZero(const bent::Vec3f& v) {
    const float l2 = v.lengthSquared();
    return l2 > 0.0f && std::isfinite(l2) ? v * (1.0f / std::sqrt(l2)) : bent::Vec3f(0, 0, 0);
}

float tickSeconds(const bent::Task& t) {
    const bent::Scheduler* s = t.getScheduler();
    return s != nullptr ? s->secondsPerTick : 1.0f / 30.0f;
}

}  // namespace

// Looked up on first use and then shared by all inhalers through one static pointer.
InventionData* Inhaler::data() {
    if (s_inhalerData == nullptr) s_inhalerData = InventionData::getInventionData();
    return s_inhalerData;
}

// Null unless the global switch is on and the active camera really is a first-person one. Callers
// take null to mean the third-person case.
mud::Camera* Inhaler::firstPersonView() {
    if (globals.firstPersonCamera == 0 || mud::g_sim == nullptr ||
        mud::g_sim->cameraStack == nullptr)
        return nullptr;
    mud::Camera* cam = mud::g_sim->cameraStack->getActiveCamera();
    return cam != nullptr && cam->isFirstPersonCamera() != nullptr ? cam : nullptr;
}

Inhaler::Inhaler(Critter* o, const char* itemName)
    : BonedInvention(o, itemName),
      bent::Task(mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr, 0) {
    const InventionData* d = data();
    targeterClaim = Targeter::getGlobalTargeter()->claimSettings(d->inhalerTargetRange,
                                                                 d->inhalerTargetAngle, kAimHeight);
}

Inhaler::~Inhaler() {
    if (HudNotices* hud = HudNotices::current()) hud->releaseWeapon();
    if (inhalable != nullptr) {
        // The count is written to the game state before the object holding it is deleted. Other
        // kinds leave the variable as it was.
        if (AmmoInhalable* ammo = inhalable->isAmmoInhalable())
            mud::GameStateVar::set("inhalerTomatoes", float(ammo->ammoCount));
        delete inhalable;
        inhalable = nullptr;
    }
    Targeter::getGlobalTargeter()->releaseSettings(targeterClaim);
    unschedule();
}

// The requested name is ignored; the item name is fixed.
Invention* Inhaler::newInhaler(Critter* owner, const char*) {
    Inhaler* i = new Inhaler(owner, "inhaler");
    i->show();
    return i;
}

void Inhaler::getEffectOrigin(bent::Mat4f* out) const {
    mud::Camera* fp = firstPersonView();
    if (fp == nullptr) {
        Invention::getEffectOrigin(out);
        return;
    }
    fp->getOrient().toMatrix4(fp->getPos(), out);
    // 0.3 below the eye along the camera's own up axis.
    out->setTranslation(out->transformPoint(bent::Vec3f(0, 0, -0.3f)));
}

// In first person the body is invisible but still present, and its origin follows the camera.
void Inhaler::setShownOpacity() { setOpacity(firstPersonView() != nullptr ? 0.0f : 1.0f); }

void Inhaler::show() {
    if (HudNotices* hud = HudNotices::current()) hud->bringOutWeapon();
    setAttachNode("m_gun");
    BonedInvention::show();
    setBodyEffectNode("inhaler");
    setAnim(anims::IDLE_HOLDING_1, mud::ANIM_LOOP);
    setShownOpacity();
}

void Inhaler::activate() {
    exhale();
    refireTimer = data()->refireTime;
    // exhale() may already have booked the task, so that booking is dropped before the one for the
    // next frame is made.
    unschedule();
    scheduleNextFrame();
}

// Leaves the plain effect origin in out when in first person, when the graph has no "funnel" input
// or when that input carries no transform. Otherwise the funnel's own transform is applied first
// and the graph's placement after it.
void Inhaler::findMuzzle(bent::Mat4f* out) {
    getEffectOrigin(out);
    if (firstPersonView() != nullptr) return;
    const int funnel = findEffectInput("funnel");
    mud::GenericTransform t;
    if (funnel != 0) getEffectInput(funnel, &t);
    if (funnel == 0 || (t.hasMatrix == 0 && t.hasComponents == 0)) return;
    bent::Mat4f node = t.matrix;
    // The input may come as separate parts instead of a matrix; they are put together here, with
    // the scale applied in the node's own space.
    if (t.hasMatrix == 0) {
        t.rotation.toMatrix4(bent::Vec3f(t.translation[0], t.translation[1], t.translation[2]),
                             &node);
        node.localScale(t.scale);
    }
    *out = node * *out;
}

bool Inhaler::probeExhale(mud::SimCollisionResult& result) {
    Critter* child = getOwner();
    if (child == nullptr || mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return true;
    bent::Vec3f from, to;
    if (mud::Camera* fp = firstPersonView()) {
        from = fp->getEyePos();
        to = from + normalisedOrZero(pointToReticle(fp, from));
    } else {
        from = child->getPos();
        bent::Vec3f ahead;
        child->getOrient().transform(bent::Vec3f(0, 1.5f, 0), &ahead);
        to = from + ahead;
    }
    // The child's features are replaced by the defaults for the cast alone and must be put back
    // before any return.
    const uint32_t saved = child->getFeatures();
    child->setFeatures(mud::Thing::kDefaultFeatures);
    const bool hit = mud::g_sim->thingTree->collideSegment(child, from, to, kProbeMask, &result);
    child->setFeatures(saved);
    return !hit;
}

// Launches a projectile when the space in front is free; otherwise delivers its hit effect and
// damage on the spot, so that a shot is not started on the far side of something close.
void Inhaler::shoot(const char* kindName, const bent::Vec3f& launch, const bent::Vec3f& velocity) {
    Critter* child = getOwner();
    ProjectileData* kind = ProjectileData::find(kindName);
    if (kind == nullptr || child == nullptr) {
        static bool s_reported = false;
        // The static flag is shared by all inhalers and names, so only the first unknown kind is
        // reported. A missing child ends the call silently.
        if (kind == nullptr && !s_reported) {
            OSReport("inhaler: no projectile kind \"%s\"; nothing is fired\n", kindName);
            s_reported = true;
        }
        return;
    }
    mud::SimCollisionResult result;
    if (probeExhale(result)) {
        mud::Cell* cell = child->getThingCell();
        // The launch point can lie in another cell than the child, so the shot's cell is worked
        // out from the child's position to the launch point.
        if (cell != nullptr) cell = cell->getNextCell(child->getPos(), launch);
        auto* shot = new InhalerAmmo(launch, cell, velocity, bent::Vec3f(0, 0, -20.0f), child);
        shot->initWithEffectHandle(nullptr, kind, 3, kShotLifetime);
        return;
    }
    // Blocked: what stands in front takes the hit at once.
    const bent::Vec3f at = result.point;
    bent::Mat4f m;
    // Faces the effect along the line from the child to the contact point.
    mud::coords::orient(at - child->getPos(), 0.0f).toMatrix4(at, &m);
    twig::CellSet cells;
    child->getEffectCells(&cells);
    playLooseEffect(kind->wallHit.c_str(), m, cells);
    // A hit may carry no thing; the effect still plays then, but there is nobody to damage.
    if (result.thing != nullptr)
        result.thing->onMessage(
            TandrelDamageMessage(child, at, kind->damage, -1, 1, bent::Vec3f(0, 0, 0)));
}

// Plays the attack, picks an aim and fires. The three aims are, in order, the reticle in first
// person, the current attack target, and the muzzle's forward axis. Without an owner only the
// animation runs.
void Inhaler::exhale() {
    Critter* child = getOwner();
    if (getScheduler() != nullptr && !isScheduled()) scheduleSoon();
    setAnim(anims::ATTACK_1, mud::ANIM_RESTART);
    if (child == nullptr) return;
    bent::Mat4f muzzle;
    findMuzzle(&muzzle);
    bent::Vec3f launch = muzzle.getTranslation();
    const float speed = data()->exhaleSpeed;
    Targeter* targeter = Targeter::getGlobalTargeter();
    bent::Vec3f velocity;
    if (mud::Camera* fp = firstPersonView()) {
        const bent::Vec3f eye = fp->getEyePos();
        const bent::Vec3f dir = normalisedOrZero(pointToReticle(fp, eye));
        velocity = dir * speed;
        // The shot leaves from the eye, not the muzzle, so that its path lies on the line to the
        // reticle.
        launch = eye;
        // Looks 30 units along the aim and warns an attackable target before anything is fired.
        if (targeter->classifyRayTarget(eye, eye + dir * 30.0f, child) == ACTION_ATTACK) {
            if (mud::Thing* t = targeter->attackTarget.get())
                t->onMessage(mud::Message(kInhaledAtMessage, child));
        }
    } else if (Critter* target = targeter->getAttackTargetAsCritter()) {
        velocity = normalisedOrZero(target->getPos() - launch) * speed;
        target->onMessage(mud::Message(kInhaledAtMessage, child));
    } else {
        velocity = normalisedOrZero(muzzle.getRow(1)) * speed;
    }
    if (inhalable != nullptr) {
        // A held object works out its own shot; launch and velocity from above serve only the
        // built-in kind. An empty ammunition supply also returns here, so nothing is fired in its
        // place.
        inhalable->onExhale();
        return;
    }
    shoot("inventions/inhaler/fx_apple", launch, velocity);
}

void Inhaler::updateTask() {
    if (currentAnim == anims::ATTACK_1 && animFinished())
        setAnim(anims::IDLE_HOLDING_1, mud::ANIM_LOOP);
    // Books frames until the timer is below zero. With 0.25 left and ticks of 0.1 it goes to 0.15,
    // 0.05 and -0.05, and the following update books no more.
    if (refireTimer >= 0.0f) {
        refireTimer -= tickSeconds(*this);
        scheduleNextFrame();
    }
}

void Inhaler::setInhalable(Inhalable* held) {
    // Handing in the object already held must not delete it.
    if (held == inhalable) return;
    // The inhaler owns what it holds, so the previous object ends here; null simply empties it.
    delete inhalable;
    inhalable = held;
}

// Accepts only a movable platform of the game's own kind that is still marked inhalable and whose
// node names a known kind. Each test returns before anything is changed, so a refused platform
// keeps its mark.
void Inhaler::inhale(mud::Thing* thing) {
    mud::Platform* platform = thing != nullptr ? thing->isPlatform() : nullptr;
    const bool ours = platform != nullptr && platform->isTandrelPlatform() != nullptr;
    if (!ours || !thing->isMovablePlatform() || (thing->getFeatures() & FEATURE_INHALABLE) == 0)
        return;
    mud::Node* node = platformOwner(platform);
    const char* kindName =
        node != nullptr ? node->getCustomStringAttr("tandrelInhalable") : nullptr;
    if (kindName == nullptr || kindName[0] == '\0') return;
    Inhalable* drawn = Inhalable::newInhalable(kindName);
    if (drawn == nullptr) return;
    // Drawn in once: the targeter no longer offers it.
    thing->setFeatures(thing->getFeatures() & ~uint32_t(FEATURE_INHALABLE));
    // Set before onInhale(), because the drawn object later hides its platform through this
    // pointer.
    drawn->platform = thing;
    bent::Mat4f muzzle;
    findMuzzle(&muzzle);
    playLooseEffect("inventions/inhaler/fx_inhaler_muzzleflash", muzzle, getOwner());
    // Not stored here: the object lives on its own task until it hands itself to setInhalable() or
    // deletes itself. What is held now stays usable until then.
    drawn->onInhale(this);
    if (getScheduler() != nullptr && !isScheduled()) scheduleSoon();
}

bent::Vec3f Inhaler::calcImpulse(const bent::Vec3f& target, float angle, float gravity) {
    bent::Mat4f muzzle;
    findMuzzle(&muzzle);
    return Projectile::calcImpulse(muzzle.getTranslation(), target, angle, gravity);
}

void registerInhalerTypes() {
    Invention::registerInventionFactory("inhaler", Inhaler::newInhaler);
    Invention::registerInventionFactory("inhaler_bag", InhalerBag::newInhalerBag);
    Invention::registerInventionFactory("popper", Popper::newPopper);
    Invention::registerInventionFactory("ocular", Ocular::newOcular);
    // Function-local statics, so the variables are made on the first call and last to the end of
    // the program; a repeated call does not make them again.
    static mud::GameStateVar tomatoes("inhalerTomatoes", 0.0f);
    static mud::GameStateVar snakes("collectSnakes", 0.0f);
    static mud::GameStateVar forward("* projectile forward axis scale", 1.0f);
    static mud::GameStateVar cross("* projectile cross prod scale", 4.0f);
    static mud::GameStateVar ignore("* projectile ignore target secs", 1.0f);
    static mud::GameStateVar projectiles("* inhaler projectiles", 0.0f);
}

}  // namespace game
