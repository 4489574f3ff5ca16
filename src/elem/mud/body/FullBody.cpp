/*
 * Keeps a set of bodies hung on each other's markers or bones and evaluates them as one. Members
 * name their parent by ID; updateHeirarchy turns those IDs into pointers and sorts the list so
 * that parents precede children. It must run after each attach or removal, because sync depends on
 * that order and on the pointers. Calls for one member do nothing or return a neutral value when
 * the ID is unknown, while the "Full" calls walk the whole list.
 */
#include "elem/mud/body/FullBody.h"

#include "elem/bent/data/FString.h"
#include "elem/mud/effects/EffectDriver.h"

namespace mud {

FullBody::~FullBody() {
    // Takes the front anew each round, since the member just handled is unlinked and deleted.
    while (SubBody* s = members.front()) {
        bent::CircularList<SubBody>::remove(s);
        delete s;
    }
}

SubBody* FullBody::findsub(bent::CircularList<SubBody>& list, int id) {
    for (SubBody* s : list) {
        if (s->id == id) return s;
    }
    return nullptr;
}

SubBody* FullBody::findsub(int id) const {
    return findsub(const_cast<bent::CircularList<SubBody>&>(members), id);
}

Body* FullBody::getBody(int id) {
    SubBody* s = findsub(id);
    return s != nullptr ? &s->body : nullptr;
}

const Body* FullBody::getBody(int id) const {
    SubBody* s = findsub(id);
    return s != nullptr ? &s->body : nullptr;
}

bool FullBody::attachBody(int id, const twig::BodyResource* res, int parentId,
                          const char* parentMarker) {
    if (res == nullptr) return false;
    // The parent chain as it stands must not lead back to this ID.
    int steps = members.size() + 1;
    // With 2 hung on 1 and 1 on 0, hanging 0 on 2 walks 2, 1, 0 and is refused. An ID with no
    // member ends the walk, so a child may be attached before its parent. The step count bounds
    // the loop whatever the links hold.
    for (int p = parentId; p != -1 && steps-- > 0;) {
        if (p == id) return false;
        SubBody* s = findsub(p);
        if (s == nullptr) break;
        p = s->parentId;
    }
    // Attaching to an ID in use replaces that member. Its children still point at the deleted one
    // until updateHeirarchy below links them to the new one by ID.
    if (SubBody* old = findsub(id)) {
        bent::CircularList<SubBody>::remove(old);
        delete old;
    }
    SubBody* s = new SubBody(res, scheduler);
    s->id = id;
    s->parentId = parentId;
    // A marker name longer than 63 characters is cut to fit, and the lookup then uses the
    // shortened name.
    bent::strlcpy(s->parentMarker, parentMarker != nullptr ? parentMarker : "",
                  sizeof s->parentMarker);
    members.pushBack(s);
    updateHeirarchy();
    return true;
}

bool FullBody::removeBody(int id) {
    SubBody* s = findsub(id);
    if (s == nullptr) return false;
    bent::CircularList<SubBody>::remove(s);
    delete s;
    // Children of the removed member stay, keep their parentId and become roots. They are linked
    // again if a member with that ID is attached later.
    updateHeirarchy();
    return true;
}

void FullBody::updateHeirarchy() {
    // All members move to temp and return one at a time, each pulling its unplaced ancestors in
    // before it. With 2 on 1, 1 on 0 and temp holding 2, 1, 0, member 2 is placed first, then 1
    // goes before 2 and 0 before 1, giving 0, 1, 2.
    bent::CircularList<SubBody> temp;
    while (SubBody* s = members.front()) temp.pushBack(s);
    while (SubBody* s = temp.front()) {
        members.pushBack(s);
        s->parent = nullptr;
        s->parentTransform = 0;
        while (s->parentId != -1 && s->parent == nullptr) {
            // A parent already placed stands ahead of this member, so the climb can stop.
            if (SubBody* p = findsub(members, s->parentId)) {
                s->parent = p;
                s->parentTransform = p->body.findTransformID(s->parentMarker);
                break;
            }
            SubBody* p = findsub(temp, s->parentId);
            // The parent isn't attached: the member stays without one and sync treats it as a
            // root.
            if (p == nullptr) break;
            s->parent = p;
            s->parentTransform = p->body.findTransformID(s->parentMarker);
            // Moves the parent out of temp to just before its child, then carries on from the
            // parent. Its old parent pointer is cleared first, or the loop condition would end the
            // climb too early.
            s->insertPrev(p);
            p->parent = nullptr;
            s = p;
        }
    }
}

void FullBody::setAnim(int id, const twig::BodyAnimResource* anim, unsigned flags) {
    if (Body* b = getBody(id)) b->setAnim(anim, flags);
}

void FullBody::updateAnimClocks() {
    for (SubBody* s : members) s->body.updateAnimClocks();
}

// Because parents come first, a child reads an attachment transform already posed in this same
// call. In another order it would trail its parent by one sync.
void FullBody::sync(float interval) {
    for (SubBody* s : members) {
        bent::Mat4f root = bent::Mat4f::identity;
        if (s->parent != nullptr) {
            GenericTransform t;
            s->parent->body.getTransform(s->parentTransform, &t);
            // Without a matrix from the parent the member is posed at the identity, like a root.
            if (t.hasMatrix) root = t.matrix;
        }
        s->body.syncSkeleton(root, interval);
        s->body.syncMarkers();
    }
}

const BoneMarker* FullBody::getMarker(int id, const char* name) const {
    const Body* b = getBody(id);
    return b != nullptr ? b->getMarker(name) : nullptr;
}

const BoneMarker* FullBody::getFullMarker(const char* name) const {
    for (SubBody* s : const_cast<bent::CircularList<SubBody>&>(members)) {
        // When several members have a marker of this name, the first in list order wins, so a
        // parent is preferred to its children.
        if (const BoneMarker* m = s->body.getMarker(name)) return m;
    }
    return nullptr;
}

bent::Vec3f FullBody::getMarkerPos(int id, const char* name) const {
    const Body* b = getBody(id);
    return b != nullptr ? b->getMarkerPos(name) : bent::Vec3f(0, 0, 0);
}

bent::Vec3f FullBody::getFullMarkerPos(const char* name) const {
    for (SubBody* s : const_cast<bent::CircularList<SubBody>&>(members)) {
        if (const BoneMarker* m = s->body.getMarker(name)) return s->body.getMarkerPos(m);
    }
    // A missing marker gives the origin, which looks the same as a marker placed there;
    // getFullMarker can tell them apart.
    return bent::Vec3f(0, 0, 0);
}

float FullBody::getAnimTime(int id) const {
    const Body* b = getBody(id);
    return b != nullptr ? b->getAnimTime() : 0.0f;
}

float FullBody::getAnimProgress(int id) const {
    const Body* b = getBody(id);
    return b != nullptr ? b->getAnimProgress() : 0.0f;
}

unsigned FullBody::getAnimFlags(int id) const {
    const Body* b = getBody(id);
    return b != nullptr ? b->getAnimFlags() : 0u;
}

void FullBody::setFullAnim(const twig::BodyAnimResource* anim, unsigned flags) {
    for (SubBody* s : members) s->body.setAnim(anim, flags);
}

void FullBody::setAnimRate(int id, float r) {
    if (Body* b = getBody(id)) b->setAnimRate(r);
}

void FullBody::setFullAnimRate(float r) {
    for (SubBody* s : members) s->body.setAnimRate(r);
}

void FullBody::setAnimTime(int id, float t) {
    if (Body* b = getBody(id)) b->setAnimTime(t);
}

void FullBody::setFullAnimTime(float t) {
    for (SubBody* s : members) s->body.setAnimTime(t);
}

void FullBody::setAnimProgress(int id, float f) {
    // Progress is a fraction of the duration: 0.25 of an animation lasting 2 sets the time to 0.5.
    if (Body* b = getBody(id)) b->setAnimTime(f * b->getAnimDuration());
}

void FullBody::setFullAnimProgress(float f) {
    // Each member scales by its own duration, so at 0.5 animations of 2 and 4 stand at 1 and 2,
    // equally far along.
    for (SubBody* s : members) s->body.setAnimTime(f * s->body.getAnimDuration());
}

void FullBody::setCrossfadeTime(int id, float t) {
    if (Body* b = getBody(id)) b->crossfadeTime = t;
}

void FullBody::setFullCrossfadeTime(float t) {
    for (SubBody* s : members) s->body.crossfadeTime = t;
}

void FullBody::setFullOverrideColor(const bent::Color4f& diffuse, const bent::Color4f& emissive) {
    for (SubBody* s : members) {
        s->body.overrideDiffuse = diffuse;
        s->body.overrideEmissive = emissive;
    }
}

void FullBody::renderSelf(Renderable* drawable, bool alphaPass, bool dark, float alpha, float lod) {
    for (SubBody* s : members) s->body.renderSelf(drawable, alphaPass, dark, alpha, lod);
}

void FullBody::attachShaderOverride(int id, twig::GameShaderResource* res) {
    if (Body* b = getBody(id)) b->setShaderOverride(0, res);
}

int FullBody::getBodyParentId(int id) const {
    SubBody* s = findsub(id);
    // -1 stands for a root as well as for an unknown member.
    return s != nullptr ? s->parentId : -1;
}

const char* FullBody::getBodyParentMarker(int id) const {
    SubBody* s = findsub(id);
    // Points into the member itself, so it is good only until that member is removed or replaced.
    return s != nullptr ? s->parentMarker : "";
}

int FullBody::findTransformID(const char* name) const {
    for (SubBody* s : const_cast<bent::CircularList<SubBody>&>(members)) {
        // Beyond this range (ID + 1) << 16 would not fit a positive int; such members are passed
        // over.
        if (s->id < 0 || s->id >= 0x7fff) continue;
        int t = s->body.findTransformID(name);
        // Adding 1 keeps the upper half nonzero for member 0. Member 2 with transform 5 gives 3 <<
        // 16 | 5, or 0x30005.
        if (t != 0) return (s->id + 1) << 16 | t;
    }
    return 0;
}

void FullBody::getTransform(int id, GenericTransform* out) const {
    // Undoes the packing of findTransformID: 0x30005 gives member 3 - 1 = 2 and transform 5.
    SubBody* s = findsub(((id >> 16) & 0x7fff) - 1);
    if (s == nullptr) {
        // Both flags are cleared so that a caller testing them does not use stale values in out.
        out->hasComponents = 0;
        out->hasMatrix = 0;
        return;
    }
    s->body.getTransform(id & 0xffff, out);
}

}  // namespace mud
