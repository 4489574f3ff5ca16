#pragma once

#include "platform/os/OS.h"

namespace bent {

// A tree of named timers with a ten-frame history: a timer fetched while
// another runs becomes its child.
class ProfileTimer {
public:
    static constexpr int kHistoryFrames = 10;
    static const float TICKS_TO_MS;

    ProfileTimer(const ProfileTimer&) = delete;
    ProfileTimer& operator=(const ProfileTimer&) = delete;

    // The timer of that name under the running one (under the root when
    // none runs), made on first use.
    static ProfileTimer* get(const char* name);
    void start();
    // Adds the time since start to this frame's total; its parent runs
    // again.
    void stop();
    // Every timer's frame total moves into its history.
    static void newFrame();
    // Milliseconds per frame over the history.
    float tally() const;
    // The tree with each timer's average, to the debug output.
    static void report();
    static void reset();
    // Deletes every timer.
    static void cleanUp();

    const char* name;
    ProfileTimer* parent;
    ProfileTimer* firstChild;
    ProfileTimer* nextSibling;
    OSTime startTime;
    OSTime frameTicks;
    OSTime history[kHistoryFrames];

private:
    ProfileTimer(const char* name, ProfileTimer* parent);
};

}  // namespace bent
