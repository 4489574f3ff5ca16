#pragma once

#include "elem/bent/geometry/BoundingBox.h"
#include "main/camera/TandrelCamera.h"

namespace game {

// The camera for stretches where the player steers the youngest child: a
// fixed offset from her in her own frame or her path's, a look-ahead pan
// where she faces (or where the C-stick points), every part damped on its
// own, and two blocker boxes the eye does not enter. Its tuning lives in
// game-state variables that scripts may change while it runs; each read
// is finite and in range (damper coefficients 0 to 4, where 1 and more is
// exact), else the default. The debug option "pimmetcamShowBlockers"
// queues both boxes as blue debug lines on each update.
class PimmetCamera : public TandrelCamera {
public:
    // Used when all three offset variables read 0.
    static const bent::Vec3f s_defaultOffset;
    // The push out of the start field: step length and the most steps.
    static constexpr float kPushStep = 0.1f;
    static constexpr int kMaxPushSteps = 1000;

    PimmetCamera();

    void update(float seconds) override;
    // Into the game-state offsets, which update copies into the members.
    void setXOffset(float v) override;
    void setYOffset(float v) override;
    void setZOffset(float v) override;
    // The simulation's player.
    mud::Thing* playerFocus() const;

    // Moves current toward target in place: per component the share k of
    // the gap (all of it for k >= 1), snapping within 0.001.
    bent::Vec3f smartDamper(bent::Vec3f& current, bent::Vec3f& target, float coefficient);

    bool snapDampers;
    bent::Vec3f pathDirDamped;
    bent::Vec3f posDamped;
    bent::Vec3f offsetDamped;
    bent::Vec3f lookDamped;

private:
    // The phases of update, in their order. The offsets from their
    // game-state variables, or the default.
    void readOffsets();
    // Her path's frame (damped) in path mode, else her own.
    bent::Quat4f referenceFrame(mud::Thing& focus);
    // Where she faces, or where the C-stick points.
    void dampLookAhead(const bent::Quat4f& q);
    void dampOffset(const bent::Quat4f& reference);
    // Snapped: out of the start field; else damped toward the goal.
    void dampPosition(const bent::Vec3f& p, const bent::Quat4f& q,
                      const bent::BoundingBox& startField);
    // The eye, unless a blocker holds it.
    void place(const bent::Vec3f& p, const bent::BoundingBox& startField,
               const bent::BoundingBox& endField);
};

// The blocker boxes: centre +- half size from their game-state variables.
void getStartField(bent::BoundingBox& box);
void getEndField(bent::BoundingBox& box);

}  // namespace game
