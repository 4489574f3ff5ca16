#pragma once

#include <vector>

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/memory/Heap.h"
#include "elem/resdata/CellSet.h"

namespace twig {
class LevelResource;
}  // namespace twig

namespace mud {

class Cell;
class CellPortalGraph;
class Renderable;
class RenderMeshInstance;

// One entry of a render list.
struct RenderableInfo {
    Renderable* renderable;
    // The sort key of the opaque lists.
    int shaderHandle;
    // Eye to drawable plus its sort offset: the key of the transparent lists.
    float sortDistance;
    // Eye to the drawable's bounds, 0 inside.
    float cameraDistance;
};

// Grows on the system heap and keeps its storage from frame to frame.
using RenderList = std::vector<RenderableInfo, bent::heap_allocator<RenderableInfo, -2>>;

// Opaque, transparent, glow opaque, glow transparent.
enum RenderListIndex { LIST_OPAQUE = 0, LIST_TRANSPARENT, LIST_GLOW_OPAQUE, LIST_GLOW_TRANSPARENT };
struct RenderLists {
    RenderList lists[4];
    void clear() {
        for (RenderList& l : lists) l.clear();
    }
};

// The glow chain and depth of field the frame calls: the back end's
// (rancid::beginGlow, endGlow, applyDepthOfField) unless replaced.
struct GlowPasses {
    bool (*beginGlow)();
    void (*endGlow)();
    void (*applyDepthOfField)(float focalDepth, float blur);
};
void setGlowPasses(const GlowPasses& passes);

// Fog as a level gives it: a word not read, start, end, red, green, blue,
// alpha.
struct FogSettings {
    float start, end;
    bent::Color4f color;
};

// Set before each renderSelf of a pass: the entry's handle equals that of
// the entry drawn before it in the pass (never for the first).
extern int g_handleIDMatches;
// Set by a drawable whose material reads the opaque scene; the opaque pass
// is then followed by a copy of the frame.
extern int g_needOpaqueBuffer;

// Draws a level's scene: setupFrame lets the cell-portal graph fill the
// frame's four lists from the camera's cell, renderFrame clears, fogs,
// draws the sky and the passes.
//
// Settled here:
// - Each pass starts with a previous handle that no entry takes, so the
//   first entry of a pass never counts as matching.
// - The sky cell and its record are checked at load; an invalid or empty
//   sky cell draws no sky.
class Renderer {
public:
    // The first frame number; stamps from before never match.
    static constexpr int kFirstFrame = 100;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Makes the graph from the level, with poolSize cell entries, and the
    // level's meshes registered in their cells.
    void initializeRenderer(const twig::LevelResource* level, int poolSize);
    // The cells' lights, once the level's lights exist.
    void initializeGraph(const twig::LevelResource* level);
    void uninitializeRenderer();
    // Start is cut to the end.
    void setFogInfo(const FogSettings& fog);

    void setupFrame(Cell* cameraCell);
    void renderFrame();
    void renderSkyCell(bool glow);
    void renderSpecialCell(Cell* cell, const bent::Vec3f& eye, bool glow);

    // Back to front around flat wide drawables (water planes).
    void partitionRenderList(RenderableInfo* first, RenderableInfo* last);
    void sortRenderPassList(RenderList& list);
    static void sortRenderPassListOptimal(RenderList& list);
    static void doRenderPass(int pass, const RenderList& list);

    int frame = kFirstFrame;
    int levelMeshCount = 0;
    bool skyIsColor = false;
    std::vector<RenderMeshInstance*, bent::heap_allocator<RenderMeshInstance*, -2>> levelMeshes;
    bent::Vec3f eye;
    bent::Color4f clearColor = bent::Color4f(0, 0, 0, 1);
    float fogStart = 0.0f;
    // 0: no fog.
    float fogEnd = 0.0f;
    bent::Color4f fogColor;
    // Null while no level is initialised; owned when this renderer made it.
    CellPortalGraph* cellPortalGraph = nullptr;
    bent::Vec3f skyEye;
    twig::CellID skyCell = twig::CellID::INVALID;
    RenderLists specialLists;
    RenderLists frameLists;
    bool skyHasGlow = false;
    Cell* lastSpecialCell = nullptr;

private:
    bool ownsGraph_ = false;
};

}  // namespace mud
