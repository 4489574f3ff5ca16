#include "elem/mud/ui/ScreenSpace.h"

#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"

namespace mud {
namespace ui {

namespace {

// The offset of one axis's anchor from the screen centre, whole pixels.
float anchorOffset(unsigned value, float size) {
    float factor;
    switch (value) {
        case 1:
            factor = -0.4f;
            break;
        case 2:
            factor = 0.4f;
            break;
        case 3:
            factor = -0.5f;
            break;
        case 4:
            factor = 0.5f;
            break;
        default:
            return 0.0f;
    }
    return std::floor(size * factor + 0.5f);
}

}  // namespace

bent::Vec2f getScreenDim() {
    int x, y, w, h;
    rancid::getViewport(x, y, w, h);
    return bent::Vec2f(static_cast<float>(w), static_cast<float>(h));
}

void setupTransform() {
    bent::Vec2f dim = getScreenDim();
    float right = std::floor(dim.x * 0.5f), top = std::floor(dim.y * 0.5f);
    // A viewport under 2 pixels would give an empty volume, which the back
    // end refuses: keep one unit per axis.
    float left = -right, bottom = -top;
    if (right - left < 1.0f) right = left + 1.0f;
    if (top - bottom < 1.0f) top = bottom + 1.0f;
    rancid::setOrthoProjectionAndFrustum(left, right, bottom, top, 1.0f, -1.0f);
    rancid::setViewMatrixFromCamera(bent::Quat4f(0, 0, 0, 1), bent::Vec3f(0, 0, 0));
}

void setOrigin(unsigned int flags, const bent::Vec2f& scale) {
    bent::Vec2f dim = getScreenDim();
    bent::Mat4f m = bent::Mat4f::identity;
    m.m[0][0] = scale.x;
    m.m[1][1] = scale.y;
    m.m[3][0] = anchorOffset(flags & 0xF, dim.x);
    m.m[3][1] = anchorOffset((flags >> 4) & 0xF, dim.y);
    rancid::setWorldMatrix(m);
}

}  // namespace ui
}  // namespace mud
