/*
 * Ties a thing's life to the simulation and supplies neutral defaults for what kinds of things
 * override: no collision, no motion, and a local frame equal to the world's. Construction enters
 * the thing in the thing tree and gives it a task on the game scheduler; destruction undoes both.
 * The usual end runs from destroyThing through Sim::purge to releaseThing. Cell changes pass
 * through setThingCell, which notifies onCellChanged.
 */
#include "elem/mud/world/Thing.h"

#include <algorithm>

#include "elem/bent/core/Die.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"

namespace mud {

namespace {

// Runs while the Task base is being initialised, so the check comes before the constructor body
// uses g_sim and its tree unguarded.
bent::Scheduler* gameSchedulerForThings() {
    if (g_sim == nullptr || g_sim->thingTree == nullptr)
        bent::die("Things need the simulation and its thing tree.");
    return g_sim->gameScheduler;
}

}  // namespace

Thing::Thing() : bent::Task(gameSchedulerForThings(), 0) { g_sim->thingTree->addLeaf(this); }

Thing::~Thing() {
    // Comes first so that the scheduler cannot run a thing that is partly torn down.
    unschedule();
    if (getTree() != nullptr) getTree()->removeLeaf(this);
    // Only this class's onCellChanged can run from here.
    setThingCell(nullptr);
    clearWeakPtrList();
    // A thing deleted while queued (by the thing cleaner when its level
    // unloads) must not be deleted again by the end-of-tick purge.
    if (g_sim != nullptr)
        std::replace(g_sim->deadThings.begin(), g_sim->deadThings.end(), this,
                     static_cast<Thing*>(nullptr));
}

void Thing::updateTask() {}

void Thing::abortTask() { bent::Task::abortTask(); }

// RenderableThing overrides this to move its drawable between cells. Its destructor clears the
// cell itself, because the override is out of reach once ~Thing runs.
void Thing::onCellChanged(Cell*, Cell*) {}

game::Critter* Thing::isCritter() { return nullptr; }

Platform* Thing::isPlatform() { return nullptr; }

bent::Vec3f Thing::worldToLocal(const bent::Vec3f& p) const { return p; }

bent::Vec3f Thing::localToWorld(const bent::Vec3f& p) const { return p; }

// Taken from the box, not from cellPosition, so the two can differ.
bent::Vec3f Thing::getPos() const { return (box.min + box.max) * 0.5f; }

bent::Quat4f Thing::getOrient() const { return bent::Quat4f(0.0f, 0.0f, 0.0f, 1.0f); }

bent::Vec3f Thing::getVelocity() const { return bent::Vec3f(); }

bent::Vec3f Thing::getPointVelocity(const bent::Vec3f&) const { return bent::Vec3f(); }

Thing* Thing::getFocus() const { return nullptr; }

float Thing::getCollisionRadius() const { return 0.0f; }

bool Thing::isMovablePlatform() const { return false; }

// A miss leaves the result untouched, here and in the shape tests below.
bool Thing::collideMovingSphere(const MovingSphereCollisionData&, SimCollisionResult*) const {
    return false;
}

bool Thing::containsPoint(Thing*, const bent::Vec3f&, unsigned, twig::TwigCollisionResult*) const {
    return false;
}

bool Thing::collideBox(const bent::BoundingBox&, const bent::DualMat4f&, unsigned,
                       twig::TwigCollisionResult*) const {
    return false;
}

bool Thing::collideBox(const bent::BoundingBox&, unsigned, SimCollisionResult*) const {
    return false;
}

bool Thing::collideSphere(const bent::Vec3f&, float, unsigned, SimCollisionResult*) const {
    return false;
}

bool Thing::collideSegment(const bent::Vec3f&, const bent::Vec3f&, unsigned,
                           SimCollisionResult*) const {
    return false;
}

bool Thing::getFieldFogParameters(twig::FogInfo*) { return false; }

void Thing::getCameraTargetInfo(CameraTargetInfo* info) const {
    // The tracked cell position, not getPos; the orientation comes from the virtual getOrient, so
    // an override shows through.
    info->position = cellPosition;
    info->orientation = getOrient();
    info->words[0] = 0;
    info->words[1] = 0;
    info->lowered = 0;
}

EffectGraph* Thing::getContainingEffect() { return nullptr; }

void Thing::onMessage(const Message&) {}

// The thing stays in the tree and keeps its task until the purge releases it.
void Thing::destroyThing() {
    auto& dead = g_sim->deadThings;
    if (std::find(dead.begin(), dead.end(), this) == dead.end()) dead.push_back(this);
}

void Thing::setThingCell(Cell* cell) {
    if (cell == currentCell) return;
    Cell* old = currentCell;
    // Stored before the callback, so an override that reads currentCell sees the new cell; the old
    // one arrives only as an argument.
    currentCell = cell;
    onCellChanged(old, cell);
}

void Thing::moveCellPosition(const bent::Vec3f& to) {
    moveCellPosition(currentCell, cellPosition, to);
}

void Thing::moveCellPosition(Cell* from, const bent::Vec3f& start, const bent::Vec3f& to) {
    // The cell must be found before cellPosition is written: the one-argument overload passes
    // cellPosition itself as start, and writing it first would make start equal to the target. A
    // thing without a cell stays without one here, though its position still moves;
    // warpCellPosition can give it a cell.
    setThingCell(from != nullptr ? from->getNextCell(start, to) : nullptr);
    cellPosition = to;
}

void Thing::warpCellPosition(const bent::Vec3f& to, Cell* cell) {
    setThingCell(cell);
    cellPosition = to;
}

twig::CellID Thing::getCellId() const {
    if (currentCell == nullptr) return twig::CellID::INVALID;
    return g_sim->getCellID(currentCell);
}

}  // namespace mud
