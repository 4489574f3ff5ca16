/*
 * Keeps a list of the live zones and answers whether a critter is hidden. Construction and
 * destruction keep the list in step, a touch sets the critter's stealth flag, and hides() reads
 * the flag first and searches the zones only if it is clear.
 */
#include "main/content/StealthZone.h"

#include <algorithm>
#include <vector>

#include "elem/bent/memory/Allocator.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/world/Message.h"
#include "elem/resdata/TwigCollisionResult.h"
#include "main/critters/Critter.h"

namespace game {

namespace {

// The live zones; on the system heap, as zones come and go with levels.
std::vector<StealthZone*>& zones() {
    // The vector is never deleted, so a zone destroyed late in program exit can still take itself
    // off the list.
    static std::vector<StealthZone*>* live = [] {
        bent::ScopedCurrentHeap system(-2);
        return new std::vector<StealthZone*>();
    }();
    return *live;
}

// Field volumes answer containsPoint with this ground bit.
constexpr unsigned kFieldBit = 0x20;

}  // namespace

StealthZone::StealthZone(const mud::PlatformInit& init) : TandrelPlatform(init) {
    // push_back may grow the buffer, so the system heap must be current here too, not just when
    // the vector is made.
    bent::ScopedCurrentHeap system(-2);
    zones().push_back(this);
}

StealthZone::~StealthZone() {
    std::vector<StealthZone*>& z = zones();
    // Without this, hides() would call into a destroyed zone.
    z.erase(std::remove(z.begin(), z.end(), this), z.end());
}

bool StealthZone::hides(Critter* critter) {
    if (critter == nullptr) return false;
    if (critter->stealth != 0) return true;
    for (StealthZone* zone : zones()) {
        twig::TwigCollisionResult r;
        if (zone->containsPoint(critter, critter->getPos(), kFieldBit, &r)) return true;
    }
    return false;
}

mud::Platform* StealthZone::newStealthZone(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    return bent::newObj<StealthZone>(*init.allocator, init);
}

void StealthZone::onMessage(const mud::Message& message) {
    if (message.type != mud::TouchMessage::kType || message.sender == nullptr) return;
    if (Critter* c = message.sender->isCritter()) c->stealth = 1;
}

}  // namespace game
