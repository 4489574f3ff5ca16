#pragma once

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Platform.h"

namespace mud {
class Node;
class Thing;
}  // namespace mud

namespace game {

// The game's platform: the engine's, marked "look_at_me" when its node has
// "tandrelPushable" (any value), with the walking loudness of its node.
// "tandrelCastsShadow" present sets every render-mesh instance's
// casts-shadow flag to (value > 0); absent, the instances keep theirs.
class TandrelPlatform : public mud::Platform {
public:
    // The default platform factory; null when the allocator has no room.
    static mud::Platform* factory(const mud::PlatformInit& init);
    // The targetable kinds: a plain platform marked "look_at_me".
    static mud::Platform* newTargetable(const mud::PlatformInit& init);
    // A ladder ("ladder"): a targetable platform ("look_at_me") that is
    // also "climbable", the feature the ground control looks for ahead of
    // a child.
    static mud::Platform* newClimbable(const mud::PlatformInit& init);
    // Names the game's platform kinds (the targetable kinds, the ladder,
    // the trigger and pickup kinds, the fields, the camera colliders, the
    // breakables, the water and the level preload) and makes this the
    // default factory.
    static void registerKinds();

    explicit TandrelPlatform(const mud::PlatformInit& init);
    ~TandrelPlatform() override = default;

    TandrelPlatform* isPlatform() override { return this; }
    TandrelPlatform* isTandrelPlatform() override { return this; }

    // The platform node that made it, or null. Platforms are made only by
    // platform nodes, which hand themselves in as the handler.
    mud::Node* owner() const;
    // "tandrelLoudness" cut toward zero, kept within +-kMaxWalkVolume; 1
    // without one or when it is not finite.
    int getWalkVolume() const;

    // One footstep of a walker at the point (foot 0 left, else right): the
    // footfall set "<tandrelFootfall>_<walker>" of the `footfalls` table,
    // else the walker's own "characters/<species>/sounds/walkl" or walkr.
    //
    // Settled here:
    // - The walker's part of the name is its own squad name (the slider
    //   as "pimmet"); a follower outside the squad's four takes the active
    //   child's; without a squad, and for other critters, its species.
    // - A set with no effects (or no sounds) plays none of them, and an
    //   empty slot picked plays nothing from it.
    // - A name that would not fit its 260 characters is not looked up.
    // - The picked sound is played at the point (3D when its data is
    //   mono), as the effect handle starts only the graph.
    // - Every game platform plays the step (true), even one that finds
    //   no sound for it.
    bool playFootfall(int foot, mud::Thing* walker, const bent::Vec3f& position) override;
    // The set name playFootfall looks up, or false without one.
    bool footfallName(mud::Thing* walker, char* out, unsigned size) const;

    static constexpr unsigned kMaxFootfallName = 260;

    static constexpr int kMaxWalkVolume = 1000;
};

}  // namespace game
