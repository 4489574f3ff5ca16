#include "elem/mud/sound/DynamicMusic.h"

#include <cstring>

#include "elem/bent/data/FString.h"

namespace mud {

namespace {
bent::FString<64> s_theme;
}  // namespace

void DynamicMusic::init() { s_theme = ""; }

// Themes are read when the music system streams them; nothing to keep yet.
void DynamicMusic::loadThemes(const char*) {}

void DynamicMusic::playTheme(const char* name) {
    if (name == nullptr || *name == '\0' || std::strcmp(s_theme.c_str(), name) == 0) return;
    s_theme = name;
}

void DynamicMusic::stopMusic(float) { s_theme = ""; }

const char* DynamicMusic::currentTheme() { return s_theme.c_str(); }

}  // namespace mud
