#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace twig {

class BodyMeshResource;

// Bones, markers and animation channels share one vector of twelve float
// attributes: 0-3 rotation, 4-6 scale (markers: box half extents), 7 blend
// weight (markers: a free value), 8-10 translation, 11 sphere radius
// (markers: box scale).
constexpr int kBodyAttrCount = 12;

// A bone record (160 bytes), read in place.
class BoneData {
public:
    static constexpr size_t kSize = 160;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    const char* getName() const { return static_cast<const char*>(bent::loadSelfRel(bytes())); }
    // Negative for a root bone; below the bone's own index otherwise
    // (checked at load).
    int getParent() const { return bent::loadBES16(bytes() + 8); }
    bool getNoBlend() const { return bytes()[10] != 0; }
    bool getScaleCompensate() const { return bytes()[11] != 0; }
    bent::Quat4f getAxisRotation() const { return quat(16); }
    bent::Quat4f getOrientation() const { return quat(32); }
    float getBindAttr(int i) const { return bent::loadBEF32(bytes() + 48 + 4 * i); }
    void getBindAttrs(float* out) const {
        for (int i = 0; i < kBodyAttrCount; ++i) out[i] = getBindAttr(i);
    }
    void getInverseBind(bent::Mat4f* out) const {
        for (int i = 0; i < 16; ++i) out->m[i / 4][i % 4] = bent::loadBEF32(bytes() + 96 + 4 * i);
    }
    // Writes attributes 4-6 of the bind pose (the record is shared by every
    // body of the resource).
    void setBindScale(float s) {
        uint8_t* b = reinterpret_cast<uint8_t*>(this);
        for (int i = 4; i <= 6; ++i) bent::storeBEF32(b + 48 + 4 * i, s);
    }

private:
    BoneData() = default;
    bent::Quat4f quat(size_t at) const {
        return bent::Quat4f(bent::loadBEF32(bytes() + at), bent::loadBEF32(bytes() + at + 4),
                            bent::loadBEF32(bytes() + at + 8), bent::loadBEF32(bytes() + at + 12));
    }
};

// A marker record (52 bytes): its name and default attributes.
class BoneMarkerData {
public:
    static constexpr size_t kSize = 52;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    const char* getName() const { return static_cast<const char*>(bent::loadSelfRel(bytes())); }
    float getDefaultAttr(int i) const { return bent::loadBEF32(bytes() + 4 + 4 * i); }

    // The identity rotation, unit extents, weight 0, the origin, 0.
    static const signed char* genericDefaults();

private:
    BoneMarkerData() = default;
};

// A skeleton with its markers and its meshes by level of detail ("body"),
// read in place:
//   0 bone count, 4 rel to the bone records, 8 level-of-detail count,
//   12 rel to that many rels to "bmsh" meshes (1 = none), 16 marker count,
//   20 rel to the marker records, 24 rel to the motion marker (1 = none).
class BodyResource {
public:
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    int getBoneCount() const { return bent::loadBES32(bytes()); }
    const BoneData* getBone(int i) const {
        return reinterpret_cast<const BoneData*>(rel(4) + BoneData::kSize * i);
    }
    BoneData* getBone(int i) {
        return const_cast<BoneData*>(static_cast<const BodyResource*>(this)->getBone(i));
    }
    int getLODCount() const { return bent::loadBES32(bytes() + 8); }
    const BodyMeshResource* getMesh(int lod) const {
        return static_cast<const BodyMeshResource*>(bent::loadSelfRel(rel(12) + 4 * lod));
    }
    int getMarkerCount() const { return bent::loadBES32(bytes() + 16); }
    const BoneMarkerData* getMarker(int i) const {
        return reinterpret_cast<const BoneMarkerData*>(rel(20) + BoneMarkerData::kSize * i);
    }
    const BoneMarkerData* getMotionMarker() const {
        return static_cast<const BoneMarkerData*>(bent::loadSelfRel(bytes() + 24));
    }

    const BoneData* findBone(const char* name) const;
    const BoneMarkerData* findMarker(const char* name) const;
    int findBoneIndex(const char* name) const;
    int findMarkerIndex(const char* name) const;

    // The first fault of a body's own data in [data, data + size), or null:
    // counts negative, records or arrays outside the resource, names not
    // terminated inside it, a parent index at or past its bone's own, a
    // motion marker that is not one of the marker records. isBodyMesh
    // answers whether a level-of-detail pointer names a loaded body mesh
    // (null: the meshes are not checked); each such mesh's palette indices
    // must lie below the bone count.
    static const char* findFault(const void* data, size_t size,
                                 bool (*isBodyMesh)(const void* mesh));

private:
    BodyResource() = default;
    const uint8_t* rel(size_t at) const {
        return static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + at));
    }
};

// Whether a zero-terminated string starts at p inside [base, base + size).
bool nameInside(const void* p, const void* base, size_t size);

// A bone's matrix relative to its parent from its attributes: scale, the
// axis rotation, the animated rotation and the orientation, the parent's
// scale divided out when the bone compensates (zero components skipped),
// then the translation.
// Inline: bodies build one per bone and tick.
inline void calcBoneMatrix(const BoneData* bone, const float* attrs, const bent::Vec3f& parentScale,
                           bent::Mat4f* out) {
    // Quat4f::toMatrix4, worldScale3x3 and localScale written out in one
    // place, each product in the same order, so the matrix is built in
    // registers and stored once.
    bent::Quat4f rot(attrs[0], attrs[1], attrs[2], attrs[3]);
    bent::Quat4f q = (bone->getOrientation() * rot) * bone->getAxisRotation();
    float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    float r[3][4] = {{1.0f - (yy + zz), xy + wz, xz - wy, 0.0f},
                     {xy - wz, 1.0f - (xx + zz), yz + wx, 0.0f},
                     {xz + wy, yz - wx, 1.0f - (xx + yy), 0.0f}};
    if (bone->getScaleCompensate()) {
        // A parent scaled to 0 on an axis leaves that axis as it is.
        const float inv[3] = {parentScale.x != 0.0f ? 1.0f / parentScale.x : 1.0f,
                              parentScale.y != 0.0f ? 1.0f / parentScale.y : 1.0f,
                              parentScale.z != 0.0f ? 1.0f / parentScale.z : 1.0f};
        for (auto& row : r) {
            for (int c = 0; c < 3; ++c) row[c] *= inv[c];
        }
    }
    for (int i = 0; i < 3; ++i) {
        const float s = attrs[4 + i];
        for (int c = 0; c < 4; ++c) out->m[i][c] = r[i][c] * s;
    }
    out->m[3][0] = attrs[8];
    out->m[3][1] = attrs[9];
    out->m[3][2] = attrs[10];
    out->m[3][3] = 1.0f;
}

}  // namespace twig
