#pragma once

#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

// A "lua!" record: the script data's byte count, then the data's position
// counted from the start of that second field.
class LuaScriptResource {
public:
    static const LuaScriptResource* at(const void* p) {
        return static_cast<const LuaScriptResource*>(p);
    }
    uint32_t getLength() const { return bent::loadBE32(bytes()); }
    uint32_t getDataOffset() const { return bent::loadBE32(bytes() + 4); }
    const char* getData() const {
        return reinterpret_cast<const char*>(bytes() + 4 + getDataOffset());
    }

private:
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};

}  // namespace twig
