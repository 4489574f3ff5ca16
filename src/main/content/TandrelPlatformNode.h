#pragma once

#include "elem/mud/nodes/PlatformNode.h"

namespace game {

// The game's platform node: outputs that tell which child touched, hit or
// used the platform and with what, a target flag, a stilts flag for the
// targeter, platforms that touch what they move into, the inhalable
// marking, lighting like a critter, and platforms in the heads-up display's
// cells that are never solid.
class TandrelPlatformNode : public mud::PlatformNode {
public:
    // Codes written into "tandrelActioner", "tandrelToucher", "tandrelWhacker".
    static int actionerCode(uint32_t senderFeatures);
    static int toucherCode(uint32_t senderFeatures);
    static int whackerCode(int damageType);

    TandrelPlatformNode() = default;
    ~TandrelPlatformNode() override = default;

    bool init(const mud::NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    void onMessage(const mud::Message& message) override;
    // None while gameInZ is not 0.
    const char* getGroundTypeString() const override;

    bool isValidStiltsTarget() const;

    int toucherIndex = -1;
    int whackerIndex = -1;
    int actionerIndex = -1;
    int lightAsCritterIndex = -1;
    int targetedIndex = -1;
    int stiltsIndex = -1;

private:
    void touchOverlappingThings();
};

}  // namespace game
