#pragma once

#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"
#include "main/inventions/BonedInvention.h"

namespace game {

// The middle child's glove. Between 50 % and 85 % of its swing, every thing
// that touches the glove's reach or the child's own bounds is hit once per
// swing: a damage message, a nudge away for a critter, and a hit effect
// halfway to the camera.
//
// Settled here:
// - The targeter's range and cone are claimed while it lives and given
//   back only while its claim is in force.
// - The hit list holds weak links, so a thing freed during a swing and
//   another made at its address is still hit.
// - Without a "glove_2" node the reach is at arm's length: around the
//   point the child's collision radius and the bopper radius in front of
//   its middle.
// - A nudge is held at the species' "nudgeMaxSpeed" by its length.
// - With no active camera the hit effect plays at the hit point; a camera
//   standing at the point gives it no turn.
// - The task stops once the swing window has passed and starts again with
//   the next activate.
// - canActivate answers true: nothing stops a new swing but the control.
class Bopper : public BonedInvention, public bent::Task {
public:
    static constexpr float kWindowStart = 0.5f;
    static constexpr float kWindowEnd = 0.85f;
    static constexpr float kNudge = 20.0f;
    static constexpr unsigned kHitMask = 0x10;

    explicit Bopper(Critter* owner);
    ~Bopper() override;
    static Invention* newBopper(Critter* owner, const char* name);

    void show() override;
    void onInput(bent::ControllerState&) override {}
    void activate() override;
    void deactivate() override;
    bool isActive() override { return state == 1; }
    bool canActivate() override { return true; }
    void updateTask() override;
    // One tick of a swing at that progress; false once it has passed.
    bool swing(bool swinging, float progress);

    // The node's world position; the effect origin's without the node.
    bent::Vec3f getBonePos(const char* node);
    // The middle of the swing's reach (see above).
    bent::Vec3f gloveReach(float radius);
    void playHitEffect(mud::Thing* thing, const bent::Vec3f& point, const bent::Vec3f& normal);
    void recoil(const bent::Vec3f& from, float progress);
    // The nudge a hit from `from` gives a critter with the species' cap.
    static bent::Vec3f nudge(const bent::Vec3f& current, const bent::Vec3f& from,
                             const bent::Vec3f& to, float maxSpeed);

    std::vector<bent::WeakPtr<mud::Thing>> hitList;
    int targeterClaim = 0;
    bool swingSeen = false;

private:
    bool findBonePos(const char* node, bent::Vec3f* out);
};

}  // namespace game
