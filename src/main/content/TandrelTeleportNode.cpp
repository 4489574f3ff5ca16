/*
 * Moves the squad to a locator and keeps track of the active checkpoint. A teleport starts from
 * defaults, lets the node's name and then its custom attributes override them, and either signals
 * a walk or moves the members at once, before camera and fade. Checkpoint changes arrive through
 * updateNode; the nodes share one static pointer to the current one, and a change during play is
 * also saved.
 */
#include "main/content/TandrelTeleportNode.h"

#include <cstring>

#include "elem/bent/data/FString.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/CritterFeatures.h"
#include "main/player/SquadController.h"
#include "main/services/SaveGame.h"
#include "main/shell/Globals.h"

namespace game {

namespace {

const char kCheckPointKey[] = "tandrLocatorCheckPointActive";

// The name up to the first (or last) "Shape", cut to the buffer.
void cutAtShape(const char* name, bool last, char* out, unsigned size) {
    // A null name becomes an empty text. For "caveShapeAShape" the first match leaves "cave" and
    // the last leaves "caveShapeA".
    bent::strlcpy(out, name != nullptr ? name : "", size);
    char* at = nullptr;
    for (char* p = std::strstr(out, "Shape"); p != nullptr; p = std::strstr(p + 1, "Shape")) {
        at = p;
        if (!last) break;
    }
    if (at != nullptr) *at = '\0';
}

}  // namespace

TandrelTeleportNode* TandrelTeleportNode::s_currentCheckPoint = nullptr;

// Clears the shared pointer so that it does not outlive the node it points to.
TandrelTeleportNode::~TandrelTeleportNode() {
    if (s_currentCheckPoint == this) s_currentCheckPoint = nullptr;
}

float TandrelTeleportNode::customValue(const char* key, bool* present) const {
    int i = lookupCustomNumericAttr(key);
    if (present != nullptr) *present = i >= 0;
    return i >= 0 ? attributes[i] : 0.0f;
}

// Splits the name at underscores: "door_pimmet_puppet_2Shape" is cut to "door_pimmet_puppet_2",
// giving the feature text "pimmet" and the mode "puppet"; the rest is dropped. A name without an
// underscore changes neither mask nor walk, and an empty feature part keeps the mask.
void TandrelTeleportNode::getAffectedPlayersFromNodeName(int& mask, bool& walk) const {
    char text[kNameBuffer];
    cutAtShape(name(), false, text, sizeof text);
    char* feature = std::strchr(text, '_');
    if (feature == nullptr) return;
    *feature++ = '\0';
    char* mode = std::strchr(feature, '_');
    if (mode != nullptr) {
        *mode++ = '\0';
        if (char* rest = std::strchr(mode, '_')) *rest = '\0';
    }
    if (feature[0] != '\0') mask = static_cast<int>(mud::featuresFromString(feature));
    if (mode != nullptr && std::strcmp(mode, "puppet") == 0) walk = true;
}

void TandrelTeleportNode::getAffectedPlayersFromCustomAttrs(int& mask, int& switchTo,
                                                            bool& walk) const {
    struct Key {
        const char* name;
        int bit;
    };
    static const Key keys[] = {
        {"tandrLocatorTeleportPimmet", static_cast<int>(FEATURE_PIMMET)},
        {"tandrLocatorTeleportTobrek", static_cast<int>(FEATURE_TOBREK)},
        {"tandrLocatorTeleportQuessa", static_cast<int>(FEATURE_QUESSA)},
        {"tandrLocatorTeleportPlayer", static_cast<int>(mud::kPlayerFeature)},
        {"tandrLocatorTeleportFollowers", static_cast<int>(FEATURE_FOLLOWERS)},
    };
    // The bits of all attributes above 0 are combined and replace the mask from the name. With
    // none set, that earlier mask stays.
    int chosen = 0;
    for (const Key& k : keys)
        if (customValue(k.name) > 0.0f) chosen |= k.bit;
    if (chosen != 0) mask = chosen;
    bool present = false;
    float w = customValue("tandrLocatorWalkToPoint", &present);
    // Presence decides here: a value of 0 turns off a walk the name asked for, while a missing
    // attribute keeps it.
    if (present) walk = w > 0.0f;
    // The last match wins, so with both the first and the third set, switchTo ends as 2.
    if (customValue("tandrLocatorSwitchToPimmet") > 0.0f) switchTo = 0;
    if (customValue("tandrLocatorSwitchToTobrek") > 0.0f) switchTo = 1;
    if (customValue("tandrLocatorSwitchToQuessa") > 0.0f) switchTo = 2;
}

void TandrelTeleportNode::triggerTeleport() {
    SquadController* squad = SquadController::getController();
    if (squad == nullptr || mud::g_sim == nullptr) {
        mud::PlayerLocationNode::triggerTeleport();
        return;
    }
    bent::Quat4f orientation;
    orientation.setFromMatrixUScale(getParentWorldTransform());
    // The order matters: everyone, no walk and no switch are the defaults, the name may change the
    // first two, and the attributes have the last word.
    int mask = FEATURE_EVERYONE;
    bool walk = false;
    int switchTo = -1;
    getAffectedPlayersFromNodeName(mask, walk);
    getAffectedPlayersFromCustomAttrs(mask, switchTo, walk);
    if (walk) {
        // A walk passes the switch along with its signal; an instant move switches only after the
        // members have been placed.
        squad->signalWalkToPoint(mask, getWorldPosition(), switchTo);
    } else {
        squadTeleport.moveMembers(*squad, mask, getWorldPosition(), orientation, getFirstCell());
        if (switchTo >= 0) squad->switchToPlayer(switchTo, false);
    }
    if (const char* where = getCustomStringAttr("tandrLocatorCameraLocation")) {
        mud::Node* n = mud::g_sim->getShapeNodeByName(where);
        if (mud::LocatorNode* at = n != nullptr ? n->isLocatorNode() : nullptr)
            squadTeleport.moveCamera(*at);
    }
    setInputAttr(TELEPORTED, 1.0f);
    if (mud::g_sim->fader != nullptr) {
        float t = mud::checkedFloat(fadeInTime(), 0.0f);
        // A negative fade time becomes 0, as does one that is not finite.
        if (t < 0.0f) t = 0.0f;
        mud::g_sim->fader->fadeIn(t, fadeInColour());
    }
    countdown = 0;
}

void TandrelTeleportNode::updateCheckPoint(unsigned changedBits) {
    int i = lookupCustomNumericAttr(kCheckPointKey);
    // Noted before the early returns, so the first update counts even when the attribute is absent
    // or unchanged.
    bool first = !m_updatedOnce;
    m_updatedOnce = true;
    if (i < 0 || (changedBits & changedBit(i)) == 0) return;
    // Written as a negated test so that NaN counts as off. Only the current checkpoint may clear
    // the shared pointer.
    if (!(attributes[i] > 0.0f)) {
        if (s_currentCheckPoint == this) s_currentCheckPoint = nullptr;
        return;
    }
    if (s_currentCheckPoint == this) return;
    char checkPoint[sizeof globals.checkPoint.locator];
    cutAtShape(name(), true, checkPoint, sizeof checkPoint);
    // During play, a name that set turns down leaves the previous checkpoint and its attribute
    // untouched.
    if (!first && !globals.checkPoint.set(checkPoint)) return;
    if (s_currentCheckPoint != nullptr) {
        // Switching off the previous node's attribute keeps it from still showing as active beside
        // the new one.
        int previous = s_currentCheckPoint->lookupCustomNumericAttr(kCheckPointKey);
        if (previous >= 0) s_currentCheckPoint->attributes[previous] = 0.0f;
    }
    s_currentCheckPoint = this;
    // A level that loads with its checkpoint set adopts it; only a change
    // during play writes the save slot.
    if (!first) saveLevelState();
}

void TandrelTeleportNode::updateNode(unsigned changedBits) {
    mud::PlayerLocationNode::updateNode(changedBits);
    updateCheckPoint(changedBits);
}

}  // namespace game
