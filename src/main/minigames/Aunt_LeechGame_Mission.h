#pragma once

#include "main/critters/AIMission.h"

namespace game {

// The aunt in the leech game's boat: she registers with the leech
// controller, idles, now and then says a line, and plays her caught clip
// when a bite counts (the controller sets state 2).
//
// Settled here: she takes herself out of the controller when she goes.
class Aunt_LeechGame_Mission : public AIMission {
public:
    enum { NEW, IDLE, CAUGHT, CAUGHT_PLAYING };

    Aunt_LeechGame_Mission() = default;
    ~Aunt_LeechGame_Mission() override;
    bent::DispatchResult update() override;
    bool playouch();

    int32_t hurtDelay = 0;
};

void aunt_leechgame_Mission(AIDispatch* dispatch, const char* args);
void tyleechCallBack(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
