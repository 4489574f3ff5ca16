/*
 * Gives Lua scripts the engine's sound and music calls as global functions. luaopen_sound and
 * luaopen_music register them; each function reads its arguments from the Lua stack and passes
 * them on to Sound, the ducker or DynamicMusic. The music functions ask musicOn first, so with the
 * option at 0 they return before touching the music. The int a function returns is the number of
 * results it leaves for the script.
 */
#include "elem/mud/sound/SoundScript.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/sound/AudioDucker.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/sound/Sound.h"

namespace mud {

namespace {

bent::DebugOption s_backgroundMusic("background music", 1, 0, 2);

// Plays the named sound once on the effects channel, unplaced; a missing
// name or resource does nothing.
int playSound(lua_State* L) {
    // Numbers pass too, since lua_tostring turns them into text; for other types it would give
    // null.
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER) return 0;
    twig::SoundDataResource* data = findResource<twig::SoundDataResource>(lua_tostring(L, 1));
    if (data != nullptr) Sound::playAndRelease(data, 0, nullptr, bent::Vec3f(0.0f, 0.0f, 0.0f));
    return 0;
}

// Arguments that are not numbers count as 0.
int luaSetDuckingParameters(lua_State* L) {
    mud::setDuckingParameters(scriptFloat(L, 1, 0.0f), scriptFloat(L, 2, 0.0f),
                              scriptFloat(L, 3, 0.0f));
    return 0;
}

bool musicOn() { return s_backgroundMusic.get() != 0; }

// A first argument that is not a string is a script error.
const char* nameArg(lua_State* L, const char* function) {
    // luaL_error does not return, so the conversion below sees only strings. Unlike in play_sound,
    // a number is refused here.
    if (lua_type(L, 1) != LUA_TSTRING) luaL_error(L, "%s: first arg must be a string", function);
    return lua_tostring(L, 1);
}

int loadMusicThemes(lua_State* L) {
    // Tested before the argument, so a bad name raises no error while music is off.
    if (!musicOn()) return 0;
    const char* name = nameArg(L, "load_music_themes");
    if (!DynamicMusic::loadThemes(name))
        luaL_error(L, "load_music_themes: no music table \"%s\"", name);
    return 0;
}

int unloadMusicTheme(lua_State* L) {
    if (!musicOn()) return 0;
    DynamicMusic::unloadTheme(nameArg(L, "unload_music_theme"));
    return 0;
}

int unloadAllMusicThemes(lua_State*) {
    if (musicOn()) DynamicMusic::unloadAllThemes();
    return 0;
}

int playMusicTheme(lua_State* L) {
    if (!musicOn()) return 0;
    DynamicMusic::playTheme(nameArg(L, "play_music_theme"));
    return 0;
}

int endMusicTheme(lua_State*) {
    if (musicOn()) DynamicMusic::endTheme();
    return 0;
}

int stopMusic(lua_State* L) {
    if (musicOn()) DynamicMusic::stopMusic(scriptFloat(L, 1, 0.25f));
    return 0;
}

int setMusicVolume(lua_State* L) {
    if (musicOn()) DynamicMusic::setVolume(scriptFloat(L, 1, 0.0f), scriptFloat(L, 2, 0.0f));
    return 0;
}

// When nothing plays, the script gets no value rather than false. A condition treats that as nil,
// but a call used as the last argument of another function then adds no argument at all.
int isMusicPlaying(lua_State* L) {
    if (!musicOn() || !DynamicMusic::isPlaying()) return 0;
    lua_pushboolean(L, 1);
    return 1;
}

}  // namespace

int luaopen_sound(lua_State* L) {
    lua_register(L, "play_sound", playSound);
    lua_register(L, "set_ducking_parameters", luaSetDuckingParameters);
    return 0;
}

int luaopen_music(lua_State* L) {
    lua_register(L, "load_music_themes", loadMusicThemes);
    lua_register(L, "unload_music_theme", unloadMusicTheme);
    lua_register(L, "unload_all_music_themes", unloadAllMusicThemes);
    lua_register(L, "play_music_theme", playMusicTheme);
    lua_register(L, "end_music_theme", endMusicTheme);
    lua_register(L, "stop_music", stopMusic);
    lua_register(L, "set_music_volume", setMusicVolume);
    lua_register(L, "is_music_playing", isMusicPlaying);
    return 0;
}

}  // namespace mud
