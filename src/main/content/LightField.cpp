/*
 * Turns a touch from a squad child into an offer of the light's colour, and that child's answering
 * alarm into the catch. The constructor takes the colour from the owner node, onMessage handles
 * both messages, and the destructor undoes what the alarm branch did to the child. The triggered
 * field links them: it closes onMessage after a catch and tells the destructor that there may be
 * colours to give back. The siren value is one variable shared by the fields, set to 0 whenever a
 * field is built or destroyed.
 */
#include "main/content/LightField.h"

#include "main/content/StealthZone.h"

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/script/ScriptNumber.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/player/CSMessage.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "platform/os/OS.h"

namespace game {

namespace {

mud::GameStateVar s_startSiren("startSiren", 0.0f);

const char* const kColourKeys[4] = {"tandrelLightfieldColorRed", "tandrelLightfieldColorGreen",
                                    "tandrelLightfieldColorBlue", "tandrelLightfieldColorAlpha"};

}  // namespace

mud::Platform* LightField::newLightField(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    mud::Platform* p = bent::newObj<LightField>(*init.allocator, init);
    if (p != nullptr) p->setFeatures(p->getFeatures() | FEATURE_TOUCHABLE);
    return p;
}

LightField::LightField(const mud::PlatformInit& init) : TandrelPlatform(init) {
    mud::Node* node = owner();
    int attr[4];
    bool all = node != nullptr;
    // The loop stops at the first missing key, so attr is read below only when all four entries
    // were filled.
    for (int i = 0; i < 4 && all; ++i) {
        attr[i] = node->lookupCustomNumericAttr(kColourKeys[i]);
        all = attr[i] >= 0;
    }
    if (all) {
        float c[4];
        for (int i = 0; i < 4; ++i) c[i] = mud::checkedFloat(node->attributes[attr[i]], 1.0f);
        colour = bent::Color4f(c[0], c[1], c[2], c[3]);
    } else {
        OSReport("lightfield \"%s\": not all four colour attributes; the light is white\n",
                 node != nullptr ? node->name() : "");
    }
    s_startSiren = 0.0f;
}

LightField::~LightField() {
    Critter* c = caught.get();
    // The weak pointer gives null once the child is gone, so its body is touched only while it
    // lives.
    if (triggered != 0 && c != nullptr && c->body != nullptr) {
        c->body->overrideDiffuse = savedDiffuse;
        c->body->overrideEmissive = savedEmissive;
        c->caughtInLight = 0;
    }
    s_startSiren = 0.0f;
}

void LightField::onMessage(const mud::Message& message) {
    mud::Platform::onMessage(message);
    if (triggered != 0 || message.sender == nullptr) return;
    SquadController* squad = SquadController::getController();
    Critter* child = message.sender->isCritter();
    if (child == nullptr || squad == nullptr || !squad->isOrlimont(child)) return;
    if (message.type == mud::TouchMessage::kType) {
        if (!StealthZone::hides(child)) child->onMessage(LightFieldTouchMessage(this, colour));
        return;
    }
    // The type is tested before as(), which reads the message as that struct.
    if (message.type != LightFieldAlarmMessage::kType ||
        message.as<LightFieldAlarmMessage>().field != this)
        return;
    // Latched before the notice goes out, so a message that comes back during that call stops at
    // the first test.
    triggered = 1;
    caught = child;
    child->caughtInLight = 1;
    child->onMessage(CSNotifyMessage(this, "defeat_caught"));
    // The notice may have taken the child away.
    child = caught.get();
    if (child != nullptr && child->body != nullptr) {
        // Both old colours must be saved before either override is written, or the destructor
        // would put the light's colour back.
        savedDiffuse = child->body->overrideDiffuse;
        savedEmissive = child->body->overrideEmissive;
        child->body->overrideDiffuse = colour;
        child->body->overrideEmissive = colour;
    }
    s_startSiren = 1.0f;
}

}  // namespace game
