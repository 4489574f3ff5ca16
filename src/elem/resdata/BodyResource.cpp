/*
 * Looks up bones and markers of a skeleton by name and checks the skeleton's data before it is
 * read in place. The lookups compare names with strcmp and index records without bounds tests, so
 * they depend on what findFault establishes: records inside the resource and names that end inside
 * it. findFault also follows the level-of-detail list into other meshes when it is given a way to
 * recognise them.
 */
#include "elem/resdata/BodyResource.h"

#include <cstring>

#include "elem/resdata/BodyMeshResource.h"
#include "elem/resdata/MeshPrimitive.h"

namespace twig {

namespace {

// In attribute order: rotation 0, 0, 0, 1, then scale 1, 1, 1, then five zeros.
const signed char kGenericDefaults[kBodyAttrCount] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0};

// The target of the rel at field when it lies inside with bytes after it.
const uint8_t* relInside(const uint8_t* field, uint64_t bytes, const void* base, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(bent::loadSelfRel(field));
    return inside(p, bytes, base, size) ? p : nullptr;
}

}  // namespace

const signed char* BoneMarkerData::genericDefaults() { return kGenericDefaults; }

bool nameInside(const void* p, const void* base, size_t size) {
    if (!inside(p, 1, base, size)) return false;
    // The search for the terminator covers just the bytes from p to the end: in a resource of 100
    // bytes, a name at offset 90 must end within 10.
    size_t left = size - static_cast<size_t>(static_cast<const uint8_t*>(p) -
                                             static_cast<const uint8_t*>(base));
    return std::memchr(p, 0, left) != nullptr;
}

const BoneData* BodyResource::findBone(const char* name) const {
    int i = findBoneIndex(name);
    return i < 0 ? nullptr : getBone(i);
}

const BoneMarkerData* BodyResource::findMarker(const char* name) const {
    int i = findMarkerIndex(name);
    return i < 0 ? nullptr : getMarker(i);
}

// With duplicate names the lowest index wins; -1 means no match, which findBone turns into null.
int BodyResource::findBoneIndex(const char* name) const {
    int n = getBoneCount();
    for (int i = 0; i < n; ++i) {
        if (std::strcmp(getBone(i)->getName(), name) == 0) return i;
    }
    return -1;
}

int BodyResource::findMarkerIndex(const char* name) const {
    int n = getMarkerCount();
    for (int i = 0; i < n; ++i) {
        if (std::strcmp(getMarker(i)->getName(), name) == 0) return i;
    }
    return -1;
}

const char* BodyResource::findFault(const void* data, size_t size,
                                    bool (*isBodyMesh)(const void* mesh)) {
    if (data == nullptr || size < 28) return "shorter than its header";
    const uint8_t* b = static_cast<const uint8_t*>(data);
    int32_t bones = bent::loadBES32(b), lods = bent::loadBES32(b + 8),
            markers = bent::loadBES32(b + 16);
    if (bones < 0) return "negative bone count";
    if (lods < 0) return "negative level-of-detail count";
    if (markers < 0) return "negative marker count";
    const uint8_t* boneList = nullptr;
    if (bones > 0) {
        boneList = relInside(b + 4, uint64_t(bones) * BoneData::kSize, data, size);
        if (boneList == nullptr) return "bone records outside the resource";
    }
    // The loops below do not run for a count of 0, so a null list is never indexed.
    for (int32_t i = 0; i < bones; ++i) {
        const uint8_t* r = boneList + BoneData::kSize * size_t(i);
        if (!nameInside(bent::loadSelfRel(r), data, size)) return "bone name outside the resource";
        // Makes parent loops impossible and lets a pass in index order meet parents first. Bone 0
        // must be negative, a root; bone 3 may name 0, 1, 2 or a negative index.
        if (bent::loadBES16(r + 8) >= i) return "bone parent index not below its own";
    }
    const uint8_t* markerList = nullptr;
    if (markers > 0) {
        markerList = relInside(b + 20, uint64_t(markers) * BoneMarkerData::kSize, data, size);
        if (markerList == nullptr) return "marker records outside the resource";
    }
    for (int32_t i = 0; i < markers; ++i) {
        if (!nameInside(bent::loadSelfRel(markerList + BoneMarkerData::kSize * size_t(i)), data,
                        size))
            return "marker name outside the resource";
    }
    const uint8_t* motion = static_cast<const uint8_t*>(bent::loadSelfRel(b + 24));
    if (motion != nullptr) {
        size_t off = size_t(motion - markerList);
        // The pointer must hit the start of a record: with two markers the offsets 0 and 52 pass,
        // 26 fails the remainder test and 104 the range test.
        if (markerList == nullptr || motion < markerList ||
            off >= size_t(markers) * BoneMarkerData::kSize || off % BoneMarkerData::kSize != 0)
            return "motion marker is not a marker record";
    }
    if (lods > 0) {
        const uint8_t* list = relInside(b + 12, uint64_t(lods) * 4, data, size);
        if (list == nullptr) return "level-of-detail list outside the resource";
        // The list itself has been checked by now; just the meshes it names go unchecked.
        if (isBodyMesh == nullptr) return nullptr;
        for (int32_t i = 0; i < lods; ++i) {
            const void* mesh = bent::loadSelfRel(list + 4 * i);
            if (mesh == nullptr) continue;
            // This must come before the cast: the mesh pointer is not bounds-tested here, so
            // isBodyMesh alone vouches for the piece data read next.
            if (!isBodyMesh(mesh)) return "level-of-detail mesh is no loaded body mesh";
            const BodyMeshResource* m = static_cast<const BodyMeshResource*>(mesh);
            for (int p = 0; p < m->getPieceCount(); ++p) {
                const BodyMeshPiece* piece = m->getPiece(p);
                for (int e = 0; e < piece->getPaletteSize(); ++e) {
                    // Negative entries mean no bone and pass: with 20 bones, -1 and 19 are
                    // accepted and 20 is refused.
                    if (piece->getPaletteBone(e) >= bones)
                        return "palette bone index past the bones";
                }
            }
        }
    }
    return nullptr;
}

}  // namespace twig
