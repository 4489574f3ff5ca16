/*
 * Gives a state's optional hooks neutral defaults: messages go unconsumed and verified transitions
 * are refused unless a state overrides them.
 */
#include "main/player/CritterState.h"

namespace game {

bool CritterState::handleMessage(const CSMessage&) { return false; }
void CritterState::init(const CSParamBlock*) {}
void CritterState::suspend() {}
void CritterState::resume() {}
void CritterState::terminate() {}
bool CritterState::verifyTransition(int) { return false; }
CritterState::~CritterState() = default;

}  // namespace game
