/*
 * A handler reports no containing effect graph unless it overrides the default.
 */
#include "elem/mud/world/Message.h"

namespace mud {

MessageHandler::~MessageHandler() = default;

EffectGraph* MessageHandler::getContainingEffect() { return nullptr; }

}  // namespace mud
