/*
 * Turns node positions and attribute changes into effects on the simulation: cameras, rumble, help
 * text, teleports and level switches. Helpers decode big-endian record fields, cell lists and
 * world transforms. The two fading nodes share one pattern: a trigger starts the fade and a
 * countdown, flagSelf asks for a further update, and at zero a static request is filled and its
 * address posted to the simulation's signals.
 */
#include "elem/mud/nodes/LocatorNode.h"

#include <cmath>
#include <cstring>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/math/Vec4f.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/camera/EffectCamera.h"
#include "elem/mud/nodes/DagParent.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/TeleportRequest.h"

namespace mud {

namespace {

// An hour of fading is far beyond any level's.
constexpr float kMaxFadeSeconds = 3600.0f;

bent::Color4f colourAt(const twig::NodeData* r, unsigned offset) {
    const uint8_t* b = r->bytes() + offset;
    return bent::Color4f(bent::loadBEF32(b), bent::loadBEF32(b + 4), bent::loadBEF32(b + 8),
                         bent::loadBEF32(b + 12));
}

float floatAt(const twig::NodeData* r, unsigned offset) {
    return bent::loadBEF32(r->bytes() + offset);
}

}  // namespace

// One static record serves all teleports and the signals hold its address, so a later request
// overwrites the fields of an earlier one.
TeleportRequest& teleportRequest() {
    static TeleportRequest s_request{bent::Vec3f(), bent::Quat4f(), twig::CellID::INVALID};
    return s_request;
}

LevelSwitchRequest& levelSwitchRequest() {
    static LevelSwitchRequest s_request{};
    return s_request;
}

// Clamps to the range 0 to 3600: -2, NaN and infinity give 0, and 5000 gives 3600.
float saneFadeTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) return 0.0f;
    return seconds < kMaxFadeSeconds ? seconds : kMaxFadeSeconds;
}

// Converts seconds to a number of updates, rounding up: 0.51 seconds at 30 ticks per second is
// 15.3, so 16. Zero tells the caller to act at once; a positive time gives at least 1, even while
// the tick rate is 0.
int fadeCountdown(float seconds) {
    float f = saneFadeTime(seconds);
    if (f == 0.0f) return 0;
    float rate = g_updateTicksPerSecond > 0.0f ? g_updateTicksPerSecond : 0.0f;
    // A fade started before the first update still ends in an action.
    int n = static_cast<int>(std::ceil(f * rate));
    return n > 0 ? n : 1;
}

LocatorNode* LocatorNode::isLocatorNode() { return this; }
void LocatorNode::updateNode(unsigned) {}

twig::CellSet LocatorNode::getCells() const {
    twig::CellSet cells;
    uint32_t n = static_cast<uint32_t>(record->loadS32(kCellCountOffset));
    const uint8_t* ids = static_cast<const uint8_t*>(record->loadRel(kCellListOffset));
    if (ids == nullptr) return cells;
    if (n > static_cast<uint32_t>(twig::CellSet::kMaxCells)) n = twig::CellSet::kMaxCells;
    // The IDs are packed 16-bit values, so entry 3 sits at byte 6.
    for (uint32_t i = 0; i < n; ++i) cells.add({bent::loadBE16(ids + 2 * i)});
    return cells;
}

twig::CellID LocatorNode::getFirstCell() const {
    twig::CellSet cells = getCells();
    if (cells.empty()) return twig::CellID::INVALID;
    // An ID past the level's cells and the special cells names nothing.
    if (g_sim == nullptr || g_sim->getCell(cells[0]) == nullptr) return twig::CellID::INVALID;
    return cells[0];
}

bent::Vec3f LocatorNode::getWorldPosition() const {
    return getParentWorldTransform().transformPoint(getLocalPosition());
}

// Only the parent contributes a rotation; the locator adds just a position.
bent::Quat4f LocatorNode::getWorldOrientation() const {
    bent::Quat4f q;
    q.setFromMatrix(getParentWorldTransform());
    return q;
}

void WorldLocatorNode::updateNode(unsigned mask) {
    if ((mask & kLocatorMoved) == 0) return;
    bent::Vec3f p = getWorldPosition();
    // Stored directly and not through setInputAttr, so writing the outputs does not mark the node
    // changed again.
    attributes[4] = p.x;
    attributes[5] = p.y;
    attributes[6] = p.z;
}

void PuppetMasterNode::updateNode(unsigned mask) {
    // Refreshed before the ring is touched, so a node that moves and joins on the same update
    // enters with its new position.
    if ((mask & kLocatorMoved) != 0) worldPos = getWorldPosition();
    if ((mask & changedBit(4)) == 0) return;
    if (attributes[4] == 0.0f)
        link.removeNode();
    else if (g_sim != nullptr)
        g_sim->puppetMasters.insertNext(&link);
}

