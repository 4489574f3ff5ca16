#pragma once

#include <vector>

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/memory/Heap.h"

namespace bent {

// World-space debug labels that the renderer may draw.
class DebugDB {
public:
    static constexpr int kTextSize = 80;

    struct Entry {
        Vec3f position;  // world space
        Color4f color;
        char text[kTextSize];
    };

    static const Color4f defaultColor;
    static const Mat4f defaultTransform;

    // Made empty on first use; its entries live in the system allocator.
    static DebugDB* getDebugDB();

    // The position goes through the transform as a point; the text is cut
    // to 79 characters (null gives an empty one).
    void addText(const Vec3f& position, const char* text, const Color4f& colour = defaultColor,
                 const Mat4f& transform = defaultTransform);
    void clear() { entries.clear(); }

    std::vector<Entry, heap_allocator<Entry, -2>> entries;
};

}  // namespace bent
