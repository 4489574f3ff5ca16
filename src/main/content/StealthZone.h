#pragma once

#include "main/content/TandrelPlatform.h"

namespace game {

class Critter;

// A zone that hides the critters touching it ("stealthzone"): their stealth
// flag, which a child's control clears at the start of each of its updates,
// so a child is hidden exactly while it stands in the zone. Enemies do not
// see a hidden child and light fields do not light it. Nothing reaches the
// platform's node.
//
// Settled here: a light field asks the live zones whether one holds the
// child as well as reading the flag, so a zone hides the child whichever
// of the two it touches first in a frame.
class StealthZone : public TandrelPlatform {
public:
    static mud::Platform* newStealthZone(const mud::PlatformInit& init);

    explicit StealthZone(const mud::PlatformInit& init);
    ~StealthZone() override;

    void onMessage(const mud::Message& message) override;

    // Whether the critter is hidden: its flag, or a live zone holding it.
    static bool hides(Critter* critter);
};

}  // namespace game
