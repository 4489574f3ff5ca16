/*
 * Turns script records into objects that draw a platform in. registerInhalableTypes() supplies the
 * creators and init() the records; newInhalable() needs both and joins them by the record's
 * "type". onInhale() starts the child's attack animation and books the object's own task, which
 * polls for that animation. Ammunition then passes to the inhaler, while a collectible goes to the
 * inventory and deletes itself. During the wait the object owns itself, and it deletes itself if
 * the wait fails.
 */
#include "main/inventions/Inhalable.h"

#include <map>
#include <memory>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "elem/bent/memory/Heap.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/WorldQueries.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/inventions/CritterInvention.h"
#include "main/inventions/Inhaler.h"
#include "main/inventions/Inventory.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/Targeter.h"
#include "main/shell/HudNotices.h"
#include "platform/os/OS.h"

namespace game {

namespace {

using KindMap = std::map<std::string, std::unique_ptr<mud::ConfigTable>>;
using CreatorMap = std::map<std::string, Inhalable::Creator>;

// A function-local static is built on first use, so calls made during static initialisation
// elsewhere still find a constructed map.
KindMap& kinds() {
    static KindMap map;
    return map;
}

CreatorMap& getInhalableMap() {
    static CreatorMap map;
    return map;
}

// Registration, reading and lookup all build their keys here. A 35-character name is stored under
// its first 29 characters, and the full name still finds it because it is cut the same way.
std::string keyOf(const char* name) {
    bent::FString<30> cut(name);
    return cut.c_str();
}

int readCount(const mud::ConfigTable* c, const char* key) {
    // counts: 0 .. kMaxCount; not a number: 0
    return int(c->getFloat(key, 0.0f, 0.0f, float(Inhalable::kMaxCount)));
}

// Turns null into an empty string, since building a std::string from a null pointer is undefined.
std::string readString(const mud::ConfigTable* c, const char* key, const char* def) {
    const char* v = c->getString(key, def);
    return v != nullptr ? v : "";
}

Critter* childOf(const bent::WeakPtr<Inhaler>& inhaler) {
    Inhaler* i = inhaler.get();
    return i != nullptr ? i->getOwner() : nullptr;
}

AIDispatch* dispatchOf(Critter* c) {
    return c != nullptr && c->control != nullptr ? c->control->isAIDispatch() : nullptr;
}

}  // namespace

Inhalable::~Inhalable() = default;

// Registering a name a second time replaces its creator.
void Inhalable::registerType(const char* typeName, Creator make) {
    if (typeName == nullptr) return;
    bent::ScopedCurrentHeap system(-2);
    getInhalableMap()[keyOf(typeName)] = make;
}

void Inhalable::init() {
    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    const std::vector<std::string> names = mud::scriptRecordNames(L, "inhalables");
    bent::ScopedCurrentHeap system(-2);
    for (const std::string& n : names) {
        const std::string key = keyOf(n.c_str());
        // Only a report: the assignment below still runs, and it destroys the earlier table under
        // that key.
        if (key != n && kinds().count(key) != 0)
            OSReport("inhalables: \"%s\" is cut to \"%s\", a name already used\n", n.c_str(),
                     key.c_str());
        // The record itself, so a key with a dot is not read as a path.
        lua_getglobal(L, "inhalables");
        lua_getfield(L, -1, n.c_str());
        // Takes the outer table out from beneath, so the stack gains just the record, on top, for
        // the ConfigTable built next.
        lua_remove(L, -2);
        kinds()[key] = std::make_unique<mud::ConfigTable>(L, 1);
    }
}

// Destroys the tables that each inhalable's bare config pointer refers to, so config must not be
// used after this. The registered creators stay.
void Inhalable::uninit() { kinds().clear(); }

int Inhalable::kindCount() { return int(kinds().size()); }

// Two lookups: the name finds the record, and the record's "type" finds the creator. A record with
// type "ammoInhalable" thus gives an AmmoInhalable. An unknown name, an unknown type or a null
// creator gives null.
Inhalable* Inhalable::newInhalable(const char* name) {
    if (name == nullptr) return nullptr;
    auto it = kinds().find(keyOf(name));
    if (it == kinds().end()) return nullptr;
    mud::ConfigTable* c = it->second.get();
    const char* type = c->getString("type", "");
    auto make = getInhalableMap().find(keyOf(type != nullptr ? type : ""));
    if (make == getInhalableMap().end() || make->second == nullptr) return nullptr;
    Inhalable* made = make->second(c);
    // Set only after the constructor has run, so constructors must read their argument and not
    // this member.
    if (made != nullptr) made->config = c;
    return made;
}

// Null when the platform has no owning node or that node is not a platform node.
mud::EffectGraph* Inhalable::getEffectGraphFromPlatform(mud::Platform* platform) {
    mud::Node* node = platformOwner(platform);
    mud::PlatformNode* p = node != nullptr ? node->isPlatformNode() : nullptr;
    return p != nullptr ? p->getContainingEffect() : nullptr;
}

void Inhalable::stopEffectFromPlatform(mud::Platform* platform) {
    if (mud::EffectGraph* g = getEffectGraphFromPlatform(platform)) g->stop(false);
}

// The owning node is found before the weak pointer is cleared. The pointer is cleared even when no
// node was found, so a second call has nothing left to hide.
void Inhalable::vanishPlatform() {
    mud::Thing* t = platform.get();
    mud::Platform* p = t != nullptr ? t->isPlatform() : nullptr;
    const bool ours = p != nullptr && p->isTandrelPlatform() != nullptr;
    mud::Node* node = ours ? platformOwner(p) : nullptr;
    mud::PlatformNode* owner = node != nullptr ? node->isPlatformNode() : nullptr;
    platform.reset();
    if (owner == nullptr) return;
    owner->setInputAttr(mud::PlatformNode::GAME_VISIBLE, 0.0f);
    owner->setInputAttr(mud::PlatformNode::GAME_SOLID, 0.0f);
}

// Ammunition.

AmmoInhalable::AmmoInhalable(mud::ConfigTable* c)
    : bent::Task(mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr, 0) {
    ammoCount = readCount(c, "ammoCount");
    // An unknown kind leaves this null, and onExhale() then fires nothing and spends no round.
    projectile = ProjectileData::find(readString(c, "projectile", "").c_str());
    inhaleEffect = readString(c, "inhaleEffect", "");
    if (HudNotices* hud = HudNotices::current()) hud->updateAmmo(ammoCount);
}

Inhalable* AmmoInhalable::newAmmoInhalable(mud::ConfigTable* c) { return new AmmoInhalable(c); }

void AmmoInhalable::setAmmoCount(int count) {
    // Held within the range the table allows: -5 becomes 0 and 12000 becomes 9999.
    ammoCount = count < 0 ? 0 : count > kMaxCount ? kMaxCount : count;
    if (HudNotices* hud = HudNotices::current()) hud->updateAmmo(ammoCount);
}

// Takes over the child's behaviour to play the attack animation, then leaves the rest to
// updateTask(). Without a dispatcher no animation is started here, but the task still waits for
// one.
void AmmoInhalable::onInhale(Inhaler* by) {
    inhaler = by;
    Critter* child = childOf(inhaler);
    AIDispatch* d = dispatchOf(child);
    if (d != nullptr) {
        const bool stilts = (child->getFeatures() & FEATURE_QUESSA_STILTS) != 0;
        // Called from outside the dispatcher's pass: a thread of its own.
        bent::Dispatcher::ScopedSpawn scope(d);
        // Runs before the missions below are started, so that they are not suspended with the old
        // threads.
        d->suspendAllThreads();
        if (mud::Platform* p = Targeter::getGlobalTargeter()->getActionTargetAsPlatform()) {
            // Turns towards the middle of the bounds: a box from 2 to 6 on an axis gives 4.
            const bent::BoundingBox& b = p->getBooBounds();
            turnToMission(d, (b.min + b.max) * 0.5f, -1.0f);
        }
        startAnimMission(d, stilts ? anims::ATTACK_1_STILTS : anims::ATTACK_1, false, false, false,
                         1.0f, 0.0f, false);
    }
    waited = 0;
    if (getScheduler() != nullptr) scheduleNextFrame();
}

void AmmoInhalable::updateTask() {
    Inhaler* by = inhaler.get();
    Critter* child = childOf(inhaler);
    // The count rises only while both the inhaler and its owner exist. With a limit of 300 the
    // 301st update gives up, and the platform is left visible and solid.
    if (by == nullptr || child == nullptr || ++waited > kMaxWaitTicks) {
        // Nobody to hand it to, or the animation never came.
        delete this;
        return;
    }
    const int anim = child->getAnimId();
    if (anim != anims::ATTACK_1 && anim != anims::ATTACK_1_STILTS) {
        scheduleNextFrame();
        return;
    }
    bent::Mat4f muzzle;
    by->findMuzzle(&muzzle);
    playLooseEffect(inhaleEffect.c_str(), muzzle, child);
    playLooseEffect("inventions/inhaler/fx_inhaler_muzzleflash", muzzle, child);
    // Ownership passes to the inhaler in the call that follows, and the task is not booked again.
    // From then on the inhaler's setInhalable() or destructor deletes this object.
    vanishPlatform();
    by->setInhalable(this);
}

void AmmoInhalable::onExhale() {
    Inhaler* by = inhaler.get();
    Critter* child = childOf(inhaler);
    if (projectile == nullptr || by == nullptr) return;
    // At zero no shot is made and the count stays at zero; only the HUD is refreshed.
    if (ammoCount > 0) {
        --ammoCount;
        bent::Mat4f muzzle;
        by->findMuzzle(&muzzle);
        bent::Vec3f dir = muzzle.getRow(1);
        const float l2 = dir.lengthSquared();
        // A muzzle axis of zero length gives a shot with no velocity instead of a division by
        // zero.
        dir = l2 > 0.0f ? dir * (1.0f / std::sqrt(l2)) : bent::Vec3f(0, 0, 0);
        Projectile* shot = Projectile::make(
            muzzle.getTranslation(), child != nullptr ? child->getThingCell() : nullptr,
            dir * Inhaler::data()->exhaleSpeed, bent::Vec3f(0, 0, 0), child);
        shot->initWithEffectHandle(nullptr, projectile, 3, 0);
    }
    if (HudNotices* hud = HudNotices::current()) hud->updateAmmo(ammoCount);
}

// Collectibles.

CollectionInhalable::CollectionInhalable(mud::ConfigTable* c)
    : bent::Task(mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr, 0) {
    collectibleName = readString(c, "collectibleName", "none");
    destroyEffect = readString(c, "destroyEffectName", "");
    collectQuantity = readCount(c, "collectQuantity");
}

Inhalable* CollectionInhalable::newCollectionInhalable(mud::ConfigTable* c) {
    return new CollectionInhalable(c);
}

// Notes the platform's graph now, because updateTask() needs it later, when the targeter may point
// at something else.
void CollectionInhalable::onInhale(Inhaler* by) {
    inhaler = by;
    mud::Platform* p = Targeter::getGlobalTargeter()->getActionTargetAsPlatform();
    mud::EffectGraph* graph = p != nullptr ? getEffectGraphFromPlatform(p) : nullptr;
    platformEffect = graph;
    if (AIDispatch* d = dispatchOf(childOf(inhaler))) {
        bent::Dispatcher::ScopedSpawn scope(d);
        startAnimMission(d, anims::ATTACK_1, false, false, false, 1.0f, 0.0f, false);
        if (graph != nullptr)
            turnToMission(d, graph->getEffectOrigin().getWorldTransform().getTranslation(), -1.0f);
    }
    waited = 0;
    if (getScheduler() != nullptr) scheduleNextFrame();
}

void CollectionInhalable::updateTask() {
    Inhaler* by = inhaler.get();
    Critter* child = childOf(inhaler);
    // The count covers the whole wait, for the animation to start and to finish. If both take more
    // than 300 updates together, the object goes and nothing is collected.
    if (by == nullptr || child == nullptr || ++waited > kMaxWaitTicks) {
        delete this;
        return;
    }
    if (child->getAnimId() != anims::ATTACK_1) {
        scheduleNextFrame();
        return;
    }
    AIDispatch* d = dispatchOf(child);
    // Each tick of the playing animation adds another muzzle flash. A child without a dispatcher
    // counts as finished.
    if (d != nullptr && !d->animFinished()) {
        bent::Mat4f muzzle;
        by->findMuzzle(&muzzle);
        playLooseEffect("inventions/inhaler/fx_inhaler_muzzleflash", muzzle, child);
        scheduleNextFrame();
        return;
    }
    // The graph is held weakly and may have ended by itself. The destroy effect is skipped then,
    // but the collectible still counts.
    if (mud::EffectGraph* g = platformEffect.get()) {
        playLooseEffect(destroyEffect.c_str(), g->getEffectOrigin().getWorldTransform(), child);
        g->stop(false);
    }
    vanishPlatform();
    Inventory::getGlobalInventory()->collectComponent(collectibleName.c_str(), collectQuantity);
    // Last, since no member may be touched afterwards.
    delete this;
}

// Must run before newInhalable() is of use; the names have to match the "type" strings in the
// script records.
void registerInhalableTypes() {
    Inhalable::registerType("ammoInhalable", AmmoInhalable::newAmmoInhalable);
    Inhalable::registerType("collectionInhalable", CollectionInhalable::newCollectionInhalable);
}

}  // namespace game
