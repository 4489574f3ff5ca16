/*
 * MessageHandler's own answer is no containing effect, so callers must allow for null.
 */
#include "elem/mud/Message.h"

namespace mud {

MessageHandler::~MessageHandler() = default;

EffectGraph* MessageHandler::getContainingEffect() { return nullptr; }

}  // namespace mud