// Passes everything on at each update, whatever the mask says. RUMBLE_SCALE multiplies the four
// strengths but not the distances: a scale of 0.5 with BIG_RUMBLE 0.8 gives 0.4.
void RumbleNode::updateNode(unsigned) {
    const float* a = attributes;
    float k = a[RUMBLE_SCALE];
    rumble.setControllerRumble(a[BIG_RUMBLE] * k, a[LITTLE_RUMBLE] * k);
    rumble.setCameraShake(a[SHAKE_VERTICAL] * k, a[SHAKE_HORIZONTAL] * k);
    if (a[DISTANCE_ATTENUATION] != 0.0f)
        rumble.setDistanceAttenuation(getWorldPosition(), a[INNER_DISTANCE], a[OUTER_DISTANCE]);
    else
        rumble.clearDistanceAttenuation();
}

CameraNode::CameraNode() : camera(nullptr) {}

CameraNode::~CameraNode() {
    if (camera == nullptr) return;
    camera->setActive(false);
    // init took the camera from params->allocator, so that must be the same allocator the graph
    // returns here.
    bent::deleteObj(*graph->getAllocator(), camera);
}

bent::Quat4f CameraNode::cameraOrientation() const {
    // The sine and cosine of 45 degrees, the half angle a quaternion stores for a 90 degree turn.
    const float h = 0.70710678f;
    return getWorldOrientation() * bent::Quat4f(-h, 0.0f, 0.0f, h);
}

bool CameraNode::init(const NodeParams* params) {
    if (!DagNode::init(params)) return false;
    camera = bent::newObj<EffectCamera>(*params->allocator, graph->isEffectGraph() != nullptr);
    // updateNode and setDynamicCells use camera without a test, so a node whose init failed must
    // not reach them.
    if (camera == nullptr) return false;
    twig::CellID id = getFirstCell();
    // Gives the camera its place and cell before an update can activate it.
    camera->warp(getWorldPosition(), cameraOrientation(),
                 g_sim != nullptr ? g_sim->getCell(id) : nullptr);
    return true;
}

void CameraNode::updateNode(unsigned mask) {
    const float* a = attributes;
    camera->freezePlayer = a[FREEZE_PLAYER] != 0.0f ? 1 : 0;
    camera->followPlayer = a[FOLLOW_PLAYER] != 0.0f ? 1 : 0;
    // The attribute is in radians and the camera's field in degrees: 1.0472 becomes about 60. A
    // value that is not finite keeps the previous angle.
    if (std::isfinite(a[FOV])) camera->fov = a[FOV] * (180.0f / 3.14159265f);
    if ((mask & changedBit(ENABLE)) != 0) camera->setActive(a[ENABLE] != 0.0f);
    if ((mask & kLocatorMoved) != 0) camera->move(getWorldPosition(), cameraOrientation());
}

void CameraNode::setDynamicCells(const twig::CellSet& cells) {
    // Only the first cell of the set is used.
    camera->changeRendererCell(cells.empty() ? twig::CellID::INVALID : cells[0]);
}

CameraNode* CameraNode::isCameraNode() { return this; }

PlayerLocationNode::PlayerLocationNode() : countdown(0) {}

float PlayerLocationNode::fadeOutTime() const { return floatAt(record, 40); }
bent::Color4f PlayerLocationNode::fadeOutColour() const { return colourAt(record, 44); }
float PlayerLocationNode::fadeInTime() const { return floatAt(record, 60); }
bent::Color4f PlayerLocationNode::fadeInColour() const { return colourAt(record, 64); }

// countdown is the state: 0 is idle, and a positive number is the calls left until the teleport. A
// changed, nonzero TELEPORT counts only while idle, so one that arrives during a fade is ignored.
// With a fade of 0.5 seconds at 30 ticks per second, countdown starts at 15 and the fifteenth
// later call teleports.
void PlayerLocationNode::updateNode(unsigned mask) {
    if (countdown == 0) {
        if ((mask & changedBit(TELEPORT)) != 0 && attributes[TELEPORT] != 0.0f) {
            int n = fadeCountdown(fadeOutTime());
            if (n == 0) {
                triggerTeleport();
            } else {
                if (g_sim != nullptr && g_sim->fader != nullptr)
                    g_sim->fader->fadeOut(saneFadeTime(fadeOutTime()), fadeOutColour());
                countdown = n;
                flagSelf();
            }
        }
    } else if (countdown > 0) {
        if (--countdown == 0)
            triggerTeleport();
        else
            flagSelf();
    }
    // Comes last so that a clear request also wins over a TELEPORTED set by triggerTeleport in
    // this same call.
    if (attributes[CLEAR_TELEPORTED] != 0.0f) setInputAttr(TELEPORTED, 0.0f);
}

