#pragma once

#include <cstdint>
#include <deque>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Message.h"
#include "main/critters/CritterLink.h"
#include "main/player/modes/GroundControlBase.h"

namespace game {

class AIDispatch;

namespace nav {
struct Cell;
}

// Type 21: the player jumped.
struct PlayerJumpMessage : mud::Message {
    static constexpr mud::MessageType kType = 21;
    PlayerJumpMessage(mud::Thing* from, const bent::Vec3f& origin,
                      const bent::Vec3f& launchVelocity)
        : Message(kType, from), start(origin), velocity(launchVelocity) {}
    bent::Vec3f start;
    bent::Vec3f velocity;
};

// Type 22: the player landed.
struct PlayerLandMessage : mud::Message {
    static constexpr mud::MessageType kType = 22;
    PlayerLandMessage(mud::Thing* from, const bent::Vec3f& where)
        : Message(kType, from), at(where) {}
    bent::Vec3f at;
};

// A recorded jump or landing with the serial it was given.
struct RecordedJump : PlayerJumpMessage {
    RecordedJump(const PlayerJumpMessage& m, unsigned n) : PlayerJumpMessage(m), serial(n) {}
    unsigned serial;
};
struct RecordedLanding : PlayerLandMessage {
    RecordedLanding(const PlayerLandMessage& m, unsigned n) : PlayerLandMessage(m), serial(n) {}
    unsigned serial;
};

// What the arrival step works from.
struct MovementInfo {
    bent::Vec3f position;
    bent::Vec3f velocity;
    bent::Vec3f goal;
    bent::Vec3f toGoal;
    bent::Vec3f goalVelocity;
    Critter* critter = nullptr;
    float distance = 0.0f;
    float maxAccel = 0.0f;
    float maxSpeed = 0.0f;
};

// The follow distances, from the script table "followControl".
struct FOLLOW_CONST {
    static float DIST_MAX;
    static float DIST_MIN;
};

// A companion walking along with the player: it heads for a point at most
// DIST_MAX from the player on the line toward itself, keeps DIST_MIN from
// other critters, goes over the navigation mesh when the straight way is
// blocked, and stands facing the player when close enough.
//
// Settled here:
// - The player is held weakly; with none left the companion idles.
// - A goal within kArriveEpsilon of the collision radius asks for no
//   speed (no division by a distance of 0 or less); a companion on the
//   player's very spot takes its own position as the base goal.
// - A frame length of 0 or less skips the step; a species whose run speed
//   is 0 or less never moves.
// - A companion stands "close enough" only while it can reach the player in
//   a straight line over the mesh; one behind a wall keeps following.
// - A path is kept only while its last cell reaches the player in a
//   straight line (its goal then moves to the player); otherwise a new one
//   is built, so a player who walks on is followed, not where it was.
// - Recorded jumps and landings keep the newest kMaxRecorded entries.
// - A replayed long jump along a path also ends in state 3, as the other
//   replay moves do, so the companion follows again after it.
// - Messages 23 and 24 hold and release the companion.
// - A look-at-me or safe-spot marker sets the goal the later steps (close
//   enough, navigation, no-pass fields) work from; it does not end them.
// - The player's dispatch and its push mission hold it weakly: it dies
//   with its companion's dispatch at any switch.
class FollowPlayerMission : public GroundControlBase, public bent::Weakable {
public:
    enum State {
        FOLLOW = 0,
        REPLAY_WAIT = 1,
        REPLAY_DONE = 3,
        HOLD = 4,
        HOLDING = 5,
        HELD_OFF = 6
    };
    static constexpr int kMaxRecorded = 8;
    static constexpr float kArriveEpsilon = 1e-3f;
    static constexpr float kSlowDistance = 0.5f;
    static constexpr float kArrivalWeight = 1.0f;
    static constexpr float kIdleFidgetTime = 10.0f;
    static constexpr int kHoldMessage = 23;
    static constexpr int kReleaseMessage = 24;

    explicit FollowPlayerMission(PlayerDispatch* dispatch);
    ~FollowPlayerMission() override;

