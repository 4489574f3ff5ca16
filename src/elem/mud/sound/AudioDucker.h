#pragma once

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Timer.h"
#include "elem/mud/sound/AudioBus.h"

namespace mud {

// Lowers everything but the voices while voice lines play: the master bus
// moves toward the duck amount while the voice bus has active voices, and
// the voice bus gets the opposite, so voices keep their own level. A task
// of the system scheduler (bucket 5) that runs only while ducking or
// releasing.
class AudioDucker : public bent::Task {
public:
    static constexpr int kBucket = 5;

    AudioDucker();
    void updateTask() override;

    // The rates step toward the target by their size whatever their sign;
    // a rate of 0 (or a non-number) jumps straight to it. A non-number
    // amount counts as 0.
    void setParameters(float amount, float attack, float release);

    float duckAmount;
    float attackRate;
    float releaseRate;
    AudioBus* voiceBus;
    AudioBusManipulator masterManipulator;
    AudioBusManipulator voiceManipulator;
    bent::Timer timer;
};

// Amount in dB (0: off), attack and release in dB per second.
void setDuckingParameters(float amount, float attack, float release);
AudioDucker& getAudioDucker();

}  // namespace mud