// Reads the transform when the fade ends, not when it starts, so a node that moved meanwhile sends
// the player to its current place.
void PlayerLocationNode::triggerTeleport() {
    TeleportRequest& r = teleportRequest();
    r.position = getWorldPosition();
    r.orientation.setFromMatrixUScale(getParentWorldTransform());
    r.cell = getFirstCell();
    if (g_sim != nullptr) g_sim->signals->pendingTeleport = &r;
    setInputAttr(TELEPORTED, 1.0f);
    if (g_sim != nullptr && g_sim->fader != nullptr)
        g_sim->fader->fadeIn(saneFadeTime(fadeInTime()), fadeInColour());
    // Ends a countdown still running when this is called directly, so the teleport does not happen
    // a second time.
    countdown = 0;
}

PlayerLocationNode* PlayerLocationNode::isPlayerLocationNode() { return this; }

GameSaveControlNode::GameSaveControlNode() : cell(twig::CellID::INVALID), name{}, flag(0) {}

bool GameSaveControlNode::init(const NodeParams* params) {
    if (!DagNode::init(params)) return false;
    const char* n = static_cast<const char*>(record->loadRel(kNameOffset));
    bent::strlcpy(name, n != nullptr ? n : "", sizeof name);
    // Compares the stored copy, which is cut to 80 characters, and marks the save point named by
    // the simulation's checkpoint as active.
    if (g_sim != nullptr && std::strcmp(name, g_sim->checkpointName) == 0)
        attributes[ACTIVE] = 1.0f;
    return true;
}

void GameSaveControlNode::updateNode(unsigned) {}
GameSaveControlNode* GameSaveControlNode::isGameSaveControlNode() { return this; }

HelpNode::HelpNode() : text(nullptr), shown(false) {}

HelpNode::~HelpNode() {
    if (text == nullptr) return;
    // Withdrawn while the text still exists; its memory is freed only afterwards.
    if (g_sim != nullptr) g_sim->disableHelpText(text);
    graph->getAllocator()->free(text);
}

// Makes a private copy of the record's string, terminator included, and that copy is what the
// simulation is given. A null pointer in the record becomes an empty string, so text is null only
// if allocation failed.
bool HelpNode::init(const NodeParams* params) {
    const char* n = static_cast<const char*>(record->loadRel(kTextOffset));
    if (n == nullptr) n = "";
    size_t len = std::strlen(n);
    text = static_cast<char*>(params->allocator->allocate(static_cast<unsigned>(len + 1)));
    if (text == nullptr) return false;
    std::memcpy(text, n, len + 1);
    return true;
}

void HelpNode::updateNode(unsigned mask) {
    if (g_sim == nullptr || !g_sim->hasHelpText() || (mask & 1u) == 0) return;
    bool on = attributes[0] != 0.0f;
    // Comparing with shown keeps a repeated nonzero or zero value from enabling or disabling the
    // text twice.
    if (!on && shown) g_sim->disableHelpText(text);
    if (on && !shown) g_sim->enableHelpText(text, -1);
    shown = on;
}

LevelSwitchNode::LevelSwitchNode() : countdown(0) {}

const char* LevelSwitchNode::nameAt(unsigned offset) const {
    const char* s = static_cast<const char*>(record->loadRel(offset));
    return s != nullptr && s[0] != '\0' ? s : nullptr;
}

// Counts down as PlayerLocationNode does. The start needs both the change bit and a nonzero
// attribute 0, so a value that merely stays set does not ask for the level again.
void LevelSwitchNode::updateNode(unsigned mask) {
    if (countdown == 0) {
        if ((mask & 1u) == 0 || attributes[0] == 0.0f) return;
        float f = floatAt(record, 40);
        int n = fadeCountdown(f);
        if (n == 0) {
            doSwitch();
            return;
        }
        if (g_sim != nullptr && g_sim->fader != nullptr)
            g_sim->fader->fadeOut(saneFadeTime(f), colourAt(record, 44));
        countdown = n;
        flagSelf();
    } else if (countdown > 0) {
        if (--countdown == 0)
            doSwitch();
        else
            flagSelf();
    }
}

void LevelSwitchNode::doSwitch() {
    LevelSwitchRequest& r = levelSwitchRequest();
    const char* names[3] = {getCutScene(), getLevel(), getLocation()};
    char* fields[3] = {r.cutScene, r.levelName, r.locator};
    // A null name is written as an empty string, which also erases what an earlier request left in
    // the shared record.
    for (int i = 0; i < 3; ++i) bent::strlcpy(fields[i], names[i] != nullptr ? names[i] : "", 260);
    if (g_sim != nullptr) g_sim->signals->pendingLevelSwitch = &r;
    countdown = 0;
}

}  // namespace mud
