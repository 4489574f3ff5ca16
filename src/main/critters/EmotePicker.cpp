/*
 * Turns one species' config into at most one new sound per call of play, the entry point. It
 * applies the gates (still playing, chance), chooses a 1-based line, has one of the two pick
 * methods build a path, and swaps the old handle for the new one. The settings are read from the
 * config again on each call; the state kept between calls is lastIndex, which steers the next
 * choice.
 */
#include "main/critters/EmotePicker.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "elem/bent/math/RandomStream.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/sound/Sound.h"
#include "main/critters/Species.h"

namespace game {

namespace {

// Null a or b counts as empty, but c must be a real string. The per-list keys pass listName as b;
// the settings shared by all lists pass null.
std::string key(const char* a, const char* b, const char* c) {
    std::string k(a != nullptr ? a : "");
    if (b != nullptr) k += b;
    k += c;
    return k;
}

// An unknown name falls back to 1, the same as "dialog".
unsigned categoryOf(const char* name) {
    if (std::strcmp(name, "sfx") == 0) return 0;
    if (std::strcmp(name, "dialog") == 0) return 1;
    if (std::strcmp(name, "music") == 0) return 2;
    if (std::strcmp(name, "background") == 0) return 3;
    return 1;
}

}  // namespace

const char* EmotePicker::getDir(const mud::ConfigTable& config) const {
    return config.getString(key(keyPrefix, nullptr, "EmoteDir").c_str(), "loc/dialog/english");
}

std::string EmotePicker::pickSoundByName(const mud::ConfigTable& config,
                                         const mud::ConfigTable& list, int index) const {
    // Callers count lines from 1, the table's elements from 0, hence index - 1.
    if (list.getElementType(index - 1) != 1) return std::string();
    const char* s = list.getElementAsString(index - 1, nullptr);
    if (s == nullptr) return std::string();
    return std::string(getDir(config)) + "/" + s;
}

std::string EmotePicker::pickSoundByNumber(const mud::ConfigTable& config,
                                           const mud::ConfigTable& list, int index) const {
    if (list.getElementType(index - 1) != 2) return std::string();
    const char* name = config.getString(key(keyPrefix, nullptr, "EmoteName").c_str(), nullptr);
    if (name == nullptr) return std::string();
    // NAN as the default marks a failed read. The bounds are the largest floats that still fit an
    // int, so the cast below is defined; it truncates, so 3.9 with the name "hop" ends in "/hop3".
    float k = list.getElementAsFloat(index - 1, NAN, -2147483520.0f, 2147483520.0f);
    if (std::isnan(k)) return std::string();
    char text[256];
    std::snprintf(text, sizeof text, "%s/%s%i", getDir(config), name, static_cast<int>(k));
    return text;
}

mud::Sound* EmotePicker::play(const Species* species, mud::Sound* current) const {
    if (current != nullptr && current->isPlaying()) return current;
    if (species == nullptr) return current;
    const mud::ConfigTable& config = species->config;

    float chance = config.getFloat(key(keyPrefix, listName, "EmotePercentPlay").c_str(), 100.0f);
    // Zero is tested apart because a draw of exactly 0 would otherwise let the line through.
    if (chance < 100.0f && (chance == 0.0f || chance < bent::rrand(100.0f))) return current;

    mud::ConfigTable list(config, nullptr);
    if (!list.findSubTable(key(keyPrefix, listName, "Emotes").c_str())) return current;
    // The bound is one past kMaxLines, so a count limited to it still fails the test below instead
    // of passing as 1000.
    float count = list.getFloat("n", 0.0f, 0.0f, static_cast<float>(kMaxLines) + 1.0f);
    int n = static_cast<int>(count);
    if (n < 1 || n > kMaxLines) return current;

    const char* order = config.getString(key(keyPrefix, nullptr, "EmoteOrder").c_str(), "random");
    int i;
    if (n == 1) {
        i = 1;
    } else if (std::strcmp(order, "random") == 0) {
        if (lastIndex < 0) {
            i = bent::irand(1, n + 1);
        } else {
            // Draws from one value fewer and steps over the last line, so it is not repeated: with
            // n 4 and lastIndex 2, draws 1, 2, 3 become 1, 3, 4.
            i = bent::irand(1, n);
            if (i >= lastIndex) ++i;
        }
    } else {
        i = (lastIndex < 0 || lastIndex >= n) ? 1 : lastIndex + 1;
    }

    std::string name =
        byNumber ? pickSoundByNumber(config, list, i) : pickSoundByName(config, list, i);
    // Stored before the line is known to be playable, so a bad entry is passed over next time
    // instead of blocking the sequence.
    lastIndex = i;
    if (name.empty()) return current;
    twig::SoundDataResource* resource =
        mud::findResource<twig::SoundDataResource>(name.c_str(), nullptr);
    if (resource == nullptr) return current;

    // The old sound is let go only once the new resource is found. After this the caller's old
    // handle is spent, and it must keep the returned one.
    if (current != nullptr) {
        current->stop();
        current->release();
    }
    const char* channel =
        config.getString(key(keyPrefix, nullptr, "EmoteChannel").c_str(), "dialog");
    mud::Sound* sound =
        mud::Sound::play(resource, categoryOf(channel), nullptr, bent::Vec3f(0, 0, 0));
    if (sound == nullptr) return nullptr;
    float range = config.getFloat(key(keyPrefix, nullptr, "EmotePitchRange").c_str(), 1.0f / 12.0f,
                                  0.0f, 8.0f);
    sound->adjustPitch(bent::rrand(-range, range));
    sound->setVolume(
        config.getFloat(key(keyPrefix, nullptr, "EmoteVolume").c_str(), 0.0f, -100.0f, 0.0f));
    return sound;
}

}  // namespace game
