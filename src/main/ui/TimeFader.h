#pragma once

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Timer.h"
#include "elem/mud/render/Fader.h"

namespace game {

// A screen and volume fader that runs on the console clock rather than
// counting frames: a fade takes its length in real time whatever the frame
// rate. A task in bucket 0 of its scheduler, scheduled only while a fade
// runs.
//
// Settled here:
// - a length that is not a finite number (or is 0 or less) changes the
//   amount at once, so no fade runs for ever;
// - fadeComplete is true only at full cover (amount exactly 1): a fade-in
//   never reports complete, so callers of fade-ins must not wait on it.
class TimeFader : public mud::Fader, public bent::Task {
public:
    static constexpr int kBucket = 0;

    explicit TimeFader(bent::Scheduler* onScheduler);
    ~TimeFader() override;

    void fadeIn(float seconds, const bent::Color4f& colour) override;
    void fadeOut(float seconds, const bent::Color4f& colour) override;
    // The colour with the amount (0 clear, 1 covered) as its alpha.
    const bent::Color4f& getColor() override { return m_colour; }
    // -100 times the amount.
    float getVolume() override { return -100.0f * m_colour.a; }
    bool fadeComplete() override { return m_colour.a == 1.0f; }

    void updateTask() override;

    float getTarget() const { return m_target; }
    float getRate() const { return m_rate; }

private:
    void start(float seconds, const bent::Color4f& colour, float target);

    bent::Timer m_timer;
    bent::Color4f m_colour;
    float m_lastTime = 0.0f;
    float m_target = 0.0f;
    float m_rate = 0.0f;
};

}  // namespace game
