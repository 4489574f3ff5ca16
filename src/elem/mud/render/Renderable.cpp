/*
 * Supplies the defaults for drawables and keeps each one's shadows and lights in step with the
 * cells it stands in. Shadows are linked both ways, so the drawable's list and the shadow's
 * receivers must change together. Lights come either from a ranked selection out of the cells or,
 * for drawables with private lights, from the cell's lighting system, blended when the cell
 * changes. A change to the shadows or to the selected lights raises the dirty bit.
 */
#include "elem/mud/render/Renderable.h"

#include <cfloat>
#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/LightingSystem.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/world/Sim.h"

namespace mud {

namespace {

bent::DebugOption s_useNewLighting("render/use new lighting", 1, 0, 2);
bent::DebugOption s_blendAtCellBounds("render/use new lighting/blend @ cell boundaries", 1, 0, 2);
bent::DebugOption s_singleShadow("render/shadows/single shadow");

// The cells a drawable answers for itself, or the one given.
int cellsOf(Renderable* r, Cell**& cells) {
    // A drawable in two or more cells replaces the caller's list with its own. For 0 or 1 the
    // caller's pointer stays and counts as one cell, so it must point to at least one slot, which
    // may hold null.
    int n = r->getCells(&cells);
    return n < 2 ? 1 : n;
}

bool isPointLight(const rancid::Light* l) { return l->type == rancid::Light::TYPE_POINT; }

// The flag and range tests a light passes before it is weighed.
bool lights(const rancid::Light* l, const bent::BoundingBox& b, bool critter) {
    if (l == nullptr || !l->isOn()) return false;
    if (!critter && (l->flags & rancid::Light::FLAG_CRITTERS_ONLY)) return false;
    if (critter && (l->flags & rancid::Light::FLAG_NO_CRITTERS)) return false;
    // Range matters for point lights alone; the other types pass wherever the box lies.
    return !isPointLight(l) || b.overlapsSphere(l->position, l->range);
}

// A NaN would lose each comparison in the ranking, so it is turned into the largest value, and
// infinity likewise.
float finiteIntensity(float i) { return std::isnan(i) || i > FLT_MAX ? FLT_MAX : i; }

bent::Color3f mix(const bent::Color3f& a, float ta, const bent::Color3f& b, float tb) {
    return bent::Color3f(a.r * ta + b.r * tb, a.g * ta + b.g * tb, a.b * ta + b.b * tb);
}

}  // namespace

Renderable::Renderable() = default;

Renderable::~Renderable() {
    // Leave every cell still holding an entry of this drawable.
    while (!cellEntries.alone()) {
        CellEntry* e = static_cast<CellEntry::OwnerNode*>(cellEntries.next)->entry;
        // removeRenderable must unlink the entry from this list, or the loop would not end.
        e->cell->removeRenderable(this);
    }
    // No shadow keeps this drawable as a receiver.
    while (shadowCount > 0) {
        // The slot is emptied and the count lowered before the shadow is told, so the list does
        // not hold a shadow that has already let go.
        Shadow* s = shadows[--shadowCount];
        shadows[shadowCount] = nullptr;
        s->removeReceiver(this);
    }
}

float Renderable::getMaxDistance() { return FLT_MAX; }

int Renderable::getCells(Cell***) { return 0; }

void Renderable::setAlpha(float) {}

void Renderable::setLODAlpha(float) {}

bool Renderable::isDrawableEffect(Renderable*) { return false; }

rancid::Light** Renderable::getLightIndices() {
    // Slot 0 alone decides. getLightCount must keep the same test, or a count would be paired with
    // the wrong list.
    if (s_useNewLighting.get() && privateLights[0] != nullptr) return privateLights;
    return selectedLights;
}

int Renderable::getLightCount() {
    if (s_useNewLighting.get() && privateLights[0] != nullptr) return privateLightCount;
    return selectedLightCount;
}

bent::Quat4f Renderable::getOrient() const { return bent::Quat4f(0, 0, 0, 1); }

int Renderable::getObjectType() { return 1; }

float Renderable::getSortOffset() const { return 0.0f; }

int Renderable::getShaderHandle() { return -1; }

void Renderable::setupRender(const RenderableInfo&) {}

void Renderable::renderSelf(int pass, const RenderableInfo&) { renderSelf(pass); }

void Renderable::renderSelf(int) {}

void Renderable::renderSelfShader(int, GameShader*) {}

bool Renderable::isACritter() { return false; }

bool Renderable::receivesShadows() { return false; }

Thing* Renderable::getThing() { return nullptr; }

bool Renderable::getSilhouetteKey(uint64_t*) { return false; }

bool Renderable::addShadow(Shadow* s) {
    // Characters' shadows do not fall on characters.
    if (s->caster != nullptr && s->caster->isACritter() && isACritter()) return false;
    // A shadow that reaches the drawable through two cells is taken once. Callers add the receiver
    // just when this returns true, which keeps the two sides matched.
    for (int i = 0; i < shadowCount; ++i)
        if (shadows[i] == s) return false;
    if (shadowCount >= kMaxShadows) return false;
    shadows[shadowCount++] = s;
    renderPassMask |= RENDER_PASS_DIRTY;
    return true;
}

void Renderable::removeShadow(Shadow* s) {
    for (int i = 0; i < shadowCount; ++i) {
        if (shadows[i] != s) continue;
        // Closes the gap without reordering: shared materials compare shadows slot by slot, so
        // moving the last one into the hole would change the key.
        for (int j = i + 1; j < shadowCount; ++j) shadows[j - 1] = shadows[j];
        shadows[--shadowCount] = nullptr;
        renderPassMask |= RENDER_PASS_DIRTY;
        return;
    }
}

void Renderable::updateLightsAndShadows(Cell** cells) {
    int n = cellsOf(this, cells);
    // A copy is needed because removeShadow shifts the array while the loop runs.
    Shadow* held[kMaxShadows];
    const int count = shadowCount;
    for (int i = 0; i < count; ++i) held[i] = shadows[i];
    for (int i = 0; i < count; ++i) removeShadow(held[i]);
    for (int i = 0; i < count; ++i) held[i]->removeReceiver(this);
    // Tested after the old links are dropped, so a drawable that stops receiving shadows loses the
    // ones it had.
    if (!receivesShadows()) return;
    const bent::BoundingBox& extents = getRenderExtents();
    for (int k = 0; k < n; ++k) {
        if (cells[k] == nullptr) continue;
        for (Shadow* s : cells[k]->shadows) {
            if (!s->getRenderExtents().overlaps(extents)) continue;
            if (s_singleShadow.get()) break;
            if (s->spares(this)) continue;
            // A caster does not receive its own shadow, nor does a drawable that the caster
            // reports as one of its effects.
            if (s->caster != nullptr && (s->caster == this || s->caster->isDrawableEffect(this)))
                continue;
            if (addShadow(s)) s->addReceiver(this);
        }
    }
}

void Renderable::getLights(Cell** cells) {
    int n = cellsOf(this, cells);
    // The old selection is kept so that the end of the method can tell whether anything really
    // changed.
    rancid::Light* before[kMaxSelectedLights];
    const int beforeCount = selectedLightCount;
    for (int i = 0; i < kMaxSelectedLights; ++i) before[i] = selectedLights[i];
    selectedLightCount = 0;
    // Uses bounds as it stands. A drawable that works out its box on demand must have been asked
    // for getRenderExtents first, or lights are chosen for its old place.
    const bent::Vec3f c = (bounds.min + bounds.max) * 0.5f;
    const bool critter = isACritter();

    // Neighbouring cells can list the same light, which must not take two slots.
    auto selected = [this](const rancid::Light* l) {
        for (int i = 0; i < selectedLightCount; ++i)
            if (selectedLights[i] == l) return true;
        return false;
    };
    for (int k = 0; k < n; ++k) {
        if (cells[k] == nullptr) continue;
        for (rancid::Light* l : cells[k]->lights) {
            if (!lights(l, bounds, critter) || selected(l)) continue;
            // Ambient and directional lights do not fall off: measured by
            // distance from their unused position (the world's origin) they
            // would lose their slot to any lamp, and a drawable far from the
            // origin would go unlit where the lamps do not reach.
            float i = isPointLight(l) ? finiteIntensity(l->calculateIntensity(c)) : FLT_MAX;
            // Lights from cells fill slots 0 to 3 at most, which leaves slot 4 to the static
            // lights.
            if (selectedLightCount < 4) {
                selectedLights[selectedLightCount] = l;
                selectedIntensities[selectedLightCount++] = i;
                continue;
            }
            // With intensities 5, 2, 8 and 3, a light of 4 replaces the 2 in slot 1 and the others
            // keep their places. The test is strict, so on a tie the earlier light stays; an
            // ambient light at FLT_MAX is thus not pushed out.
            int weakest = 0;
            for (int j = 1; j < 4; ++j)
                if (selectedIntensities[j] < selectedIntensities[weakest]) weakest = j;
            if (i > selectedIntensities[weakest]) {
                selectedLights[weakest] = l;
                selectedIntensities[weakest] = i;
            }
        }
    }
    for (int k = 0, m = rancid::getStaticLightCount(); k < m; ++k) {
        rancid::Light* l = rancid::getStaticLight(k);
        if (!lights(l, bounds, critter)) continue;
        if (selectedLightCount == kMaxSelectedLights && selectedLights[4] == l) continue;
        float i = finiteIntensity(l->calculateIntensity(bounds.clampPoint(l->direction)));
        // Static lights first fill whatever is free. Once the list is full they compete for slot 4
        // alone, so the lights before it stay.
        if (selectedLightCount < kMaxSelectedLights) {
            selectedLights[selectedLightCount] = l;
            selectedIntensities[selectedLightCount++] = i;
        } else if (i > selectedIntensities[4]) {
            selectedLights[4] = l;
            selectedIntensities[4] = i;
        }
    }
    bool changed = selectedLightCount != beforeCount;
    // Order counts here as it does in the shared material's key. An unchanged selection leaves the
    // dirty bit alone.
    for (int i = 0; !changed && i < selectedLightCount; ++i)
        changed = selectedLights[i] != before[i];
    if (changed) renderPassMask |= RENDER_PASS_DIRTY;
}

void Renderable::updateTandrelLighting(Cell* cell) {
    bent::Vec3f main;
    if (ownShadow != nullptr && s_useNewLighting.get()) main = ownShadow->lightDirection;
    if (s_useNewLighting.get() && cell != nullptr) {
        // Only the records that exist are offered.
        int offered = 0;
        while (offered < kPrivateLights && privateLights[offered] != nullptr) ++offered;
        if (cell != lightingCell) {
            if (lightingCell != nullptr && s_blendAtCellBounds.get()) {
                // A change of cell in mid-blend runs back for as long as the blend had run: with a
                // quarter left, the new one starts with three quarters left. The first cell of all
                // has nothing to blend from and applies at once.
                blendTimeLeft =
                    blendTimeLeft <= 0.0f ? kBlendSeconds : kBlendSeconds - blendTimeLeft;
                snapshotLightCount = privateLightCount;
                // Must be taken before calculateLighting overwrites the lights. In mid-blend it
                // holds the mixed colours last shown, so there is no jump.
                for (int i = 0; i < offered; ++i) snapshotLights[i] = *privateLights[i];
            }
            lightingCell = cell;
        }
        // Set to the number of slots offered before the call and read again after it as the number
        // in use.
        privateLightCount = offered;
        cell->lightingSystem.calculateLighting(this, privateLights, privateLightCount, main);
        const int count = privateLightCount;
        if (blendTimeLeft > 0.0f && count != 0 && snapshotLightCount != 0) {
            blendTimeLeft -= g_secondsPerUpdateTick;
            // t is the weight of the old lighting and falls from 1 to 0; the clamp catches the
            // last step, which can go below zero.
            float t = blendTimeLeft / kBlendSeconds;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            // The last light in use is treated as the ambient one, both in the snapshot and in the
            // new set, so it is paired separately after the loop.
            const int last = snapshotLightCount - 1;
            for (int i = 0; i < count - 1; ++i) {
                rancid::Light* l = privateLights[i];
                if (i == last) {
                    // This slot held the old ambient light, so the new light has no partner and
                    // fades in from black. With three old lights and four new ones, slots 0 and 1
                    // blend, slot 2 fades in and slot 3 blends with old slot 2.
                    l->setColor(mix(l->color, 1 - t, l->color, 0));
                    continue;
                }
                if (i > last) continue;
                const rancid::Light& old = snapshotLights[i];
                bent::Vec3f d = old.direction * t + l->direction * (1 - t);
                // Opposite directions cancel at t = 0.5, and a zero vector cannot be normalized.
                // Shifting the weights to 0.49 and 0.51 leaves a short vector along the new
                // direction.
                if (d.lengthSquared() == 0.0f)
                    d = old.direction * (t - 0.01f) + l->direction * ((1 - t) + 0.01f);
                // Opposite directions of equal weight: keep the new one.
                if (d.lengthSquared() == 0.0f) d = l->direction;
                d.normalize();
                l->setColor(mix(old.color, t, l->color, 1 - t));
                l->setDirection(d);
            }
            rancid::Light* ambient = privateLights[count - 1];
            ambient->setColor(mix(snapshotLights[last].color, t, ambient->color, 1 - t));
        } else {
            lightingCell = cell;
        }
    }
    // Written back so that the drawable's own shadow follows the main direction, which is also the
    // starting value for the next call.
    if (ownShadow != nullptr) ownShadow->lightDirection = main;
}

}  // namespace mud
