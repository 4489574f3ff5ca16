/*
 * Holds what the inventions share: the registry from name to factory, the link between an effect
 * graph and the critter holding it, and the tuning values. newInvention finds a factory by name,
 * and show starts the effect with the invention as its driver. The graph's questions about place,
 * cells, nodes and renderables then go on to the owner, which may be gone, so the link is tested
 * first. InventionData::init fills the one static record that getInventionData hands out; until it
 * runs, that record is all zeros.
 */
#include "main/inventions/Invention.h"

#include <algorithm>
#include <map>
#include <string>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/data/Path.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/render/Renderable.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"

namespace game {

namespace {

using FactoryMap = Invention::Registry;

// Made on first use so registrations work from anywhere, in any order.
FactoryMap& getInventionFactoryMap() {
    static FactoryMap map;
    return map;
}

float secondsPerTick() {
    if (mud::g_sim != nullptr && mud::g_sim->gameScheduler != nullptr)
        return mud::g_sim->gameScheduler->secondsPerTick;
    // Without a running scheduler, time is counted at 30 ticks a second.
    return 1.0f / 30.0f;
}

}  // namespace

Invention::Invention(Critter* o, const char* itemName)
    : owner(o), name(itemName), attachNode("m_gun") {
    renderables.reserve(16);
}

// Deregistering erases the front entry, so the loop shrinks the list until it ends. It also tells
// the critter to drop each renderable, which is why the owner link is cleared last.
Invention::~Invention() {
    while (!renderables.empty()) deregisterEffectRenderable(renderables.front());
    delete effect;
    effect = nullptr;
    owner = nullptr;
}

void Invention::registerInventionFactory(const char* itemName, Factory make) {
    if (itemName == nullptr) return;
    // The map outlasts this call, so its nodes are allocated with this heap current, whatever heap
    // the caller had chosen.
    bent::ScopedCurrentHeap system(-2);
    getInventionFactoryMap()[itemName] = make;
}

Invention* Invention::newInvention(const char* itemName, Critter* o) {
    if (itemName == nullptr) return nullptr;
    const FactoryMap& map = getInventionFactoryMap();
    auto it = map.find(itemName);
    if (it == map.end() || it->second == nullptr) return nullptr;
    // The factory is given the name as well, so one factory can serve several names.
    return it->second(o, itemName);
}

void Invention::clearRegistry() { getInventionFactoryMap().clear(); }

Invention::Registry Invention::exchangeRegistry(Registry next) {
    // After the swap the by-value parameter holds the old registrations, and returning it hands
    // them over without copying the map.
    next.swap(getInventionFactoryMap());
    return next;
}

void Invention::setAttachNode(const char* node) { attachNode = node; }

bool Invention::ownerNodeMatrix(int input, bent::Mat4f* node, bent::Mat4f* world) const {
    Critter* o = owner.get();
    if (o == nullptr) {
        *world = bent::Mat4f::identity;
        return false;
    }
    // Written before the input is tested, so a caller told false still has the critter's own
    // matrix to fall back on.
    o->getWorldMatrix(world);
    mud::GenericTransform t;
    if (input != 0) o->getEffectInput(input, &t);
    if (input == 0 || (t.hasMatrix == 0 && t.hasComponents == 0)) return false;
    *node = t.matrix;
    // A ready matrix wins; only a transform given as components is put together here from its
    // translation, rotation and scale.
    if (t.hasMatrix == 0) {
        t.rotation.toMatrix4(bent::Vec3f(t.translation[0], t.translation[1], t.translation[2]),
                             node);
        node->localScale(t.scale);
    }
    return true;
}

void Invention::getEffectOrigin(bent::Mat4f* out) const {
    const Critter* o = owner.get();
    const int input = o != nullptr ? o->findEffectInput(attachNode.c_str()) : 0;
    bent::Mat4f world, node;
    if (!ownerNodeMatrix(input, &node, &world)) {
        *out = world;
        return;
    }
    // Grows by 4 times the tick length per call: at 30 ticks a second that is about 0.133, so the
    // eighth call reaches the cap of 1. The step belongs to the call and not to the tick, so a
    // second query in the same tick speeds the growth. Row 3, the translation, stays unscaled
    // below, which keeps the invention at its node while it grows.
    growFactor = std::min(1.0f, std::max(0.0f, growFactor + 4.0f * secondsPerTick()));
    // A uniform scale of the rotation-scale rows: scaling only the diagonal
    // would shear a rotated node.
    for (int row = 0; row < 3; ++row) node.setRow(row, node.getRow(row) * growFactor);
    *out = node * world;
}

void Invention::getEffectCells(twig::CellSet* cells) const {
    cells->clear();
    if (Critter* o = owner.get()) o->getEffectCells(cells);
}

void Invention::getEffectIOArrayInput(mud::EffectIOArray* in) const {
    for (int i = 0; i < kEffectInputs; ++i) in->values[i] = effectInputs[i];
}

int Invention::findEffectInput(const char* inputName) const {
    Critter* o = owner.get();
    return o != nullptr ? o->findEffectInput(inputName) : 0;
}

void Invention::getEffectInput(int input, mud::GenericTransform* t) const {
    if (Critter* o = owner.get()) o->getEffectInput(input, t);
}

void Invention::registerEffectRenderable(mud::Renderable* r) {
    // Kept here as well as with the critter, so that setOpacity and the destructor can reach this
    // invention's own renderables.
    renderables.push_back(r);
    if (Critter* o = owner.get()) o->registerEffectRenderable(r);
}

void Invention::deregisterEffectRenderable(mud::Renderable* r) {
    auto it = std::find(renderables.begin(), renderables.end(), r);
    if (it != renderables.end()) renderables.erase(it);
    if (Critter* o = owner.get()) o->deregisterEffectRenderable(r);
}

void Invention::show() {
    bent::PathString path;
    const int n = path.printf("inventions/%s/fx_%s", name.c_str(), name.c_str());
    if (n < 0 || n >= int(path.capacity())) return;  // a cut path names nothing
    bent::Mat4f origin;
    getEffectOrigin(&origin);
    // The handle is made once and started again by a later show.
    if (effect == nullptr) effect = new mud::EffectHandle;
    twig::CellSet cells;
    getEffectCells(&cells);
    effect->init(path.c_str(), cells, mud::EFFECT_STOP_ON_RELEASE | mud::EFFECT_STOP_WITHOUT_DRIVER,
                 this, &origin, -1);
}

void Invention::activate() {}
void Invention::deactivate() {}
bool Invention::isWeapon() const { return true; }
bool Invention::canBePutAway() const { return true; }

void Invention::setOpacity(float opacity) {
    // Reaches the renderables registered so far; one that registers later does not get this
    // opacity from here.
    for (mud::Renderable* r : renderables) r->setLODAlpha(opacity);
}

BonedInvention* Invention::isBonedInvention() { return nullptr; }

mud::EffectHandle* Invention::extractEffect() {
    mud::EffectHandle* e = effect;
    // Cleared so that the destructor's delete leaves the handle alone; from here on the caller
    // must delete it. The result is null if no effect was made.
    effect = nullptr;
    if (e != nullptr) e->detach();
    return e;
}

// Tuning.

namespace {

InventionData s_inventions;

// A tick count from a script number: truncated, at most ten minutes.
int readTicks(const mud::ConfigTable& t, const char* key, int def, float ticksPerSecond) {
    // The -1 default marks a missing value, so a 0 from the script still counts as a real setting.
    // The script gives ticks, not seconds: at 30 a second the limit is 18000, and 12.9 becomes 12.
    const float v = t.getFloat(key, -1.0f, 0.0f, 600.0f * ticksPerSecond);
    return v < 0.0f ? def : int(v);
}

}  // namespace

void InventionData::init(float ticksPerSecond) {
    // Written as a negated test so that a NaN rate also falls back to the scheduler's.
    if (!(ticksPerSecond > 0.0f)) {
        ticksPerSecond = 30.0f;
        if (mud::g_sim != nullptr && mud::g_sim->gameScheduler != nullptr &&
            mud::g_sim->gameScheduler->ticksPerSecond > 0.0f)
            ticksPerSecond = mud::g_sim->gameScheduler->ticksPerSecond;
    }
    InventionData& d = s_inventions;
    // Defaults first: a disc without the table still has usable tuning.
    d.refireTime = 1.0f;
    // 150 ticks at 30 a second.
    d.maxInhaleTime = int(5.0f * ticksPerSecond);
    d.inhalerRadius = 0.25f;
    d.inhalerRange = 4.0f;
    d.exhaleSpeed = 20.0f;
    d.ocularSpeed = 80.0f;
    d.exhalePitch = 3.0f;
    d.maxPullSpeed = 10.0f;
    d.inhaleDelay = int(ticksPerSecond);
    // 15 degrees; the bopper's angle below is 60.
    d.inhalerTargetAngle = 0.2617994f;
    d.inhalerTargetRange = 15.0f;
    d.bopperRadius = 0.25f;
    d.bopperRefireDelay = 1.0f;
    d.bopperDamage = 1;
    d.bopperTargetAngle = 1.0471976f;
    d.bopperTargetRange = 3.0f;
    if (g_LuaState == nullptr) return;

    mud::ConfigTable inhaler;
    // Each read passes the field's present value as its default, so the block above must come
    // first. Running init again therefore starts from the built-in values and not from an earlier
    // table.
    if (inhaler.findTable("inventions.inhaler")) {
        // refireTime: seconds, 0 .. 60
        d.refireTime = inhaler.getFloat("refireTime", d.refireTime, 0.0f, 60.0f);
        d.maxInhaleTime = readTicks(inhaler, "maxInhaleTime", d.maxInhaleTime, ticksPerSecond);
        // radii, ranges: units, 0 .. 1000
        d.inhalerRadius = inhaler.getFloat("inhalerRadius", d.inhalerRadius, 0.0f, 1000.0f);
        d.inhalerRange = inhaler.getFloat("inhalerRange", d.inhalerRange, 0.0f, 1000.0f);
        // speeds: units a second, 0 .. 10000
        d.exhaleSpeed = inhaler.getFloat("exhaleSpeed", d.exhaleSpeed, 0.0f, 10000.0f);
        d.ocularSpeed = inhaler.getFloat("ocularSpeed", d.ocularSpeed, 0.0f, 10000.0f);
        d.exhalePitch = inhaler.getFloat("exhalePitch", d.exhalePitch, -1000.0f, 1000.0f);
        d.maxPullSpeed = inhaler.getFloat("maxPullSpeed", d.maxPullSpeed, 0.0f, 10000.0f);
        d.inhaleDelay = readTicks(inhaler, "inhaleDelay", d.inhaleDelay, ticksPerSecond);
        // targetAngle: radians, 0 .. pi
        d.inhalerTargetAngle =
            inhaler.getFloat("targetAngle", d.inhalerTargetAngle, 0.0f, 3.1415927f);
        d.inhalerTargetRange = inhaler.getFloat("targetRange", d.inhalerTargetRange, 0.0f, 1000.0f);
    }
    mud::ConfigTable bopper;
    if (bopper.findTable("inventions.bopper")) {
        d.bopperRadius = bopper.getFloat("bopperRadius", d.bopperRadius, 0.0f, 1000.0f);
        d.bopperRefireDelay = bopper.getFloat("refireDelay", d.bopperRefireDelay, 0.0f, 60.0f);
        // damage: hit points, 0 .. 1000000
        d.bopperDamage = int(bopper.getFloat("damage", float(d.bopperDamage), 0.0f, 1.0e6f));
        d.bopperTargetAngle = bopper.getFloat("targetAngle", d.bopperTargetAngle, 0.0f, 3.1415927f);
        d.bopperTargetRange = bopper.getFloat("targetRange", d.bopperTargetRange, 0.0f, 1000.0f);
    }
}

InventionData* InventionData::getInventionData() { return &s_inventions; }

}  // namespace game
