#pragma once

#include <cstdint>
#include <map>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/render/Renderable.h"
#include "elem/rancid/geometry/RenderParams.h"

namespace twig {
class GameShaderResource;
class RenderMeshData;
class RenderMeshResource;
}  // namespace twig

namespace mud {

class Cell;
class GameShader;
class Renderer;
class ShaderResourceMap;

// The key and value of a shared material: what a game shader is set up
// from (material, shadows, lights, alphas) and the shader itself.
struct UniqueRenderMeshInfo {
    static constexpr int kMaxShadows = 10;
    static constexpr int kMaxLights = 5;

    Shadow* shadows[kMaxShadows];
    int shadowCount;
    int lightCount;
    rancid::Light* lights[kMaxLights];
    float fadeAlpha, alpha, lodAlpha;
    const twig::GameShaderResource* material;
    int setupFrame;
    int drawnFrame;
    int refCount;
    GameShader* gameShader;
    // The shader handle: unique among live entries, never 0 or negative.
    int handle;

    // Materials, lights and shadows in order, and the three alphas.
    bool sameKey(const UniqueRenderMeshInfo& other) const;
};

// The one store of shared materials: entries by material resource, several
// per resource.
class UniqueShaderManager {
public:
    UniqueShaderManager() = default;
    UniqueShaderManager(const UniqueShaderManager&) = delete;
    UniqueShaderManager& operator=(const UniqueShaderManager&) = delete;

    // The first entry under the key's material that equals the key.
    UniqueRenderMeshInfo* getUniqueShader(const UniqueRenderMeshInfo& key) const;
    // A new entry copying the key: reference count 1, frames 0, a new
    // game shader.
    UniqueRenderMeshInfo* createUniqueShader(const UniqueRenderMeshInfo& key);
    // Count - 1; at 0 the entry and its game shader are destroyed.
    void release(UniqueRenderMeshInfo* entry);
    // Every shared game shader of the resource is rebuilt before its next
    // draw.
    void invalidateShaders(const twig::GameShaderResource* resource);
    int size() const { return static_cast<int>(m_entries.size()); }

    static UniqueShaderManager& instance();

private:
    std::multimap<const twig::GameShaderResource*, UniqueRenderMeshInfo*> m_entries;
    int m_nextHandle = 1;
};

// A drawable made from one render-mesh record: up to five cells, up to four
// levels of detail chosen by distance, and a game shader shared with every
// instance of the same material, shadows, lights and alphas.
//
// Settled here:
// - Cell IDs of the record that name no cell are skipped.
// - A record with no level of detail (or a negative count) is never
//   listed; its maximum distance is 0.
// - The render parameters' flags are "display list" (2).
// - A level of detail whose mesh has no material is not listed.
// - Turning character lighting off deletes the private lights and clears
//   their slots.
// - The shader handle is the shared entry's handle, -2 with no current
//   mesh.
// - Cells of a graph that has gone (a level unloaded before its
//   platforms) are dropped without being touched.
// - The casts-shadow flag (on at construction) is read by every pass with
//   the casts-shadow bit: off, the instance draws nothing there. The other
//   passes draw it whatever the flag.
class RenderMeshInstance : public Renderable {
public:
    static constexpr int kMaxCells = 5;
    static constexpr int kMaxLods = 4;
    // Render-pass bits a mover raises: the matrix changed, the extents too.
    static constexpr uint32_t kFlagDirty = RENDER_PASS_DIRTY;
    static constexpr uint32_t kFlagExtentsChanged = RENDER_PASS_EXTENTS_CHANGED;
    // Beyond the last switch distance by more than this, nothing is listed.
    static constexpr float kFadeRange = 15.0f;

    struct Lod {
        const twig::RenderMeshResource* mesh;
        const twig::GameShaderResource* material;
        float distance;
    };

    RenderMeshInstance();
    ~RenderMeshInstance() override;

    void init(const twig::RenderMeshData& record, Renderer* renderer, bool registerInCells);
    // At most five; nothing when the instance is in exactly these cells in
    // this order; null cells are skipped.
    void setCells(Cell** cells, int n);
    void useShaderResourceMap(const ShaderResourceMap& map, bool fromOriginal);
    void setLightAsCritter(bool on);
    static void invalidateShaders(const twig::GameShaderResource* resource);

    float getMaxDistance() override;
    int getCells(Cell*** cells) override;
    void setAlpha(float a) override;
    void setLODAlpha(float a) override;
    int getObjectType() override { return 0; }
    float getSortOffset() const override { return sortOffset; }
    int getShaderHandle() override;
    void setupRender(const RenderableInfo& info) override;
    void renderSelf(int pass, const RenderableInfo& info) override;
    void renderSelfShader(int pass, GameShader* shader) override;
    const bent::BoundingBox& getRenderExtents() const override;
    bool isACritter() override { return litAsCritter != 0; }
    bool receivesShadows() override { return (meshFlags & 1u) != 0; }

    // The parts of setupRender: the level of detail for a sort distance
    // (false: not listed), the shared material, the lists.
    bool chooseLevelOfDetail(float sortDistance);
    void shareMaterial();
    void chooseLists();

    bent::Mat4f worldMatrix;
    bent::BoundingBox localBounds;
    float alpha;
    float lodAlpha;
    float sortOffset;
    uint32_t meshFlags;
    mutable int extentsValid;
    int litAsCritter;
    UniqueRenderMeshInfo* sharedMaterial;
    Cell* cells[kMaxCells];
    int cellCount;
    Lod lods[kMaxLods];
    int lodCount;
    int currentLod;
    const twig::RenderMeshResource* currentMesh;
    rancid::RenderParams renderParams;
    int silhouetteSwitch;
    int castsShadow;
    // The renderer of the last init (null: none); its graph says whether
    // the cells held are still alive.
    Renderer* renderer;

private:
    void releaseShared();
    void draw(int pass, GameShader* shader, bool clip, bool shared);
};

}  // namespace mud
