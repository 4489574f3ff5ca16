#pragma once

namespace mud {

// The movie player. What the shell needs of it so far: the volume movies
// play at and stopping whatever movie is open.
class BinkWrapper {
public:
    // Capped at 0 dB.
    static void setVolume(float dB);
    static float getVolume();
    static void stopAny();

private:
    static float s_volume;
};

}  // namespace mud
