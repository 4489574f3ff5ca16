#pragma once

#include <cstdint>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"
#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/world/Message.h"

namespace twig {
class CollisionSectionResource;
class RenderMeshData;
class SurfaceResource;
}  // namespace twig

namespace mud {

class EffectDriver;
class Platform;

// Places a platform ("platform"): makes it through the platform factories,
// moves it with its parent, passes visibility and drawing order on, sets
// its ground type from the attributes, and turns the messages that reach
// it into outputs. Record: 32 mesh count, 36 mesh records, 40 collision
// section, 44 collide features, 48 touch features, 52 type string.
class PlatformNode : public DagNode, public MessageHandler, public bent::Task {
public:
    static constexpr unsigned kMeshCountOffset = 32;
    static constexpr unsigned kMeshesOffset = 36;
    static constexpr unsigned kCollisionOffset = 40;
    static constexpr unsigned kCollideOffset = 44;
    static constexpr unsigned kTouchOffset = 48;
    static constexpr unsigned kTypeOffset = 52;
    static constexpr unsigned kRecordSize = 56;

    enum Attr {
        TOUCH = 1,
        WHACK,
        ACTION_BUTTON,
        ACTION_BUTTON_PRESSURE,
        JOYSTICK_ENABLE,
        JOYSTICK_ON,
        JOYSTICK_X,
        JOYSTICK_Y,
        GAME_VISIBLE,
        GAME_SOLID,
        GAME_IN_W,
        GAME_IN_X,
        GAME_IN_Y,
        GAME_IN_Z,
        GAME_OUT_W,
        GAME_OUT_X,
        GAME_OUT_Y,
        GAME_OUT_Z,
        SLIPPERY,
        PUSH_ENABLE,
        PUSH_X,
        PUSH_Y,
        PUSH_Z,
        PUSH_RADIAL,
        MESH_OFFSET,
    };
    enum MessageBits : uint32_t { WANTS_ACTION = 0x1, WANTS_JOYSTICK = 0x2, WANTS_TOUCH = 0x4 };

    PlatformNode();
    ~PlatformNode() override;

    bool init(const NodeParams* params) override;
    bool link(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    void setDynamicCells(const twig::CellSet& cells) override;
    PlatformNode* isPlatformNode() override;
    virtual const char* getGroundTypeString() const;

    void onMessage(const Message& message) override;
    EffectGraph* getContainingEffect() override;
    void updateTask() override;

    void recalcGroundType();
    Platform* getPlatform() const;
    // Every material the node's meshes draw with (after the graph's shader
    // map) takes the surface (null: none) as its texture in that layer,
    // when the material has the layer; the shared game shaders of each are
    // rebuilt and the platform takes the map again.
    void overrideTexture(int layer, twig::SurfaceResource* surface);
    // The layer's texture of the first mesh's first material; null for no
    // mesh, no material or a layer out of range.
    twig::SurfaceResource* getFirstSurface(int layer) const;

    int getMeshCount() const;
    const twig::RenderMeshData* getMeshes() const;
    const twig::CollisionSectionResource* getCollision() const;

    bent::WeakPtr<Platform> platform;
    bent::WeakPtr<EffectDriver> effectDriver;
    uint32_t messageMask;
    uint32_t touchFilter;
    uint32_t whackClearFrame;
    uint32_t touchClearFrame;

private:
    void schedulePulseEnd();
};

}  // namespace mud
