#pragma once

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/CritterLink.h"

namespace mud {
class LocatorNode;
class NodeGraph;
class Thing;
}  // namespace mud

namespace game {

// Where a first-person camera stands and which way it faces with the stick
// centred; owned by the camera that holds it.
class FirstPersonPositioner {
public:
    virtual ~FirstPersonPositioner();
    virtual bent::Vec3f getPosition() = 0;
    virtual bent::Quat4f getOrient() = 0;
};

// A critter's eye: its position raised by its species' base collision
// radius times its collision aspect ratio, facing its way. The critter is
// held weakly; once it is gone the last eye pose stays.
class CritterCamPositioner : public FirstPersonPositioner {
public:
    explicit CritterCamPositioner(Critter* critter);
    bent::Vec3f getPosition() override;
    bent::Quat4f getOrient() override;

private:
    CritterLink m_critter;
    bent::Vec3f m_lastPosition;
    bent::Quat4f m_lastOrient;
};

// A locator of a node graph, its axis turned onto the camera's forward
// axis. The node is held through its graph; once that ends the last pose
// stays. Asking the position marks a node-graph camera as alive.
class NodeGraphCamPositioner : public FirstPersonPositioner {
public:
    explicit NodeGraphCamPositioner(mud::LocatorNode* locator);
    bent::Vec3f getPosition() override;
    bent::Quat4f getOrient() override;

private:
    mud::LocatorNode* m_locator;
    bent::WeakPtr<mud::NodeGraph> m_graph;
    bent::Vec3f m_lastPosition;
    bent::Quat4f m_lastOrient;
};

void setNodegraphFPCamAlive(bool alive);
bool isNodegraphFPCamAlive();

}  // namespace game
