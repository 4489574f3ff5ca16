#pragma once

#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/CellSet.h"

namespace game {

class Critter;
class GameLevel;
class NewPlayerControl;

// The squad of up to four children (0 youngest, 1 middle, 2 eldest, 3 the
// youngest while sliding) and which one the player controls. The live one
// is the one a game level made; none before.
//
// For now the squad makes its children, each under a player control, and
// keeps the active one, whose control reads the game's pad; the others
// read a pad at rest. The companions' following comes later.
class SquadController {
public:
    static constexpr int kMembers = 4;
    // State flags: flag 2 lets the player switch children.
    static constexpr int kAllowSwitch = 2;

    SquadController();
    ~SquadController();
    SquadController(const SquadController&) = delete;
    SquadController& operator=(const SquadController&) = delete;

    static SquadController* getController();
    // The species of each index ("pimmet", "tobrek", "quessa",
    // "pimmetslider").
    static const char* memberSpecies(int index);

    // Makes the children of the mask (bit i: child i) as critters of their
    // species, side by side around the point in the cell; start becomes the
    // active child (the highest present child when start is not present).
    // A child whose species is unknown stays absent.
    void init(GameLevel* level, int mask, int start, const bent::Vec3f& at, twig::CellID cell);
    // Forgets the children (the level's things go with the level).
    void uninit();
    // Makes the child active; nothing for an absent child or one already
    // active unless force. Tells the level.
    void switchToPlayer(int index, bool force);

    Critter* getPlayer(int index) const;
    Critter* getActivePlayer() const { return getPlayer(activeIndex); }
    bool isPlayerValid(int index) const;
    // The squad's critters, and critters with the features "followers" or
    // "pimmet_pack".
    bool isOrlimont(const Critter* critter) const;
    int getActiveIndex() const { return activeIndex; }
    int getState() const { return state; }
    int getMask() const { return mask; }

    int activeIndex;
    Critter* members[kMembers];
    // Owned by their critters.
    NewPlayerControl* controls[kMembers];
    int state = 0;
    int mask = 0;
    GameLevel* level = nullptr;

private:
    // Hands the pad to the active child and tells the simulation.
    void updatePlayer();
};

}  // namespace game
