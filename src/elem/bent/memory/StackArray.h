#pragma once

#include <new>
#include <type_traits>

#include "elem/bent/memory/StackMem.h"

namespace bent {

// A growable array in scratch memory: the innermost scratch block while it
// grows. An element that no longer fits is dropped.
template <class T>
class StackArray : public StackMem {
    static_assert(std::is_trivially_destructible<T>::value,
                  "scratch memory closes without destructors");

public:
    StackArray() : StackMem(0), count(0) {}

    void clear() {
        resize(0);
        count = 0;
    }

    // False when the element did not fit.
    bool append(const T& value) {
        unsigned int granted = resize((count + 1) * static_cast<unsigned int>(sizeof(T)));
        unsigned int fits = granted / static_cast<unsigned int>(sizeof(T));
        if (fits < count + 1) {
            count = fits < count ? fits : count;
            return false;
        }
        new (begin() + count) T(value);
        ++count;
        return true;
    }

    unsigned size() const { return count; }
    bool empty() const { return count == 0; }
    T* begin() const { return reinterpret_cast<T*>(data); }
    T* end() const { return begin() + count; }
    T& operator[](unsigned i) const { return begin()[i]; }

    unsigned count;
};

}  // namespace bent
