#include "elem/mud/nodes/MathNode.h"

#include "elem/bent/eval/MathExpr.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {

namespace {

// Truncation toward zero; a number no function has (NaN, huge) gives -1.
int functionNumber(float f) {
    if (!(f > -2147483648.0f && f < 2147483648.0f)) return -1;
    return static_cast<int>(f);
}

}  // namespace

void MathNode::updateNode(unsigned) {
    float* a = attributes;
    bent::Vec3f in[2] = {bent::Vec3f(a[1], a[2], a[3]), bent::Vec3f(a[4], a[5], a[6])};
    bent::Vec3f out[1] = {bent::Vec3f(a[7], a[8], a[9])};
    bent::MathExpr(functionNumber(a[0])).eval(in, 2, out, 1);
    a[7] = out[0].x;
    a[8] = out[0].y;
    a[9] = out[0].z;
}

}  // namespace mud
