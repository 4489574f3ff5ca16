#pragma once

#include <cstdint>

namespace game {

// The player's options: copied into the save file's header at every save and
// read back when a save file is loaded.
class TitleOptions {
public:
    TitleOptions();

    // Applied to the effects, dialogue and background channels and to movies.
    void setSoundEffectsVolume(float dB);
    // Applied to the music channel.
    void setMusicVolume(float dB);
    void setRumbleEnable(bool on);
    void save();
    void load();

    float soundEffectsVolume;
    float musicVolume;
    uint32_t rumbleEnabled;
    int selectedSaveSlot;  // 0-2; -1 the most recent slot
};

extern TitleOptions g_TitleOptions;

}  // namespace game
