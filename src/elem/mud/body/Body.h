#pragma once

#include <cstdint>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/geometry/CollisionResult.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/DualMat4f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/body/AnimFlags.h"
#include "elem/resdata/BodyAnimResource.h"
#include "elem/resdata/BodyMeshResource.h"
#include "elem/resdata/BodyResource.h"

namespace bent {
class Scheduler;
}

namespace rancid {
struct RenderParams;
}

namespace mud {

class GameShader;
class Renderable;
struct GenericTransform;
// The bind attributes and flags the bodies of one resource share.
struct SharedBodyBind;

// Transform IDs: index | kind; 0 names nothing. An ID with both kind bits,
// or an index at or past its kind's count, names nothing either.
constexpr int kTransformMarker = 0x8000;
constexpr int kTransformBone = 0x4000;
constexpr int kTransformIndexMask = 0x3fff;

struct Bone {
    bent::Mat4f local;
    bent::Mat4f world;
    float attrs[twig::kBodyAttrCount];
    const twig::BoneData* data;
    Bone* parent;
    uint8_t matrixValid;
    uint8_t inLod;
    uint8_t pinned;
    uint8_t scaleChanged;
    uint8_t localFrozen;
};

struct BoneMarker {
    const twig::BoneMarkerData* data;
    float attrs[twig::kBodyAttrCount];

    // The marker as an oriented box: [-h, h] with h = extents x box scale,
    // under its rotation and position.
    void calcShape(bent::BoundingBox* box, bent::Mat4f* m) const;
};

struct CurveState {
    int16_t index;
    uint16_t hint;
    // Bone channels, resolved when the animation is bound: the row width of
    // a rotation or translation on the slot's shared segment times (0: the
    // channel is evaluated on its own), its first attribute, where it writes
    // in the samples and its rows' offset from the animation's start.
    uint8_t rowWidth;
    uint8_t first;
    int32_t dest;
    int32_t rowsAt;
};

// A growable array of channel states; emptied without freeing.
class CurveStateArray {
public:
    CurveStateArray() = default;
    CurveStateArray(const CurveStateArray&) = delete;
    CurveStateArray& operator=(const CurveStateArray&) = delete;
    ~CurveStateArray();
    void resize(int n);
    int size() const { return count_; }
    CurveState& operator[](int i) { return data_[i]; }
    const CurveState& operator[](int i) const { return data_[i]; }

private:
    CurveState* data_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

struct BodyAnimState {
    const twig::BodyAnimResource* anim = nullptr;
    unsigned flags = 0;
    uint32_t lastClock = 0;
    float time = 0;
    float overrun = 0;
    float weight = 0;
    float targetWeight = 0;
    float rate = 1;
    float markTime = 0;
    CurveStateArray boneChannels;
    CurveStateArray markerChannels;
    // The curve whose segment end times the channels of row width share,
    // and the segment all of them were left in by the last evaluation.
    const twig::PackedCurveData* timeline = nullptr;
    uint16_t timelineHint = 0;
};

// A live skeletal model: a shared body resource, per body the bones' and
// markers' attributes and matrices, four animation slots that cross-fade,
// and the drawing state.
class Body {
public:
    Body(const twig::BodyResource* res, bent::Scheduler* s);
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    // Animation control. A crossfadeTime at or below 0 makes fades snap.
    void setAnim(const twig::BodyAnimResource* anim, unsigned flags);
    void setAnimRate(float r);
    float getAnimRate() const { return slots[currentSlot].rate; }
    void setAnimBlendWeight(float w, const twig::BodyAnimResource* anim);
    void setAnimTime(float t) { slots[currentSlot].time = t; }
    float getAnimTime() const { return slots[currentSlot].time; }
    float getAnimTimeOverrun() const { return slots[currentSlot].overrun; }
    unsigned getAnimFlags() const { return slots[currentSlot].flags; }
    // 0 for an animation of no length.
    float getAnimProgress() const;
    float getAnimDuration() const;
    void setMarkTime(float t);
    void updateAnimClocks();
    void updateAnimClock(BodyAnimState& slot);

    // Evaluation.
    void syncSkeleton(const bent::Mat4f& root, float minInterval);
    // Eight-lane paths where the processor has AVX2 (the default there);
    // off, or on a processor without, four. Both give the same bits.
    // Returns whether eight lanes are in use.
    static bool setWideLanes(bool on);
    void syncMarkers();
    void goToBindPose();
    void recalcMatrices();
    // A level past the meshes (or a body without any) evaluates pinned
    // bones only.
    void UpdateBonesLod();

