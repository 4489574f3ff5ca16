#pragma once

#include <cstdint>

#include "elem/bent/core/Circular.h"
#include "elem/bent/gamecube/RumbleHandle.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/nodes/DagNode.h"
#include "elem/resdata/CellSet.h"

struct TeleportRequest;
struct LevelSwitchRequest;

namespace mud {

class EffectCamera;

// A named point ("locator"): a local position (attributes 1 to 3) in its
// parent's space and the cells it lies in. Its record continues with a cell
// count at offset 32 and a pointer to 16-bit cell IDs at 36.
class LocatorNode : public DagNode {
public:
    static constexpr unsigned kCellCountOffset = 32;
    static constexpr unsigned kCellListOffset = 36;
    // Where the type data of the locator families starts.
    static constexpr unsigned kTypeDataOffset = 40;

    LocatorNode* isLocatorNode() override;
    void updateNode(unsigned changedMask) override;

    // The record's cells; a set holds four, so a longer list keeps its
    // first four.
    twig::CellSet getCells() const;
    // The first of them, invalid when there is none or it names no cell of
    // the level.
    twig::CellID getFirstCell() const;
    bent::Vec3f getLocalPosition() const {
        return bent::Vec3f(attributes[1], attributes[2], attributes[3]);
    }
    bent::Vec3f getWorldPosition() const;
    bent::Quat4f getWorldOrientation() const;
};

// Mask bits of the local position and of the parent's matrix.
constexpr unsigned kLocatorMoved = 0xEu | 0x40000000u;

// Outputs its world position ("worldLocator").
class WorldLocatorNode : public LocatorNode {
public:
    void updateNode(unsigned changedMask) override;
};

// Joins the simulation's ring of puppet masters while walkThisWay is set.
class PuppetMasterNode : public LocatorNode {
public:
    void updateNode(unsigned changedMask) override;

    bent::Circular link;
    bent::Vec3f worldPos;
};

// Controller rumble and camera shake, optionally fading with distance.
class RumbleNode : public LocatorNode {
public:
    enum Attr {
        RUMBLE_SCALE = 4,
        BIG_RUMBLE,
        LITTLE_RUMBLE,
        SHAKE_VERTICAL,
        SHAKE_HORIZONTAL,
        DISTANCE_ATTENUATION,
        INNER_DISTANCE,
        OUTER_DISTANCE,
    };
    void updateNode(unsigned changedMask) override;

    bent::RumbleHandle rumble;
};

// An effect camera placed at the node ("camera").
class CameraNode : public LocatorNode {
public:
    enum Attr { ENABLE = 4, FREEZE_PLAYER, FOLLOW_PLAYER, FOV };

    CameraNode();
    // Takes the camera off the stack before it goes.
    ~CameraNode() override;

    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    void setDynamicCells(const twig::CellSet& cells) override;
    CameraNode* isCameraNode() override;

    // The parent's orientation with the camera's -90 degrees about X.
    bent::Quat4f cameraOrientation() const;

    EffectCamera* camera;
};

// A fade time from data: negative or not finite counts as 0, and a count of
// updates stays far inside an int.
int fadeCountdown(float seconds);
float saneFadeTime(float seconds);

// Fades out, teleports the player to the node and fades back in
// ("playerLocation"). Record: 40 fade-out time, 44 its colour, 60 fade-in
// time, 64 its colour.
class PlayerLocationNode : public LocatorNode {
public:
    enum Attr { TELEPORT = 4, TELEPORTED, CLEAR_TELEPORTED };
    static constexpr unsigned kRecordSize = 80;

    PlayerLocationNode();

    void updateNode(unsigned changedMask) override;
    PlayerLocationNode* isPlayerLocationNode() override;
    virtual void triggerTeleport();

    float fadeOutTime() const;
    bent::Color4f fadeOutColour() const;
    float fadeInTime() const;
    bent::Color4f fadeInColour() const;

    int32_t countdown;
};

// A save point ("gameSaveControl"); the game's levels set active and
// restored when a level starts. Record: 40, a pointer to its name.
class GameSaveControlNode : public LocatorNode {
public:
    enum Attr { DO_SAVE = 4, ACTIVE, RESTORED, CLEAR_RESTORED };
    static constexpr unsigned kNameOffset = 40;
    static constexpr unsigned kRecordSize = 44;

    GameSaveControlNode();

    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    GameSaveControlNode* isGameSaveControlNode() override;

    twig::CellID cell;
    char name[81];
    uint32_t flag;
};

// Shows a help text while activate is set ("helpnode"). Record: 28, a
// pointer to the text's name.
class HelpNode : public Node {
public:
    static constexpr unsigned kTextOffset = 28;
    static constexpr unsigned kRecordSize = 32;

    HelpNode();
    ~HelpNode() override;

    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    char* text;
    bool shown;
};

// Fades out and asks the game for another level ("levelSwitch"). Record:
// 28, 32, 36 pointers to the cut-scene, level and locator names; 40 the
// fade-out time; 44 its colour.
class LevelSwitchNode : public Node {
public:
    static constexpr unsigned kRecordSize = 60;

    LevelSwitchNode();

    void updateNode(unsigned changedMask) override;
    void doSwitch();

    // Null for an empty name.
    const char* getCutScene() const { return nameAt(28); }
    const char* getLevel() const { return nameAt(32); }
    const char* getLocation() const { return nameAt(36); }

    int32_t countdown;

private:
    const char* nameAt(unsigned offset) const;
};

// The records the nodes post to the simulation's signals, one each.
TeleportRequest& teleportRequest();
LevelSwitchRequest& levelSwitchRequest();

}  // namespace mud
