#pragma once

struct lua_State;

namespace mud {

// The engine's sound functions for scripts: play_sound and
// set_ducking_parameters.
int luaopen_sound(lua_State* L);
// The music functions: load_music_themes, unload_music_theme,
// unload_all_music_themes, play_music_theme, end_music_theme, stop_music,
// set_music_volume, is_music_playing. Each does nothing while the debug
// option "background music" is 0. A theme function given no string, and
// load_music_themes given a table that does not exist, raise a script error.
int luaopen_music(lua_State* L);

}  // namespace mud
