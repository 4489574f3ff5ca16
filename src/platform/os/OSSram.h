#pragma once

#include <cstdint>

// Host stand-in for the settings the console keeps in its battery-backed
// memory: the language and the progressive-scan choice.

enum OSLanguage : uint8_t {
    OS_LANG_ENGLISH = 0,
    OS_LANG_GERMAN = 1,
    OS_LANG_FRENCH = 2,
    OS_LANG_SPANISH = 3,
    OS_LANG_ITALIAN = 4,
    OS_LANG_DUTCH = 5,
};

// TANDREL_LANGUAGE (0-5), English when unset or out of range.
uint8_t OSGetLanguage();

// 1 when progressive output was chosen: TANDREL_PROGRESSIVE_MODE at start,
// then what OSSetProgressiveMode stored (a restart keeps it).
uint32_t OSGetProgressiveMode();
void OSSetProgressiveMode(uint32_t on);
