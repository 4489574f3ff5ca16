#pragma once

#include <cstdint>

#include "platform/os/Host.h"

namespace vi {
class Presenter;
}
namespace axhost {
class AudioSink;
}

// Pieces of the host layer shared between its libraries only.
namespace host {

class Clock;

FatalHook fatalHook();
int64_t virtualTime();

// The back ends of one run, chosen once by TANDREL_REALTIME when first asked
// for (checkSettings asks at start) and kept until the program ends.
// Headless: the virtual clock (Clock.h), frame files or nothing
// (Presenter.h), a WAV file or nothing (AudioSink.h); disc reads complete in
// the retrace pump and a reset ends the program with status 0, so the same
// run gives the same frames and sound and a scripted run ends with its
// reset. Real-time: the wall clock paced at the refresh rate, the window,
// the audio device; disc reads run on a thread and a reset starts the
// program again.
struct Backend {
    Clock* clock;
    vi::Presenter* presenter;
    axhost::AudioSink* audio;
    bool discReadsOnThread;
    bool resetRestarts;
};
const Backend& backend();

}  // namespace host
