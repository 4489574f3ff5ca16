#pragma once

#include <map>

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/sound/DynamicMusicTheme.h"

namespace mud {

class GameStateVar;

// The player of themes: keeps the stream queue one segment ahead, changes
// themes through the bridging segments the data names (or a fade), and can
// return to the previous theme. Themes come from script tables and are
// allocated outside the level heaps; every theme it drops is deleted, and a
// theme that is playing is stopped before it goes, so nothing points at a
// freed theme. Fade times that are not finite numbers count as 0 and dB
// values that are not finite are ignored. A return to "[previous_theme]"
// when there is no previous theme is ignored: the current theme stays.
class DynamicMusicImpl : public bent::Task {
public:
    enum State {
        IDLE = 0,
        CHANGE_REQUESTED = 1,
        FADE_OUT_REQUESTED = 2,
        FADING_OUT = 3,
        PLAYING = 4,
        END_REQUESTED = 5,
        ENDING = 6
    };
    static constexpr float kLowWater = 0.75f;

    DynamicMusicImpl();
    ~DynamicMusicImpl() override;
    void updateTask() override;

    std::map<MusicName, DynamicTheme*, MusicNameLess> themes;
    int state = IDLE;
    DynamicTheme* currentTheme = nullptr;
    DynamicTheme* previousTheme = nullptr;
    MusicName nextThemeName;
    float volume = 1.0f;
    DynamicVar level;
    bool stopping = false;
    // A theme was asked for since the latest stop began: it starts once the
    // stop is done.
    bool askedWhileStopping = false;

    bool loadThemes(const char* table);
    void unloadTheme(const char* name);
    void unloadThemes(const char* table);
    void unloadAllThemes();
    void playTheme(const char* name);
    void endTheme();
    void stopMusic(float fadeTime);
    void setVolume(float dB, float fadeTime);

private:
    bool getNextTheme();
    void afterPreviousThemeTransition();
    // Stops the stream and forgets the themes it plays.
    void forgetPlayingThemes();
    void deleteTheme(DynamicTheme* theme);
    GameStateVar* volumeAdjust_ = nullptr;
};

// The static front of the one player.
class DynamicMusic {
public:
    // Schedules the player on the system scheduler (bucket 5).
    static void init();
    // Deletes every theme and the player (tests, shut-down).
    static void shutdown();
    // False when the root table does not exist.
    static bool loadThemes(const char* table);
    static void unloadTheme(const char* name);
    static void unloadThemes(const char* table);
    static void unloadAllThemes();
    // Ignored when null, empty or the current theme's name (unless a stop
    // is fading it out); asked for during a stop, it starts once the stop
    // is done.
    static void playTheme(const char* name);
    static void endTheme();
    static void stopMusic(float fadeTime);
    static void setVolume(float dB, float fadeTime);
    static bool isPlaying();
    // The current theme, or null.
    static DynamicTheme* currentTheme();
    static DynamicMusicImpl* get();
};

extern DynamicMusicImpl* g_dynamicMusic;

}  // namespace mud
