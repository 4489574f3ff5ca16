#include "main/camera/FirstPersonPositioner.h"

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/world/Thing.h"

namespace game {

namespace {

bool s_nodeGraphCamAlive = false;

}  // namespace

void setNodegraphFPCamAlive(bool alive) { s_nodeGraphCamAlive = alive; }
bool isNodegraphFPCamAlive() { return s_nodeGraphCamAlive; }

FirstPersonPositioner::~FirstPersonPositioner() = default;

CritterCamPositioner::CritterCamPositioner(mud::Thing* critter, float eyeHeight)
    : m_critter(critter), m_eyeHeight(eyeHeight) {
    getPosition();
    getOrient();
}

bent::Vec3f CritterCamPositioner::getPosition() {
    if (mud::Thing* c = m_critter.get())
        m_lastPosition = c->getPos() + bent::Vec3f(0, 0, m_eyeHeight);
    return m_lastPosition;
}

bent::Quat4f CritterCamPositioner::getOrient() {
    if (mud::Thing* c = m_critter.get()) m_lastOrient = c->getOrient();
    return m_lastOrient;
}

NodeGraphCamPositioner::NodeGraphCamPositioner(mud::LocatorNode* locator)
    : m_locator(locator), m_graph(locator != nullptr ? locator->graph : nullptr) {
    getOrient();
    if (m_graph) m_lastPosition = m_locator->getWorldPosition();
}

bent::Vec3f NodeGraphCamPositioner::getPosition() {
    s_nodeGraphCamAlive = true;
    if (m_graph) m_lastPosition = m_locator->getWorldPosition();
    return m_lastPosition;
}

bent::Quat4f NodeGraphCamPositioner::getOrient() {
    if (m_graph) {
        const float h = 0.70710678f;
        m_lastOrient = m_locator->getWorldOrientation() * bent::Quat4f(-h, 0.0f, 0.0f, h);
    }
    return m_lastOrient;
}

}  // namespace game
