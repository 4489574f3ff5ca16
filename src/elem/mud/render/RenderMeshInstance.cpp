/*
 * Places a mesh in cells, picks its level of detail by distance, and draws it with a game shader
 * shared between instances whose material, lights, shadows and alphas match. setupRender runs
 * first: it picks the level, finds or creates the shared entry, then raises the pass bits; the
 * renderSelf calls then draw from currentMesh and sharedMaterial. Entries are reference counted by
 * the instances and set up once a frame by the first instance to reach them. Setters that change
 * how the instance looks raise the dirty bit.
 */
#include "elem/mud/render/RenderMeshInstance.h"

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/DarkShader.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/render/ShaderResourceMap.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/lighting/Light.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/RenderMeshData.h"
#include "elem/resdata/RenderMeshResource.h"

namespace mud {

namespace {

bent::DebugOption dbg_renderShaderReuse("renderer/reuse shaders", 1, 0, 2);

constexpr int kGlowOnlyKind = 26;

}  // namespace

// --- shared materials -----------------------------------------------------------

bool UniqueRenderMeshInfo::sameKey(const UniqueRenderMeshInfo& o) const {
    // The counts are compared first, so the loops below stay within the filled slots of both keys.
    // Order matters: the same two lights in swapped slots make a different key.
    if (material != o.material || lightCount != o.lightCount || shadowCount != o.shadowCount ||
        alpha != o.alpha || fadeAlpha != o.fadeAlpha || lodAlpha != o.lodAlpha)
        return false;
    for (int i = 0; i < lightCount; ++i)
        if (lights[i] != o.lights[i]) return false;
    for (int i = 0; i < shadowCount; ++i)
        if (shadows[i] != o.shadows[i]) return false;
    return true;
}

UniqueShaderManager& UniqueShaderManager::instance() {
    static UniqueShaderManager s_uniqueShaderManager;
    return s_uniqueShaderManager;
}

UniqueRenderMeshInfo* UniqueShaderManager::getUniqueShader(const UniqueRenderMeshInfo& key) const {
    auto range = m_entries.equal_range(key.material);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->sameKey(key)) return it->second;
    return nullptr;
}

UniqueRenderMeshInfo* UniqueShaderManager::createUniqueShader(const UniqueRenderMeshInfo& key) {
    UniqueRenderMeshInfo* e = new UniqueRenderMeshInfo(key);
    // The key's bookkeeping fields are overwritten, not copied. Frame 0 stands for "not yet set up
    // or drawn", and the single reference belongs to the caller.
    e->setupFrame = 0;
    e->drawnFrame = 0;
    e->refCount = 1;
    e->gameShader = new GameShader();
    e->handle = m_nextHandle;
    // After 0x7FFFFFFF the count starts again at 1, which keeps handles clear of the negative
    // values getShaderHandle returns for "no shader".
    m_nextHandle = m_nextHandle < 0x7FFFFFFF ? m_nextHandle + 1 : 1;
    m_entries.emplace(key.material, e);
    return e;
}

void UniqueShaderManager::release(UniqueRenderMeshInfo* e) {
    // Null is accepted, so an instance that holds no entry can call this freely.
    if (e == nullptr || --e->refCount > 0) return;
    // The entry is found through its own material, so that field must not change while the entry
    // is stored. Several entries can share the material, hence the search by pointer.
    auto range = m_entries.equal_range(e->material);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == e) {
            m_entries.erase(it);
            break;
        }
    delete e->gameShader;
    delete e;
}

void UniqueShaderManager::invalidateShaders(const twig::GameShaderResource* r) {
    auto range = m_entries.equal_range(r);
    // The entries stay in the store with their counts unchanged, so instances can go on holding
    // them.
    for (auto it = range.first; it != range.second; ++it) it->second->gameShader->uninitialize();
}

// --- the instance ---------------------------------------------------------------

RenderMeshInstance::RenderMeshInstance()
    : worldMatrix(bent::Mat4f::identity),
      alpha(0.0f),
      lodAlpha(0.0f),
      sortOffset(0.0f),
      meshFlags(0),
      extentsValid(0),
      litAsCritter(0),
      sharedMaterial(nullptr),
      cells{},
      cellCount(0),
      lods{},
      lodCount(0),
      currentLod(0),
      currentMesh(nullptr),
      renderParams{rancid::RenderParams::DISPLAY_LIST, nullptr},
      silhouetteSwitch(1),
      castsShadow(1),
      renderer(nullptr) {}

