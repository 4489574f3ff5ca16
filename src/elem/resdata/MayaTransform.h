#pragma once

#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace twig {

class SpecialTransformData;

// The record of a transform, joint or level-of-detail node, read in place.
class TransformNodeData {
public:
    static constexpr unsigned kParentOffset = 28;
    static constexpr unsigned kScalePivotOffset = 32;
    static constexpr unsigned kScalePivotTranslateOffset = 44;
    static constexpr unsigned kRotatePivotOffset = 56;
    static constexpr unsigned kRotatePivotTranslateOffset = 68;
    static constexpr unsigned kParentModeOffset = 80;
    static constexpr unsigned kRotateOrderOffset = 81;
    static constexpr unsigned kEffectInputOffset = 82;
    // The type data that follows: switch distances or joint fields.
    static constexpr unsigned kSize = 84;
    // Parent modes 0 to 10 exist; the load check refuses others.
    static constexpr unsigned kParentModes = 11;

    static const TransformNodeData* at(const void* bytes) {
        return static_cast<const TransformNodeData*>(bytes);
    }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    bent::Vec3f vec(unsigned offset) const {
        return bent::Vec3f(bent::loadBEF32(bytes() + offset), bent::loadBEF32(bytes() + offset + 4),
                           bent::loadBEF32(bytes() + offset + 8));
    }
    bent::Vec3f getScalePivot() const { return vec(kScalePivotOffset); }
    bent::Vec3f getScalePivotTranslate() const { return vec(kScalePivotTranslateOffset); }
    bent::Vec3f getRotatePivot() const { return vec(kRotatePivotOffset); }
    bent::Vec3f getRotatePivotTranslate() const { return vec(kRotatePivotTranslateOffset); }
    unsigned getParentMode() const { return bytes()[kParentModeOffset]; }
    // Orders above 5 are refused at load; read defensively as 0.
    int getRotateOrder() const {
        unsigned o = bytes()[kRotateOrderOffset];
        return o < 6 ? static_cast<int>(o) : 0;
    }
    bool isEffectInput() const { return bytes()[kEffectInputOffset] != 0; }
};

// A joint's record: the transform's, then the compensation flag and two
// quaternions.
class JointNodeData : public TransformNodeData {
public:
    static constexpr unsigned kSegmentScaleOffset = 84;
    static constexpr unsigned kRotateAxisOffset = 88;
    static constexpr unsigned kJointOrientOffset = 104;
    static constexpr unsigned kSize = 120;

    static const JointNodeData* at(const void* bytes) {
        return static_cast<const JointNodeData*>(bytes);
    }
    bool hasSegmentScaleCompensation() const { return bytes()[kSegmentScaleOffset] != 0; }
    bent::Quat4f quat(unsigned offset) const {
        const uint8_t* b = bytes() + offset;
        return bent::Quat4f(bent::loadBEF32(b), bent::loadBEF32(b + 4), bent::loadBEF32(b + 8),
                            bent::loadBEF32(b + 12));
    }
    bent::Quat4f getRotateAxis() const { return quat(kRotateAxisOffset); }
    bent::Quat4f getJointOrient() const { return quat(kJointOrientOffset); }
};

// T(-sp) S T(sp) T(spt) T(-rp) R T(rp) T(rpt) T(t), row vectors.
void evalMayaTransformLocal(const TransformNodeData* data, const bent::Vec3f& translate,
                            const bent::Vec3f& rotate, const bent::Vec3f& scale,
                            bent::Mat4f* local);
// S A R J (1/s) T(t); a parent scale component near 0 is not divided by.
void evalMayaJointLocal(const JointNodeData* data, const SpecialTransformData* special,
                        const bent::Vec3f& translate, const bent::Vec3f& rotate,
                        const bent::Vec3f& scale, bent::Mat4f* local);
// The matrix the node's parent mode puts under it. Modes above 10 use the
// parent's matrix as mode 0 does.
void evalParentTransform(const TransformNodeData* data, const SpecialTransformData* special,
                         const bent::Vec3f& translate, bent::Mat4f* parent);
void evalMayaTransform(const TransformNodeData* data, const SpecialTransformData* special,
                       const bent::Vec3f& translate, const bent::Vec3f& rotate,
                       const bent::Vec3f& scale, bent::Mat4f* local, bent::Mat4f* world);
void evalMayaJoint(const JointNodeData* data, const SpecialTransformData* special,
                   const bent::Vec3f& translate, const bent::Vec3f& rotate,
                   const bent::Vec3f& scale, bent::Mat4f* local, bent::Mat4f* world);

}  // namespace twig
