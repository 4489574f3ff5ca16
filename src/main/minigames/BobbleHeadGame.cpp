/*
 * Keeps the hook in one file-local pointer and calls it afresh on each active(), so no game
 * pointer is cached here.
 */
#include "main/minigames/BobbleHeadGame.h"

namespace game {

namespace {
BobbleHeadGame* (*s_hook)() = nullptr;
}

BobbleHeadGame* BobbleHeadGame::active() { return s_hook != nullptr ? s_hook() : nullptr; }

void BobbleHeadGame::setActiveHook(BobbleHeadGame* (*hook)()) { s_hook = hook; }

}  // namespace game
