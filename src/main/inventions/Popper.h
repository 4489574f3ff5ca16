#pragma once

#include "main/inventions/Inhaler.h"

namespace game {

// Fires peppermints, may always be activated and tells its target nothing.
//
// Settled here: in first person the shot is aimed from its own launch
// point (the muzzle below the eye) at the reticle, so near targets are not
// missed low.
class Popper : public Inhaler {
public:
    explicit Popper(Critter* o) : Inhaler(o, "popper") {}
    static Invention* newPopper(Critter* owner, const char* name);

    void show() override;
    bool canActivate() override { return true; }
    void exhale() override;
};

}  // namespace game
