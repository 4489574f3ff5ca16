#pragma once

namespace mud {

// The bits of an animation start (low byte and 0x100, from callers) and the
// state bits a slot reports.
enum BodyAnimFlags : unsigned {
    ANIM_SNAP = 0x1,
    ANIM_LOOP = 0x2,
    ANIM_RESTART = 0x4,
    ANIM_LAYER = 0x8,
    ANIM_ENDED = 0x10,
    ANIM_MARK_ARMED = 0x20,
    ANIM_MARK_PASSED = 0x40,
    ANIM_FROM_START = 0x80,
    ANIM_KEEP_PHASE = 0x100,
    ANIM_STARTED = 0x1000,
    ANIM_FADE_IN = 0x2000,
    ANIM_FADE_OUT = 0x4000,
};

}  // namespace mud
