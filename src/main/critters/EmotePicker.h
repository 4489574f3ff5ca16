#pragma once

#include <string>

namespace mud {
class ConfigTable;
class Sound;
}  // namespace mud

namespace game {

class Species;

// Picks and plays the short voice lines (emotes) a critter blurts on one
// occasion, from its species data. Users initialise it as an aggregate:
// {keyPrefix, listName, -1, byNumber}.
//
// Settled here:
// - A list of one line always picks that line, in either order.
// - The list's count must lie within 1 .. kMaxLines (NaN fails); otherwise
//   nothing is said.
// - With byNumber and no "EmoteName" key there is no sound.
struct EmotePicker {
    static constexpr int kMaxLines = 1000;

    const char* keyPrefix;
    const char* listName;
    mutable int lastIndex;
    bool byNumber;

    // Maybe plays the next line; the handle to keep for next time (current
    // when nothing new started, null when a found line could not start).
    mud::Sound* play(const Species* species, mud::Sound* current) const;
    const char* getDir(const mud::ConfigTable& config) const;
    std::string pickSoundByName(const mud::ConfigTable& config, const mud::ConfigTable& list,
                                int index) const;
    std::string pickSoundByNumber(const mud::ConfigTable& config, const mud::ConfigTable& list,
                                  int index) const;
};

}  // namespace game
