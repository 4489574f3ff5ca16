#include "elem/rancid/shader/TexCoordGen.h"

namespace rancid_internals {

namespace {
bent::Mat4f s_posMtx;
}

const bent::Mat4f& lastPosMtx() { return s_posMtx; }
void setLastPosMtx(const bent::Mat4f& m) { s_posMtx = m; }
void invalidatePosNrmMtx() { s_posMtx.loadZero(); }

}  // namespace rancid_internals
