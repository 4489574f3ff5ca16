/*
 * Runs the hold-to-inhale side of the bag. onInput starts the vortex on a fresh press, leaves it
 * running while the button stays down, and ends it on release, in first person or when the
 * targeter has an action target. While the button is held, the targeter's attack target decides
 * the animation and whether a snake is taken. exhale puts a button test in front of the base
 * class's shot.
 */
#include "main/inventions/InhalerBag.h"

#include <cstring>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AttachedEffect.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/inventions/CritterInvention.h"
#include "main/inventions/Targeter.h"
#include "main/shell/HudNotices.h"
#include "main/shell/ShellUtilities.h"

namespace game {

namespace {}

InhalerBag::InhalerBag(Critter* o) : Inhaler(o, "inhaler_bag") {}

InhalerBag::~InhalerBag() { vortex.uninit(); }

Invention* InhalerBag::newInhalerBag(Critter* owner, const char*) {
    InhalerBag* b = new InhalerBag(owner);
    b->show();
    return b;
}

void InhalerBag::show() {
    if (HudNotices* hud = HudNotices::current()) hud->bringOutWeapon();
    setAttachNode("m_gun");
    startInventionEffect(this, "inventions/inhaler/fx_inhaler_bag");
    setBodyEffectNode("inhaler");
    setAnim(anims::IDLE_HOLDING_1, mud::ANIM_LOOP);
    setShownOpacity();
}

void InhalerBag::onInput(bent::ControllerState& pad) {
    if (firstPersonView() != nullptr) {
        vortex.uninit();
        return;
    }
    Targeter* targeter = Targeter::getGlobalTargeter();
    const float held = pad.buttons[BUTTON_INHALE];
    if (!(held > 0.0f) || targeter->getActionTarget() != nullptr) {
        vortex.uninit();
        setAnim(anims::IDLE_1, mud::ANIM_LOOP);
        return;
    }
    // Starts on the press itself: previous 0 and now 1 starts a vortex, 1 and 1 leaves it alone.
    // After an action target or first person has ended it, the button must be let go and pressed
    // again.
    if (!(pad.previousButtons[BUTTON_INHALE] > 0.0f)) {
        twig::CellSet cells;
        getEffectCells(&cells);
        bent::Mat4f origin;
        getEffectOrigin(&origin);
        vortex.init("inventions/inhaler/fx_inhaler_vortex", cells,
                    mud::EFFECT_STOP_ON_RELEASE | mud::EFFECT_STOP_WITHOUT_DRIVER, this, &origin,
                    -1);
    }
    Critter* snake = targeter->getAttackTargetAsCritter();
    if (snake == nullptr) return;
    // Tested on every held call, not just the press, so a snake that becomes the target later is
    // still taken.
    if (snake->species == nullptr || std::strcmp(snake->species->name.c_str(), "snake") != 0) {
        setAnim(anims::IDLE_HOLDING_1, mud::ANIM_LOOP);
        return;
    }
    if (mud::GameStateVar("* inhaler projectiles").get() > 0.0f) {
        // The suck follows the child's gun node and deletes itself when it
        // ends; without a scheduler nothing would ever delete it.
        Critter* child = getOwner();
        mud::Sim* sim = mud::g_sim;
        if (child != nullptr && sim != nullptr && sim->gameScheduler != nullptr)
            new AttachedEffect("inventions/inhaler/fx_snake_suck", 1, child, "m_gun",
                               sim->gameScheduler, true);
    }
    setAnim(anims::ATTACK_1, mud::ANIM_RESTART);
    playSound("inventions/inhaler/sounds/get_full_snake", snake->getPos(), false);
    // Comes last, because the sound above still reads the snake's position.
    snake->destroyThing();
}

void InhalerBag::exhale() {
    const bent::ControllerState* pad = getGameController();
    // Without a pad the shot goes ahead.
    if (pad != nullptr && pad->buttons[BUTTON_ACTION] > 0.0f) return;
    Inhaler::exhale();
}

}  // namespace game
