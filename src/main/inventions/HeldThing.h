#pragma once

#include "main/critters/Critter.h"
#include "main/inventions/Invention.h"

namespace twig {
class NodeGraphResource;
}

namespace game {

// Any effect graph a script or a behaviour attaches to a node of a
// critter's body; drawn at that node at full size from the start.
class HeldThing : public Invention {
public:
    explicit HeldThing(Critter* owner);

    // Checks the node and the graph: 0 attached, 1 no such node, 2 no such
    // graph loaded. The node name is cut to 19 characters.
    int init(const char* nodeName, const char* effectName);

    void show() override;
    void getEffectOrigin(bent::Mat4f* out) const override;
    void onInput(bent::ControllerState&) override {}
    bool isActive() override { return false; }
    bool canActivate() override { return false; }
    bool isWeapon() const override { return false; }
    bool canBePutAway() const override { return false; }

    int attachInput = 0;
    twig::NodeGraphResource* effectResource = nullptr;
};

// A new held thing, or null with the reason in result.
HeldThing* heldThingFactory(Critter* critter, const char* nodeName, const char* effectName,
                            Critter::ATTACH_RET& result);

}  // namespace game
