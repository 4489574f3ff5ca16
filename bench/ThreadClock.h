#pragma once

#include <time.h>

#include <chrono>

namespace benchclock {

// The thread's processor time: on a shared machine, time spent preempted
// falls on neither side of a comparison.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock, duration>;
    static time_point now() {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(ts.tv_sec * 1000000000LL + ts.tv_nsec));
    }
};

// Runs f count times between two clock reads and adds the time to total.
// A read costs about as much as a short pass, so contenders that take turns
// do so a batch at a time: one read per pass would add the same cost to
// each side and pull their ratio towards 1.
template <class F>
void timeBatch(ThreadClock::duration& total, int count, F&& f) {
    const ThreadClock::time_point t0 = ThreadClock::now();
    for (int i = 0; i < count; ++i) f();
    total += ThreadClock::now() - t0;
}

}  // namespace benchclock
