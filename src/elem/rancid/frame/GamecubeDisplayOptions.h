#pragma once

#include "elem/bent/math/Vec2f.h"
#include "elem/rancid/frame/DisplayOptions.h"
#include "platform/gx/GX.h"

namespace rancid_internals {

// Display options with what the video interface and the display copy need
// of them: the render mode, the external frame buffer's geometry and the
// refresh rate. The render, back and front displays of the back end.
struct GamecubeDisplayOptions {
    rancid::DisplayOptions options;
    GXRenderModeObj renderMode{};
    int frameBufferStride = 0;  // pixels, bufferWidth rounded up to 16
    int frameBufferBytes = 0;   // stride x external-frame-buffer lines x 2
    bent::Vec2f bufferSize;     // filled by the back end
    float refreshFrequency = 0.0f;
    float refreshPeriod = 0.0f;
};

constexpr float kRefreshFrequency60 = 59.94f;
constexpr float kRefreshPeriod60 = 0.016683351f;
constexpr float kRefreshFrequency50 = 50.0f;
constexpr float kRefreshPeriod50 = 0.02f;

// Derives the render mode (by video standard), centres a smaller frame on
// the screen and widens it as the television shows it. A standard without
// a render mode of its own (only reachable by filling options by hand)
// drives the NTSC mode at 59.94 Hz, so the result is always defined.
void setGamecubeDisplay(const rancid::DisplayOptions& options, GamecubeDisplayOptions* out);

// The display-copy gamma for a requested gamma: the nearest of 1.0, 1.7
// and 2.2 by the thresholds 1.699 and 2.199.
GXGamma chooseGamma(float gamma);

}  // namespace rancid_internals
