/*
 * Turns the options page's slider positions into volumes and back. The script table "settings"
 * supplies the decibel value of each position, and the table is read on every call, so nothing
 * here caches it. fromOptions() maps stored volumes to positions, while apply() sends positions to
 * g_TitleOptions. Neither touches current or original, which callers assign themselves.
 */
#include "main/ui/FrontEndOptions.h"

#include <cmath>

#include "elem/mud/script/ConfigTable.h"
#include "main/services/TitleOptions.h"

namespace game {

// Both records begin at the member defaults: positions 3 and 3, rumble 1.
FrontEndOptions::Settings FrontEndOptions::current;
FrontEndOptions::Settings FrontEndOptions::original;

namespace {

// Fills four entries, so out must have room for POSITIONS floats. Entry 0 is fixed; without script
// values the table is {-100, -10, -5, 0}.
void readTable(const char* low, const char* med, const char* hi, float out[]) {
    mud::ConfigTable settings("settings");
    out[0] = FrontEndOptions::SILENCE_DB;
    out[1] = settings.getFloat(low, -10.0f);
    out[2] = settings.getFloat(med, -5.0f);
    out[3] = settings.getFloat(hi, 0.0f);
}

int defaultPosition(const mud::ConfigTable& settings, const char* key) {
    // The widest range the reader takes: a number out of it or not finite
    // gives the default, anything else is truncated and clamped.
    const float v = settings.getFloat(key, float(FrontEndOptions::POSITIONS - 1), -1.0e9f, 1.0e9f);
    // The 1.0e9 bounds also keep the cast within int. For example 2.9 gives 2, and 7 gives 3.
    return FrontEndOptions::clampPosition(int(v));
}

}  // namespace

void FrontEndOptions::musicTable(float out[POSITIONS]) {
    readTable("musicLow", "musicMed", "musicHi", out);
}

void FrontEndOptions::soundTable(float out[POSITIONS]) {
    readTable("soundLow", "soundMed", "soundHi", out);
}

// Needs no sorted table. With {-100, -10, -5, 0}, -7 dB lies 93, 3, 2 and 7 away, giving position
// 2; -7.5 dB ties at 2.5, and the strict comparison keeps position 1.
int FrontEndOptions::nearestEntry(const float table[POSITIONS], float dB) {
    if (!std::isfinite(dB)) dB = SILENCE_DB;
    int best = 0;
    float bestDistance = std::fabs(table[0] - dB);
    for (int i = 1; i < POSITIONS; ++i) {
        const float d = std::fabs(table[i] - dB);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int FrontEndOptions::clampPosition(int position) {
    return position < 0 ? 0 : (position >= POSITIONS ? POSITIONS - 1 : position);
}

FrontEndOptions::Settings FrontEndOptions::defaults() {
    mud::ConfigTable settings("settings");
    Settings s;
    s.music = defaultPosition(settings, "defaultMusic");
    s.sound = defaultPosition(settings, "defaultSound");
    s.rumble = settings.getFloat("defaultRumble", 1.0f) == 1.0f ? 1 : 0;
    return s;
}

float FrontEndOptions::rumbleStrength() {
    mud::ConfigTable settings("settings");
    return settings.getFloat("rumbleHi", 1.0f, 0.0f, 1.0f);
}

// Snaps to the table: applying the result may set a slightly different volume from the one passed
// in.
FrontEndOptions::Settings FrontEndOptions::fromOptions(float musicDb, float soundDb,
                                                       uint32_t rumble) {
    float music[POSITIONS], sound[POSITIONS];
    musicTable(music);
    soundTable(sound);
    Settings s;
    s.music = nearestEntry(music, musicDb);
    s.sound = nearestEntry(sound, soundDb);
    s.rumble = rumble != 0 ? 1 : 0;
    return s;
}

void FrontEndOptions::apply(const Settings& s) {
    float music[POSITIONS], sound[POSITIONS];
    musicTable(music);
    soundTable(sound);
    // Settings fields are plain ints, so they are clamped before they index the tables.
    g_TitleOptions.setMusicVolume(music[clampPosition(s.music)]);
    g_TitleOptions.setSoundEffectsVolume(sound[clampPosition(s.sound)]);
    g_TitleOptions.setRumbleEnable(s.rumble != 0);
}

}  // namespace game