    // True while the game state "disableFollowing" is not 0, the debug
    // option "navigation/disable follower AI" is on, or code turned it off.
    static bool disabled();
    static void setDisabled(bool off) { s_disabled = off; }

    void setTarget(Critter* player, const bent::Vec3f& offset);
    const bent::Vec3f& targetOffset() const { return offset; }
    Critter* getTarget() const { return target.get(); }

    bent::DispatchResult update() override;
    void onMessage(const mud::Message& message) override;

    bent::DispatchResult updateFollowing();
    bent::Vec3f goalPoint();
    bent::Vec3f calcArrivalAccel(const MovementInfo& info) const;
    // The idle to play now: base idles give way to a fidget after
    // kIdleFidgetTime seconds of base idling (shared by all companions),
    // fidgets return to the base idle through "idle_reset".
    int pickIdleAnim() const;
    void handleIdle();
    // Inside the distance of an enabled avoid marker.
    bool inBadPlace() const;
    // Whether the path's last cell still reaches the player in a straight
    // line; if so its goal becomes the player's position.
    bool pathStillLeadsTo(const Critter* player) const;

    CritterLink target;
    bent::Vec3f offset;
    int followState = FOLLOW;
    bent::Vec3f lookPoint;
    float lookTimer = 0.0f;
    float lookPeriod = 10.0f;
    int32_t lookAtNode = 0;
    std::deque<RecordedJump> recordedJumps;
    std::deque<RecordedLanding> recordedLandings;
    int32_t replaySerial = -1;
    int32_t jumpSerial = 0;
    int32_t landingSerial = 0;
    int32_t pathMode = 0;
    int32_t pathFailed = 0;
    int32_t inAvoidZone = 0;
    int32_t stuck = 0;
    int32_t ticksInOneCell = 0;
    nav::Cell* playersLastCell = nullptr;
    nav::Cell* lastCell = nullptr;

    // Seconds of base idling, shared by every companion.
    static float s_idleTime;

private:
    // How the player can be reached over the navigation mesh.
    struct PlayerReach {
        bool navigable = false;
        bool inSight = true;
        bool direct = true;
    };
    // The goal's phases, in the order goalPoint runs them.
    bent::Vec3f baseGoal(const bent::Vec3f& me, const bent::Vec3f& at) const;
    // Moves the goal away from near critters and avoid markers; true when
    // anything pushed.
    bool pushGoal(const bent::Vec3f& me, bent::Vec3f* goal);
    void markerGoal(const bent::Vec3f& me, bool pushed, bent::Vec3f* goal);
    static void drawFollowDistances(const bent::Vec3f& me, const bent::Vec3f& at, bool pushed);
    PlayerReach reachOf(const Critter* player) const;
    bool standsClose(const Critter* player, const PlayerReach& reach,
                     const bent::Vec3f& goal) const;
    bool groundUnder(const bent::Vec3f& goal) const;
    // The path step: straight on, along the kept or a new path, or nowhere.
    bent::Vec3f navigateToward(Critter* player, const PlayerReach& reach, const bent::Vec3f& goal);

    void tryMoveGravity(const bent::Quat4f& q, const bent::Vec3f& velocity);
    // Plays id when it is not the current animation, then sets the rate.
    void playAnim(int id, unsigned flags, float rate);
    void playIdle();
    bent::DispatchResult updateHeldOff();
    // The jump replay: wait for the player's landing, then go there by a
    // walk or jump, or along the nearby path of the path network.
    bent::DispatchResult startReplay();
    bent::DispatchResult updateReplay();

    static bool s_disabled;
};

// Whether a thing at the point reports it inside a "noPass" surface.
bool pointInNoPassField(const bent::Vec3f& point);

// The message handler "player_message": a companion whose species' special
// AI is "player" drops every message sent to its critter.
void followerMessageCallback(AIDispatch* dispatch, const mud::Message& message);

// Reads the follow distances; non-finite or negative values give 5 and 2.
void initFollowControlAttributes();
// Makes the game state and debug options of following, registers the
// "player_message" handler and reads the distances; called once from game
// initialisation.
void registerFollowControl();

}  // namespace game
