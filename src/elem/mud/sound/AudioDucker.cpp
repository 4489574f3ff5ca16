/*
 * Lowers the master bus while voices sound on the voice channel, and raises the voice bus by the
 * same amount so that speech keeps its level. A task moves the level a step per run, at one rate
 * going down and another coming back.
 */
#include "elem/mud/sound/AudioDucker.h"

#include <cmath>
#include <new>

namespace mud {

namespace {

// A NaN level would never equal its target, so the fade could not settle.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

AudioDucker::AudioDucker()
    : bent::Task(bent::getSystemScheduler(), kBucket),
      duckAmount(0.0f),
      attackRate(-200.0f),
      releaseRate(20.0f),
      voiceBus(AudioBus::getMixingChannelBus(twig::MIXING_VOICE)),
      masterManipulator(AudioBus::getMasterBus()),
      voiceManipulator(voiceBus) {}

void AudioDucker::setParameters(float amount, float attack, float release) {
    duckAmount = finiteOr(amount, 0.0f);
    attackRate = finiteOr(attack, 0.0f);
    releaseRate = finiteOr(release, 0.0f);
    if (duckAmount != 0.0f && !isScheduled()) {
        // Restarted so that idle time does not count towards the first step.
        timer.start();
        scheduleNextFrame();
    }
}

void AudioDucker::updateTask() {
    const float target = voiceBus->getActiveVoiceCount() > 0 ? duckAmount : 0.0f;
    float current = masterManipulator.getVolume();
    const float dt = timer.getElapsedTime();
    timer.start();
    if (current != target) {
        // Only the size of a rate matters. From 0 to -12 at -200, a dt of 0.02 gives steps of 4:
        // -4, -8, -12. A zero rate jumps straight to the target.
        const float rate = std::fabs(current > target ? attackRate : releaseRate);
        const float step = rate * dt;
        if (rate == 0.0f || std::fabs(target - current) <= step)
            current = target;
        else
            current += current > target ? -step : step;
        masterManipulator.setVolume(current);
        voiceManipulator.setVolume(-current);
    }
    // With ducking on, the task keeps running even at rest, to notice voices starting. Once it is
    // off, the task first fades back to 0.
    if (!(current == target && duckAmount == 0.0f)) scheduleNextFrame();
}

AudioDucker& getAudioDucker() {
    alignas(AudioDucker) static unsigned char s_storage[sizeof(AudioDucker)];
    static AudioDucker* s_ducker = new (s_storage) AudioDucker;
    return *s_ducker;
}

void setDuckingParameters(float amount, float attack, float release) {
    getAudioDucker().setParameters(amount, attack, release);
}

}  // namespace mud
