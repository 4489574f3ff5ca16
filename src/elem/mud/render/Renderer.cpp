/*
 * Draws a level's scene in two steps per frame: setupFrame advances the frame number and has the
 * graph fill the frame's lists, then renderFrame sorts those lists and draws them pass by pass.
 * Opaque lists are sorted by shader handle so that equal handles follow each other; transparent
 * ones go far to near, split around flat wide drawables. The sky cell is drawn from lists of its
 * own, filled in the normal pass and reused in the glow pass. initializeRenderer must come first,
 * and uninitializeRenderer drops the graph, the meshes and every list that points at them.
 */
#include "elem/mud/render/Renderer.h"

#include <algorithm>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/geometry/ClipFrustum.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/RenderMeshInstance.h"
#include "elem/mud/render/Renderable.h"
#include "elem/mud/render/Shadow.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/target/Glow.h"
#include "elem/rancid/target/RenderTarget.h"
#include "elem/resdata/LevelResource.h"
#include "elem/resdata/RenderMeshData.h"

namespace mud {

int g_handleIDMatches = 0;
int g_needOpaqueBuffer = 0;

namespace {

bent::DebugOption s_oldStyleSorting("renderer/old style sorting", 0, 0, 2);
bent::DebugOption s_renderSkyCube("render/sky cube", 1, 0, 2);
bent::DebugOption s_forceColorClear("render/force color clear", 0, 0, 2);
bent::DebugOption s_applyDepthOfField("render/dof/enable", 1, 0, 2);
bent::DebugOption s_dofFocalDepth("render/dof/focal depth in cm", 300, 0, 10000001);
bent::DebugOption s_dofBlurAmount("render/dof/blur amount", 0, 0, 257);
bent::DebugOption s_applyGlow("render/bloom/enable", 1, 0, 2);
bent::DebugOption s_passOpaque("render/pass/1 opaque", 1, 0, 2);
bent::DebugOption s_passPortals("render/pass/2 portals", 1, 0, 2);
bent::DebugOption s_passTransparent("render/pass/3 transparent", 1, 0, 2);
bent::DebugOption s_passOpaqueGlow("render/pass/4 opaque glow", 1, 0, 2);
bent::DebugOption s_passTransparentGlow("render/pass/5 transparent glow", 1, 0, 2);

GlowPasses s_glow = {rancid::beginGlow, rancid::endGlow, rancid::applyDepthOfField};

// Descending, though only the grouping of equal handles matters: it is what lets doRenderPass
// raise g_handleIDMatches.
bool byHandle(const RenderableInfo& a, const RenderableInfo& b) {
    return a.shaderHandle > b.shaderHandle;
}
bool farToNear(const RenderableInfo& a, const RenderableInfo& b) {
    return a.sortDistance > b.sortDistance;
}

// Flat and wide: a water plane or the like.
bool isSplitter(const RenderableInfo& e) {
    // Bounds of 20 by 30 and 0.5 high make a splitter; 20 by 10 do not, since both sides must
    // exceed 12.
    const bent::BoundingBox& b = e.renderable->bounds;
    return b.max.z - b.min.z < 2.0f && b.max.x - b.min.x > 12.0f && b.max.y - b.min.y > 12.0f;
}

}  // namespace

void setGlowPasses(const GlowPasses& passes) { s_glow = passes; }

Renderer::Renderer() = default;

Renderer::~Renderer() { uninitializeRenderer(); }

// The meshes are allocated first but initialised only after the graph, because registering them
// needs its cells.
void Renderer::initializeRenderer(const twig::LevelResource* level, int poolSize) {
    cellPortalGraph = new CellPortalGraph();
    ownsGraph_ = true;
    levelMeshCount = static_cast<int>(level->getRenderMeshCount());
    levelMeshes.reserve(static_cast<size_t>(levelMeshCount));
    for (int i = 0; i < levelMeshCount; ++i) levelMeshes.push_back(new RenderMeshInstance());
    cellPortalGraph->initializeGraph(level, poolSize);
    for (int i = 0; i < levelMeshCount; ++i)
        levelMeshes[i]->init(*twig::RenderMeshData::at(level->getRenderMesh(unsigned(i))), this,
                             true);

    skyCell = level->getSkyCell();
    skyEye = level->getSkyEye() * 0.01f;
    skyIsColor = false;
    Cell* sky = cellPortalGraph->getCell(skyCell);
    // A sky cell that exists but holds no drawables supplies a plain colour instead, and
    // renderFrame then clears the colour as well as the depth.
    if (sky != nullptr && sky->renderableCount == 0) {
        const twig::CellData* rec = level->getCell(skyCell.id);
        clearColor = bent::Color4f(rec->getSkyColor(0), rec->getSkyColor(1), rec->getSkyColor(2),
                                   rec->getSkyColor(3));
        skyIsColor = true;
    }
}

void Renderer::initializeGraph(const twig::LevelResource* level) {
    if (cellPortalGraph != nullptr) cellPortalGraph->initializeLights(level);
}

void Renderer::uninitializeRenderer() {
    skyCell = twig::CellID::INVALID;
    // The meshes go before the graph: a drawable leaves its cells when it is destroyed, so those
    // cells must still exist. The lists and lastSpecialCell hold bare pointers and are emptied for
    // the same reason.
    for (RenderMeshInstance* m : levelMeshes) delete m;
    levelMeshes.clear();
    levelMeshCount = 0;
    specialLists.clear();
    frameLists.clear();
    lastSpecialCell = nullptr;
    if (ownsGraph_) delete cellPortalGraph;
    ownsGraph_ = false;
    cellPortalGraph = nullptr;
}

void Renderer::setFogInfo(const FogSettings& fog) {
    // A start of 50 with an end of 30 is stored as 30 and 30.
    fogStart = std::min(fog.start, fog.end);
    fogEnd = fog.end;
    fogColor = fog.color;
}

void Renderer::setupFrame(Cell* cameraCell) {
    // Advanced before the traversal, so stamps left by the previous frame no longer match.
    ++frame;
    eye = rancid_internals::g_cameraMatrix.getTranslation();
    frameLists.clear();
    const bent::ClipFrustum frustum = rancid::getWorldFrustum();
    // Lowered once per frame; renderFrame reads it after the opaque pass, so a drawable has to
    // raise it by then.
    g_needOpaqueBuffer = 0;
    if (cellPortalGraph != nullptr)
        cellPortalGraph->traverseGraph(frame, eye, frustum, cameraCell, frameLists);
}

void Renderer::sortRenderPassListOptimal(RenderList& list) {
    std::sort(list.begin(), list.end(), byHandle);
}

void Renderer::sortRenderPassList(RenderList& list) {
    if (s_oldStyleSorting.get())
        std::sort(list.begin(), list.end(), farToNear);
    else if (!list.empty())
        partitionRenderList(list.data(), list.data() + list.size());
}

// Each round moves one splitter to its final place, with the far entries before it and the near
// ones after it. The far part is handled by recursion and the near part by the loop, so both
// ranges shrink and the work ends; a range without a splitter is simply sorted far to near.
void Renderer::partitionRenderList(RenderableInfo* first, RenderableInfo* last) {
    while (last - first > 1) {
        RenderableInfo* splitter = std::find_if(first, last, isSplitter);
        if (splitter == last) {
            std::sort(first, last, farToNear);
            return;
        }
        std::swap(*first, *splitter);
        const float top = first->renderable->bounds.max.z;
        const bool below = eye.z < top;
        // Entries on the far side of the splitter's top from the eye first.
        auto farSide = [top, below](const RenderableInfo& e) {
            const bent::BoundingBox& b = e.renderable->bounds;
            // With the eye at z 5 and a top of 3, an entry centred at z 1 is on the far side and
            // is drawn first, while one centred at 4 follows the splitter. With the eye at z 2 the
            // two change places.
            return ((b.min.z + b.max.z) * 0.5f < top) != below;
        };
        RenderableInfo* mid = std::partition(first + 1, last, farSide);
        // The last far entry trades places with the splitter, which now stands between the two
        // groups; with no far entries it swaps with itself.
        std::swap(*first, *(mid - 1));
        partitionRenderList(first, mid - 1);
        first = mid;
    }
}

void Renderer::doRenderPass(int pass, const RenderList& list) {
    // No handle matches before the first entry of a pass.
    bool havePrevious = false;
    int previous = 0;
    for (const RenderableInfo& e : list) {
        // One list can serve several passes, as the transparent list does for portals, so entries
        // outside this pass are skipped. They leave the previous handle alone, because they drew
        // nothing.
        if (!(e.renderable->renderPassMask & static_cast<uint32_t>(pass))) continue;
        g_handleIDMatches = havePrevious && e.shaderHandle == previous;
        e.renderable->renderSelf(pass, e);
        previous = e.shaderHandle;
        havePrevious = true;
    }
}

void Renderer::renderFrame() {
    rancid::firstClearViewport(clearColor, skyIsColor ? rancid::CLEAR_ALL : rancid::CLEAR_DEPTH);
    if (fogEnd > 0.0f)
        rancid::setFog(fogStart, fogEnd, fogColor);
    else
        rancid::setDefaultFog();
    if (s_renderSkyCube.get()) renderSkyCell(false);

    RenderList* l = frameLists.lists;
    sortRenderPassListOptimal(l[LIST_OPAQUE]);
    if (s_passOpaque.get()) doRenderPass(RENDER_PASS_OPAQUE, l[LIST_OPAQUE]);
    // The fallback shadows test for equal depth, so they need the depth the opaque pass has just
    // written. Drawing them before the opaque copy also puts them into it.
    Shadow::renderFallBacks();
    Shadow::clearFallBacks();
    if (g_needOpaqueBuffer) rancid::saveOpaqueRenderedSurface();

    sortRenderPassList(l[LIST_TRANSPARENT]);
    if (s_passPortals.get()) doRenderPass(RENDER_PASS_PORTAL, l[LIST_TRANSPARENT]);
    if (s_passTransparent.get()) doRenderPass(RENDER_PASS_TRANSPARENT, l[LIST_TRANSPARENT]);

    // skyHasGlow comes from the normal sky pass above. beginGlow is tested last, so the glow chain
    // is not begun when nothing glows, and endGlow runs only after it has answered true.
    bool glows = skyHasGlow || !l[LIST_GLOW_OPAQUE].empty() || !l[LIST_GLOW_TRANSPARENT].empty();
    if (s_applyGlow.get() && glows && s_glow.beginGlow()) {
        if (s_renderSkyCube.get()) renderSkyCell(true);
        sortRenderPassListOptimal(l[LIST_GLOW_OPAQUE]);
        if (s_passOpaqueGlow.get()) doRenderPass(RENDER_PASS_GLOW_OPAQUE, l[LIST_GLOW_OPAQUE]);
        sortRenderPassList(l[LIST_GLOW_TRANSPARENT]);
        if (s_passTransparentGlow.get())
            doRenderPass(RENDER_PASS_GLOW_TRANSPARENT, l[LIST_GLOW_TRANSPARENT]);
        s_glow.endGlow();
    }
    // The defaults of 300 and 0 give a focal depth of 3.0 and no blur; a blur amount of 256 gives
    // 1.0.
    if (s_applyDepthOfField.get())
        s_glow.applyDepthOfField(s_dofFocalDepth.get() * 0.01f,
                                 s_dofBlurAmount.get() * 0.00390625f);
}

void Renderer::renderSkyCell(bool glow) {
    // Reset before the early return, so a level without a drawable sky does not keep the glow of
    // an earlier one.
    if (!glow) skyHasGlow = false;
    Cell* sky = cellPortalGraph != nullptr ? cellPortalGraph->getCell(skyCell) : nullptr;
    if (sky == nullptr || sky->renderableCount == 0) return;
    // Copied before the view moves to the sky's eye, so that the camera can be put back at the
    // end.
    const bent::Quat4f rotation = rancid_internals::g_cameraRotation;
    const bent::Vec3f position = rancid_internals::g_cameraMatrix.getTranslation();
    rancid::setViewMatrixFromCamera(rotation, skyEye);
    renderSpecialCell(sky, skyEye, glow);
    if (!glow)
        skyHasGlow = !specialLists.lists[LIST_GLOW_OPAQUE].empty() ||
                     !specialLists.lists[LIST_GLOW_TRANSPARENT].empty();
    rancid::setViewMatrixFromCamera(rotation, position);
}

void Renderer::renderSpecialCell(Cell* cell, const bent::Vec3f& at, bool glow) {
    if (cellPortalGraph == nullptr || cell == nullptr) return;
    // The glow pass reuses the lists when the same cell was listed last; the normal pass lists the
    // cell afresh.
    if (!glow || cell != lastSpecialCell) {
        lastSpecialCell = cell;
        // No planes: every drawable of the cell is listed.
        const bent::ClipFrustum everything;
        cellPortalGraph->traverseGraph(frame, at, everything, cell, specialLists);
    }
    RenderList* l = specialLists.lists;
    // A special cell has neither a portal pass nor an opaque copy, and the pass options do not
    // apply to it.
    if (!glow) {
        sortRenderPassListOptimal(l[LIST_OPAQUE]);
        doRenderPass(RENDER_PASS_OPAQUE, l[LIST_OPAQUE]);
        Shadow::renderFallBacks();
        Shadow::clearFallBacks();
        sortRenderPassList(l[LIST_TRANSPARENT]);
        doRenderPass(RENDER_PASS_TRANSPARENT, l[LIST_TRANSPARENT]);
    } else {
        sortRenderPassListOptimal(l[LIST_GLOW_OPAQUE]);
        doRenderPass(RENDER_PASS_GLOW_OPAQUE, l[LIST_GLOW_OPAQUE]);
        sortRenderPassList(l[LIST_GLOW_TRANSPARENT]);
        doRenderPass(RENDER_PASS_GLOW_TRANSPARENT, l[LIST_GLOW_TRANSPARENT]);
    }
}

}  // namespace mud
