#pragma once

#include "elem/mud/world/LevelSwitchRequest.h"

namespace mud {
class Sound;
}

// The narrator's quips when the squad dies. One randomly chosen quip's file
// is kept preloaded so it starts without waiting; the quip plays on the
// voice channel and gives way to other speech. The handle is the taunt's
// own: it is released when the quip ends, before a new one is made, and by
// kill.
class Taunt {
public:
    static constexpr int kQuipCount = 26;
    static const char* const kQuips[kQuipCount];

    // Every game tick.
    static void update();
    static void preloadNextTaunt();
    static void play(float delay);
    static bool isPlaying();
    static void kill();

    // What the taunt holds (tests).
    static int currentIndex() { return s_index; }
    static const char* currentFile() { return s_fileName; }
    static mud::Sound* handle() { return s_sound; }
    // Forgets everything without touching the files (a new game loop).
    static void reset();

private:
    static void releaseHandle();

    static int s_index;
    static char s_fileName[LevelSwitchRequest::kNameSize];
    static mud::Sound* s_sound;
    static int s_started;
};
