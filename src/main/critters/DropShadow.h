#pragma once

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/effects/EffectGraph.h"
#include "main/critters/CritterLink.h"

// A blob shadow kept on the ground under the child the player controls;
// it tells its effect how high the child is (input 0: 0 on the ground, 1
// at two units and above) and weakens the child's projected shadow by as
// much, through the shadow's second opacity factor (silhouetteAlpha).
//
// Settled here: a new target leaves the old target's projected shadow at
// full strength, so a child left in mid-jump keeps its own shadow. The
// blob's projections never fall on the target itself, nor on the child
// riding in a pack (on whichever back), only on what lies under them.
class DropShadow : public bent::Task, public mud::EffectDriver {
public:
    static constexpr const char* kEffectName = "fx_instances/drop_shadow/fx_drop_shadow";
    static constexpr float kProbeDepth = 20.0f;

    DropShadow();
    ~DropShadow() override;

    void setTarget(game::Critter* c);
    game::Critter* getTarget() const { return target.get(); }
    // The child carried in a pack (null: none).
    void setRider(game::Critter* c) { rider = c; }

    void updateTask() override;
    void getEffectOrigin(bent::Mat4f* out) const override;
    void getEffectCells(twig::CellSet* cells) const override;
    void getEffectIOArrayInput(mud::EffectIOArray* out) const override;

    // What the effect is told for a height (-1: no ground).
    static float inputForHeight(float h);
    // Keeps the effect's projections off the target and the rider.
    void spareTarget();

    mud::EffectHandle effect;
    game::CritterLink target;
    game::CritterLink rider;
    float height = -1.0f;
    bent::Vec3f groundPoint;
    bent::Vec3f groundNormal{0.0f, 0.0f, 1.0f};
};
