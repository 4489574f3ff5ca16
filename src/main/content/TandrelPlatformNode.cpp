/*
 * Connects platform events to custom attributes on the node. init looks up the attribute indices,
 * onMessage turns the sender's features or the damage type into a small code and stores it, and
 * updateNode handles moved platforms and critter lighting. Events then go on to the engine's node,
 * after the codes are written. An index of -1 turns its output off.
 */
#include "main/content/TandrelPlatformNode.h"

#include "elem/bent/memory/StackArray.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/GroundType.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/WorldQueries.h"
#include "main/shell/Globals.h"

namespace game {

namespace {

constexpr mud::MessageType kTargetOn = 31;
constexpr mud::MessageType kTargetOff = 32;

}  // namespace

// The tests run from the top and the first match wins. The stilts test must stay ahead of the
// plain one: a sender with both bits gives 3, and would give 1 if the two were swapped.
int TandrelPlatformNode::actionerCode(uint32_t f) {
    if (f & FEATURE_TOBREK) return 0;
    if (f & FEATURE_QUESSA_STILTS) return 3;
    if (f & FEATURE_QUESSA) return 1;
    if (f & FEATURE_PIMMET) return 2;
    return 4;
}

// These codes differ from actionerCode's: stilts give 4 here and 3 there, since 3 here means
// another platform. The stilts test comes first for the same reason.
int TandrelPlatformNode::toucherCode(uint32_t f) {
    if (f & FEATURE_TOBREK) return 0;
    if (f & FEATURE_QUESSA_STILTS) return 4;
    if (f & FEATURE_QUESSA) return 1;
    if (f & FEATURE_PIMMET) return 2;
    if (f & FEATURE_PLATFORM_COLLIDER) return 3;
    return 5;
}

// Types 4 and 5 share code 2, and a type without a case gives 4.
int TandrelPlatformNode::whackerCode(int damageType) {
    switch (damageType) {
        case 2:
            return 0;
        case 1:
            return 1;
        case 4:
        case 5:
            return 2;
        case 7:
            return 3;
        default:
            return 4;
    }
}

bool TandrelPlatformNode::init(const mud::NodeParams* params) {
    if (!mud::PlatformNode::init(params)) return false;
    twig::CellID first =
        params != nullptr && params->cells.size() > 0 ? params->cells[0] : twig::CellID::INVALID;
    // Only the first cell the node was given is compared. Without one, first is INVALID, and the
    // extra test on id keeps a global cell that also has no valid id from matching it and clearing
    // the solid flag.
    for (mud::Cell* cell : globals.cells) {
        if (cell == nullptr || mud::g_sim == nullptr) continue;
        twig::CellID id = mud::g_sim->getCellID(cell);
        if (id != twig::CellID::INVALID && id == first) attributes[GAME_SOLID] = 0.0f;
    }
    const char* inhalable = getCustomStringAttr("tandrelInhalable");
    mud::Platform* p = getPlatform();
    // An empty string counts as no marking. The bits are added to those the platform already has.
    if (inhalable != nullptr && inhalable[0] != '\0' && p != nullptr)
        p->setFeatures(p->getFeatures() | FEATURE_INHALABLE | FEATURE_LOOK_AT_ME);
    toucherIndex = lookupCustomNumericAttr("tandrelToucher");
    whackerIndex = lookupCustomNumericAttr("tandrelWhacker");
    actionerIndex = lookupCustomNumericAttr("tandrelActioner");
    lightAsCritterIndex = lookupCustomNumericAttr("tandrelLightAsCritter");
    targetedIndex = lookupCustomNumericAttr("tandrelTargeted");
    // Looked up here so that isValidStiltsTarget needs no search by name; it answers false while
    // the index is -1.
    stiltsIndex = lookupCustomNumericAttr(kActionableByStilts);
    return true;
}

void TandrelPlatformNode::touchOverlappingThings() {
    mud::Platform* self = getPlatform();
    if (self == nullptr || mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return;
    // The mark must be set before the messages go out: a receiving platform node reads the
    // sender's features, and without this bit toucherCode could not give 3.
    self->setFeatures(self->getFeatures() | FEATURE_PLATFORM_COLLIDER);
    bent::StackArray<mud::Thing*> found;
    mud::g_sim->thingTree->find(self->getBooBounds(), found);
    for (mud::Thing* t : found) {
        // Its own touch would only write its own code into its toucher.
        if (t == self) continue;
        const bent::BoundingBox& b = t->getBooBounds();
        twig::GroundType contact;
        contact.flags = 0x8020;
        // The touch point is the middle of the touched thing's bounds: from 0 to 4 on an axis it
        // lies at 2.
        mud::TouchMessage touch(self, (b.min + b.max) * 0.5f, &contact);
        t->onMessage(touch);
    }
}

void TandrelPlatformNode::updateNode(unsigned changedBits) {
    // Runs only when the parent transform changed and the touch filter accepts platform colliders,
    // so other platforms skip the tree search.
    if ((changedBits & kChangedParentTransform) != 0 &&
        (touchFilter & FEATURE_PLATFORM_COLLIDER) != 0)
        touchOverlappingThings();
    if (lightAsCritterIndex >= 0 && (changedBits & changedBit(lightAsCritterIndex)) != 0) {
        if (mud::Platform* p = getPlatform())
            p->setLightAsCritter(attributes[lightAsCritterIndex] > 0.0f);
    }
    mud::PlatformNode::updateNode(changedBits);
}

// Each code is stored before the engine's handler runs at the end, so whatever that handler starts
// already finds the new value. A touch or action without a sender leaves the old code in place but
// is still passed on.
void TandrelPlatformNode::onMessage(const mud::Message& m) {
    switch (m.type) {
        case mud::ActionButtonMessage::kType:
            if (m.sender != nullptr && actionerIndex >= 0)
                attributes[actionerIndex] =
                    static_cast<float>(actionerCode(m.sender->getFeatures()));
            break;
        case mud::TouchMessage::kType:
            if (m.sender != nullptr && toucherIndex >= 0)
                attributes[toucherIndex] = static_cast<float>(toucherCode(m.sender->getFeatures()));
            break;
        case TandrelDamageMessage::kType:
            // Type 3 has one layout in the game: the damage record.
            if (whackerIndex >= 0)
                attributes[whackerIndex] =
                    static_cast<float>(whackerCode(m.as<TandrelDamageMessage>().damageType));
            break;
        case kTargetOn:
        case kTargetOff:
            if (targetedIndex >= 0) setInputAttr(targetedIndex, m.type == kTargetOn ? 1.0f : 0.0f);
            break;
        default:
            break;
    }
    mud::PlatformNode::onMessage(m);
}

const char* TandrelPlatformNode::getGroundTypeString() const {
    if (attributes[GAME_IN_Z] != 0.0f) return nullptr;
    return mud::PlatformNode::getGroundTypeString();
}

bool TandrelPlatformNode::isValidStiltsTarget() const {
    return stiltsIndex >= 0 && attributes[stiltsIndex] != 0.0f;
}

}  // namespace game
