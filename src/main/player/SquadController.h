#pragma once

namespace game {

class Critter;

// The squad of up to four children (0 youngest, 1 middle, 2 eldest, 3 the
// youngest while sliding) and which one the player controls. The live one
// is the one a game level made; none before.
class SquadController {
public:
    static constexpr int kMembers = 4;

    SquadController();
    ~SquadController();
    SquadController(const SquadController&) = delete;
    SquadController& operator=(const SquadController&) = delete;

    static SquadController* getController();

    Critter* getPlayer(int index) const;
    bool isPlayerValid(int index) const;
    // The squad's critters, and critters with the features "followers" or
    // "pimmet_pack".
    bool isOrlimont(const Critter* critter) const;
    int getActiveIndex() const { return activeIndex; }

    int activeIndex;
    Critter* members[kMembers];
};

}  // namespace game
