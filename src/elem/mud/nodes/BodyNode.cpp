/*
 * Ties one body thing to a graph node's attributes. Bits in the update mask decide whether the
 * matrix is passed on, the body is loaded or dropped, or the animation is chosen again. A fresh
 * load also runs the animation choice, since the new body needs one. While enabled is zero,
 * updates do nothing.
 */
#include "elem/mud/nodes/BodyNode.h"

#include <cmath>
#include <cstring>
#include <string>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/body/BodyThing.h"
#include "elem/resdata/NodeData.h"

namespace mud {

BodyNode::~BodyNode() {
    // The pointer is still null when init failed before creating the thing.
    if (bodyThing != nullptr) {
        bodyThing->clearBody();
        delete bodyThing;
    }
}

BodyNode* BodyNode::isBodyNode() { return this; }

bool BodyNode::init(const NodeParams* params) {
    if (!DagNode::init(params)) return false;
    resourceName = static_cast<const char*>(record->loadRel(kResourceNameOffset));
    const uint8_t* names = static_cast<const uint8_t*>(record->loadRel(kAnimNamesOffset));
    // The table holds 4-byte self-relative entries, so entry 3 is resolved from its own address,
    // names + 12.
    for (int i = 0; i < kAnimNames; ++i)
        animNames[i] =
            names != nullptr ? static_cast<const char*>(bent::loadSelfRel(names + 4 * i)) : nullptr;
    bodyThing = new BodyThing();
    bodyThing->setEffectDriver(params != nullptr ? params->driver : nullptr);
    return true;
}

bool BodyNode::link(const NodeParams* params) { return Node::link(params); }

void BodyNode::save(bent::BitPacker& out) {
    Node::save(out);
    uint8_t b[4];
    bent::storeBE32(b, enabled);
    out.writeBytes(b, 4);
}

bool BodyNode::restore(bent::BitUnpacker& in) {
    bool ok = Node::restore(in);
    uint8_t b[4];
    // The flag is read even when the base restore failed, and that failure is still returned.
    if (in.readBytes(b, 4) != 4) return false;
    enabled = bent::loadBE32(b);
    return ok;
}

Body* BodyNode::getBody() const { return bodyThing != nullptr ? bodyThing->getBody() : nullptr; }

void BodyNode::updateNode(unsigned mask) {
    if (enabled == 0) return;
    if (mask & kChangedParentTransform)
        bodyThing->setWorldMatrix(getParentWorldTransform(), getCells());
    if (mask & (changedBit(LOD_VISIBILITY) | changedBit(LOAD_BODY))) onLoadChange();
    if (mask & changedBit(ACTIVE_ANIM)) onAnimChange();
}

void BodyNode::onLoadChange() {
    // Only crossing zero matters: an alpha going from 0.5 to 0.3 leaves load at 1 and returns
    // below without reloading.
    int load = attributes[LOAD_BODY] != 0.0f && calcLODAlpha() != 0.0f ? 1 : 0;
    if (load == loaded) return;
    loaded = load;
    if (load) {
        bodyThing->loadBody(resourceName);
        onAnimChange();
    } else {
        bodyThing->clearBody();
    }
}

void BodyNode::onAnimChange() {
    // The attribute counts from 1: 3.0 gives index 2, 0 and 1 both give 0, and 12 gives 7.
    float a = attributes[ACTIVE_ANIM] - 1.0f;
    if (!(a > 0.0f)) a = 0.0f;  // not a number too
    if (a > 7.0f) a = 7.0f;
    int i = static_cast<int>(a);
    bodyThing->clearAnims();
    std::string name = resourceName != nullptr ? resourceName : "";
    // The suffix replaces everything from the last "body": "hero_body" with "walk" becomes
    // "hero_walk". Without "body" it is appended to the whole name.
    size_t cut = name.rfind("body");
    if (cut != std::string::npos) name.resize(cut);
    if (animNames[i] != nullptr) name += animNames[i];
    // The limit counts the terminator, so 127 characters still play. The old animations are
    // already cleared here.
    if (name.size() >= static_cast<size_t>(kMaxAnimName)) return;
    bodyThing->setAnim(name.c_str(),
                       attributes[LOOP_ANIM] != 0.0f ? 0x2u /* loop */ : 0x4u /* restart */);
}

}  // namespace mud
