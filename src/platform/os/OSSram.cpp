#include "platform/os/OSSram.h"

#include "platform/os/Host.h"

namespace {

int s_progressive = -1;  // -1 until read from the setting

}  // namespace

uint8_t OSGetLanguage() {
    long v = host::settingInt("LANGUAGE", OS_LANG_ENGLISH);
    return v >= 0 && v <= OS_LANG_DUTCH ? static_cast<uint8_t>(v)
                                        : static_cast<uint8_t>(OS_LANG_ENGLISH);
}

uint32_t OSGetProgressiveMode() {
    if (s_progressive < 0) s_progressive = host::settingInt("PROGRESSIVE_MODE", 0) != 0;
    return static_cast<uint32_t>(s_progressive);
}

void OSSetProgressiveMode(uint32_t on) { s_progressive = on != 0; }
