#pragma once

#include "elem/mud/world/Platform.h"

namespace mud {
class Node;
}

namespace game {

// The game's platform: the engine's, marked "look_at_me" when its node has
// "tandrelPushable" (any value), with the walking loudness of its node.
class TandrelPlatform : public mud::Platform {
public:
    // The default platform factory; null when the allocator has no room.
    static mud::Platform* factory(const mud::PlatformInit& init);
    // The targetable kinds: a plain platform marked "look_at_me".
    static mud::Platform* newTargetable(const mud::PlatformInit& init);
    // Names the targetable kinds and makes this the default factory.
    static void registerKinds();

    explicit TandrelPlatform(const mud::PlatformInit& init);
    ~TandrelPlatform() override = default;

    TandrelPlatform* isPlatform() override { return this; }

    // The platform node that made it, or null. Platforms are made only by
    // platform nodes, which hand themselves in as the handler.
    mud::Node* owner() const;
    // "tandrelLoudness" cut toward zero, kept within +-kMaxWalkVolume; 1
    // without one or when it is not finite.
    int getWalkVolume() const;

    static constexpr int kMaxWalkVolume = 1000;
};

}  // namespace game
