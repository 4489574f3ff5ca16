#pragma once

#include <cstdint>

#include "elem/mud/camera/Camera.h"
#include "elem/resdata/CellSet.h"

namespace mud {

// The camera that effects and node graphs place (the camera node owns one);
// also the base of the game's level cameras.
class EffectCamera : public Camera {
public:
    // warpWithinCell: move keeps the camera in its cell (effect graphs)
    // instead of walking portals (the level's own graph).
    explicit EffectCamera(bool warpWithinCell);

    // The player while following it, else none.
    Thing* getFocus() const override;
    // Asks the level to pause the player's input while freezePlayer is set;
    // turns toward the player while following it (not within 0.1).
    void update(float seconds) override;
    bool isDefault() const override { return false; }
    bool suppressGUI() const override { return freezePlayer != 0; }

    // The orientation is left alone while following the player.
    void move(const bent::Vec3f& pos, const bent::Quat4f& q);
    // At the current position in the cell of that ID; none for the invalid
    // ID or without a simulation.
    void changeRendererCell(twig::CellID id);

    int32_t freezePlayer;
    int32_t followPlayer;
    bool warpWithinCell;

protected:
    // Looks from the thing position toward the player's target point plus
    // offset; nothing without a player or within 0.1 of it.
    void lookAtPlayer(const bent::Vec3f& offset);
};

}  // namespace mud
