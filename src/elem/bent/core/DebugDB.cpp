/*
 * Gathers text labels into one shared list, which grows until it is cleared.
 */
#include "elem/bent/core/DebugDB.h"

#include "elem/bent/data/FString.h"

namespace bent {

const Color4f DebugDB::defaultColor(1.0f, 1.0f, 1.0f, 1.0f);
const Mat4f DebugDB::defaultTransform = Mat4f::identity;

DebugDB* DebugDB::getDebugDB() {
    static DebugDB theDebugDB;
    return &theDebugDB;
}

void DebugDB::addText(const Vec3f& position, const char* text, const Color4f& colour,
                      const Mat4f& transform) {
    Entry e;
    // Transformed now, so changing the matrix later does not move a label already added.
    transform.transformPoint(position, &e.position);
    e.color = colour;
    strlcpy(e.text, text != nullptr ? text : "", sizeof e.text);
    entries.push_back(e);
}

}  // namespace bent
