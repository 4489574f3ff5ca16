#pragma once

#include "main/inventions/Inhaler.h"

namespace game {

// The middle child's first-person beam: cast from the eye along the
// reticle, it damages everything near the point it strikes. It refires
// after a quarter of the inhaler's time.
//
// Settled here: without a first-person camera in force it does nothing;
// the beam passes through the child whose eyes it starts from.
class Ocular : public Inhaler {
public:
    static constexpr float kReach = 100.0f;
    static constexpr unsigned kBeamMask = 0x90;

    explicit Ocular(Critter* o) : Inhaler(o, "ocular") {}
    static Invention* newOcular(Critter* owner, const char* name);

    void show() override {}
    void activate() override;
    void exhale() override;
};

}  // namespace game
