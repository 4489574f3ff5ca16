#pragma once

#include <cstdint>

#include "main/camera/TandrelCamera.h"

namespace game {

class CamNavigationPath;

// A level camera that slides along the camera path nearest to the player,
// level with the player's distance along it (ahead of it when the player
// faces along the path), and always looks at the player. Without a player
// it waits; without a path it stays where it is and only looks at the
// player.
class PathCamera : public TandrelCamera {
public:
    // The slowing distance of its arrival along the path.
    static constexpr float kSlowDistance = 2.0f;
    // The share of the gap the facing closes each tick.
    static constexpr float kFacingShare = 0.05f;
    // The ground is looked for this far below the player's target point.
    static constexpr float kGroundProbe = 25.0f;

    // The node's path name is not used: the camera rides the nearest path,
    // or with lockToOnePath the first one it finds.
    PathCamera(const char* pathName, bool lockToOnePath);

    void update(float seconds) override;
    // The simulation's player, whatever followPlayer says (the engine still
    // hears the effect camera's getFocus).
    mud::Thing* playerFocus() const;

    void firstUpdate();
    // The player's ground point mapped onto its path; path stays as given
    // when there is none.
    bent::Vec3f updateTargetPoint(CamNavigationPath*& path, bent::Vec3f& tangent,
                                  float& pathDistance, float& outside);
    // The locked path while the set that owns it has not been reset.
    CamNavigationPath* getLockedPath() const;

    CamNavigationPath* lockedPath;
    float maxPathSpeed;
    float maxPathAccel;
    float pathSpeed;
    float facingAlong;
    bool needFirstUpdate;
    bool lockToOnePath;

private:
    uint32_t m_lockedGeneration;
};

}  // namespace game
