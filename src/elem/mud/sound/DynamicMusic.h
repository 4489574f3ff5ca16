#pragma once

namespace mud {

// The game's music: themes from a script table, one playing at a time.
// What the shell needs of it so far: starting it and stopping the music.
class DynamicMusic {
public:
    static void init();
    static void loadThemes(const char* table);
    // Ignored when empty or already playing.
    static void playTheme(const char* name);
    // Fades the music to silence over the seconds; at once for 0.
    static void stopMusic(float seconds);
    // The theme playing, or "" when none.
    static const char* currentTheme();
};

}  // namespace mud
