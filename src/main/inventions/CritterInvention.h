#pragma once

#include "elem/bent/data/FString.h"
#include "elem/bent/data/Path.h"
#include "elem/resdata/CellSet.h"
#include "main/inventions/BonedInvention.h"
#include "main/inventions/Invention.h"

namespace game {

// The simple kinds critters hold: shown, carried, faded with their critter
// and deleted; no input and no active state.
class CritterInvention : public Invention {
public:
    using Invention::Invention;
    void onInput(bent::ControllerState&) override {}
    bool isActive() override { return false; }
    bool canActivate() override { return true; }
};

// The seamstress's yarn: "inventions/yarn/fx_yarn" at "m_gun".
class Yarn : public CritterInvention {
public:
    Yarn(Critter* o, const char* itemName) : CritterInvention(o, itemName) {}
};

// "characters/<species>/fx_<type>" at "m_gun"; made by no one by name.
class SwordType : public CritterInvention {
public:
    SwordType(Critter* owner, const char* typeName);
    void show() override;

    bent::PathString typeName;
};

// The boned kinds: their body follows the critter's animations.
class BonedKind : public BonedInvention {
public:
    using BonedInvention::BonedInvention;
    void onInput(bent::ControllerState&) override {}
    bool isActive() override { return false; }
    bool canActivate() override { return false; }

protected:
    // Starts the graph at "m_gun" and finds the body node.
    void showBoned(const char* path, const char* bodyNode);
};

class Flute : public BonedKind {
public:
    using BonedKind::BonedKind;
    void show() override;
};

class Umbrella : public BonedKind {
public:
    using BonedKind::BonedKind;
    void show() override;
};

class Grapple : public BonedKind {
public:
    using BonedKind::BonedKind;
    void show() override;
};

Invention* newYarn(Critter* owner, const char* name);
Invention* newFlute(Critter* owner, const char* name);
Invention* newUmbrella(Critter* owner, const char* name);
Invention* newGrapple(Critter* owner, const char* name);
Invention* newSwordType(Critter* owner, const char* typeName);

// Starts a graph by name for an invention: flags 5, driven by it, at its
// origin, in its critter's cell; a null or cut path starts nothing.
void startInventionEffect(Invention* inv, const char* path);
// Starts a graph at a matrix in the critter's cell and lets it go: it plays
// to its end by itself.
void playLooseEffect(const char* path, const bent::Mat4f& at, const Critter* inCellOf);
// The same in the given cells.
void playLooseEffect(const char* path, const bent::Mat4f& at, const twig::CellSet& cells);

}  // namespace game
