/*
 * Starts effect graphs for inventions and builds the simple kinds. startInventionEffect keeps its
 * handle on the invention, while playLooseEffect drops its handle at once and lets the graph play
 * out. The factories at the end go through makeShown, whose show call picks the graph for the
 * kind.
 */
#include "main/inventions/CritterInvention.h"

#include "elem/bent/data/Path.h"

#include "main/critters/Critter.h"
#include "main/critters/Species.h"

namespace game {

// The handle is made on the first call and used again by later ones. A null or empty path returns
// early and leaves a running effect as it is.
void startInventionEffect(Invention* inv, const char* path) {
    if (path == nullptr || path[0] == '\0') return;
    bent::Mat4f origin;
    inv->getEffectOrigin(&origin);
    if (inv->effect == nullptr) inv->effect = new mud::EffectHandle;
    twig::CellSet cells;
    inv->getEffectCells(&cells);
    inv->effect->init(path, cells, mud::EFFECT_STOP_ON_RELEASE | mud::EFFECT_STOP_WITHOUT_DRIVER,
                      inv, &origin, -1);
}

void playLooseEffect(const char* path, const bent::Mat4f& at, const Critter* inCellOf) {
    twig::CellSet cells;
    if (inCellOf != nullptr) inCellOf->getEffectCells(&cells);
    playLooseEffect(path, at, cells);
}

void playLooseEffect(const char* path, const bent::Mat4f& at, const twig::CellSet& cells) {
    if (path == nullptr || path[0] == '\0') return;
    // No stop on release: stopping asks the graph to unload, which ends a
    // burst before its first particle.
    mud::EffectHandle loose;
    loose.init(path, cells, 0, nullptr, &at, -1);
}

SwordType::SwordType(Critter* o, const char* type) : CritterInvention(o, type), typeName(type) {}

void SwordType::show() {
    Critter* o = getOwner();
    const char* speciesName = o != nullptr && o->species != nullptr ? o->species->name.c_str() : "";
    bent::PathString path;
    const int n = path.printf("characters/%s/fx_%s", speciesName, typeName.c_str());
    // A failed format or a path that would not fit starts nothing.
    if (n < 0 || n >= int(path.capacity())) return;
    startInventionEffect(this, path.c_str());
}

// The effect has to start before setBodyEffectNode, which looks for the body in the graph's nodes.
void BonedKind::showBoned(const char* path, const char* bodyNode) {
    setAttachNode("m_gun");
    startInventionEffect(this, path);
    setBodyEffectNode(bodyNode);
}

void Flute::show() { showBoned("characters/gorb_man/fx_flute", "flute"); }
void Umbrella::show() { showBoned("inventions/umbrella/fx_umbrella", "umbrella"); }
void Grapple::show() { showBoned("fx_instances/grapple/fx_grapple", "grapple"); }

namespace {
// show is called on the finished object so that T's override runs; a virtual call from a base
// constructor would not reach it. The caller takes over the new object.
template <class T>
Invention* makeShown(Critter* owner, const char* name) {
    Invention* i = new T(owner, name);
    i->show();
    return i;
}
}  // namespace

Invention* newYarn(Critter* owner, const char* name) { return makeShown<Yarn>(owner, name); }
Invention* newFlute(Critter* owner, const char* name) { return makeShown<Flute>(owner, name); }
Invention* newUmbrella(Critter* owner, const char* name) {
    return makeShown<Umbrella>(owner, name);
}
Invention* newGrapple(Critter* owner, const char* name) { return makeShown<Grapple>(owner, name); }
Invention* newSwordType(Critter* owner, const char* typeName) {
    return makeShown<SwordType>(owner, typeName);
}

}  // namespace game
