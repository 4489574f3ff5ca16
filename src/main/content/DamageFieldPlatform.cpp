/*
 * Turns a touch on a platform into a damage message sent back to the thing that touched it. The
 * constructor looks up the node's custom attributes once and keeps their indices, with -1 for a
 * missing one; direction and response type are read there for good. At each touch onMessage uses
 * the kept indices to read the switch, strength and stilts values afresh. The number in the type
 * string sets the strength only when the node lacks a value attribute.
 */
#include "main/content/DamageFieldPlatform.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Message.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/TandrelDamageMessage.h"

namespace game {

namespace {

// A node value as a whole number toward zero; not finite, 0.
int32_t truncated(float v) {
    // The upper bound is the largest float below 2^31. INT_MAX would round up to 2147483648 as a
    // float, and casting that to int32_t is undefined.
    v = mud::checkedFloat(v, 0.0f, static_cast<float>(INT_MIN), 2147483520.0f);
    return static_cast<int32_t>(v);
}

bent::Vec3f boxCentre(const bent::BoundingBox& b) { return (b.min + b.max) * 0.5f; }

}  // namespace

int32_t typeStringNumber(const char* type) {
    const char* blank = type != nullptr ? std::strchr(type, ' ') : nullptr;
    if (blank == nullptr) return 0;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
    // read as 0.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(blank + 1, &end, 10);
    // No digits after the blank leaves end where it started. "damagefield 25" gives 25,
    // "damagefield x" gives 0. The int bounds matter where long is wider than int.
    if (end == blank + 1 || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 0;
    return static_cast<int32_t>(v);
}

mud::Platform* DamageFieldPlatform::newDamageFieldPlatform(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    return bent::newObj<DamageFieldPlatform>(*init.allocator, init);
}

mud::Platform* DamageFieldPlatform::newDamageGeometryPlatform(const mud::PlatformInit& init) {
    mud::Platform* p = newDamageFieldPlatform(init);
    if (p != nullptr) p->setFeatures(p->getFeatures() | FEATURE_TOUCHABLE);
    return p;
}

DamageFieldPlatform::DamageFieldPlatform(const mud::PlatformInit& init) : TandrelPlatform(init) {
    damage = typeStringNumber(init.typeName);
    mud::Node* node = owner();
    // Without a node the indices stay -1, so currentAmount falls back to the type string's number.
    if (node == nullptr) return;
    activeAttr = node->lookupCustomNumericAttr("tandrelDamageActive");
    valueAttr = node->lookupCustomNumericAttr("tandrelDamageValue");
    stiltsAttr = node->lookupCustomNumericAttr("tandrelStiltsPreventDamage");
    float axis[3] = {0.0f, 0.0f, 0.0f};
    const char letters[3] = {'X', 'Y', 'Z'};
    for (int i = 0; i < 3; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "tandrelDamageDirection%c", letters[i]);
        const int a = node->lookupCustomNumericAttr(key);
        if (a >= 0) axis[i] = mud::checkedFloat(node->attributes[a], 0.0f);
    }
    direction = bent::Vec3f(axis[0], axis[1], axis[2]);
    const int r = node->lookupCustomNumericAttr("tandrelDamageResponseType");
    if (r >= 0) {
        const float v = mud::checkedFloat(node->attributes[r], 0.0f, -1e6f, 1e6f);
        // Rounds down, unlike truncated: -0.5 becomes -1 here, not 0. The 1e6 bounds keep the cast
        // in range.
        responseType = static_cast<int32_t>(std::floor(v));
    }
}

int DamageFieldPlatform::currentAmount() const {
    mud::Node* node = owner();
    if (node == nullptr || valueAttr < 0) return damage;
    return truncated(node->attributes[valueAttr]);
}

void DamageFieldPlatform::onMessage(const mud::Message& message) {
    mud::Platform::onMessage(message);
    if (message.type != mud::TouchMessage::kType || message.sender == nullptr) return;
    mud::Thing* toucher = message.sender;
    mud::Node* node = owner();
    const mud::PlatformNode* platformNode = node != nullptr ? node->isPlatformNode() : nullptr;
    // One feature bit shared with the filter is enough to pass.
    if (platformNode == nullptr || (toucher->getFeatures() & platformNode->touchFilter) == 0)
        return;
    if (activeAttr >= 0 && node->attributes[activeAttr] == 0.0f) return;
    // Stilts protect only critters, and only while the attribute is above 0; a node without it
    // hurts stilt wearers too.
    if (stiltsAttr >= 0 && node->attributes[stiltsAttr] > 0.0f && toucher->isCritter() != nullptr &&
        (toucher->getFeatures() & FEATURE_QUESSA_STILTS) != 0)
        return;
    const int amount = currentAmount();
    if (amount <= 0) return;
    // By default the hit points from the box's centre to the toucher: a box from 0 to 4 and a
    // toucher at 5 give 5 - 2 = 3 on that axis.
    bent::Vec3f d = toucher->getPos() - boxCentre(getBooBounds());
    mud::EffectGraph* effect = node->graph != nullptr ? node->graph->isEffectGraph() : nullptr;
    if (effect != nullptr && !(direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f)) {
        const bent::Mat4f& origin = effect->getEffectOrigin().getWorldTransform();
        // Subtracting the translation leaves only the effect's rotation and scale on the
        // direction. With an unrotated, unscaled origin at (10,0,0), direction (1,0,0) gives
        // (11,0,0) - (10,0,0) = (1,0,0).
        d = origin.transformPoint(direction) - origin.getTranslation();
    }
    const TandrelDamageMessage hit(this, message.as<mud::TouchMessage>().point, amount, -1,
                                   responseType, d);
    toucher->onMessage(hit);
}

}  // namespace game
