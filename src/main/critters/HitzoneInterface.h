#pragma once

#include <string>
#include <vector>

#include "elem/bent/math/Vec3f.h"
#include "main/critters/CritterLink.h"

namespace mud {
struct SimCollisionResult;
class Thing;
}  // namespace mud

namespace game {

// The striking parts of a critter's body (a sword, a fist) as moving
// spheres that follow named effect inputs of the critter. Each probe
// sweeps a zone from its last centre to its current one and reports each
// thing hit once per swing.
//
// Settled here:
// - The critter owns its interface and deletes it with itself; an
//   interface deleted first clears the critter's pointer.
// - Zone numbers other than 0 .. kZones - 1 and -1 (all) are ignored.
class HitzoneInterface {
public:
    static constexpr int kZones = 21;
    static constexpr unsigned kCollisionMask = 0x10;
    using Callback = void (*)(Critter* critter, int zone, mud::SimCollisionResult& result);

    HitzoneInterface(Critter* c, Callback callback);
    virtual ~HitzoneInterface();
    HitzoneInterface(const HitzoneInterface&) = delete;
    HitzoneInterface& operator=(const HitzoneInterface&) = delete;

    // The zone's world centre and radius; zeros for an empty name or a
    // critter that is gone.
    virtual void calcZoneInfo(int zone, float out[4]) const;
    virtual bool queryHistory(int zone, mud::Thing* t) const;
    virtual bool probeHitzone(int zone, bool allowRepeats);
    // Starts a new swing.
    virtual void clearHistory(int zone);
    void debugRenderHitzone(int zone) const;

    std::vector<mud::Thing*> history[kZones];
    bent::Vec3f lastCentre[kZones];
    bool restart[kZones] = {};
    CritterLink critterLink;
    std::string zoneNames[kZones];
    Callback callback;

private:
    static bool valid(int zone) { return zone >= 0 && zone < kZones; }
};

}  // namespace game