RenderMeshInstance::~RenderMeshInstance() {
    // Done here and not left to the base destructor, which knows nothing of the cells array, the
    // private lights this class creates or the shared entry.
    setCells(nullptr, 0);
    setLightAsCritter(false);
    releaseShared();
}

void RenderMeshInstance::releaseShared() {
    UniqueShaderManager::instance().release(sharedMaterial);
    sharedMaterial = nullptr;
}

void RenderMeshInstance::init(const twig::RenderMeshData& record, Renderer* r, bool reg) {
    // Must come before renderer is replaced: setCells judges whether the old cells still exist by
    // the graph of the old renderer.
    setCells(nullptr, 0);
    renderer = r;
    setLightAsCritter(false);
    releaseShared();
    fadeAlpha = 1.0f;
    worldMatrix = bent::Mat4f::identity;
    alpha = lodAlpha = 1.0f;
    localBounds = record.getBox();
    extentsValid = 0;
    renderPassMask = RENDER_PASS_DIRTY;
    meshFlags = record.getFlags();
    sortOffset = 0.0f;
    selectedLightCount = 0;
    currentMesh = nullptr;
    CellPortalGraph* graph = renderer != nullptr ? renderer->cellPortalGraph : nullptr;
    if (reg && graph != nullptr) {
        int32_t n = record.getCellCount();
        // The limit is on the record's index, not on the cells found. A record with seven cells
        // has its first five IDs read, and one among them that names no cell uses up a place.
        for (int32_t i = 0; i < n && i < kMaxCells; ++i) {
            Cell* c = graph->getCell(static_cast<int>(record.getCellID(static_cast<unsigned>(i))));
            if (c != nullptr && c->addRenderable(this)) cells[cellCount++] = c;
        }
    }
    int32_t n = record.getLodCount();
    lodCount = 0;
    // A negative count skips the loop and leaves lodCount at 0, which chooseLevelOfDetail refuses.
    // The distances are expected in rising order, as the search there stops at the first one that
    // is far enough.
    for (int32_t i = 0; i < n && i < kMaxLods; ++i) {
        unsigned k = static_cast<unsigned>(i);
        lods[lodCount++] = {record.getLodMesh(k), record.getLodMaterial(k),
                            record.getLodDistance(k)};
    }
}

void RenderMeshInstance::setCells(Cell** list, int n) {
    if (list == nullptr || n < 0) n = 0;
    if (n > kMaxCells) n = kMaxCells;
    bool same = n == cellCount;
    // Compared slot by slot, so the same cells in another order are entered afresh.
    for (int i = 0; same && i < n; ++i) same = list[i] == cells[i];
    if (same) return;
    CellPortalGraph* graph = renderer != nullptr ? renderer->cellPortalGraph : nullptr;
    // With a renderer, a cell is touched just when its graph still knows the pointer; otherwise
    // the pointer may dangle and is merely forgotten. With no renderer there is no graph to ask,
    // and the cells are taken to be alive.
    for (int i = cellCount - 1; i >= 0; --i)
        if (renderer == nullptr ||
            (graph != nullptr && graph->getCellID(cells[i]) != twig::CellID::INVALID))
            cells[i]->removeRenderable(this);
    cellCount = 0;
    for (int i = 0; i < n; ++i)
        if (list[i] != nullptr && list[i]->addRenderable(this)) cells[cellCount++] = list[i];
}

int RenderMeshInstance::getCells(Cell*** out) {
    // With fewer than two cells *out is left alone, and the answer 1 tells the caller to use the
    // cell it already has. This holds for zero cells too.
    if (cellCount < 2) return 1;
    *out = cells;
    return cellCount;
}

float RenderMeshInstance::getMaxDistance() {
    return lodCount > 0 ? lods[lodCount - 1].distance : 0.0f;
}

void RenderMeshInstance::useShaderResourceMap(const ShaderResourceMap& map, bool fromOriginal) {
    for (int i = 0; i < lodCount; ++i) {
        // Starting from the mesh's own material makes the result independent of maps applied
        // before; otherwise maps build on one another. The shared entry is not touched here: the
        // next shareMaterial sees that the key differs and swaps it.
        const twig::GameShaderResource* base =
            fromOriginal && lods[i].mesh != nullptr
                ? static_cast<const twig::GameShaderResource*>(lods[i].mesh->getMaterial())
                : lods[i].material;
        lods[i].material = map.find(base);
    }
}

