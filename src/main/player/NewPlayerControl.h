#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "main/nav/CellSearch.h"
#include "main/player/CritterStateControl.h"

namespace bent {
struct ControllerState;
}
namespace mud {
struct SimCollisionResult;
class Thing;
}  // namespace mud

namespace game {

// What the spine is doing for an attack.
enum LookAtMode {
    LOOKAT_NONE = 0,
    LOOKAT_TURNING = 1,
    LOOKAT_FACING = 2,
    LOOKAT_FIRED = 3,
    LOOKAT_AIMING_BAG = 5,
};

// The player state ids.
enum PlayerStateId {
    CS_WALK = 1,
    CS_SKID = 2,
    CS_FIDGET = 3,
    CS_IDLE_RESET = 4,
    CS_IDLE = 5,
    CS_JUMP = 6,
    CS_JUMP_GLIDE = 7,
    CS_JUMP_LAND = 8,
    CS_FALL = 9,
    CS_STRAFE = 10,
    CS_ATTACK = 11,
    CS_STILTS_IDLE = 12,
    CS_STILTS_WALK = 13,
    CS_STILTS_ACTIVATE = 14,
    CS_STILTS_DEACTIVATE = 15,
    CS_STILTS_OUCH = 16,
    CS_CHEAT = 17,
    CS_FREEZEPLAYER = 18,
    CS_FIRSTPERSON = 19,
    CS_OUCH = 20,
    CS_PLAY_ANIM = 27,
    CS_DEFEAT = 30,
    CS_ACTIVATE_INVENTION = 31,
    CS_DEACTIVATE_INVENTION = 32,
};

// "unknown" for ids without a name.
const char* stateName(int id);

// The critter-state control of a child under the player's hand: the pad
// turned into camera-relative stick inputs that the states read, the
// transitions any state may see (fall, jump, the fly cheat), wind in the
// air, damage and the "defeat_caught" notification, and the spine's
// look-at for attacks.
//
// Settled here:
// - The stick record's fields are named as below; the steering rules'
//   "amount" is scaledMagnitude, "smoothAmount" is drive, "worldDir" is
//   worldDir and "startThreshold" is driveThreshold.
// - Camera heading: a switch duration that is 0 or less or not finite ends
//   the blend at once (t = 1); without an active camera the previous
//   tick's heading stays.
// - Damage: a message whose amount is not finite is ignored, a negative
//   amount counts as 0; the child turns to face the horizontal part of the
//   hit direction only, and not at all when that part is too short to say
//   a direction. The invulnerability task restarts rather than piling up
//   (one task per critter, see InvulnerabilityTask).
// - A look-at target dropped while turning (mode 1) ends the attack after
//   kLookAtGiveUpSeconds; a zero aim vector keeps the previous yaw and
//   pitch.
class NewPlayerControl : public CritterStateControl {
public:
    static constexpr float kLookAtGiveUpSeconds = 1.0f;

    struct StickInput {
        float x = 0.0f, y = 0.0f;
        float worldDirX = 0.0f, worldDirY = 1.0f;
        float magnitude = 0.0f;
        float scaledMagnitude = 0.0f;
        float drive = 0.0f;
        float driveThreshold = 0.15f;
        float driveRiseRate = 2.0f;
        float driveFallRate = 5.0f;
        float stickHeading = 0.0f;
        float worldHeading = 0.0f;
        float headingChange = 0.0f;
        float deadZone = 0.15f;
        float smoothingGain = 1.0f;
        float smoothX = 0.0f, smoothY = 0.0f;
        float worldX = 0.0f, worldY = 0.0f;

        // One tick of a stick reading (x, y) under a camera heading.
        void read(float sx, float sy, float cameraHeading, float previousHeading, float dt);
    };

    NewPlayerControl();
    ~NewPlayerControl() override;

    void update() override;
    void processMovementFrame(CSMovementFrame* movement) override;
    void handleMessage(const CSMessage& message) override;
    void onNotifyTransition(int mode, int to, const CSParamBlock* params) const override;

    virtual void probeAction();
    virtual void handleItems();
    virtual bool canSwitchPlayers();
    virtual bool canAttack();
    virtual void attack();
    virtual bool attackFinished();
    virtual void maybeActivateInvention();
    virtual void hideInvention();
    virtual void showInvention();
    virtual void updateSpineJoint();
    virtual bool canAction();

    void setTempInvulnerable(float seconds, bool unused);
    // The pad the control reads this tick (the game's pad unless set).
    bent::ControllerState* pad() const;
    void setPad(bent::ControllerState* p) { padOverride = p; }
    // The blended camera heading of this tick (radians).
    float getCameraHeading() const { return cameraHeading; }
    // Wrapped into [-pi, pi).
    static float wrap(float a);

    StickInput sticks[2];
    float previousHeadings[2] = {0.0f, 0.0f};
    float spineYaw = 0.0f;
    float spinePitch = 0.0f;
    int32_t lookAtMode = LOOKAT_NONE;
    bent::WeakPtr<mud::Thing> lookAtTarget;
    float cameraSwitchDuration = 0.5f;
    float invulnerableTimeLeft = 0.0f;
    nav::CellSearch cellSearch;

protected:
    // The camera heading of this tick from the camera stack.
    void updateCameraHeading();
    void requestChange(int to, const CSParamBlock* params = nullptr);

    float cameraHeading = 0.0f;
    float lookAtLostSeconds = 0.0f;
    bent::ControllerState* padOverride = nullptr;
    mud::GameStateVar windSpeed, windDirX, windDirY, windDirZ;
};

NewPlayerControl* makeNewPlayerControl();
// The idle creator the children's own controls register: a child holding
// a weapon idles as holding one unless the caller's block says so already.
CritterState* newIdleCreator(CritterStateControl* owner, const CSParamBlock* params);
// Keeps the critter's navigation cell current with a search spread over
// ticks; a new cell marks the other older child's path finished, so its
// follower builds a new one.
void updateNavCell(Critter* critter, nav::CellSearch& search);
// While the child stands on something.
bool probeTouchdown(NewPlayerControl* control, mud::SimCollisionResult& result, float dt);
// Whether the critter's animation has played out for a state that waits
// for it: a missing, zero-length or looping animation counts as done.
bool stateAnimFinished(const Critter* c);
// The debug option "enable cheat buttons".
bool cheatButtonsEnabled();
// Makes the module's debug options and game-state values.
void registerNewPlayerControlValues();

}  // namespace game
