/*
 * The language is looked up on each call; the progressive flag is read from its setting at most
 * once, then kept in memory.
 */
#include "platform/os/OSSram.h"

#include "platform/os/Host.h"

namespace {

int s_progressive = -1;  // -1 until read from the setting

}  // namespace

uint8_t OSGetLanguage() {
    return static_cast<uint8_t>(host::rangedSetting("LANGUAGE", OS_LANG_ENGLISH));
}

uint32_t OSGetProgressiveMode() {
    if (s_progressive < 0) s_progressive = host::rangedSetting("PROGRESSIVE_MODE", 0) != 0;
    return static_cast<uint32_t>(s_progressive);
}

void OSSetProgressiveMode(uint32_t on) { s_progressive = on != 0; }
