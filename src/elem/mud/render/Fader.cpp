#include "elem/mud/render/Fader.h"

#include <cmath>

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/world/Sim.h"

namespace mud {

namespace {

constexpr int kFaderBucket = 9;
constexpr int kSettleRuns = 3;

class FaderImp : public Fader, public bent::Task {
public:
    explicit FaderImp(bent::Scheduler* scheduler)
        : bent::Task(scheduler, kFaderBucket),
          target(0.0f),
          step(0.0f),
          colour(0.0f, 0.0f, 0.0f, 0.0f),
          settleCount(0) {}

    // A duration that is not a finite positive number is no time at all: an
    // endless fade would never complete, and a level switch waits for it.
    void fadeIn(float seconds, const bent::Color4f& c) override {
        bool timed = std::isfinite(seconds) && seconds > 0.0f;
        start(c, 0.0f, timed ? 1.0f : 0.0f,
              timed ? -1.0f / (seconds * g_updateTicksPerSecond) : 0.0f);
    }

    // A fade-out while the screen is fading or faded out goes on from the
    // level it has, rather than flashing the picture back first.
    void fadeOut(float seconds, const bent::Color4f& c) override {
        bool timed = std::isfinite(seconds) && seconds > 0.0f;
        float level = !timed ? 1.0f : target == 1.0f ? colour.a : 0.0f;
        start(c, 1.0f, level, timed ? 1.0f / (seconds * g_updateTicksPerSecond) : 0.0f);
    }

    const bent::Color4f& getColor() override { return colour; }
    float getVolume() override { return -100.0f * colour.a; }
    bool fadeComplete() override { return settleCount >= kSettleRuns && colour.a == target; }

    void updateTask() override {
        float level = colour.a + step;
        colour.a = level < 0.0f ? 0.0f : level > 1.0f ? 1.0f : level;
        if (colour.a == target && ++settleCount >= kSettleRuns) return;
        scheduleNextFrame();
    }

private:
    void start(const bent::Color4f& c, float newTarget, float level, float newStep) {
        colour.r = c.r;
        colour.g = c.g;
        colour.b = c.b;
        colour.a = level;
        target = newTarget;
        step = newStep;
        settleCount = 0;
        unschedule();
        bent::Scheduler* s = getScheduler();
        if (s->runningBucket >= 0) {
            scheduleSoon();
        } else {
            scheduleAt(s->nextFrame);
        }
    }

    float target;
    float step;
    bent::Color4f colour;
    int settleCount;
};

}  // namespace

Fader::~Fader() = default;

Fader* Fader::make(bent::Scheduler* scheduler) { return new FaderImp(scheduler); }

}  // namespace mud
