/*
 * Builds one camera from the node's custom attributes and keeps it in step with them. init looks
 * up the attribute indices, makes the camera and warps it to its start cell; updateNode then
 * copies values over and passes changes of enable to switchCamera. That method puts the camera on
 * or takes it off the stack, with a blend when one is asked for. The node owns the camera and
 * releases it through the graph's allocator.
 */
#include "main/content/TandrelCameraNode.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Sim.h"
#include "main/camera/BlendCamera.h"
#include "main/camera/FirstPersonCamera.h"
#include "main/camera/FirstPersonPositioner.h"
#include "main/camera/PathCamera.h"
#include "main/camera/PimmetCamera.h"
#include "main/camera/StringPathCam.h"
#include "main/camera/TandrelCamera.h"

namespace game {

namespace {

constexpr float kDegreesPerRadian = 57.295776f;
const char kGoFirstPerson[] = "goFirstPerson";

// The camera lives with the graph's nodes, in the graph's allocator, like
// the engine part's own camera.
template <class T, class... Args>
T* makeIn(bent::VAllocator& allocator, Args&&... args) {
    void* p = allocator.allocate(sizeof(T));
    // A failed allocation skips the constructor and gives null, which makes init fail.
    return p != nullptr ? new (p) T(std::forward<Args>(args)...) : nullptr;
}

}  // namespace

TandrelCameraNode::~TandrelCameraNode() {
    mud::GameStateVar::set(kGoFirstPerson, 0.0f);
    // There is no camera if init failed or never ran.
    if (nodeCamera == nullptr) return;
    nodeCamera->setActive(false);
    bent::deleteObj(*graph->getAllocator(), nodeCamera);
}

// A missing attribute reads as 0, so the "> 0" tests on the flags treat absent and 0 alike.
float TandrelCameraNode::customValue(const char* key) const {
    int i = lookupCustomNumericAttr(key);
    return i >= 0 ? attributes[i] : 0.0f;
}

bool TandrelCameraNode::isFirstPersonKind() const {
    return customValue("tandrelCamFirstPerson") > 0.0f ||
           customValue("tandrelCamShootingGallery") > 0.0f;
}

// The order of the tests is the precedence when several attributes are set: Pimmet, shooting
// gallery, first person, path, string distance, then the plain camera. A node with both a path and
// a string distance gets a PathCamera.
TandrelCamera* TandrelCameraNode::makeCamera() {
    bent::VAllocator& a = *graph->getAllocator();
    const bool pimmet = customValue("tandrelCamPimmetCam") > 0.0f;
    if (!pimmet && customValue("tandrelCamShootingGallery") > 0.0f)
        return makeIn<ShootingGalleryCamera>(a, new NodeGraphCamPositioner(this), true);
    if (!pimmet && customValue("tandrelCamFirstPerson") > 0.0f) {
        int pitch = lookupCustomNumericAttr("tandrelCamMaxPitch");
        int yaw = lookupCustomNumericAttr("tandrelCamMaxYaw");
        // Without its own limits the camera keeps the tuned ones.
        if (pitch < 0 || yaw < 0)
            return makeIn<FirstPersonCamera>(a, new NodeGraphCamPositioner(this), true);
        return makeIn<FirstPersonCamera>(a, new NodeGraphCamPositioner(this), true,
                                         attributes[pitch], attributes[yaw]);
    }
    if (pimmet) return makeIn<PimmetCamera>(a);
    if (const char* path = getCustomStringAttr("tandrelCamPath"))
        return makeIn<PathCamera>(a, path, customValue("tandrelCamLockToOnePath") > 0.0f);
    // Presence decides, not the value.
    if (stringDistanceIndex >= 0) return makeIn<StringPathCam>(a, attributes[stringDistanceIndex]);
    return makeIn<TandrelCamera>(a, graph->isEffectGraph() != nullptr);
}

// Tries the cell named by the attribute, then the node's own first cell, then the first cell in
// params, and last cell id 0. Without a simulation the result is null.
mud::Cell* TandrelCameraNode::startCell(const mud::NodeParams* params) const {
    if (mud::g_sim == nullptr) return nullptr;
    const char* custom = getCustomStringAttr("tandrelCamCustomCell");
    mud::CellPortalGraph* cells =
        mud::g_sim->renderer != nullptr ? mud::g_sim->renderer->cellPortalGraph : nullptr;
    if (custom != nullptr && cells != nullptr) {
        for (int i = 0; i < cells->cellCount; ++i) {
            mud::Cell* c = cells->getCell(i);
            // A name that matches no cell is no error: the search falls through to the cell lists
            // below.
            if (c != nullptr && std::strcmp(c->name, custom) == 0) return c;
        }
    }
    twig::CellSet own = getCells();
    twig::CellID id = twig::CellID::INVALID;
    if (own.size() > 0)
        id = own[0];
    else if (params->cells.size() > 0)
        id = params->cells[0];
    else
        id.id = 0;
    return mud::g_sim->getCell(id);
}

bool TandrelCameraNode::init(const mud::NodeParams* params) {
    if (!mud::CameraNode::init(params)) return false;
    xIndex = lookupCustomNumericAttr("tandrelCamXOffset");
    yIndex = lookupCustomNumericAttr("tandrelCamYOffset");
    zIndex = lookupCustomNumericAttr("tandrelCamZOffset");
    alongPathIndex = lookupCustomNumericAttr("tandrelCamOffsetAlongPath");
    readControllerIndex = lookupCustomNumericAttr("tandrelCamReadController");
    stringDistanceIndex = lookupCustomNumericAttr("tandrelCamStringDistance");
    blendIndex = lookupCustomNumericAttr("tandrelCamBlendTime");
    // makeCamera reads stringDistanceIndex, so the lookups above must come first.
    nodeCamera = makeCamera();
    if (nodeCamera == nullptr) return false;
    nodeCamera->warp(getWorldPosition(), cameraOrientation(), startCell(params));
    return true;
}

void TandrelCameraNode::updateNode(unsigned mask) {
    if (nodeCamera == nullptr) return;
    const float* a = attributes;
    // These two flags and the field of view are copied on every update, whatever the mask says;
    // the attributes further down are copied only when their bit is set.
    nodeCamera->freezePlayer = a[FREEZE_PLAYER] != 0.0f ? 1 : 0;
    nodeCamera->followPlayer = a[FOLLOW_PLAYER] != 0.0f ? 1 : 0;
    // NaN would pass both limit tests below, so a value that is not finite leaves the last field
    // of view in place.
    if (std::isfinite(a[FOV])) {
        // The attribute is in radians: 1.0 gives about 57.3 degrees, and 3.2 gives about 183.3,
        // held to 179.
        float degrees = a[FOV] * kDegreesPerRadian;
        if (degrees < kMinFovDegrees) degrees = kMinFovDegrees;
        if (degrees > kMaxFovDegrees) degrees = kMaxFovDegrees;
        nodeCamera->fov = degrees;
    }
    if ((mask & changedBit(ENABLE)) != 0) {
        bool on = a[ENABLE] != 0.0f;
        switchCamera(on);
        if (isFirstPersonKind()) mud::GameStateVar::set(kGoFirstPerson, on ? 1.0f : 0.0f);
    }
    if ((mask & mud::kLocatorMoved) != 0) nodeCamera->move(getWorldPosition(), cameraOrientation());
    // A missing attribute has index -1, and testing that first keeps it from reaching changedBit
    // or the array.
    auto changed = [mask](int i) { return i >= 0 && (mask & changedBit(i)) != 0; };
    if (changed(readControllerIndex)) nodeCamera->readController = a[readControllerIndex] != 0.0f;
    if (changed(xIndex)) nodeCamera->setXOffset(a[xIndex]);
    if (changed(yIndex)) nodeCamera->setYOffset(a[yIndex]);
    if (changed(zIndex)) nodeCamera->setZOffset(a[zIndex]);
    if (changed(alongPathIndex)) nodeCamera->setOffsetAlongPath(a[alongPathIndex]);
    // Set last, so switchCamera above still sees false during the first update and does not blend.
    m_updatedOnce = true;
}

void TandrelCameraNode::switchCamera(bool on) {
    float seconds = blendIndex >= 0 ? mud::checkedFloat(attributes[blendIndex], 0.0f) : 0.0f;
    // 90 becomes 60, and -2 becomes 0, which turns blending off.
    seconds = seconds < 0.0f ? 0.0f : seconds > kMaxBlendSeconds ? kMaxBlendSeconds : seconds;
    mud::CameraStack* stack = mud::Camera::getStack();
    // Read before setActive changes the stack, because a blend starts from the camera shown until
    // now.
    mud::Camera* top = stack != nullptr ? stack->getActiveCamera() : nullptr;
    const bool blending = seconds > 0.0f && m_updatedOnce && top != nullptr;
    if (on) {
        nodeCamera->setActive(true);
        // A camera already on top has nothing to blend from.
        if (blending && top != nodeCamera) BlendCamera::blend(top, nodeCamera, seconds);
        return;
    }
    // Shown: on top, or the running blend is on its way to it.
    BlendCamera* running = BlendCamera::existing();
    // A camera switched off halfway through its own fade-in counts as shown, so it still fades
    // out. One covered by another camera leaves the stack with no blend.
    const bool shown = top == nodeCamera || (running != nullptr && top == running &&
                                             running->toCamera.get() == nodeCamera);
    nodeCamera->setActive(false);
    if (blending && shown) BlendCamera::blend(top, nullptr, seconds);
}

void TandrelCameraNode::setDynamicCell(twig::CellID id) {
    if (nodeCamera != nullptr) nodeCamera->changeRendererCell(id);
}

}  // namespace game
