/*
 * Drops, blinks, expires and shoots the finale's health pickups. dropHealthPickup enters each new
 * item in a shared list whose size enforces MAX_HEALTH_PICKUPS, and the item's destructor takes it
 * out again, so every way of ending an item frees its place. Between those points updateTask
 * counts the lifetime down, while collideSegment and onMessage let a shot collect the item.
 */
#include "main/bosses/StageHealthPickups.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/geometry/Intersect.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/bosses/StageBattle.h"
#include "main/critters/Critter.h"

namespace game {

namespace {

// The list is a function-local static, so it is built on first use whatever the start-up order.
std::vector<ShootableHealthItem*>& healthItems() {
    static std::vector<ShootableHealthItem*> s_healthItems;
    return s_healthItems;
}

}  // namespace

const std::vector<ShootableHealthItem*>& liveHealthItems() { return healthItems(); }

void removeFromHealthList(const ShootableHealthItem* item) {
    std::vector<ShootableHealthItem*>& list = healthItems();
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

ShootableHealthItem::ShootableHealthItem() : HealthPickup("health"), timeLeft(HEALTH_LIFETIME) {}

ShootableHealthItem::~ShootableHealthItem() {
    removeFromHealthList(this);
    unschedule();
}

void ShootableHealthItem::updateTask() {
    if (pickedUp) return;
    const float dt = getScheduler() != nullptr ? getScheduler()->secondsPerTick : 0.0f;
    if (std::isfinite(timeLeft)) timeLeft -= dt;
    // Written as a negation so that a NaN lifetime also ends the item.
    if (!(timeLeft > 0.0f)) {
        effect.setEffectCells(twig::CellSet());
        destroyThing();
        return;
    }
    // Toggles once per update during the last second. shown starts at 1, so the first pass gives
    // the effect an empty cell set and hides it, and the next puts dropCell back.
    if (timeLeft <= 1.0f) {
        twig::CellSet cells;
        if (shown == 0 && dropCell != twig::CellID::INVALID) cells.add(dropCell);
        effect.setEffectCells(cells);
        shown = shown != 0 ? 0 : 1;
    }
    scheduleNextFrame();
}

bool ShootableHealthItem::collideSegment(const bent::Vec3f& a, const bent::Vec3f& b, unsigned mask,
                                         mud::SimCollisionResult* out) const {
    // A query without the item bit passes straight through, as does any query once the item is
    // picked up.
    if (pickedUp || (mask & kItemQueryBit) == 0) return false;
    bent::CollisionResult hit;
    if (!bent::collideAABBSegment(a, b, getBooBounds(), &hit)) return false;
    if (out != nullptr) {
        out->point = hit.point;
        out->normal = hit.normal;
        out->time = hit.time;
        out->depth = 0.0f;
        out->groundType.reset();
        out->groundType.flags = kItemContact;
    }
    return true;
}

void ShootableHealthItem::onMessage(const mud::Message& message) {
    if (pickedUp || message.type != mud::kDamageMessageType) return;
    onPickup(nullptr);
}

ShootableHealthItem* dropHealthPickup(Critter* critter) {
    if (critter == nullptr) return nullptr;
    std::vector<ShootableHealthItem*>& list = healthItems();
    // Lowering the limit during play removes no live item; it only refuses new ones until enough
    // have gone.
    if (static_cast<int>(list.size()) >= MAX_HEALTH_PICKUPS) return nullptr;
    if (list.capacity() == 0 && MAX_HEALTH_PICKUPS > 0)
        list.reserve(static_cast<size_t>(MAX_HEALTH_PICKUPS));
    auto* item = new ShootableHealthItem();
    list.push_back(item);
    item->orientation = critter->getOrient();
    item->warp(critter->getPos(), critter->getThingCell());
    item->initEffect(ShootableHealthItem::kEffectPath);
    item->setFeatures(item->getFeatures() | Item::kItemFeature);
    if (item->getScheduler() != nullptr) item->scheduleNextFrame();
    // Kept for the blink, which needs a cell to restore. While it is INVALID the blink has no cell
    // to add.
    item->dropCell = critter->getCellId();
    return item;
}

}  // namespace game
