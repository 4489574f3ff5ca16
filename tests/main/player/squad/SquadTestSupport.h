#pragma once

#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"

// The squad as the sample level makes it, entered at a locator (null for
// the level's start) with the first child active.
class SquadLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::GameLevel::resetActivePlayer();
    }
    static game::SquadController* enter(const char* locator) {
        game::postLevelSwitch("loc/levels/rooms", locator);
        tick();
        return level() != nullptr ? level()->getSquad() : nullptr;
    }
    static game::PlayerDispatch* dispatchOf(const game::Critter* c) {
        return c != nullptr ? static_cast<game::PlayerDispatch*>(c->control) : nullptr;
    }
};
