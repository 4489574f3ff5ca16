/*
 * Advances a clock by rate times the frame time, and either wraps it between start and stop or
 * halts it at the end it runs towards.
 */
#include "elem/mud/nodes/TimerNode.h"

#include <cmath>

namespace mud {

TimerNode* TimerNode::isTimerNode() { return this; }

void TimerNode::updateNode(unsigned) {
    float* a = attributes;
    // Reset wins over enable and holds the clock at start for as long as it is set.
    if (a[RESET] != 0.0f) {
        a[CURRENT_TIME] = a[START_TIME];
        return;
    }
    if (a[ENABLE] == 0.0f) return;
    float start = a[START_TIME];
    float stop = a[STOP_TIME];
    float rate = a[RATE];
    float next = rate * getFrameSeconds() + a[CURRENT_TIME];
    if (start >= stop) {
        a[CURRENT_TIME] = start;
    } else if (a[REPEAT] != 0.0f) {
        if (std::fabs(start - stop) >= 0.0001f) {
            // With start 2 and stop 5, 5.5 wraps to 2.5. Running backwards, 1.5 gives a remainder
            // of -0.5, lifted to 2.5, hence 4.5.
            float r = std::fmod(next - start, stop - start);
            if (r < 0.0f) r += stop - start;
            a[CURRENT_TIME] = r + start;
        } else {
            a[CURRENT_TIME] = (start + stop) * 0.5f;
        }
        flagSelf();
    } else if (rate > 0.0f) {
        if (next >= stop) {
            a[CURRENT_TIME] = stop;
        } else {
            a[CURRENT_TIME] = next;
            flagSelf();
        }
    } else if (rate < 0.0f) {
        if (next <= start) {
            a[CURRENT_TIME] = start;
        } else {
            a[CURRENT_TIME] = next;
            flagSelf();
        }
    }
}

}  // namespace mud
