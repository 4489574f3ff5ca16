#include "elem/mud/render/RenderMeshInstance.h"

#include "elem/mud/render/Cell.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/render/ShaderResourceMap.h"
#include "elem/resdata/RenderMeshData.h"

namespace mud {

RenderMeshInstance::RenderMeshInstance()
    : data(nullptr),
      worldMatrix(bent::Mat4f::identity),
      renderFlags(0),
      extentsValid(false),
      sortOffset(0.0f),
      alpha(1.0f),
      lodAlpha(1.0f),
      lightAsCritter(false),
      cellCount(0),
      cells{},
      shaderCount(0),
      shaders{} {}

RenderMeshInstance::~RenderMeshInstance() { setCells(nullptr, 0); }

void RenderMeshInstance::init(const twig::RenderMeshData& d, Renderer* renderer, bool reg) {
    data = &d;
    worldMatrix = bent::Mat4f::identity;
    alpha = lodAlpha = 1.0f;
    box = d.getBox();
    extentsValid = false;
    shaderCount =
        static_cast<int>(d.getShaderCount() < kMaxShaders ? d.getShaderCount() : kMaxShaders);
    for (int i = 0; i < shaderCount; ++i) shaders[i] = d.getShader(static_cast<unsigned>(i));
    if (!reg || renderer == nullptr || renderer->cellPortalGraph == nullptr) return;
    Cell* list[kMaxCells];
    int n = 0;
    uint32_t count = d.getCellCount();
    for (uint32_t i = 0; i < count && n < kMaxCells; ++i)
        if (Cell* c = renderer->cellPortalGraph->getCell(d.getCellID(i))) list[n++] = c;
    setCells(list, n);
}

void RenderMeshInstance::setCells(Cell** list, int n) {
    if (n > kMaxCells) n = kMaxCells;
    bool same = n == cellCount;
    for (int i = 0; same && i < n; ++i) same = list[i] == cells[i];
    if (same) return;
    for (int i = 0; i < cellCount; ++i) cells[i]->removeRenderable(this);
    cellCount = n;
    for (int i = 0; i < n; ++i) {
        cells[i] = list[i];
        cells[i]->addRenderable(this);
    }
}

void RenderMeshInstance::useShaderResourceMap(const ShaderResourceMap& map, bool fromRecord) {
    for (int i = 0; i < shaderCount; ++i) {
        const twig::GameShaderResource* s =
            fromRecord && data != nullptr ? data->getShader(static_cast<unsigned>(i)) : shaders[i];
        shaders[i] = map.find(s);
    }
}

void RenderMeshInstance::setLightAsCritter(bool on) { lightAsCritter = on; }

void RenderMeshInstance::setAlpha(float a) {
    if (a == alpha) return;
    alpha = a;
    renderFlags |= kFlagDirty;
}

void RenderMeshInstance::setLODAlpha(float a) {
    if (a == lodAlpha) return;
    lodAlpha = a;
    renderFlags |= kFlagDirty;
}

const bent::BoundingBox& RenderMeshInstance::getRenderExtents() const {
    if (!extentsValid) {
        box.calculateTransformedBox(worldMatrix, &extents);
        extentsValid = true;
    }
    return extents;
}

void RenderMeshInstance::invalidateShaders(twig::GameShaderResource*) {}

}  // namespace mud
