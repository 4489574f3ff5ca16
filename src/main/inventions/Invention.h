#pragma once

#include "elem/bent/data/FString.h"

namespace game {

class Critter;

// What a critter holds and uses. Items are made by name through the
// factories registered for them; what stands so far is the interface the
// critter uses and the registry, which knows no item yet.
class Invention {
public:
    using Factory = Invention* (*)(Critter* owner);

    // Null when no item of that name is registered (or for a null name).
    static Invention* newInvention(const char* name, Critter* owner);
    static void registerInvention(const char* name, Factory make);
    // Forgets every registration (for tests).
    static void clearRegistry();

    explicit Invention(const char* itemName) : name(itemName) {}
    Invention(const Invention&) = delete;
    Invention& operator=(const Invention&) = delete;
    virtual ~Invention();

    virtual void show();
    virtual bool isWeapon();
    virtual bool canBePutAway();
    virtual void setOpacity(float opacity);
    virtual bool isBonedInvention();

    const char* getName() const { return name.c_str(); }

    bent::FString<32> name;
};

}  // namespace game
