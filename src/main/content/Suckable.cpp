/*
 * Counts suction messages and, past a delay, answers the puller with this platform as the sender.
 * The base class gets the message afterwards either way.
 */
#include "main/content/Suckable.h"

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/world/Message.h"
#include "main/critters/CritterFeatures.h"
#include "main/inventions/Invention.h"

namespace game {

mud::Platform* RottenApple::newRottenApple(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    mud::Platform* p = bent::newObj<RottenApple>(*init.allocator, init);
    if (p != nullptr) p->setFeatures(p->getFeatures() | FEATURE_LOOK_AT_ME);
    return p;
}

void Suckable::onMessage(const mud::Message& message) {
    if (message.type == mud::SuctionMessage::kType) {
        ++pulls;
        const InventionData* tuning = InventionData::getInventionData();
        const int delay = tuning != nullptr ? tuning->inhaleDelay : 0;
        mud::MessageHandler* puller = message.as<mud::SuctionMessage>().handler;
        // With a delay of 3, pulls 1 to 3 go unanswered and the fourth and later ones are
        // answered. The handler must leave this platform alive, as the base call below still uses
        // it.
        if (pulls > delay && puller != nullptr)
            puller->onMessage(mud::Message(mud::kSuctionAnswerType, this));
    }
    mud::Platform::onMessage(message);
}

}  // namespace game
