/*
 * Lets a script wait for a task by tying its resumption to the task's deletion. makeTaskRef leaves
 * a task ref on the script's stack and a reference to it in the registry, through which the
 * destructor later resumes the script. PlaySoundTask looks at its sound on each update and deletes
 * itself once the sound has stopped.
 */
#include "main/script/PlaySoundTask.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/LuaTaskRef.h"
#include "elem/mud/sound/Sound.h"

namespace game {

ResumeLuaScriptTask* ResumeLuaScriptTask::s_first = nullptr;
ResumeLuaScriptTask* ResumeLuaScriptTask::s_last = nullptr;

ResumeLuaScriptTask::ResumeLuaScriptTask(bent::Scheduler* runner, int bucket)
    : bent::Task(runner, bucket), listPrev(s_last) {
    if (s_last != nullptr)
        s_last->listNext = this;
    else
        s_first = this;
    s_last = this;
}

ResumeLuaScriptTask::~ResumeLuaScriptTask() {
    if (listPrev != nullptr)
        listPrev->listNext = listNext;
    else
        s_first = listNext;
    if (listNext != nullptr)
        listNext->listPrev = listPrev;
    else
        s_last = listPrev;
    // The task is off the list before the script runs, as a resumed script may add new tasks to
    // it. The registry reference goes last because the resume looks the ref up through it.
    resumeLuaScript();
    if (taskRef != LUA_NOREF && g_LuaState != nullptr)
        luaL_unref(g_LuaState, LUA_REGISTRYINDEX, taskRef);
}

void ResumeLuaScriptTask::makeTaskRef(lua_State* L) {
    mud::LuaTaskRef::make(L);
    // luaL_ref pops what it stores, so it gets a copy and the original stays on the stack for the
    // caller to return or yield.
    lua_pushvalue(L, -1);
    taskRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void ResumeLuaScriptTask::resumeLuaScript() {
    if (taskRef == LUA_NOREF || g_LuaState == nullptr) return;
    if (mud::LuaTaskRef* r = mud::LuaTaskRef::getFromRef(g_LuaState, taskRef)) r->resumeScript();
}

int ResumeLuaScriptTask::pendingCount() {
    int n = 0;
    for (ResumeLuaScriptTask* t = s_first; t != nullptr; t = t->listNext) ++n;
    return n;
}

PlaySoundTask::PlaySoundTask(bent::Scheduler* runner, mud::Sound* playing)
    : ResumeLuaScriptTask(runner, 0), sound(playing) {}

PlaySoundTask::~PlaySoundTask() {
    if (sound == nullptr) return;
    sound->stop();
    sound->release();
}

void PlaySoundTask::updateTask() {
    if (sound != nullptr && sound->isPlaying()) {
        scheduleSoon();
        return;
    }
    if (sound != nullptr) sound->release();
    // Cleared so that the destructor does not stop and release the sound a second time.
    sound = nullptr;
    delete this;
}

// Reads the head afresh each round because each destructor unlinks its own task. A task added by a
// script resumed on the way is deleted too.
void deletePendingScriptTasks() {
    while (ResumeLuaScriptTask::s_first != nullptr) delete ResumeLuaScriptTask::s_first;
}

}  // namespace game
