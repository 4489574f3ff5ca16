#include "elem/mud/world/ThingCleaner.h"

#include "elem/mud/world/Thing.h"

namespace mud {

void ThingCleaner::addThing(Thing* thing) { things_.insert(thing); }

void ThingCleaner::removeThing(Thing* thing) { things_.erase(thing); }

void ThingCleaner::purge() {
    // A destructor removes its own thing from the set and may remove others
    // too, so no iterator is kept across a deletion: each step looks up the
    // next thing above the one just deleted.
    auto it = things_.begin();
    while (it != things_.end()) {
        Thing* thing = *it;
        delete thing;
        it = things_.upper_bound(thing);
    }
}

}  // namespace mud
