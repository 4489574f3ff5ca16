#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/DagNode.h"
#include "elem/resdata/CellSet.h"

namespace twig {
class SurfaceResource;
}

namespace mud {

class Shadow;

// Casts a texture into the cells it names ("projector"), from its parent's
// transform. Record: 32 self-relative texture (a surface), 36 u32 blend,
// 40 i32 cell count, 44 self-relative 16-bit cell IDs.
//
// What the projected shadow is handed: the parent's world matrix, the
// texture, the alpha, the blend and the frame (textureFrame truncated,
// a NaN as 0, held to the surface's frames). The shadow is made through
// the graph's allocator and listed in the shadow lists of the node's cells
// of the level's cell-portal graph; a blend outside 0..3 projects as 2
// (alpha blend); a singular parent matrix keeps the last projection.
// A record that names no cells follows the cells its graph is given, so
// the projection of an effect (a drop shadow) moves with its driver.
class ProjectorNode : public DagNode {
public:
    static constexpr unsigned kSurfaceOffset = 32;
    static constexpr unsigned kBlendOffset = 36;
    static constexpr unsigned kCellCountOffset = 40;
    static constexpr unsigned kCellListOffset = 44;
    static constexpr unsigned kRecordSize = 48;

    enum Attribute { ATTR_LOD_VISIBILITY = 0, ATTR_TEXTURE_FRAME, ATTR_TEXTURE_ALPHA };

    struct Settings {
        bent::Mat4f matrix;
        twig::SurfaceResource* surface;
        float alpha;
        uint32_t blend;
        int frame;
    };

    ~ProjectorNode() override;
    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    void setDynamicCells(const twig::CellSet& cells) override;

    // The frame index for a textureFrame value and a surface.
    static int frameIndex(float textureFrame, const twig::SurfaceResource* surface);

    twig::SurfaceResource* surface = nullptr;
    uint32_t blend = 0;
    Shadow* shadow = nullptr;
    std::vector<twig::CellID> cells;
    Settings settings = {bent::Mat4f::identity, nullptr, 1.0f, 0, 0};

private:
    void updateSettings();
    void listShadow(bool add);
    bool fixedCells = false;
    bent::VAllocator* allocator = nullptr;
};

}  // namespace mud
