/*
 * Gives a first-person view its eye point and facing, taken either from a critter or from a
 * node-graph locator. Both sources are held weakly, and each good reading is stored, so the
 * getters go on returning the stored pose once the source has ended. The constructors take a first
 * reading to fill that store. One flag, shared by the whole program, is raised when a locator's
 * position is asked for and changes otherwise only through its setter.
 */
#include "main/camera/FirstPersonPositioner.h"

#include <cmath>

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/world/Thing.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"

namespace game {

namespace {

bool s_nodeGraphCamAlive = false;

}  // namespace

void setNodegraphFPCamAlive(bool alive) { s_nodeGraphCamAlive = alive; }
bool isNodegraphFPCamAlive() { return s_nodeGraphCamAlive; }

FirstPersonPositioner::~FirstPersonPositioner() = default;

CritterCamPositioner::CritterCamPositioner(Critter* critter) : m_critter(critter) {
    getPosition();
    getOrient();
}

bent::Vec3f CritterCamPositioner::getPosition() {
    if (Critter* c = m_critter.get()) {
        const Species* s = c->species;
        const float eye = s != nullptr ? s->baseCollisionRadius * s->collisionAspectRatio : 0.0f;
        // A radius of 0.5 and a ratio of 2 put the eye 1 unit above the critter's position. A
        // result that is not finite is not stored, so the last good eye point is returned instead.
        const bent::Vec3f p = c->getPos() + bent::Vec3f(0.0f, 0.0f, eye);
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) m_lastPosition = p;
    }
    return m_lastPosition;
}

bent::Quat4f CritterCamPositioner::getOrient() {
    if (Critter* c = m_critter.get()) m_lastOrient = c->getOrient();
    return m_lastOrient;
}

// Reads the position directly rather than through getPosition(), so building the positioner does
// not raise the alive flag.
NodeGraphCamPositioner::NodeGraphCamPositioner(mud::LocatorNode* locator)
    : m_locator(locator), m_graph(locator != nullptr ? locator->graph : nullptr) {
    getOrient();
    if (m_graph) m_lastPosition = m_locator->getWorldPosition();
}

bent::Vec3f NodeGraphCamPositioner::getPosition() {
    s_nodeGraphCamAlive = true;
    // m_locator is a plain pointer and may be followed only while m_graph is still set.
    if (m_graph) m_lastPosition = m_locator->getWorldPosition();
    return m_lastPosition;
}

bent::Quat4f NodeGraphCamPositioner::getOrient() {
    if (m_graph) {
        const float h = 0.70710678f;
        // h is both the sine and the cosine of 45 degrees, which makes this a quarter turn.
        m_lastOrient = m_locator->getWorldOrientation() * bent::Quat4f(-h, 0.0f, 0.0f, h);
    }
    return m_lastOrient;
}

}  // namespace game
