/*
 * Places and drives a pair of stilt effects. Stilts sets the state of both sides before calling
 * show, because show picks the graph from it; each graph then reports its extension back, and the
 * pair counts as retracted only when both sides do.
 */
#include "main/inventions/Stilts.h"

#include "elem/mud/body/BodyThing.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/BodyNode.h"
#include "main/critters/Critter.h"
#include "main/inventions/CritterInvention.h"

namespace game {

namespace {

// The node's transform as a matrix; false when the critter has none.
bool nodeMatrix(const Critter* c, const char* name, bent::Mat4f* out) {
    const int input = c->findEffectInput(name);
    if (input == 0) return false;
    mud::GenericTransform t;
    c->getEffectInput(input, &t);
    if (t.hasMatrix != 0) {
        *out = t.matrix;
        return true;
    }
    // With neither a matrix nor components there is nothing to build from, and the caller falls
    // back to the critter's own origin.
    if (t.hasComponents == 0) return false;
    t.rotation.toMatrix4(bent::Vec3f(t.translation[0], t.translation[1], t.translation[2]), out);
    out->localScale(t.scale);
    return true;
}

}  // namespace

Stilt::Stilt(Critter* o, int which) : Invention(o, "stilt"), side(which) {}

void Stilt::getEffectOrigin(bent::Mat4f* out) const {
    Critter* o = getOwner();
    if (o == nullptr) {
        *out = bent::Mat4f::identity;
        return;
    }
    bent::Mat4f ankle, anchor;
    if (!nodeMatrix(o, side == kLeft ? "m_leftankle" : "m_rightankle", &ankle) ||
        !nodeMatrix(o, "m_anchor", &anchor)) {
        o->getEffectOrigin(out);
        return;
    }
    bent::Vec3f t = anchor.getTranslation();
    // Only the ankle supplies the height: with an unrotated anchor at z 3 and an ankle at z 2, the
    // result before the world transform is 2, not 5.
    t.z = 0.0f;
    anchor.setTranslation(t);
    bent::Mat4f world;
    o->getWorldMatrix(&world);
    *out = ankle * anchor * world;
}

// show does not reset this value, so after a full retraction the stilt still counts as retracted
// until the extend graph reports a lower one.
void Stilt::onEffectOutputChanged(const mud::EffectIOArray& out) { extension = out[0]; }

void Stilt::show() {
    const char* path = state == 0   ? "inventions/stilt/fx_stilt_extend"
                       : state == 1 ? "inventions/stilt/fx_stilt_retract"
                                    : nullptr;
    if (path == nullptr) return;
    startInventionEffect(this, path);
    // Cleared before the graph lookup, so that no pointers from the previous graph remain when
    // there is no new one.
    bodyRenderables.clear();
    mud::EffectGraph* graph = effect != nullptr ? effect->getNodeGraph() : nullptr;
    if (graph == nullptr) return;
    for (int i = 0; i < graph->getNodeCount(); ++i) {
        mud::BodyNode* b = graph->getNode(i)->isBodyNode();
        if (b != nullptr && b->bodyThing != nullptr) bodyRenderables.push_back(b->bodyThing);
    }
}

Stilts::Stilts(Critter* owner) : left(owner, Stilt::kLeft), right(owner, Stilt::kRight) {}

void Stilts::show() {
    left.state = right.state = 0;
    left.show();
    right.show();
}

void Stilts::retract() {
    left.state = right.state = 1;
    left.show();
    right.show();
}

bool Stilts::areFullyRetracted() const {
    return left.isFullyRetracted() && right.isFullyRetracted();
}

void Stilts::setOpacity(float opacity) {
    left.setOpacity(opacity);
    right.setOpacity(opacity);
}

}  // namespace game
