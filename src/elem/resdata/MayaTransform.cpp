/*
 * Builds a node's local matrix from its pivots and its current translation, rotation and scale,
 * then the matrix its parent mode puts under it, and multiplies the two into the world matrix.
 * Points are row vectors: the left factor acts first and row 3 holds the translation. The special
 * data supplies what lies outside the node, such as the parent's matrix and the camera's and
 * player's placement. Several parent modes replace the parent's axes but keep the point rp +
 * translate where the parent's full matrix would put it.
 */
#include "elem/resdata/MayaTransform.h"

#include <cmath>

#include "elem/bent/math/Euler.h"
#include "elem/bent/math/Vec4f.h"
#include "elem/resdata/SpecialTransformData.h"

namespace twig {

namespace {

// Scales this small hide a part; dividing by them would give inf.
constexpr float kTinyScale = 1e-6f;

// Writes w as well, which modes 6 to 8 need to store a homogeneous point as the translation row.
void setRow4(bent::Mat4f* m, int r, const bent::Vec4f& v) {
    m->m[r][0] = v.x;
    m->m[r][1] = v.y;
    m->m[r][2] = v.z;
    m->m[r][3] = v.w;
}

// Equals multiplying by a translation on the right as long as the fourth column is 0, 0, 0, 1.
void addTranslation(bent::Mat4f* m, const bent::Vec3f& t) {
    m->m[3][0] += t.x;
    m->m[3][1] += t.y;
    m->m[3][2] += t.z;
}

float rowLength(const bent::Mat4f& m, int r) { return m.getRow(r).length(); }

}  // namespace

void evalMayaTransformLocal(const TransformNodeData* data, const bent::Vec3f& translate,
                            const bent::Vec3f& rotate, const bent::Vec3f& scale,
                            bent::Mat4f* local) {
    const bent::Vec3f sp = data->getScalePivot();
    const bent::Vec3f rp = data->getRotatePivot();
    bent::Mat4f& l = *local;
    l.loadTranslate(-sp);
    // Scales the translation already in the matrix too, which is what holds the scale pivot still.
    // With sp.x 2, scale 3 and the other offsets 0, the translation goes from -2 to -6 and then to
    // -4, so x = 2 maps to 6 - 4 = 2.
    l.worldScale(scale);
    addTranslation(&l, sp + data->getScalePivotTranslate() - rp);
    bent::Mat4f r;
    bent::eulerToMatrix4(bent::Euler(rotate.x, rotate.y, rotate.z), data->getRotateOrder(), &r);
    // Turns the translation gathered so far as well, so rp has to be taken off before this step
    // and put back after it.
    l *= r;
    addTranslation(&l, rp + data->getRotatePivotTranslate() + translate);
}

void evalMayaJointLocal(const JointNodeData* data, const SpecialTransformData* special,
                        const bent::Vec3f& translate, const bent::Vec3f& rotate,
                        const bent::Vec3f& scale, bent::Mat4f* local) {
    bent::Quat4f qr =
        bent::eulerToQuat(bent::Euler(rotate.x, rotate.y, rotate.z), data->getRotateOrder());
    // A quaternion product applies its right factor first, so the rotate axis acts first, then the
    // rotation, then the joint orient.
    bent::Quat4f q = data->getJointOrient() * qr * data->getRotateAxis();
    q.toMatrix4(local);
    if (data->hasSegmentScaleCompensation()) {
        bent::Vec3f s;
        special->getParentScale(&s);
        bent::Vec3f inv;
        // A parent scale of 2 gives 0.5; a scale of 0 gives 1, which leaves that axis as it is.
        for (int i = 0; i < 3; ++i) inv[i] = std::fabs(s[i]) < kTinyScale ? 1.0f : 1.0f / s[i];
        local->worldScale(inv);
    }
    // Set after the division by the parent's scale, so that the translation is not divided, and
    // before the joint's own scale, which acts on the axis rows only.
    local->setTranslation(translate);
    local->localScale(scale);
}

void evalParentTransform(const TransformNodeData* data, const SpecialTransformData* special,
                         const bent::Vec3f& translate, bent::Mat4f* parent) {
    bent::Mat4f& m = *parent;
    const unsigned mode = data->getParentMode();
    // Leaves before the special data is read: the world matrix is then the local one.
    if (mode == 9) {
        m = bent::Mat4f::identity;
        return;
    }
    bent::Mat4f p4;
    special->getParentWorldTransform(&p4);
    const bent::Vec3f rp = data->getRotatePivot();
    const bent::Vec3f p = rp + translate;
    const bent::Vec3f zAxis(0.0f, 0.0f, 1.0f);
    // Modes that write only some of the rows keep the rest of the parent's matrix from here.
    m = p4;
    switch (mode) {
        case 1:
            // Keeps no turn or scale of the parent. If the parent doubles and then moves by 10 in
            // x, p = (1,0,0) goes to 12, so the translation becomes 11 and p still lands on 12.
            m.loadTranslate(p4.transformPoint(p) - p);
            break;
        case 2: {
            // The parent's scale is dropped, so it must not reach the
            // rotation either.
            bent::Quat4f q;
            q.setFromMatrixUScale(p4);
            bent::Quat4f qi(-q.x, -q.y, -q.z, q.w);
            // World Z as seen in the parent's space. Turning the parent's Z onto it by the
            // shortest way, before q is applied, makes the final Z axis point along world Z.
            bent::Vec3f u = qi.transformZAxis().normalized();
            bent::Vec3f h = (zAxis + u).normalized();
            float d = dot(zAxis, h);
            // A d of 0 stands for u opposite to Z, where the sum has no direction. A direction at
            // right angles to Z gives a half turn instead, for which d is rightly still 0.
            if (d == 0.0f) h = bent::orthogonalVector(zAxis).normalized();
            bent::Vec3f c = cross(zAxis, h);
            bent::Quat4f qq = q * bent::Quat4f(c.x, c.y, c.z, d);
            qq.toMatrix3(&m);
            bent::Vec3f turned;
            qq.transform(p, &turned);
            m.setTranslation(p4.transformPoint(p) - turned);
            break;
        }
        case 3: {
            bent::Quat4f qc;
            special->getCameraOrient(&qc);
            // The right factor is a half turn about Z, applied before the camera's orientation.
            bent::Quat4f qq = qc * bent::Quat4f(0.0f, 0.0f, 1.0f, 0.0f);
            // The length of the X row serves as the scale of all three axes.
            float s = rowLength(p4, 0);
            qq.toMatrix3(&m);
            m.localScale(s);
            bent::Vec3f turned;
            qq.transform(p, &turned);
            m.setTranslation(p4.transformPoint(p) - turned * s);
            break;
        }
        case 4: {
            bent::Vec3f w = p4.transformPoint(p);
            bent::Vec3f cam;
            special->getCameraPos(&cam);
            bent::Vec3f z = p4.getRow(2);
            // Turns the node about the parent's Z axis, which stays as it is, until Y points away
            // from the camera. With z = (0,0,1) and the camera towards -Y, x is (1,0,0) and y is
            // (0,1,0).
            bent::Vec3f x = cross(z, cam - w);
            bent::Vec3f y = cross(z, x);
            m.setRow(0, x.normalized() * rowLength(p4, 0));
            m.setRow(1, y.normalized() * rowLength(p4, 1));
            // Needs both new rows in place, since it puts p through the finished axes.
            m.setTranslation(w - m.transformVector(p));
            break;
        }
        case 5: {
            bent::Vec3f cam;
            special->getCameraPos(&cam);
            // The parent's turn and scale stay. Under a parent with neither, the rotate pivot
            // lands at the camera plus translate.
            m.setTranslation(cam - rp);
            break;
        }
        case 6: {
            float z2 = p4.getRow(2).lengthSquared();
            // A zero Z axis has no scale to divide out.
            if (std::fabs(z2 - 1.0f) <= 0.0001f || z2 < kTinyScale) break;
            bent::Vec4f h;
            // Forms T(-p) S T(p) times the parent's matrix, an even scale about p. A Z row of
            // length 2 gives z2 = 4 and a factor of 0.5.
            p4.transformPointHomog(p, &h);
            setRow4(&m, 3, h);
            m.localScale(1.0f / std::sqrt(z2));
            m.transformPointHomog(-p, &h);
            setRow4(&m, 3, h);
            break;
        }
        case 7:
        case 8: {
            bent::Quat4f q;
            bent::Vec3f pos;
            if (mode == 7) {
                special->getPlayerOrient(&q);
                special->getPlayerPos(&pos);
            } else {
                special->getCameraOrient(&q);
                special->getCameraPos(&pos);
            }
            q.toMatrix4(&m);
            bent::Vec4f h;
            // The rotate pivot lands on pos and translate becomes an offset turned by q; the
            // parent's matrix plays no part.
            m.transformPointHomog(-rp, &h);
            setRow4(&m, 3, h);
            addTranslation(&m, pos);
            break;
        }
        case 10: {
            bent::Vec3f x = p4.getRow(0).normalized();
            // Keeps the parent's X direction, levels Y against world Z and drops the scale.
            bent::Vec3f y = cross(zAxis, x).normalized();
            bent::Vec3f z = cross(x, y);
            bent::Vec3f w = p4.transformPoint(p);
            m = bent::Mat4f::identity;
            m.setRow(0, x);
            m.setRow(1, y);
            m.setRow(2, z);
            for (int r = 0; r < 3; ++r) m.m[r][3] = 0.0f;
            m.setTranslation(w - m.transformVector(p));
            break;
        }
        default:
            // Mode 0, and modes the format does not have.
            break;
    }
}

void evalMayaTransform(const TransformNodeData* data, const SpecialTransformData* special,
                       const bent::Vec3f& translate, const bent::Vec3f& rotate,
                       const bent::Vec3f& scale, bent::Mat4f* local, bent::Mat4f* world) {
    evalMayaTransformLocal(data, translate, rotate, scale, local);
    bent::Mat4f parent;
    // Takes the same translate as the local matrix, because the modes find their fixed point from
    // it.
    evalParentTransform(data, special, translate, &parent);
    *world = *local * parent;
}

void evalMayaJoint(const JointNodeData* data, const SpecialTransformData* special,
                   const bent::Vec3f& translate, const bent::Vec3f& rotate,
                   const bent::Vec3f& scale, bent::Mat4f* local, bent::Mat4f* world) {
    evalMayaJointLocal(data, special, translate, rotate, scale, local);
    bent::Mat4f parent;
    // A joint's local matrix uses no pivots, but the parent modes still read the rotate pivot from
    // the transform fields at the start of its record.
    evalParentTransform(data, special, translate, &parent);
    *world = *local * parent;
}

}  // namespace twig
