#pragma once

#include "elem/bent/math/Color4f.h"

namespace bent {
class Scheduler;
}

namespace mud {

// The screen fader: the current fade colour (its alpha the fade level, 0
// the picture only, 1 the colour only) and whether the fade has finished.
// The level base draws the colour over each finished frame.
class Fader {
public:
    // A fade starts from the full opposite level, takes seconds (a duration
    // that is not finite and positive takes none) and ignores the colour's
    // alpha. A fade-out over a fade-out goes on from the current level.
    virtual void fadeIn(float seconds, const bent::Color4f& colour) = 0;
    virtual void fadeOut(float seconds, const bent::Color4f& colour) = 0;
    virtual const bent::Color4f& getColor() = 0;
    // -100 dB times the fade level.
    virtual float getVolume() = 0;
    // True on the third run at the target, so the frame at the final level
    // has been shown before a caller acts on it.
    virtual bool fadeComplete() = 0;
    virtual ~Fader();

    // Idle until the first fade; the caller owns it.
    static Fader* make(bent::Scheduler* scheduler);
};

}  // namespace mud
