#include "main/ui/MenuText.h"

#include <cstring>

#include "elem/mud/script/ConfigTable.h"

namespace game {

void copyMenuText(char* dst, size_t size, const char* src) {
    if (size == 0) return;
    if (src == nullptr) src = "";
    size_t n = std::strlen(src);
    if (n >= size) {
        n = size - 1;
        // Back over continuation bytes to the start of the cut character.
        while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0u) == 0x80u) --n;
    }
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

const char* menuEntryText(const char* path) {
    if (path == nullptr) return nullptr;
    mud::ConfigTable entry(path);
    return entry.getString("text", nullptr);
}

}  // namespace game
