#pragma once

#include "platform/ax/AX.h"

// Host stand-in for the console's mixer library: turns each voice's level
// and pan into the gains of the two output sides, by the sound mode.

enum { MIX_SOUND_MODE_MONO = 0, MIX_SOUND_MODE_STEREO = 1 };

void MIXInit();
void MIXQuit();
void MIXSetSoundMode(uint32_t mode);
uint32_t MIXGetSoundMode();

// level: linear gain; pan: -1 (left) .. +1 (right). Taken by the next
// MIXUpdateSettings. The pan law is equal-power: a centred voice is 3 dB
// down on each side; in mono output both sides get the centre.
void MIXSetInput(AXVPB* voice, float level, float pan);

// From the frame callback: hands the changed settings to the voices.
void MIXUpdateSettings();

// The gains of one side for a pan, by the equal-power law.
float MIXPanGain(float pan, bool right);
