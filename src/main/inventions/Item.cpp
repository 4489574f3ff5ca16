/*
 * Makes the small things a player picks up, places them in the level and turns contacts with them
 * into pickups. The create functions construct a subclass by type name, set its pose and cell, and
 * only then start its effect. Queries that carry the item bit find the item through the two
 * collide methods; the contact flags these report are what onMessage looks for before it calls
 * onPickup. Items made as dynamic also go through one shared queue, which bounds how many exist at
 * a time.
 */
#include "main/inventions/Item.h"

#include <cmath>
#include <cstring>
#include <deque>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/geometry/Intersect.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/LevelHooks.h"
#include "main/inventions/AmmoPickup.h"
#include "main/inventions/Collectible.h"
#include "main/inventions/HealthPickup.h"
#include "platform/os/OS.h"

namespace game {

namespace {

constexpr size_t kMaxDynamicItems = 10;

// Oldest first. The pointers are weak, so an item that was picked up leaves a dead entry, which
// keeps its place until newer ones push it out.
std::deque<bent::WeakPtr<Item>>& dynamicItems() {
    static std::deque<bent::WeakPtr<Item>> queue;
    return queue;
}

// A zero vector comes back unchanged, which avoids a division by zero: (0, 3, 4) becomes (0, 0.6,
// 0.8), while (0, 0, 0) stays as it is.
bent::Vec3f normalisedOrSame(const bent::Vec3f& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0.0f ? v * (1.0f / len) : v;
}

}  // namespace

// Paired with the removal in the destructor, so that the cleaner does not go on listing a deleted
// item. Without a simulation both steps are skipped.
Item::Item(const char* typeName) : name(typeName) {
    if (mud::g_sim != nullptr && mud::g_sim->thingCleaner != nullptr)
        mud::g_sim->thingCleaner->addThing(this);
}

Item::~Item() {
    if (!effect.empty()) effect.stop(true);
    effect.uninit();
    if (mud::g_sim != nullptr && mud::g_sim->thingCleaner != nullptr)
        mud::g_sim->thingCleaner->removeThing(this);
}

void Item::getPose(bent::Mat4f* out) const { orientation.toMatrix4(getPos(), out); }

void Item::recalcExtents() {
    const bent::Vec3f at = getPos();
    const float r = getCollisionRadius();
    setBooBounds(bent::BoundingBox(at - bent::Vec3f(r, r, r), at + bent::Vec3f(r, r, r)));
}

// For placing the item in a cell the caller names. The origin of a running effect is not moved
// here, as it is in setWorldTransform.
void Item::warp(const bent::Vec3f& position, mud::Cell* cell) {
    const float r = getCollisionRadius();
    setBooBounds(
        bent::BoundingBox(position - bent::Vec3f(r, r, r), position + bent::Vec3f(r, r, r)));
    warpCellPosition(position, cell);
}

void Item::setWorldTransform(const bent::Mat4f& m) {
    effect.setEffectOrigin(m);
    const bent::Vec3f at = m.getTranslation();
    const float r = getCollisionRadius();
    setBooBounds(bent::BoundingBox(at - bent::Vec3f(r, r, r), at + bent::Vec3f(r, r, r)));
    moveCellPosition(at);
}

void Item::initEffect(const char* effectName) {
    twig::CellSet cells;
    if (getThingCell() != nullptr) cells.add(getCellId());
    bent::Mat4f pose;
    getPose(&pose);
    effect.init(effectName, cells, mud::EFFECT_STOP_ON_RELEASE, nullptr, &pose, -1);
}

void Item::destroyEffect() {
    if (!effect.empty()) effect.stop(false);
    effect.uninit();
}

void Item::destroyThing() {
    destroyEffect();
    mud::Thing::destroyThing();
}

// The mover may be taller than it is wide, so z is scaled by s to make this a test of sphere
// against sphere. With R 0.5, radius 0.5 and height 1.5, s is 0.5: a mover 2 units straight above
// the item (R + height) comes to 1 unit (R + radius) and just touches. An item with a radius of 0
// is never met here.
bool Item::collideMovingSphere(const mud::MovingSphereCollisionData& data,
                               mud::SimCollisionResult* out) const {
    if (pickedUp || (data.mask & kItemQueryBit) == 0 || collisionRadius == 0.0f) return false;
    const float R = collisionRadius;
    const float r = data.radius;
    const float s = (R + r) / (R + data.height);
    // The results are divided by s further down, so a scale that is zero, negative or not finite
    // ends the test.
    if (!std::isfinite(s) || s <= 0.0f) return false;
    auto squash = [s](bent::Vec3f v) { return bent::Vec3f(v.x, v.y, v.z * s); };
    const bent::Vec3f centre = squash(getPos() + collisionOffset);
    bent::CollisionResult hit;
    if (!bent::collideMovingSpheres(squash(data.start), squash(data.end), r, centre, centre, R,
                                    &hit))
        return false;
    // Back to world space. Points divide z by s, but the normal multiplies it, since normals scale
    // inversely to points; that changes its length, so it is normalised again. The time needs no
    // change, because the scale is the same along the whole path.
    out->point = bent::Vec3f(hit.point.x, hit.point.y, hit.point.z / s);
    out->depth = hit.depth / s;
    out->time = hit.time;
    out->normal = normalisedOrSame(bent::Vec3f(hit.normal.x, hit.normal.y, hit.normal.z * s));
    out->groundType.reset();
    out->groundType.flags = kItemContact;
    return true;
}

bool Item::collideBox(const bent::BoundingBox& query, unsigned mask,
                      mud::SimCollisionResult* out) const {
    if (pickedUp || effect.empty() || (mask & kItemQueryBit) == 0) return false;
    // Boxes that only share a face count as overlapping.
    const bent::BoundingBox& mine = getBooBounds();
    if (query.max.x < mine.min.x || query.min.x > mine.max.x || query.max.y < mine.min.y ||
        query.min.y > mine.max.y || query.max.z < mine.min.z || query.min.z > mine.max.z)
        return false;
    const bent::Vec3f at = getPos();
    out->point = at;
    // Points from the item to the middle of the querying box, and is zero when the two coincide.
    out->normal = normalisedOrSame((query.min + query.max) * 0.5f - at);
    out->groundType.reset();
    out->groundType.flags = kItemContact;
    out->time = 0.0f;
    out->depth = 0.0f;
    return true;
}

void Item::onMessage(const mud::Message& message) {
    if (message.type == mud::SuctionMessage::kType) {
        // Gives way at the first pull.
        mud::MessageHandler* h = message.as<mud::SuctionMessage>().handler;
        if (h != nullptr) h->onMessage(mud::Message(mud::kSuctionAnswerType, this));
        return;
    }
    if (pickedUp || message.type != mud::TouchMessage::kType || message.sender == nullptr) return;
    const auto& touch = message.as<mud::TouchMessage>();
    if ((message.sender->getFeatures() & mud::kPlayerFeature) == 0) return;
    // kItemContact (0x8080) contains the query bit 0x80, so a touch reported by the methods above
    // passes and one without that bit does not.
    if (touch.groundType == nullptr || (touch.groundType->flags & kItemQueryBit) == 0) return;
    onPickup(message.sender->isCritter());
}

// The index matters for puzzle pieces only. The result is empty for an unknown name, a bad index
// or a piece already collected, so callers must check it.
bent::WeakPtr<Item> createItem(const bent::Vec3f& position, mud::Cell* cell,
                               const bent::Quat4f& orientation, const char* typeName, int index) {
    if (typeName == nullptr) return {};
    Item* item = nullptr;
    const char* look = nullptr;
    if (std::strncmp(typeName, "puzzle_0", 8) == 0) {
        if (index < 0 || index >= runninglevel::kPuzzlePieces) {
            OSReport("puzzle piece %s: index %d outside the level's set\n", typeName, index);
            return {};
        }
        if (runninglevel::puzzlePieceCollected(index)) return {};
        item = new Collectible(typeName, index);
        static const char* const looks[] = {
            "fx/items/puzzle_01/fx_puzzle", "fx/items/puzzle_02/fx_puzzle",
            "fx/items/puzzle_03/fx_puzzle", "fx/items/puzzle_04/fx_puzzle",
            "fx/items/puzzle_05/fx_puzzle"};
        // "puzzle_02" has '2' here and takes looks[1]; "puzzle_05", or a bare "puzzle_0" with its
        // terminator here, takes looks[4].
        const char d = typeName[8];
        look = d >= '1' && d <= '4' ? looks[d - '1'] : looks[4];
    } else if (std::strcmp(typeName, "health") == 0) {
        item = new HealthPickup(typeName);
        look = "fx/items/health/fx_health";
    } else if (std::strcmp(typeName, "ammo apple") == 0) {
        item = new AmmoPickup(typeName);
        look = "fx/items/apple/fx_applecore";
    } else {
        return {};
    }
    // Orientation and position go in before initEffect, which reads the pose and the cell from the
    // item.
    item->orientation = orientation;
    item->warp(position, cell);
    item->initEffect(look);
    item->setFeatures(item->getFeatures() | Item::kItemFeature);
    return bent::WeakPtr<Item>(item);
}

bent::WeakPtr<Item> createDynamicItem(const bent::Vec3f& position, mud::Cell* cell,
                                      const bent::Quat4f& orientation, const char* typeName,
                                      int index) {
    bent::WeakPtr<Item> made = createItem(position, cell, orientation, typeName, index);
    auto& queue = dynamicItems();
    {
        bent::ScopedCurrentHeap system(-2);
        queue.push_back(made);
    }
    // The eleventh entry pushes out the first. If that item is already gone, only its entry is
    // dropped.
    while (queue.size() > kMaxDynamicItems) {
        // Deleted at the end of the tick: a caller up the stack may hold it.
        if (Item* oldest = queue.front().get()) oldest->destroyThing();
        queue.pop_front();
    }
    return made;
}

// Forgets the items without destroying them; those still lying in the level no longer count
// towards the limit.
void resetDynamicItemCount() { dynamicItems().clear(); }

// For a critter at z 2 with a bodyZRadius of 1 the box runs from z 0.9 to 3. The touch goes
// straight to the thing found, and its flags are the ones onMessage asks for.
void Item::touchItemUnderFoot(Critter* critter) {
    const mud::ThingTree* tree = mud::g_sim != nullptr ? mud::g_sim->thingTree : nullptr;
    if (critter == nullptr || tree == nullptr) return;
    const bent::Vec3f p = critter->getPos();
    const float r = critter->getCollisionRadius(), h = critter->bodyZRadius();
    bent::BoundingBox box;
    box.min = bent::Vec3f(p.x - r, p.y - r, p.z - 0.1f - h);
    box.max = bent::Vec3f(p.x + r, p.y + r, p.z + h);
    mud::SimCollisionResult hit;
    if (!tree->collideBox(critter, box, kItemQueryBit, &hit) || hit.thing == nullptr) return;
    twig::GroundType touch;
    touch.flags = kItemContact;
    mud::TouchMessage m(critter, hit.point, &touch);
    hit.thing->onMessage(m);
}

}  // namespace game
