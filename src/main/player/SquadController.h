#pragma once

#include <cstdint>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Features.h"
#include "elem/resdata/CellSet.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterLink.h"
#include "main/critters/DropShadow.h"
#include "main/critters/SquadRoles.h"
#include "main/services/TandrelTeleportSignal.h"

namespace game {

class ActionButtonHandler;
class AIDispatch;
class CritterControl;
class FollowPlayerMission;
class GameLevel;
class PlayerDispatch;

// A squad slot: 0 the youngest on foot, 1 the middle child, 2 the eldest,
// 3 the youngest sliding; -1 none (in the signals: keep the player).
using SquadMemberIndex = int;

// The player's squad: the children of the level, which one the pad drives
// and what the others do meanwhile. Every switch throws all the children's
// controls away and builds new ones: the player's through the control
// factories, a follow mission on a dispatch for each companion, and the
// youngest hidden as the carried child while an older child plays.
// Teleports are queued per slot and carried out by the next tick.
//
// Settled here:
// - Members are held weakly: a child the level destroys drops out of the
//   squad by itself (isPlayerValid answers false, nothing is done to it),
//   and a slot whose critter could not be made is never valid. The present
//   mask is therefore the set of live members.
// - The follower dispatches, the player control and the carried child's
//   control are found through their live critters, never kept as raw
//   pointers of their own.
// - A fourth member taking part in one teleport gets the last point (P2).
// - A teleport record's cell id or navigation index that names nothing
//   keeps the member's current scene cell, or gives no navigation cell.
// - With the eldest absent, the youngest follows like the middle child
//   instead of riding hidden on a carrier that is not there.
// - uninit also forgets the pending teleports, the carried child and the
//   flags, and takes the task off its scheduler.
// - init(level, mask, start, point, cell) is the level's form: init, then
//   the whole squad teleported to the point at once.
class SquadController : public bent::Task, public SquadRoles {
public:
    static constexpr int kMembers = 4;
    static constexpr int kBucket = 5;
    // modeFlags: 2 lets the level switch children; 1 is the sneak mode's.
    static constexpr uint32_t kAllowSwitch = 2;
    static constexpr uint32_t kSneaking = 1;
    static constexpr uint32_t kSquadFeatures =
        mud::kPlayerFeature | FEATURE_EVERYONE | FEATURE_FOLLOWERS | FEATURE_CRITTER;
    static constexpr int kTalkChance = 60;
    static const bent::Vec3f kFollowerOffset;

    SquadController();
    ~SquadController() override;

    static SquadController* getController();
    // The slot's species and feature name ("pimmet", "tobrek", "quessa",
    // "pimmet"); null outside 0..3.
    static const char* memberSpecies(int index);
    // The refusal sound at the player.
    static void beepActionDenied();

    void init(GameLevel* level, int startIndex, int memberMask);
    void init(GameLevel* level, int memberMask, int startIndex, const bent::Vec3f& at,
              twig::CellID cell);
    void uninit();
    void switchToPlayer(int index, bool chat);
    // Lets the carried youngest child down to walk to the level's node of
    // that name: she becomes the active index without a switch, her
    // carried state ends and the deploy mission runs on her dispatch.
    // Settled here: only while she is the carried second companion;
    // otherwise nothing happens.
    void deployPimmet(const char* locatorName);

    void signalTeleport(int featureMask, const TandrelTeleportSignal& signal, int playerIndex);
    void signalTeleportFollower(const TandrelTeleportSignal& signal);
    void signalTeleportCamera(const TandrelTeleportSignal& signal);
    void signalWalkToPoint(int featureMask, const bent::Vec3f& point, int playerIndex);
    // True when a member record was pending.
    bool checkForTeleport();
    // A member fallen below the level's lowest ground (its collision's
    // lowest point) by more than a lethal fall ("FALL_DEATH_HEIGHT", as the
    // fall mode reads it) ends the squad's life as a lethal landing does,
    // so no child falls for good where the level has no floor. True when
    // one has; a death restart already under way is not started again.
    // Nothing without a level collision.
    bool checkFellOutOfLevel();
    // The bottom of the level's collision; false without one.
    static bool lowestGround(float* z);
    void updateTask() override;

    Critter* getPlayer(int index) const;
    Critter* getActivePlayer() const { return getPlayer(activeIndex); }
    const char* getActivePlayerAsString() const;
    float getSquadHitPoints() const;
    bool isPlayerValid(int index) const;
    bool isOrlimont(const Critter* critter) const;

    // The roles the critters ask of the squad.
    bool isPlayersChild(const Critter* critter) const override;
    bool isSquadCompanion(const Critter* critter) const override;
    bool isSquadMember(const Critter* critter) const override { return isOrlimont(critter); }
    bool followDisabled() const override;

    int getActiveIndex() const override { return activeIndex; }
    uint32_t getState() const { return modeFlags; }
    int getMask() const;
    // The player's control, null without a player.
    CritterControl* getPlayerControl() const;
    // The companions' dispatches (first: offset (0.7, -0.7)); null when
    // that companion is absent.
    AIDispatch* getFollowerDispatch(int which) const;
    // The carried youngest child's dispatch, null when there is none.
    PlayerDispatch* getPimmetPackControl() const;
    Critter* getPimmetPackCritter() const { return packCritter.get(); }
    ActionButtonHandler* getActionButtonHandler() const { return actionButtonHandler; }
    const TandrelTeleportSignal& getTeleportRecord(int index) const { return teleports[index]; }
    const TandrelTeleportSignal& getCameraTeleportRecord() const { return cameraTeleport; }

    CritterLink members[kMembers];
    // Under the player, whoever that is.
    DropShadow dropShadow;
    CritterLink packCritter;
    ActionButtonHandler* actionButtonHandler = nullptr;
    GameLevel* level = nullptr;
    TandrelTeleportSignal teleports[kMembers];
    TandrelTeleportSignal cameraTeleport;
    // What the player camera reads after a teleport of the player.
    TandrelTeleportSignal playerTeleport;
    SquadMemberIndex activeIndex = 2;
    uint32_t modeFlags = 0;
    // Slots of the two companions, -1 none.
    SquadMemberIndex firstFollower = -1;
    SquadMemberIndex secondFollower = -1;

private:
    void buildMembers(int memberMask);
    void buildPlayerControl(Critter* player);
    FollowPlayerMission* makeFollower(int slot, const bent::Vec3f& offset, bool carried);
    void setSquadFeatures();
    void carryOut(int slot, TandrelTeleportSignal& record);
};

}  // namespace game
