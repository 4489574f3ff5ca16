/*
 * Checks that a script record's data lies inside its resource, dies naming the script if not, and
 * tells packed data by its first four bytes.
 */
#include "elem/resdata/LuaScriptResource.h"

#include <cstring>

#include "elem/bent/core/Die.h"

namespace twig {

const char* LuaScriptResource::findFault(const void* record, size_t size) {
    if (record == nullptr || size < kRecordSize) return "record shorter than 8 bytes";
    const LuaScriptResource* r = at(record);
    // Counted from the offset field at byte 4. In 32 bits an offset of 0xFFFFFFFF would wrap to 3.
    uint64_t start = 4 + static_cast<uint64_t>(r->getDataOffset());
    if (start < kRecordSize || start > size) return "data offset outside the resource";
    // start is at most size here, so the subtraction cannot wrap.
    if (r->getLength() > size - start) return "data length runs past the resource";
    return nullptr;
}

void LuaScriptResource::validate(const void* record, size_t size, const char* name) {
    const char* fault = findFault(record, size);
    if (fault != nullptr)
        bent::die("Script resource \"%s\" is corrupt: %s.", name != nullptr ? name : "?", fault);
}

bool LuaScriptResource::isPacked(const char* data, uint32_t length) {
    return length >= 4 && std::memcmp(data, "ZLIB", 4) == 0;
}

}  // namespace twig
