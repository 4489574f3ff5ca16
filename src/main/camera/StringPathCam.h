#pragma once

#include "main/camera/TandrelCamera.h"

namespace game {

// A level camera hung on the camera paths: each tick it glides toward the
// point of the nearest enabled path to the player, plus its offset, then
// looks at the player like the follow camera. Without a player or a path
// it stays where it is. Not a default camera: the stack asks the effect
// camera's isDefault.
class StringPathCam : public TandrelCamera {
public:
    // The share of the way covered per second.
    static constexpr float kGlideRate = 6.0f;

    explicit StringPathCam(float stringDistance);

    void update(float seconds) override;
    mud::Thing* playerFocus() const;

    // Kept from the node; nothing reads it.
    float stringDistance;
};

}  // namespace game
