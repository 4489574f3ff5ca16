/*
 * Starts a level preload when the player touches the platform. The constructor checks the level
 * name and empties it when unusable, and onMessage takes an empty name as the sign to do nothing.
 */
#include "main/content/LevelSwitchPlatform.h"

#include <cstring>

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Message.h"
#include "main/levels/LevelSwitch.h"
#include "main/services/LevelEntry.h"
#include "platform/os/OS.h"

namespace game {

mud::Platform* LevelSwitchPlatform::newLevelSwitchPlatform(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    return bent::newObj<LevelSwitchPlatform>(*init.allocator, init);
}

LevelSwitchPlatform::LevelSwitchPlatform(const mud::PlatformInit& init) : TandrelPlatform(init) {
    const char* blank = init.typeName != nullptr ? std::strchr(init.typeName, ' ') : nullptr;
    // Only the first blank splits the text: "preloadlevel big cave" names the level "big cave".
    if (blank != nullptr) levelName = blank + 1;
    if (levelName.c_str()[0] != '\0' && hasLevelEntry(levelName.c_str())) return;
    mud::Node* node = owner();
    OSReport("preloadlevel \"%s\": %s\"%s\"; it preloads nothing\n",
             node != nullptr ? node->name() : "",
             levelName.c_str()[0] == '\0' ? "no level named" : "no level ", levelName.c_str());
    // Cleared only after the report, which still prints the rejected name.
    levelName = "";
}

void LevelSwitchPlatform::onMessage(const mud::Message& message) {
    if (message.type != mud::TouchMessage::kType || message.sender == nullptr) return;
    // Touches by anything else return before fired is set, so they don't use up the single
    // preload.
    if ((message.sender->getFeatures() & mud::kPlayerFeature) == 0) return;
    if (fired != 0 || levelName.c_str()[0] == '\0') return;
    fired = 1;
    gameStartLevelPreload(levelName);
}

}  // namespace game
