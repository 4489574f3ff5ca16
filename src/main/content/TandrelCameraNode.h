#pragma once

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/resdata/CellSet.h"

namespace mud {
class Cell;
}

namespace game {

class TandrelCamera;

// The game's camera node: custom attributes choose the kind of camera it
// makes and owns; enable puts it on the camera stack and takes it off. The
// engine part's own effect camera is neither activated nor moved.
//
// "tandrelCamBlendTime" (seconds, held to 0..kMaxBlendSeconds) cross-fades
// the view when enable changes during play: into this camera from the one
// shown before, and out of it into the stack's next camera. The node's
// first update takes its enable at once, so a level starts on its cameras.
class TandrelCameraNode : public mud::CameraNode {
public:
    // Field of view in degrees: the projection needs a cone.
    static constexpr float kMinFovDegrees = 1.0f;
    static constexpr float kMaxFovDegrees = 179.0f;
    static constexpr float kMaxBlendSeconds = 60.0f;

    TandrelCameraNode() = default;
    // "goFirstPerson" 0, and the camera off the stack before it goes.
    ~TandrelCameraNode() override;

    bool init(const mud::NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    void setDynamicCell(twig::CellID id);

    TandrelCamera* nodeCamera = nullptr;
    int xIndex = -1;
    int yIndex = -1;
    int zIndex = -1;
    int alongPathIndex = -1;
    int readControllerIndex = -1;
    int stringDistanceIndex = -1;
    int blendIndex = -1;

private:
    void switchCamera(bool on);
    bool m_updatedOnce = false;
    float customValue(const char* key) const;
    TandrelCamera* makeCamera();
    mud::Cell* startCell(const mud::NodeParams* params) const;
    bool isFirstPersonKind() const;
};

}  // namespace game
