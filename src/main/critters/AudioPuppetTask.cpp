/*
 * Plays a dialog line and opens a critter's jaw in step with its loudness. The constructor finds
 * the sound; each updateTask adds the frame time, reads the interpolated sample, eases the
 * amplitude towards it and writes the jaw's local matrix. The jaw is frozen against the animation
 * meanwhile, so the paths that end the line release it. The owner polls isDone and deletes the
 * task.
 */
#include "main/critters/AudioPuppetTask.h"

#include <cmath>
#include <cstdio>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/math/MathUtil.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/sound/Sound.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "elem/resdata/LipSyncData.h"
#include "main/critters/Species.h"

namespace game {

namespace {

constexpr int kGameBucket = 9;
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// The animation drives the jaw again from the next sync on.
void releaseJaw(mud::Bone* jaw) {
    jaw->localFrozen = 0;
    jaw->matrixValid = 0;
}

bent::DebugOption& showLipSyncDebug() {
    static bent::DebugOption o("show lipsync debug", 0, 0, 1);
    return o;
}

}  // namespace

// The joint name is kept as a pointer, so the string must outlive the task. A null critter gives
// no scheduler.
AudioPuppetTask::AudioPuppetTask(Critter* c, const char* dialog, const char* joint, float s)
    : bent::Task(c != nullptr ? c->getScheduler() : nullptr, kGameBucket),
      critterLink(c),
      jointName(joint),
      scale(s) {
    showLipSyncDebug();
    char name[160];
    std::snprintf(name, sizeof name, "loc/dialog/english/%s", dialog != nullptr ? dialog : "");
    sound = mud::findResource<twig::SoundDataResource>(name, nullptr);
    if (sound == nullptr || getScheduler() == nullptr) {
        // Marked done at once, since without a sound or scheduler no update would ever finish the
        // task and its owner would wait for good.
        done = 1;
        return;
    }
    scheduleNextFrame();
}

AudioPuppetTask::~AudioPuppetTask() {
    // A line cut short gives the jaw back to the animation.
    if (done == 0) {
        if (mud::Bone* jaw = findJaw()) releaseJaw(jaw);
    }
    critterLink = nullptr;
}

mud::Bone* AudioPuppetTask::findJaw() const {
    Critter* c = critterLink.get();
    if (c == nullptr || c->body == nullptr) return nullptr;
    mud::Bone* jaw = jointName != nullptr ? c->body->getBone(jointName) : nullptr;
    return jaw != nullptr ? jaw : c->body->getBone("head_jaw");
}

// Blends the two samples around t. With an interval of 0.25, t = 0.375 lies halfway between
// samples 1 and 2, so values 100 and 200 give 150. Within one interval of the end there is no
// later sample to blend with, and the nearest earlier one is used alone.
unsigned int AudioPuppetTask::GetInterpAmplitude(float t, const twig::LipSyncData& lip) {
    const int32_t n = lip.getCount();
    if (n < 1) return 0;
    const float d = lip.getDuration(), i = lip.getInterval();
    // The negated test also turns a time that is not a number into 0.
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > d) t = d;
    auto index = [&](float x) {
        const float k = std::floor(x / i);
        if (k <= 0.0f) return 0;
        return k >= float(n - 1) ? n - 1 : static_cast<int32_t>(k);
    };
    if (t + i > d) return lip.getSample(index(t));
    const float a = lip.getSample(index(t)), b = lip.getSample(index(t + i));
    const float f = std::fmod(t, i);
    return static_cast<unsigned int>((a * (i - f) + b * f) / i);
}

void AudioPuppetTask::updateTask() {
    Critter* c = critterLink.get();
    if (c == nullptr) done = 1;
    if (done != 0) return;
    mud::Bone* jaw = findJaw();
    if (jaw == nullptr) {
        done = 1;
        return;
    }
    jaw->localFrozen = 1;
    if (!started) {
        started = true;
        mud::Sound::playAndRelease(sound, 1, nullptr, bent::Vec3f(0, 0, 0));
    }
    const twig::LipSyncData lip(sound);
    if (lip.getCount() < 1) {
        releaseJaw(jaw);
        done = 1;
        return;
    }
    const bent::Scheduler* s = getScheduler();
    const float dt = s != nullptr && std::isfinite(s->frameSeconds) && s->frameSeconds > 0.0f
                         ? s->frameSeconds
                         : 0.0f;
    // A zero, negative or non-finite frame length counts as 0, so elapsed cannot run backwards or
    // be spoilt.
    elapsed += dt;
    if (elapsed > lip.getDuration()) {
        releaseJaw(jaw);
        done = 1;
    }
    const uint32_t peak = lip.getMaxAmplitude();
    const float mute = c->species != nullptr ? c->species->lipsyncMuteFactor : 1.0f;
    // Scaled by the line's peak, so quiet and loud recordings open the jaw equally: sample 50 of
    // peak 200 with a mute factor of 0.5 gives 0.125.
    const float target =
        peak == 0 ? 0.0f : float(GetInterpAmplitude(elapsed, lip)) / float(peak) * mute;
    const float gap = std::fabs(amplitude - target);
    if (gap < 0.001f)
        amplitude = target;
    else
        bent::integrate_damper(&amplitude, target, 1.0f, gap * 0.5f);

    if (showLipSyncDebug().get() != 0)
        rancid::queueDebugSphere(c->getPos() + bent::Vec3f(0, 0, 2), amplitude * 0.5f + 0.125f,
                                 bent::Color4f::RED);

    const bent::Vec3f axis = jaw->local.getRow(0);
    // The rotation replaces the whole local matrix, so the jaw's offset in row 3 is saved here and
    // put back afterwards. Amplitude 1 turns the jaw by -40 degrees about its own first axis.
    const bent::Vec3f at = jaw->local.getRow(3);
    if (axis.lengthSquared() > 0.0f) {
        jaw->local.loadRotate(axis * (1.0f / axis.length()), amplitude * -40.0f * kDegrees);
        jaw->local.setRow(3, at);
    }
    if (done == 0) scheduleNextFrame();
}

}  // namespace game