    // Lookups.
    Bone* getBone(const char* name);
    const BoneMarker* getMarker(const char* name) const;
    int findTransformID(const char* name) const;
    void getTransform(int id, GenericTransform* out) const;
    bent::Vec3f getMarkerPos(const char* name) const;
    bent::Vec3f getMarkerPos(const BoneMarker* marker) const;
    bent::Vec3f calcMarkerPos(const char* name, const twig::BodyAnimResource* anim, float t) const;
    bent::Vec3f calcMarkerPos(const BoneMarker* marker, const twig::BodyAnimResource* anim,
                              float t) const;
    void calcMarker(const char* name, const twig::BodyAnimResource* anim, float t, float* out,
                    unsigned first, unsigned last) const;
    void calcMarker(const BoneMarker* marker, const twig::BodyAnimResource* anim, float t,
                    float* out, unsigned first, unsigned last) const;
    int getBoneCount() const { return resource->getBoneCount(); }
    int getMarkerCount() const { return resource->getMarkerCount(); }
    int getLODCount() const { return resource->getLODCount(); }
    int boneIndex(const char* name) const;
    int markerIndex(const char* name) const;

    // Root motion of the motion marker over the last dt seconds of play.
    void getMotionDelta(float dt, bent::Vec3f* dPos, bent::Quat4f* dRot,
                        const twig::BodyAnimResource* anim);

    // Collision of the bone spheres.
    bool collideBox(const bent::Mat4f& world, float scale, const bent::BoundingBox& box,
                    const bent::DualMat4f& boxFrame, bent::CollisionResult* out) const;
    void getCollisionExtents(bent::BoundingBox* out, float scale) const;

    // Writes the bind scale of a bone's record in the shared resource.
    void setBoneScale(int bone, float s);
    void collapseBone(const char* name, bool collapse);

    // Drawing: the pass kind, an alpha and a continuous level of detail.
    void renderSelf(Renderable* drawable, bool alphaPass, bool dark, float alpha, float lod);
    void renderSelfInternal(Renderable* drawable, const twig::BodyMeshResource* mesh,
                            bool alphaPass, bool dark, float alpha);
    void renderSelfInternalHiQualAlpha(Renderable* drawable, const twig::BodyMeshResource* mesh,
                                       bool alphaPass, float alpha);
    // The body owns overrides: a new one frees the old (unless it is the
    // same), and ~Body frees them all. A piece outside 0..shaderCount-1 is
    // ignored.
    void setShaderOverride(int piece, twig::GameShaderResource* res);
    void resetShaderOverride();
    GameShader* getShader(int piece);
    const twig::GameShaderResource* getShaderResource(int piece) const;

    static void initDarkShader();
    static void setDarkShaderAlpha(float a);
    static void renderDarkPrimitive(const rancid::RenderParams& params, int noSetup);

    bent::Mat4f rootMatrix;
    const twig::BodyResource* resource;
    bent::Scheduler* scheduler;
    Bone* bones;
    BoneMarker* markers;
    int currentSlot = 0;
    float crossfadeTime = 0.25f;
    int lodLevel = 0;
    bent::Color4f overrideDiffuse;
    bent::Color4f overrideEmissive;
    uint32_t lastSkeletonSync = 0;
    uint32_t lastMarkerSync = 0;
    BodyAnimState slots[4];
    int shaderCount = 0;
    GameShader* shaders = nullptr;
    twig::GameShaderResource** shaderOverrides = nullptr;
    int hiQualAlpha = 0;

    static GameShader* s_darkShader;
    static uint8_t s_darkShaderResource[];

private:
    void rebindAnim(BodyAnimState* slot);
    void evalSlot(const BodyAnimState& slot, float* samples, const uint8_t* inLod) const;
    void pin(int bone) const;
    void shareBind();

    // The bind attributes of every bone, read once from the records and
    // shared by the bodies of the resource until one changes its own
    // (setBoneScale); that body then reads its own copy, ownBind_.
    SharedBodyBind* sharedBind_ = nullptr;
    const float* bindAttrs_ = nullptr;
    float* ownBind_ = nullptr;
    // Per bone its record's flags (kNoBlendFlag, kCompensateFlag), shared.
    const uint8_t* boneDataFlags_ = nullptr;
    // The renderer's record of the piece being drawn.
    uint8_t* record_ = nullptr;
};

}  // namespace mud
