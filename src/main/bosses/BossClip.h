#pragma once

namespace game {

class AIDispatch;

// The clip a boss's state waits on. A clip the species lacks counts as
// finished at once, so a state that waits for its end cannot hold the
// fight up; a looped clip counts as finished once it has played a whole
// cycle.
class BossClip {
public:
    // Plays the clip once (flags 4) or looped (2) at the rate (1 for a
    // rate not above 0).
    void play(AIDispatch* dispatch, const char* name, bool loop, float rate = 1.0f);
    // Looks at the clip's progress; call once per update.
    bool finished(const AIDispatch* dispatch);
    bool isMissing() const { return missing; }

private:
    bool missing = false;
    bool looped = false;
    bool wrapped = false;
    float lastProgress = 0.0f;
};

}  // namespace game
