#pragma once

#include <cstdint>
#include <cstring>

namespace twig {

// Binary search of count entries sorted by name in strcmp order; get(i)
// gives entry i, which answers getName(). Null when absent.
template <class T, class Get>
const T* findByName(uint32_t count, const char* name, Get get) {
    uint32_t low = 0, high = count;
    while (low < high) {
        uint32_t middle = (low + high) / 2;
        const T* e = get(middle);
        int c = std::strcmp(name, e->getName());
        if (c == 0) return e;
        if (c > 0)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

}  // namespace twig
