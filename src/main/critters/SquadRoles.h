#pragma once

namespace game {

class Critter;

// What a critter asks of the player's squad: whether it is the child the
// pad drives, that child's companion, or one of the squad's own, and
// whether companions roam freely. The squad controller answers while it
// lives; with no squad, every answer is no.
class SquadRoles {
public:
    virtual bool isPlayersChild(const Critter* critter) const = 0;
    virtual bool isSquadCompanion(const Critter* critter) const = 0;
    // A squad member or a critter that follows or packs with the squad.
    virtual bool isSquadMember(const Critter* critter) const = 0;
    // Companions no longer follow (a debug option or a level's state).
    virtual bool followDisabled() const = 0;
    // The index of the child the pad drives (0 to 3).
    virtual int getActiveIndex() const = 0;

    // The live squad's roles; null when there is none.
    static const SquadRoles* current() { return s_current; }

protected:
    ~SquadRoles() = default;
    // The squad sets itself when made and clears itself when gone.
    static void setCurrent(SquadRoles* roles) { s_current = roles; }

private:
    static SquadRoles* s_current;
};

}  // namespace game
