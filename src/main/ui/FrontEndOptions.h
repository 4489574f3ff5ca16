#pragma once

#include <cstdint>

namespace game {

// The settings of the front end's options page: the music and effects
// slider positions (0 silence, 1 low, 2 medium, 3 high) and rumble, with the
// volume tables of the script table "settings" they stand for. The front
// end's option members work through these; loading a slot adopts the card's
// options through them too.
//
// Settled here:
// - The six settings of the page are two records: the current settings and
//   the settings on entry, which cancel restores.
// - A default position from "settings" is truncated and clamped into 0..3;
//   a value that is not a finite number gives 3.
// - The rumble setting is (flag != 0), wherever the flag comes from.
// - The nearest table entry starts from the first entry's distance, so
//   every volume maps to its nearest entry; a volume that is not finite
//   counts as silence (-100 dB). Of equally near entries the lowest wins.
class FrontEndOptions {
public:
    static constexpr int POSITIONS = 4;
    static constexpr float SILENCE_DB = -100.0f;

    struct Settings {
        int music = POSITIONS - 1;
        int sound = POSITIONS - 1;
        int rumble = 1;
    };

    // {-100, low, medium, high} in dB, read anew from "settings".
    static void musicTable(float out[POSITIONS]);
    static void soundTable(float out[POSITIONS]);
    static int nearestEntry(const float table[POSITIONS], float dB);
    // A slider position clamped into 0..3.
    static int clampPosition(int position);

    // "defaultMusic", "defaultSound" and "defaultRumble" (on when exactly 1).
    static Settings defaults();
    // The strength of the rumble test ("rumbleHi").
    static float rumbleStrength();
    // The settings nearest to stored options.
    static Settings fromOptions(float musicDb, float soundDb, uint32_t rumble);
    // Sets the volumes and rumble of the settings on the game's options.
    static void apply(const Settings& settings);

    static Settings current;
    static Settings original;
};

}  // namespace game
