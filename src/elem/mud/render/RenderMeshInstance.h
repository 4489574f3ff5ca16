#pragma once

#include <cstdint>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/render/Renderable.h"

namespace twig {
class GameShaderResource;
class RenderMeshData;
}  // namespace twig

namespace mud {

class Cell;
class Renderer;
class ShaderResourceMap;

// A drawable made from one render-mesh record. What it keeps so far: its
// world matrix, flags, sort offset, alphas, cells and substituted shaders;
// drawing the mesh comes with the scene renderer.
class RenderMeshInstance : public Renderable {
public:
    static constexpr int kMaxCells = 5;
    static constexpr int kMaxShaders = 8;
    // Render flags a mover raises: the matrix changed, the extents too.
    static constexpr uint32_t kFlagDirty = 0x2;
    static constexpr uint32_t kFlagExtentsChanged = 0x200;

    RenderMeshInstance();
    ~RenderMeshInstance() override;

    void init(const twig::RenderMeshData& data, Renderer* renderer, bool registerInCells);
    // At most five; nothing when the list is unchanged.
    void setCells(Cell** cells, int n);
    void useShaderResourceMap(const ShaderResourceMap& map, bool fromRecord);
    void setLightAsCritter(bool on);
    void setAlpha(float a) override;
    void setLODAlpha(float a) override;
    float getSortOffset() const override { return sortOffset; }
    bool receivesShadows() override { return (renderFlags & 1u) != 0; }
    const bent::BoundingBox& getRenderExtents() const override;

    // Drops cached per-mesh shaders built from that resource; none are
    // cached yet.
    static void invalidateShaders(twig::GameShaderResource* shader);

    const twig::RenderMeshData* data;
    bent::Mat4f worldMatrix;
    uint32_t renderFlags;
    mutable bool extentsValid;
    float sortOffset;
    float alpha;
    float lodAlpha;
    bool lightAsCritter;
    bent::BoundingBox box;
    mutable bent::BoundingBox extents;
    int cellCount;
    Cell* cells[kMaxCells];
    int shaderCount;
    const twig::GameShaderResource* shaders[kMaxShaders];
};

}  // namespace mud
