/*
 * Turns space-separated feature names into a bit mask through one hash table keyed by the name's
 * text. featuresInit enters the engine's names, defineFeature adds or replaces an entry, and
 * featuresFromString ORs together the values it finds, so a name has to be defined before text
 * that uses it is parsed.
 */
#include "elem/mud/world/Features.h"

#include <cstring>
#include <unordered_map>

#include "elem/bent/data/Hash.h"

namespace mud {

namespace {

using FeatureTable =
    std::unordered_map<const char*, unsigned int, bent::StringHash, bent::StringEqual>;

// Made on first use so that definitions from static constructors of other
// files find it built.
FeatureTable& featureTable() {
    static FeatureTable table;
    return table;
}

// Longer names are cut for the lookup.
constexpr int kMaxFeatureName = 260;

}  // namespace

void featuresInit() {
    defineFeature("player", static_cast<int>(kPlayerFeature));
    defineFeature("camera", 0x2000000);
    defineFeature("thing", 0x4000000);
    defineFeature("obstacle", 0x20000000);
    defineFeature("none", 0);
    defineFeature("all", 0x7fffffff);
}

void defineFeature(const char* name, int value) {
    featureTable()[name] = static_cast<unsigned int>(value);
}

unsigned int featuresFromString(const char* text) {
    unsigned int mask = 0;
    if (text == nullptr) return mask;
    const FeatureTable& table = featureTable();
    const char* p = text;
    for (;;) {
        while (*p == ' ') ++p;
        const char* begin = p;
        while (*p != '\0' && *p != ' ') ++p;
        size_t length = static_cast<size_t>(p - begin);
        if (length == 0) return mask;
        char name[kMaxFeatureName];
        // One byte is kept for the terminator, so at most 259 characters of a name take part.
        size_t kept = length < kMaxFeatureName - 1 ? length : kMaxFeatureName - 1;
        std::memcpy(name, begin, kept);
        name[kept] = '\0';
        auto it = table.find(name);
        // An undefined name adds bit 31 and parsing goes on: "player" followed by an unknown name
        // gives 0x81000000.
        mask |= it != table.end() ? it->second : kUnknownFeature;
    }
}

}  // namespace mud
