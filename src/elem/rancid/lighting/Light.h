#pragma once

namespace rancid {

// The renderer's light record. So far the lists that graphics start-up
// prepares: every light made, and the indices of the static ones.
class Light {
public:
    // Reserves room for 16 entries in each list.
    static void initLights();
    static int getLightListCapacity();
    static int getStaticIndexListCapacity();
};

}  // namespace rancid
