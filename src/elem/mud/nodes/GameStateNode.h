#pragma once

#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/SharedValue.h"

namespace mud {

// Binds up to ten named game-state values to attributes 0-9 in both
// directions ("gameState"). The record holds, at offsets 28 to 64, ten
// pointers to the values' names (empty: that attribute is not bound).
class GameStateNode : public Node, public SharedValueListener {
public:
    static constexpr int kValues = 10;
    static constexpr unsigned kNamesOffset = 28;

    GameStateNode();
    ~GameStateNode() override;

    bool init(const NodeParams* params) override;
    GameStateNode* isGameStateNode() override;
    void updateNode(unsigned changedMask) override;

    void sharedValueChanged() override;
    void sharedDisconnect() override;

    SharedValue* getSharedValue(int i) const;

    SharedValue* bound[kValues];
};

}  // namespace mud
