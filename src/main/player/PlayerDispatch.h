#pragma once

#include <cstdint>

#include "elem/bent/core/Dispatcher.h"
#include "elem/bent/core/Weakable.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Message.h"
#include "elem/resdata/GroundType.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"

namespace mud {
class Thing;
}

namespace game {

class FollowPlayerMission;
class GameLevel;
class Projectile_Goo;
class PlayerDispatch;

// Type 15: the orientation a teleport gave the player.
struct TeleportOrientationMessage : mud::Message {
    static constexpr mud::MessageType kType = 15;
    TeleportOrientationMessage(mud::Thing* from, const bent::Quat4f& q)
        : Message(kType, from), orientation(q) {}
    bent::Quat4f orientation;
};

// Type 20: the companions' follow missions after a switch (null: none).
struct FollowerHandlersMessage : mud::Message {
    static constexpr mud::MessageType kType = 20;
    FollowerHandlersMessage(mud::Thing* from, FollowPlayerMission* a, FollowPlayerMission* b)
        : Message(kType, from), first(a), second(b) {}
    FollowPlayerMission* first;
    FollowPlayerMission* second;
};

// Type 27 is a light field's touch (its sender the field); type 28 the
// alarm it raises, from the player, naming the field.
struct LightFieldAlarmMessage : mud::Message {
    static constexpr mud::MessageType kTouch = 27;
    static constexpr mud::MessageType kType = 28;
    LightFieldAlarmMessage(mud::Thing* player, mud::Thing* f) : Message(kType, player), field(f) {}
    mud::Thing* field;
};

// Type 30: stuck in goo; the goo projectile may be absent, and one that
// is not a live goo projectile counts as absent.
struct GooMessage : mud::Message {
    static constexpr mud::MessageType kType = 30;
    GooMessage(mud::Thing* from, Projectile_Goo* g) : Message(kType, from), goo(g) {}
    Projectile_Goo* goo;
};

// The control of the child the player steers, and of the companions'
// follow missions: a behaviour dispatch whose frames are the player's
// modes and missions. It selects the controller state the frames read,
// keeps the camera heading, the animation progress, the camera target
// height and the links to the followers, and filters damage.
//
// Settled here:
// - The frames read `controller`, a copy of the state in use taken at the
//   start of each tick; the presses they consume are handed back to the
//   game pad after the frames ran, so a press is taken once. A companion's
//   dispatch (readsPad false) and "ignorePlayerControl" give the idle state.
// - The hosted (delegate) control lives here rather than on the behaviour
//   dispatch.
// - The followers are held weakly and dead ones are skipped.
// - Without an active camera the previous camera heading stays.
// - The light-field alarm goes to a snapshot of the critter list, held
//   weakly, so receivers may make or destroy critters.
// - A goo message carries the goo projectile as a typed field (projectiles
//   are not things), checked against the live projectiles; the goo mode
//   holds it weakly from there.
class PlayerDispatch : public AIDispatch {
public:
    explicit PlayerDispatch(GameLevel* level = nullptr);
    ~PlayerDispatch() override;

    void initCritter(Critter* critter, const CritterInit& init) override;
    void onMessage(const mud::Message& message) override;
    void getCameraTargetInfo(mud::CameraTargetInfo* info) const override;
    bent::Vec3f getVelocity() const override;
    void setVelocity(const bent::Vec3f& v) override;
    mud::Thing* getReferenceFrame() const override { return referenceFrame.get(); }
    void setReferenceFrame(mud::Thing* thing) override { referenceFrame = thing; }
    void updateTask() override;
    virtual bent::Vec3f getCameraTargetPoint() const;

    // Onto the running thread inside a pass, else a new thread.
    void push(bent::DispatchFrame* frame);
    void push(AIMission* mission) {
        if (mission != nullptr) mission->setDispatch(this);
        push(static_cast<bent::DispatchFrame*>(mission));
    }
    void spawn(bent::DispatchFrame* newFrame) { bent::Dispatcher::spawn(newFrame); }
    using AIDispatch::push;
    using AIDispatch::spawn;
    // One pass of the frames (the tick's frame step alone).
    void update() { updateDispatcher(); }

    // Seconds of one tick of the game scheduler (1 / 29.97 without one).
    float frameLength() const;
    float ticksPerSecond() const;

    // The follower's handler, null when it has none or it died.
    FollowPlayerMission* getFollower(int which) const;
    CritterControl* getDelegate() const { return delegate; }
    void setDelegate(CritterControl* c) { delegate = c; }

    // The frames' dispatcher (this dispatch itself).
    bent::Dispatcher& dispatcher;
    CritterControl* delegate = nullptr;
    bent::ControllerState idleController{};
    GameLevel* level;
    bent::WeakPtr<FollowPlayerMission> followers[2];
    mutable float cameraTargetHeight = 0.0f;
    float desiredHeading = 0.0f;
    float lastAnimProgress = 0.0f;
    float animProgress = 0.0f;
    float cameraHeading = 0.0f;
    // The state the frames read this tick.
    bent::ControllerState controller{};
    bool readsPad = true;

    bent::WeakPtr<mud::Thing> referenceFrame;
    bent::Vec3f localContact;
    bent::Quat4f referenceOrientation{0.0f, 0.0f, 0.0f, 1.0f};
    twig::GroundType groundType;
    bent::Vec3f groundContact{0.0f, 0.0f, -1.0f};
    twig::GroundType fieldGroundType;

private:
    void selectController();
    void handBackPresses();
    void reactToDamage(const mud::Message& message);
    void sendLightFieldAlarm(mud::Thing* field);

    bent::ControllerState* controllerInUse = nullptr;
};

// Whether the button is held and its press not yet consumed, leaving it
// unconsumed (buttonFresh).
bool buttonFresh(const bent::ControllerState& c, int button);

// The player's controls. makePlayerControl hosts the named older child's
// critter-state control through its bridge; makePimmetControl and
// makePimmetSlideControl give the youngest her ground and slide controls;
// makePimmetPackDispatchControl makes the carried youngest child on the
// eldest's back (null without the "pimmetpack" species).
PlayerDispatch* makePlayerControl(GameLevel* level, const char* childName);
PlayerDispatch* makePimmetControl(GameLevel* level);
PlayerDispatch* makePimmetSlideControl(GameLevel* level);
PlayerDispatch* makePimmetPackDispatchControl(GameLevel* level);

// The game-state values and debug option of the player dispatch.
void registerPlayerDispatchValues();

}  // namespace game
