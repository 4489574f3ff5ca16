/*
 * Drives a critter through a state machine: the constructor ties state ids to creators, and the
 * per-tick update reads the pad and the held invention and requests state changes. A tick takes
 * one of three paths, first person, sidle or ordinary, and each ends in the shared
 * NewPlayerControl::update. The "sidle" value is read afresh on each tick, so the mode can change
 * while the control lives.
 */
#include "main/player/elders/TobrekPlayerControl.h"

#include <cstring>

#include "elem/bent/gamecube/Controller.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/GameController.h"
#include "main/inventions/Invention.h"
#include "main/player/elders/AttackStates.h"
#include "main/player/elders/ElderControlValues.h"
#include "main/player/elders/SidleStates.h"
#include "main/player/states/GlideStates.h"
#include "platform/os/OS.h"

namespace game {

namespace {

bool named(const Invention* i, const char* name) {
    return i != nullptr && std::strcmp(i->getName(), name) == 0;
}

}  // namespace

TobrekPlayerControl::TobrekPlayerControl() {
    registerState(CS_IDLE, newIdleCreator);
    registerState(CS_STRAFE, CSStrafe::creator);
    registerState(CS_ATTACK, CSBopperAttack::creator);
    registerState(CS_JUMP_GLIDE, CSJumpGlide::creator);
    registerState(CS_SIDLE_OUCH, CSSidleOuch::creator);
    registerState(CS_SIDLE_IDLE, CSSidleIdle::creator);
    registerState(CS_SIDLE_FIDGET, CSSidleFidget::creator);
    registerState(CS_SIDLE_MOVE, CSSidleMove::creator);
    registerState(CS_SIDLE_ONESHOT, CSSidleOneshot::creator);
    registerState(CS_BOPPER_RECOIL, CSBopperRecoil::creator);
    if (elders::valueOf("sidle") != 0.0f) defaultState = CS_SIDLE_IDLE;
}

TobrekPlayerControl::~TobrekPlayerControl() = default;

TobrekPlayerControl* makeNewTobrekControl() { return new TobrekPlayerControl(); }

void TobrekPlayerControl::update() {
    Critter* c = critter.get();
    bent::ControllerState* p = pad();
    probeAction();
    handleItems();
    // Read after probeAction and handleItems, so the branches below see what those two changed. A
    // requestChange further down does not alter s.
    const int s = getState();
    Invention* held = c != nullptr ? c->getInvention() : nullptr;

    if (s == CS_FIRSTPERSON) {
        // The press is acknowledged even when no ocular is held to fire; with "disableShooting"
        // set, neither happens.
        if (elders::newlyPressed(p, BUTTON_SHOOT) && elders::valueOf("disableShooting") == 0.0f) {
            if (named(held, "ocular") && held->canActivate()) held->activate();
            elders::acknowledgeHeld(p, BUTTON_SHOOT);
        }
        NewPlayerControl::update();
        return;
    }

    if (elders::valueOf("sidle") != 0.0f) {
        if (!named(held, "grapple") && grappleFailed == 0 && c != nullptr) {
            c->activateInvention("grapple");
            // Asks the critter again, since held was read before the activation. The flag then
            // keeps the attempt and the report from repeating every tick.
            if (!named(c->getInvention(), "grapple")) {
                grappleFailed = 1;
                OSReport("unknown invention \"grapple\"\n");
            }
        }
        NewPlayerControl::update();
        return;
    }
    // First person returns earlier, so a tick spent there leaves the flag as it was.
    grappleFailed = 0;

    if (s == CS_JUMP && elders::newlyPressed(p, BUTTON_JUMP) && verifyTransition(CS_JUMP_GLIDE))
        requestChange(CS_JUMP_GLIDE);
    // buttonPressed comes last because it takes the press; without a bopper in hand the press is
    // left for other uses.
    if (canAttack() && named(held, "bopper") && buttonPressed(p, BUTTON_ATTACK)) {
        requestChange(CS_ATTACK);
    }
    if (lookAtMode != LOOKAT_NONE && attackFinished()) lookAtMode = LOOKAT_NONE;
    NewPlayerControl::update();
}

void TobrekPlayerControl::setAnim(int anim, unsigned int flags) {
    Critter* c = critter.get();
    const Invention* held = c != nullptr ? c->getInvention() : nullptr;
    int choice = anim;
    if (held != nullptr && held->isWeapon()) {
        const CritterAnimInfo* info = critteranim::info(anim);
        // Adds the flag value 4 to the animation's own group flags, or uses 4 alone when it has no
        // info. A pick of -1 falls back to the animation asked for.
        choice = pickAnim((info != nullptr ? info->groupFlags : 0) | 4, anim, false, true);
        if (choice == -1) choice = anim;
    }
    CritterStateControl::setAnim(choice, flags);
}

void TobrekPlayerControl::maybeActivateInvention() {
    Critter* c = critter.get();
    if (c == nullptr || getState() == CS_FIRSTPERSON || elders::valueOf("sidle") != 0.0f ||
        c->getInvention() != nullptr)
        return;
    if (elders::valueOf("bopper_equipped") != 0.0f && elders::valueOf("bopper_allowed") != 0.0f)
        c->activateInvention("bopper");
}

}  // namespace game
