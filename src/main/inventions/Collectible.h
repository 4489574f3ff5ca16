#pragma once

#include "main/inventions/Pickup.h"

namespace game {

// A puzzle piece: "puzzle_0" followed by the digit of its kind.
class Collectible : public Pickup {
public:
    static constexpr int kKinds = 5;

    Collectible(const char* typeName, int index) : Pickup(typeName), puzzleIndex(index) {}

    // Counts the piece in the globals' counter of its kind (saved with the
    // slot, published as "PuzzlePiece1" .. "PuzzlePiece5") and in the
    // inventory under its name.
    void onPickup(Critter* by) override;

    int puzzleIndex;
};

}  // namespace game
