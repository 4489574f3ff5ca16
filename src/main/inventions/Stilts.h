#pragma once

#include <vector>

#include "main/inventions/Invention.h"

namespace mud {
class Renderable;
}

namespace game {

// One stilt at a critter's ankle. Its graph plays the extend effect (state
// 0) or the retract effect (state 1) and reports through its first output
// how far the stilt is retracted (15 and above: fully).
//
// Settled here: the extension starts at 0 (extended) before the graph's
// first output; a state word other than 0 or 1 starts no graph.
class Stilt : public Invention {
public:
    static constexpr int kLeft = 1;
    static constexpr int kRight = 0;
    static constexpr float kFullyRetracted = 15.0f;

    Stilt(Critter* owner, int side);

    void getEffectOrigin(bent::Mat4f* out) const override;
    void onEffectOutputChanged(const mud::EffectIOArray& out) override;
    void show() override;
    void onInput(bent::ControllerState&) override {}
    void activate() override { state = 0; }
    bool isActive() override { return !isFullyRetracted(); }
    bool canActivate() override { return true; }
    bool isFullyRetracted() const { return extension >= kFullyRetracted; }

    int side;
    float extension = 0.0f;
    std::vector<mud::Renderable*> bodyRenderables;
};

// The pair a critter wears in its stilts slot.
class Stilts : public HeldAttachment {
public:
    explicit Stilts(Critter* owner);

    void show() override;
    void retract() override;
    bool areFullyRetracted() const override;
    void setOpacity(float opacity) override;
    Stilts* asStilts() override { return this; }

    Stilt left;
    Stilt right;
};

}  // namespace game
