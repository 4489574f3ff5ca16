#pragma once

#include "elem/bent/core/Scheduler.h"

struct lua_State;

namespace mud {
class Sound;
}

namespace game {

// A task that lets a waiting script go on when it is deleted. Every one is
// in one list from construction to destruction, so that a level unload can
// delete those left (deletePendingScriptTasks).
class ResumeLuaScriptTask : public bent::Task {
public:
    ResumeLuaScriptTask(bent::Scheduler* runner, int bucket);
    // Leaves the list, resumes the waiting script and releases the ref.
    ~ResumeLuaScriptTask() override;

    // Pushes a new ref on L and keeps its registry reference.
    void makeTaskRef(lua_State* L);
    void resumeLuaScript();
    static int pendingCount();

    int taskRef = -2;

private:
    friend void deletePendingScriptTasks();
    ResumeLuaScriptTask* listNext = nullptr;
    ResumeLuaScriptTask* listPrev = nullptr;
    static ResumeLuaScriptTask* s_first;
    static ResumeLuaScriptTask* s_last;
};

// Watches a playing sound each frame and ends when it stops. Settled here:
// deleted before that (a level unload), it stops and releases the sound.
class PlaySoundTask : public ResumeLuaScriptTask {
public:
    PlaySoundTask(bent::Scheduler* runner, mud::Sound* playing);
    ~PlaySoundTask() override;
    void updateTask() override;

    mud::Sound* sound;
};

// Deletes every pending resume task, first to last; the level unload calls
// it after the script tasks are aborted.
void deletePendingScriptTasks();

}  // namespace game
