#include "elem/mud/sound/SoundScript.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/sound/DynamicMusic.h"

namespace mud {

namespace {

bent::DebugOption s_backgroundMusic("background music", 1, 0, 2);

// Sound handles do not play yet: the name is looked up and nothing more.
int playSound(lua_State* L) {
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)
        findResource<twig::SoundDataResource>(lua_tostring(L, 1));
    return 0;
}

// The ducker takes no parameters yet; non-numbers count as 0.
int setDuckingParameters(lua_State*) { return 0; }

bool musicOn() { return s_backgroundMusic.get() != 0; }

// A missing or non-string name does nothing (no yield of the caller).
const char* nameArg(lua_State* L) {
    return lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
}

int loadMusicThemes(lua_State* L) {
    const char* name = nameArg(L);
    if (musicOn() && name != nullptr) DynamicMusic::loadThemes(name);
    return 0;
}

int playMusicTheme(lua_State* L) {
    const char* name = nameArg(L);
    if (musicOn() && name != nullptr) DynamicMusic::playTheme(name);
    return 0;
}

int stopMusic(lua_State* L) {
    if (musicOn()) DynamicMusic::stopMusic(static_cast<float>(luaL_optnumber(L, 1, 0.25)));
    return 0;
}

int isMusicPlaying(lua_State* L) {
    if (!musicOn() || DynamicMusic::currentTheme()[0] == '\0') return 0;
    lua_pushboolean(L, 1);
    return 1;
}

// Theme unloading, ending and volume belong to the music system's later work.
int musicNothing(lua_State*) { return 0; }

}  // namespace

int luaopen_sound(lua_State* L) {
    lua_register(L, "play_sound", playSound);
    lua_register(L, "set_ducking_parameters", setDuckingParameters);
    return 0;
}

int luaopen_music(lua_State* L) {
    lua_register(L, "load_music_themes", loadMusicThemes);
    lua_register(L, "unload_music_theme", musicNothing);
    lua_register(L, "unload_all_music_themes", musicNothing);
    lua_register(L, "play_music_theme", playMusicTheme);
    lua_register(L, "end_music_theme", musicNothing);
    lua_register(L, "stop_music", stopMusic);
    lua_register(L, "set_music_volume", musicNothing);
    lua_register(L, "is_music_playing", isMusicPlaying);
    return 0;
}

}  // namespace mud
