/*
 * Builds a projected shadow from a record and keeps it listed in the cells it falls on. init reads
 * the record, settles the cell list, creates the shadow, hands it its settings and only then lists
 * it. Later attribute or transform changes refresh the settings, and a new cell set moves the
 * listing unless the record named its own cells. The cells are given the shadow's pointer, so a
 * change of the list and the destructor both take it out of the old cells first.
 */
#include "elem/mud/nodes/ProjectorNode.h"

#include <cmath>

#include "elem/bent/data/BigEndian.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/world/Sim.h"
#include "elem/resdata/SurfaceResource.h"

namespace mud {

// Clamps while still in float, because converting an out-of-range float to int is undefined. With
// 4 frames, 2.7 gives 2 and 9.0 gives 3; a null surface counts as one frame and gives 0.
int ProjectorNode::frameIndex(float textureFrame, const twig::SurfaceResource* s) {
    int frames = s != nullptr ? static_cast<int>(s->getFrameCount()) : 1;
    if (!(textureFrame >= 0.0f) || frames < 1) return 0;  // a NaN too
    float last = static_cast<float>(frames - 1);
    return textureFrame >= last ? frames - 1 : static_cast<int>(textureFrame);
}

namespace {

CellPortalGraph* levelGraph() {
    if (g_sim == nullptr || g_sim->renderer == nullptr) return nullptr;
    return g_sim->renderer->cellPortalGraph;
}

}  // namespace

void ProjectorNode::listShadow(bool add) {
    if (shadow == nullptr) return;
    // Without a level graph, or for an ID that has no cell, nothing is listed or removed.
    if (CellPortalGraph* g = levelGraph())
        for (twig::CellID id : cells)
            if (Cell* c = g->getCell(id)) {
                if (add)
                    c->shadows.push_back(shadow);
                else
                    c->removeShadow(shadow);
            }
}

ProjectorNode::~ProjectorNode() {
    if (shadow == nullptr) return;
    // Unlisting must come before the delete, or the cells would keep a pointer to freed memory.
    listShadow(false);
    if (allocator != nullptr) bent::deleteObj(*allocator, shadow);
    shadow = nullptr;
}

bool ProjectorNode::init(const NodeParams* params) {
    if (!DagNode::init(params)) return false;
    if (params->allocator == nullptr) return false;
    surface =
        static_cast<twig::SurfaceResource*>(const_cast<void*>(record->loadRel(kSurfaceOffset)));
    blend = static_cast<uint32_t>(record->loadS32(kBlendOffset));
    // The list lies inside the resource as far as the count says (checked
    // at load); a negative count lists none, and the invalid ID names none.
    int32_t n = record->loadS32(kCellCountOffset);
    const uint8_t* ids = static_cast<const uint8_t*>(record->loadRel(kCellListOffset));
    if (ids != nullptr && n > 0) {
        // Set even when every listed ID is invalid, so such a node stays out of all cells and
        // ignores setDynamicCells.
        fixedCells = true;
        for (int32_t i = 0; i < n; ++i) {
            twig::CellID id{bent::loadBE16(ids + 2 * i)};
            if (id != twig::CellID::INVALID) cells.push_back(id);
        }
    } else {
        for (twig::CellID id : params->cells)
            if (id != twig::CellID::INVALID) cells.push_back(id);
    }
    allocator = params->allocator;
    shadow = bent::newObj<Shadow>(*allocator);
    if (shadow == nullptr) return false;
    updateSettings();
    listShadow(true);
    return true;
}

void ProjectorNode::setDynamicCells(const twig::CellSet& set) {
    if (fixedCells || shadow == nullptr) return;
    // Walks the old list, so it has to run before cells is replaced.
    listShadow(false);
    cells.clear();
    for (int i = 0; i < set.size(); ++i)
        if (set[i] != twig::CellID::INVALID) cells.push_back(set[i]);
    listShadow(true);
}

void ProjectorNode::updateNode(unsigned changedMask) {
    if (changedMask &
        (kChangedParentTransform | changedBit(ATTR_TEXTURE_FRAME) | changedBit(ATTR_TEXTURE_ALPHA)))
        updateSettings();
}

void ProjectorNode::updateSettings() {
    settings.matrix = getParentWorldTransform();
    settings.surface = surface;
    settings.alpha = attributes[ATTR_TEXTURE_ALPHA];
    settings.blend = blend;
    settings.frame = frameIndex(attributes[ATTR_TEXTURE_FRAME], surface);
    if (shadow != nullptr)
        shadow->setCustomAttributes(settings.matrix, settings.surface, settings.alpha,
                                    static_cast<twig::ProjectorBlend>(settings.blend),
                                    settings.frame);
}

}  // namespace mud
