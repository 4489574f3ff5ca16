/*
 * Ramps the alpha of a stored colour in a straight line toward 0 or 1 by timer seconds. A fade
 * call sets the rate and schedules the task; updateTask then advances and clamps the alpha and
 * reschedules itself until the target is reached.
 */
#include "main/ui/TimeFader.h"

#include <cmath>

namespace game {

TimeFader::TimeFader(bent::Scheduler* onScheduler)
    : bent::Task(onScheduler, kBucket), m_colour(0.0f, 0.0f, 0.0f, 0.0f) {
    m_timer.start();
}

TimeFader::~TimeFader() { unschedule(); }

void TimeFader::start(float seconds, const bent::Color4f& colour, float target) {
    m_timer.start();
    m_colour = colour;
    m_lastTime = m_timer.getElapsedTime();
    m_target = target;
    unschedule();
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        m_colour.a = target;
        m_rate = 0.0f;
        return;
    }
    // From the full opposite amount toward the target.
    m_colour.a = 1.0f - target;
    // Fading out over 2 seconds starts at 0 and gives (1 - 0) / 2 = 0.5 per second; fading in
    // starts at 1 and gives -0.5.
    m_rate = (target - m_colour.a) / seconds;
    if (getScheduler() != nullptr) scheduleNextFrame();
}

void TimeFader::fadeIn(float seconds, const bent::Color4f& colour) { start(seconds, colour, 0.0f); }

void TimeFader::fadeOut(float seconds, const bent::Color4f& colour) {
    start(seconds, colour, 1.0f);
}

void TimeFader::updateTask() {
    const float now = m_timer.getElapsedTime();
    const float amount = m_colour.a + m_rate * (now - m_lastTime);
    m_colour.a = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount);
    m_lastTime = now;
    // Exact comparison works because the clamp lands on exactly 0 or 1, the two targets in use.
    if (m_colour.a != m_target) scheduleNextFrame();
}

}  // namespace game
