#pragma once

#include <cstdint>

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace game {

// How the movement request of one pass is read.
enum CSMovementFlags : uint32_t {
    // No ground probe and no move probe: the critter moves by velocity x dt.
    MOVE_NO_COLLISION = 0x02,
    // The move probe does not keep the critter on the ground.
    MOVE_AIRBORNE = 0x08,
    // velocity is the current animation's root-motion translation.
    MOVE_ANIM_TRANSLATION = 0x10,
    // rotation is the current animation's root-motion rotation.
    MOVE_ANIM_ROTATION = 0x20,
    // rotation is the new orientation, not a turn of the current one.
    MOVE_WORLD_FRAME = 0x40,
};

// The top state's movement request for one pass; the control makes it with
// these defaults, the state fills it, the control applies it.
//
// The fourth field is gravity: the downward acceleration (units per second
// squared) the move probe takes off the vertical velocity, dt at a time.
// States write 20 (the default), 40 for the heavier fall of jumping,
// falling and gliding, and 0 for none; the move probe reads it as gravity,
// and only gravity gives 0 its meaning of hovering. The name "ground probe"
// for the same number is not used.
struct CSMovementFrame {
    static constexpr float kDefaultGravity = 20.0f;

    uint32_t flags = 0;
    // World axes, units per second.
    bent::Vec3f velocity{0.0f, 0.0f, 0.0f};
    // Multiplied onto the critter's orientation from the right (a turn in
    // its own frame), or the orientation itself with MOVE_WORLD_FRAME.
    bent::Quat4f rotation;
    float gravity = kDefaultGravity;
};

// One animation request: the control plays anim with animFlags, then sets
// the body's rate, the crossfade of the animation just started and the
// current slot's blend weight.
struct CSAnim {
    float blendTime = 0.25f;
    float weight = 1.0f;
    float rate = 1.0f;
    uint32_t animFlags = 0;
    int32_t spare = 0;
    // -1: no animation; the request is skipped.
    int32_t anim = -1;
};

// The animation requests of one pass, first in first out. A pass asks for
// one or two; the frame lives on the stack and never allocates.
class CSAnimationFrame {
public:
    static constexpr int kCapacity = 8;

    // False, keeping the frame as it was, when it is full.
    bool add(const CSAnim& a) {
        if (count >= kCapacity) return false;
        anims[count++] = a;
        return true;
    }
    int size() const { return count; }
    bool empty() const { return count == 0; }
    const CSAnim& operator[](int i) const { return anims[i]; }
    void clear() { count = 0; }

private:
    CSAnim anims[kCapacity];
    int count = 0;
};

}  // namespace game
