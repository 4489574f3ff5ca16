/*
 * Keeps a level and a pan for each voice and turns the changed ones into left and right gains for
 * AX. MIXSetInput and MIXSetSoundMode just store values and raise dirty flags; MIXUpdateSettings
 * lowers the flags and sends the gains. An interrupt guard covers each change to the shared table.
 */
#include "platform/ax/MIX.h"

#include <algorithm>
#include <cmath>

namespace {

struct Input {
    float level;
    float pan;
    bool dirty;
};

Input s_inputs[AX_MAX_VOICES];
uint32_t s_mode = MIX_SOUND_MODE_STEREO;

}  // namespace

void MIXInit() {
    AXInterruptGuard guard;
    for (Input& in : s_inputs) in = Input{0.0f, 0.0f, false};
    s_mode = MIX_SOUND_MODE_STEREO;
}

void MIXQuit() { MIXInit(); }

void MIXSetSoundMode(uint32_t mode) {
    AXInterruptGuard guard;
    s_mode = mode == MIX_SOUND_MODE_MONO ? MIX_SOUND_MODE_MONO : MIX_SOUND_MODE_STEREO;
    for (Input& in : s_inputs) in.dirty = true;
}

uint32_t MIXGetSoundMode() { return s_mode; }

float MIXPanGain(float pan, bool right) {
    if (!std::isfinite(pan)) pan = 0.0f;
    pan = std::max(-1.0f, std::min(1.0f, pan));
    // Maps -1..+1 onto 0..pi/2, where the squares of cos and sin add up to 1: pan 0 gives pi/4,
    // about 0.707 on each side.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265358979f;
    float g = right ? std::sin(angle) : std::cos(angle);
    return std::max(0.0f, g);
}

void MIXSetInput(AXVPB* voice, float level, float pan) {
    AXInterruptGuard guard;
    Input& in = s_inputs[voice->index];
    in.level = std::isfinite(level) ? std::max(0.0f, level) : 0.0f;
    in.pan = pan;
    in.dirty = true;
}

void MIXUpdateSettings() {
    AXInterruptGuard guard;
    const bool mono = s_mode == MIX_SOUND_MODE_MONO;
    for (int i = 0; i < AX_MAX_VOICES; ++i) {
        Input& in = s_inputs[i];
        if (!in.dirty) continue;
        in.dirty = false;
        const float pan = mono ? 0.0f : in.pan;
        AXSetVoiceGains(AXGetVoice(i), in.level * MIXPanGain(pan, false),
                        in.level * MIXPanGain(pan, true));
    }
}
