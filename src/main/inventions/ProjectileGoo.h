#pragma once

#include "elem/mud/effects/EffectGraph.h"
#include "main/inventions/Projectile.h"

namespace game {

// Spit that sticks: on a child it clings to the child's "m_anchor" node and
// hurts once; it slides down walls; on a floor it stays for the kind's
// "stickduration" ticks, catching a child that walks into it, then tells
// its graph (input 0) that it timed out and ends once the graph raises
// output 0 to 1.
//
// Settled here:
// - A child without an "m_anchor" node takes no goo: the goo goes.
// - Lying on the floor, only a critter that walks into it counts as a new
//   impact (the floor under it does not).
// - Once finished it goes on its next tick instead of staying to the end
//   of the level; timed out with no goo graph running, it is finished.
class Projectile_Goo : public Projectile {
public:
    using Projectile::Projectile;
    ~Projectile_Goo() override;

    // Told of the child the goo clings to, after her damage, and whether
    // her guard was up (invulnerable) before it, so the damage did not
    // land; the player's side holds her in it. Set at start-up (null:
    // nothing holds her).
    using ClingHook = void (*)(mud::Thing* child, Projectile_Goo* goo, bool guarded);
    static ClingHook clingHook;

    Projectile_Goo* isGoo() override { return this; }
    void updateTask() override;
    void updateEffectOrigin() override;
    void onImpact(const mud::SimCollisionResult& hit) override;
    void onTimeOut() override;
    void stop() override;
    void getEffectIOArrayInput(mud::EffectIOArray* in) const override;
    void onEffectOutputChanged(const mud::EffectIOArray& out) override;

    mud::EffectHandle wallGoo;
    mud::EffectHandle critterGoo;
    int stuck = 0;
    int onChild = 0;
    int timedOut = 0;
    int finished = 0;
    float stickUntil = 0.0f;

private:
    void startGoo(mud::EffectHandle* handle, const std::string& graph);
    void stopFlight();
};

}  // namespace game
