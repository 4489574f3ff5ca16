#pragma once

#include "main/critters/AIMission.h"

namespace game {

class AudioPuppetTask;

// A behaviour mission that speaks a dialog line with lip sync, shows the
// line's text while it plays and may play a body animation with it.
//
// Settled here: deleted before its end (its thread killed, the critter
// gone, the level unloaded), it hides its text and deletes its task.
class AudioPuppetMission : public AIMission {
public:
    static constexpr int kMaxDialog = 39;

    // animId -1: none.
    AudioPuppetMission(const char* dialog, int animId, bool loop, bool wait);
    ~AudioPuppetMission() override;

    bent::DispatchResult update() override;

    AudioPuppetTask* task = nullptr;
    char dialogName[kMaxDialog + 1];
    int animId;
    bool loopAnim;
    bool waitAnim;
    bool textShown = false;

private:
    void finish();
};

}  // namespace game
