#pragma once

#include <set>

namespace mud {

class Thing;

// The things to delete when a level unloads: critters, items, free cameras
// and the level's collision map add themselves when made and remove
// themselves in their destructors.
class ThingCleaner {
public:
    ThingCleaner() = default;
    ThingCleaner(const ThingCleaner&) = delete;
    ThingCleaner& operator=(const ThingCleaner&) = delete;

    // Each thing at most once.
    void addThing(Thing* thing);
    void removeThing(Thing* thing);
    bool contains(Thing* thing) const { return things_.count(thing) != 0; }
    bool empty() const { return things_.empty(); }

    // Deletes every thing in the set, in address order.
    void purge();

private:
    std::set<Thing*> things_;
};

}  // namespace mud
