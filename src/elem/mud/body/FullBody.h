#pragma once

#include "elem/bent/core/Circular.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/body/Body.h"

namespace mud {

// A member of a full body: a body hung on a marker or bone of its parent
// member.
class SubBody : public bent::Circular {
public:
    SubBody(const twig::BodyResource* res, bent::Scheduler* s) : body(res, s) {}

    Body body;
    SubBody* parent = nullptr;
    int id = 0;
    int parentId = -1;
    char parentMarker[64] = {0};
    int parentTransform = 0;
};

// Bodies that hang on each other: every member is evaluated under the
// current transform of its parent's attachment point, parents first.
//
// Settled here:
// - An attachment that would make a member its own ancestor (directly or
//   through others) is refused, and so is one without a resource: both
//   return false and change nothing.
// - A full-body transform ID keeps the member's ID apart from the body's:
//   (member ID + 1) << 16 | the body's ID, so markers and bones of any
//   index stay reachable. Member IDs are 0 to 32766 for it.
class FullBody {
public:
    explicit FullBody(bent::Scheduler* s) : scheduler(s) {}
    ~FullBody();
    FullBody(const FullBody&) = delete;
    FullBody& operator=(const FullBody&) = delete;

    bool attachBody(int id, const twig::BodyResource* res, int parentId, const char* parentMarker);
    bool removeBody(int id);
    SubBody* findsub(int id) const;
    static SubBody* findsub(bent::CircularList<SubBody>& list, int id);
    Body* getBody(int id);
    const Body* getBody(int id) const;
    void setAnim(int id, const twig::BodyAnimResource* anim, unsigned flags);
    void updateAnimClocks();
    void sync(float interval);
    void updateHeirarchy();

    const BoneMarker* getMarker(int id, const char* name) const;
    const BoneMarker* getFullMarker(const char* name) const;
    bent::Vec3f getMarkerPos(int id, const char* name) const;
    bent::Vec3f getFullMarkerPos(const char* name) const;
    float getAnimTime(int id) const;
    float getAnimProgress(int id) const;
    unsigned getAnimFlags(int id) const;
    void setFullAnim(const twig::BodyAnimResource* anim, unsigned flags);
    void setAnimRate(int id, float r);
    void setFullAnimRate(float r);
    void setAnimTime(int id, float t);
    void setFullAnimTime(float t);
    void setAnimProgress(int id, float f);
    void setFullAnimProgress(float f);
    void setCrossfadeTime(int id, float t);
    void setFullCrossfadeTime(float t);
    void setFullOverrideColor(const bent::Color4f& diffuse, const bent::Color4f& emissive);
    void renderSelf(Renderable* drawable, bool alphaPass, bool dark, float alpha, float lod);
    void renderSelfShader() {}
    void attachShaderOverride(int id, twig::GameShaderResource* res);
    int getBodyParentId(int id) const;
    const char* getBodyParentMarker(int id) const;
    int findTransformID(const char* name) const;
    void getTransform(int id, GenericTransform* out) const;

    bent::CircularList<SubBody> members;
    bent::Scheduler* scheduler;
};

}  // namespace mud
