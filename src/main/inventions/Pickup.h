#pragma once

#include "main/inventions/Item.h"

namespace game {

// An item that plays a poof when it is picked up and goes.
class Pickup : public Item {
public:
    explicit Pickup(const char* typeName) : Item(typeName) {}

    // Marks the item picked up, plays the poof and destroys the item.
    void onPickup(Critter* by) override;
    // The poof is the look's name followed by "_poof".
    void initEffect(const char* effectName) override;

    bent::FString<80> poofEffect;
};

}  // namespace game
