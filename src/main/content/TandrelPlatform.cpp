#include "main/content/TandrelPlatform.h"

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/script/ScriptNumber.h"
#include "main/critters/CritterFeatures.h"

namespace game {

mud::Platform* TandrelPlatform::factory(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    return bent::newObj<TandrelPlatform>(*init.allocator, init);
}

mud::Platform* TandrelPlatform::newTargetable(const mud::PlatformInit& init) {
    mud::Platform* p = factory(init);
    if (p != nullptr) p->setFeatures(p->getFeatures() | FEATURE_LOOK_AT_ME);
    return p;
}

void TandrelPlatform::registerKinds() {
    mud::registerPlatformFactory(nullptr, factory);
    for (const char* kind :
         {"pushable", "deploy", "whackable", "boppable", "shootable", "tandrel_inhalable", "open"})
        mud::registerPlatformFactory(kind, newTargetable);
}

TandrelPlatform::TandrelPlatform(const mud::PlatformInit& init) : mud::Platform(init) {
    mud::Node* node = owner();
    if (node != nullptr && node->lookupCustomNumericAttr("tandrelPushable") >= 0)
        setFeatures(getFeatures() | FEATURE_LOOK_AT_ME);
}

mud::Node* TandrelPlatform::owner() const {
    return handler != nullptr ? static_cast<mud::PlatformNode*>(handler) : nullptr;
}

int TandrelPlatform::getWalkVolume() const {
    mud::Node* node = owner();
    int i = node != nullptr ? node->lookupCustomNumericAttr("tandrelLoudness") : -1;
    if (i < 0) return 1;
    float v = mud::checkedFloat(node->attributes[i], 1.0f);
    const float limit = static_cast<float>(kMaxWalkVolume);
    if (v > limit) v = limit;
    if (v < -limit) v = -limit;
    return static_cast<int>(v);
}

}  // namespace game
