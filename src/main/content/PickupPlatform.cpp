/*
 * Turns a press of the action button into one inventory component, named by the ground type string
 * of the owner node. The picked field then decides whether later presses count.
 */
#include "main/content/PickupPlatform.h"

#include <cstring>

#include "elem/bent/data/FString.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/world/Message.h"
#include "main/critters/CritterFeatures.h"
#include "main/inventions/Inventory.h"

namespace game {

mud::Platform* PickupPlatform::newPickupPlatform(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    mud::Platform* p = bent::newObj<PickupPlatform>(*init.allocator, init);
    if (p != nullptr) p->setFeatures(p->getFeatures() | FEATURE_LOOK_AT_ME);
    return p;
}

void PickupPlatform::onMessage(const mud::Message& message) {
    mud::Node* node = owner();
    if (message.type == mud::ActionButtonMessage::kType) {
        if (picked != 0 || !message.as<mud::ActionButtonMessage>().isPressed()) return;
        const mud::PlatformNode* platformNode = node != nullptr ? node->isPlatformNode() : nullptr;
        const char* type = platformNode != nullptr ? platformNode->getGroundTypeString() : nullptr;
        // A bounded copy: the type string is outside data.
        bent::FString<kMaxTypeString> name;
        if (type != nullptr) name = type;
        // For "pickup rope coil" the blank is at index 6 and "rope coil" is collected, later
        // blanks included. "pickup " has nothing after its blank, so it collects nothing.
        const char* blank = std::strchr(name.c_str(), ' ');
        if (blank != nullptr && blank[1] != '\0')
            Inventory::getGlobalInventory()->collectComponent(blank + 1, 1);
        // A missing node or attribute gives -1, which short-circuits the test below before
        // attributes is read. A value of 1 leaves the pickup usable, and 0 spends it.
        const int again =
            node != nullptr ? node->lookupCustomNumericAttr("tandrelPickupReAttainability") : -1;
        // NaN is not above 0: spent.
        if (!(again >= 0 && node->attributes[again] > 0.0f)) picked = 1;
    }
    mud::Platform::onMessage(message);
}

}  // namespace game