void RenderMeshInstance::setLightAsCritter(bool on) {
    // Without this return a second "on" would overwrite the light pointers and lose the lights
    // they own.
    if (on == (litAsCritter != 0)) return;
    litAsCritter = on ? 1 : 0;
    for (rancid::Light*& l : privateLights) {
        if (on) {
            // Filling slot 0 is what makes getLightIndices and getLightCount switch from the
            // selected lights to the private ones.
            l = rancid::newLight(0, true, true);
        } else if (l != nullptr) {
            rancid::deleteLight(l);
            l = nullptr;
        }
    }
    if (!on) privateLightCount = 0;
    renderPassMask |= RENDER_PASS_DIRTY;
}

void RenderMeshInstance::invalidateShaders(const twig::GameShaderResource* r) {
    UniqueShaderManager::instance().invalidateShaders(r);
}

void RenderMeshInstance::setAlpha(float a) {
    if (a == alpha) return;
    alpha = a;
    renderPassMask |= RENDER_PASS_DIRTY;
}

void RenderMeshInstance::setLODAlpha(float a) {
    if (a == lodAlpha) return;
    lodAlpha = a;
    renderPassMask |= RENDER_PASS_DIRTY;
}

const bent::BoundingBox& RenderMeshInstance::getRenderExtents() const {
    // The box is worked out on demand and kept in bounds. Code that changes worldMatrix or
    // localBounds must clear extentsValid, or the old box is returned.
    if (!extentsValid) {
        localBounds.calculateTransformedBox(worldMatrix,
                                            &const_cast<RenderMeshInstance*>(this)->bounds);
        extentsValid = 1;
    }
    return bounds;
}

int RenderMeshInstance::getShaderHandle() {
    if (currentMesh == nullptr || sharedMaterial == nullptr) return -2;
    return sharedMaterial->handle;
}

bool RenderMeshInstance::chooseLevelOfDetail(float d) {
    // Drops the pass bits chooseLists raised last time, so that an early return leaves the
    // instance out of those lists. Bit 0x2 survives here; chooseLists settles it at its end.
    renderPassMask &= 0x32c2;
    currentMesh = nullptr;
    // Written as a negated test so that a NaN alpha is refused as well.
    if (!(alpha * lodAlpha > 0.0f) || lodCount <= 0) return false;
    // With distances 20, 50 and 100, d = 20 keeps level 0 and d = 60 gives level 2. The last level
    // carries on through the fade range: 110 is still listed, 116 is not.
    int i = 0;
    while (d > lods[i].distance && i < lodCount - 1) ++i;
    if (i == lodCount - 1 && d > lods[i].distance + kFadeRange) return false;
    const twig::RenderMeshResource* m = lods[i].mesh;
    // A mesh without a material has nothing to draw with.
    if (m == nullptr || !m->hasGeometry() || lods[i].material == nullptr) return false;
    currentMesh = m;
    currentLod = i;
    return true;
}

void RenderMeshInstance::shareMaterial() {
    UniqueRenderMeshInfo key = {};
    key.shadowCount = shadowCount < UniqueRenderMeshInfo::kMaxShadows
                          ? shadowCount
                          : UniqueRenderMeshInfo::kMaxShadows;
    // Shadows and lights beyond the key's limits are cut off, so they neither reach the key nor
    // tell two entries apart.
    for (int i = 0; i < key.shadowCount; ++i) key.shadows[i] = shadows[i];
    int lights = getLightCount();
    rancid::Light** list = getLightIndices();
    if (lights < 0 || list == nullptr) lights = 0;
    key.lightCount =
        lights < UniqueRenderMeshInfo::kMaxLights ? lights : UniqueRenderMeshInfo::kMaxLights;
    for (int i = 0; i < key.lightCount; ++i) key.lights[i] = list[i];
    key.fadeAlpha = fadeAlpha;
    key.alpha = alpha;
    key.lodAlpha = lodAlpha;
    key.material = lods[currentLod].material;

    UniqueShaderManager& mgr = UniqueShaderManager::instance();
    if (sharedMaterial == nullptr || !sharedMaterial->sameKey(key)) {
        // Reached when the instance holds no entry or its entry no longer fits, for instance after
        // a light or an alpha changed.
        UniqueRenderMeshInfo* found = mgr.getUniqueShader(key);
        if (found == nullptr || found != sharedMaterial) {
            // Releasing first may destroy the old entry. That cannot be the one found, because the
            // test above has shown them to differ.
            releaseShared();
            if (found != nullptr)
                ++found->refCount;
            else
                found = mgr.createUniqueShader(key);
            sharedMaterial = found;
        }
    }
    UniqueRenderMeshInfo& e = *sharedMaterial;
    // The first instance to arrive in a frame sets the shader up for all that share it. That works
    // because the key covers the lights, shadows and alphas by which they could differ.
    if (e.setupFrame != g_currentFrame) {
        e.setupFrame = g_currentFrame;
        e.gameShader->initialize(*e.material, this);
        e.gameShader->setGameAlpha(alpha);
        // The shader gets one combined value: lodAlpha 0.5 with fadeAlpha 0.5 gives 0.25.
        e.gameShader->setLodAlpha(lodAlpha * fadeAlpha);
    }
}

