#pragma once

#include "elem/bent/core/Scheduler.h"
#include "main/critters/CritterLink.h"

namespace twig {
class LipSyncData;
class SoundDataResource;
}  // namespace twig

namespace game {

// Speaks a dialog line ("loc/dialog/english/<dialog>") and moves the
// critter's jaw bone with the line's lip-sync block, in bucket 9 each
// frame, until the line ends. The owner deletes it once done.
//
// Settled here:
// - The line starts once, on the first run, whatever the frame length.
// - A line whose block is unusable has no samples: done at once, jaw shut.
// - The target is 0 when the block's maximum amplitude is 0.
// - Deleted early, it hands the jaw back to the animation when the critter
//   still lives.
class AudioPuppetTask : public bent::Task {
public:
    AudioPuppetTask(Critter* c, const char* dialog, const char* joint, float scale);
    ~AudioPuppetTask() override;

    void updateTask() override;
    bool isDone() const { return done != 0; }
    float getAmplitude() const { return amplitude; }

    // The amplitude at time t, interpolated between neighbouring samples;
    // 0 for a block without samples.
    static unsigned int GetInterpAmplitude(float t, const twig::LipSyncData& lip);

    CritterLink critterLink;
    const char* jointName;
    twig::SoundDataResource* sound = nullptr;
    float elapsed = 0.0f;
    float scale;
    float amplitude = 0.0f;
    int done = 0;
    bool started = false;

private:
    mud::Bone* findJaw() const;
};

}  // namespace game
