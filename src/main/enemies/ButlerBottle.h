#pragma once

#include "main/inventions/Invention.h"

namespace game {

// The butler's bottle: an invention that only shows its effect in the
// butler's hand. Whatever name it is asked for by, it is "butlerbottle".
// Registered with the butler's missions (ButlerAttackMission.h).
class ButlerBottle : public Invention {
public:
    static constexpr const char* kName = "butlerbottle";
    static constexpr const char* kEffectPath = "fx/breakables/bottle/fx_butlerbottle";

    explicit ButlerBottle(Critter* critter);
    // The factory: a bottle, shown at once (the name is not used).
    static Invention* newButlerBottle(Critter* critter, const char* name);
    static void registerFactory();

    // The invention's show with the bottle's own effect path.
    void show() override;
    void onInput(bent::ControllerState&) override {}
    bool isActive() override { return false; }
    bool canActivate() override { return true; }
};

}  // namespace game