void RenderMeshInstance::chooseLists() {
    GameShader* gs = sharedMaterial->gameShader;
    const twig::GameShaderResource* m = sharedMaterial->material;
    int kind = m->getKind();
    float glow = m->getGlowIntensity();
    if (kind == twig::GameShaderResource::KIND_WATER) g_needOpaqueBuffer = 1;
    // hasAlpha is asked of the shader, so shareMaterial must have set it up already. A fading
    // level of detail is listed with the translucent bits even when its material is opaque.
    if (lodAlpha < 1.0f || gs->hasAlpha())
        renderPassMask |= kind == kGlowOnlyKind ? 0x22u : glow != 0.0f ? 0x26u : 0x106u;
    else
        renderPassMask |= kind == kGlowOnlyKind ? 0x12u : glow != 0.0f ? 0x13u : 0xbu;
    renderParams.flags = rancid::RenderParams::DISPLAY_LIST;
    renderParams.primitive = currentMesh->getPrimitive();
    // Clears bit 0x2 unless the material is animating, including one left from an earlier frame.
    // An opaque, still material without glow thus goes from 0xb to 0x9.
    if (gs->resource == nullptr || !gs->resource->isAnimating()) renderPassMask &= 0x33fd;
}

void RenderMeshInstance::setupRender(const RenderableInfo& info) {
    // The order is fixed: shareMaterial reads the currentLod chosen here, and chooseLists reads
    // the entry and the mesh. On a false return currentMesh is null, so a later draw does nothing.
    if (!chooseLevelOfDetail(info.sortDistance)) return;
    shareMaterial();
    chooseLists();
}

void RenderMeshInstance::draw(int pass, GameShader* shader, bool clip, bool shared) {
    if (currentMesh == nullptr) return;
    if ((pass & RENDER_PASS_CASTS_SHADOW) != 0 && castsShadow == 0) return;
    rancid::setWorldMatrix(worldMatrix);
    renderParams.primitive = currentMesh->getPrimitive();
    // The silhouette pass needs no game shader, so it is served before the shared entry is looked
    // at. A mesh flagged for silhouettes on request also needs its switch on.
    if (pass == RENDER_PASS_SILHOUETTE) {
        if ((meshFlags & twig::RenderMeshData::FLAG_SILHOUETTE_ON_REQUEST) == 0 ||
            silhouetteSwitch != 0)
            renderDarkPrimitive(renderParams, 0);
        return;
    }
    if (!shared) {
        if (shader != nullptr) shader->renderPrimitive(renderParams, clip);
        return;
    }
    if (litAsCritter && cellCount > 0) updateTandrelLighting(cells[0]);
    UniqueRenderMeshInfo* e = sharedMaterial;
    if (e == nullptr) return;
    // Setup is skipped when the entry was already drawn this frame, g_handleIDMatches holds and
    // the debug option is on. If one of these fails, the full path runs and stamps the frame for
    // those that follow.
    if (dbg_renderShaderReuse.get() != 0 && e->drawnFrame == g_currentFrame && g_handleIDMatches) {
        e->gameShader->renderPrimitiveNoSetup(renderParams, true);
    } else {
        e->gameShader->renderPrimitive(renderParams, true);
        e->drawnFrame = g_currentFrame;
    }
}

void RenderMeshInstance::renderSelf(int pass, const RenderableInfo&) {
    draw(pass, nullptr, true, true);
}

void RenderMeshInstance::renderSelfShader(int pass, GameShader* shader) {
    // A shader handed in by the caller clips according to the guard-band bit, while the shared
    // path passes true.
    draw(pass, shader, (renderPassMask & RENDER_PASS_GUARD_BAND) != 0, false);
}

}  // namespace mud
