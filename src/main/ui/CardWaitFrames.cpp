/*
 * Redraws the screen from a task that reschedules itself while a begin/end bracket is open; at
 * depth 0 its next update returns without rescheduling, and the task stops.
 */
#include "main/ui/CardWaitFrames.h"

#include "elem/bent/math/RandomStream.h"

CardWaitFrames::CardWaitFrames(DrawFn draw, void* context)
    : bent::Task(bent::getSystemScheduler(), 0), m_draw(draw), m_context(context) {}

CardWaitFrames::~CardWaitFrames() { delete m_random; }

void CardWaitFrames::begin() {
    if (m_depth++ > 0) return;
    m_begun = getScheduler()->currentFrame;
    // The task may still be scheduled from a bracket that has just closed.
    if (!isScheduled()) scheduleNextFrame();
}

void CardWaitFrames::end() {
    if (m_depth > 0) --m_depth;
}

void CardWaitFrames::updateTask() {
    if (m_depth == 0) return;
    scheduleNextFrame();
    // Every other frame, as the main loop draws.
    if (((getScheduler()->currentFrame - m_begun) & 1u) != 0) return;
    if (m_random == nullptr) m_random = new bent::RandomStream();
    bent::RandomStream* previous = bent::setDefaultRandomStream(m_random);
    if (m_draw != nullptr) m_draw(m_context);
    bent::setDefaultRandomStream(previous);
    ++m_drawn;
}
