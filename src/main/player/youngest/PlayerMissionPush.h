#pragma once

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Message.h"
#include "main/critters/AIMission.h"

namespace mud {
class MessageHandler;
class Node;
class Platform;
class Thing;
class TransformNode;
}  // namespace mud
namespace game {
class FollowPlayerMission;
}  // namespace game

// The active child pushing a pushable platform: she walks to the middle of
// the nearest side face, turns to it, and moves with the platform in
// strokes while the action button is held and the stick points into the
// face; a platform tipping over a ledge slides off and drops to the ground
// below. The companions wait while it runs and the camera locks on.
//
// Settled here:
// - The platform is held weakly; the mission ends when it goes. Its node
//   and the node's parent transform are found from it when needed.
// - A platform whose node has no parent transform cannot move: the
//   mission refuses it at the start.
// - Whenever the companions were told to wait (23), the mission's end tells
//   them to follow again (24), however it ends; the "being pushed"
//   attribute is back at 0 at the end.
// - The push ends when snapping to ground is off as the platform goes over
//   a ledge, and when no ground below it is found for kMaxDropTicks ticks.
// - The step keeps the fixed length of one 29.97 Hz tick (kStep), as the
//   stroke length is what matters.
// - The followers' follow missions are held weakly: one that dies during
//   the push is skipped. Message 20 replaces them; the end's 24 then goes
//   to the new ones.
class PlayerMissionPush : public game::TandrelAIBase {
public:
    enum PushState {
        PushStart = 0,
        PushApproach = 1,
        PushGrab = 2,
        PushStroke = 3,
        PushHold = 5,
        PushReady = 7,
        PushRelease = 8,
        PushOffStart = 9,
        PushOff = 10,
    };
    enum GroundState { NotProbed = 0, Tipping = 1, NoGround = 2, Level = 3 };
    static constexpr float kStep = 0.0333667f;
    static constexpr float kNoHeight = -99.0f;
    static constexpr int kMaxDropTicks = 60;
    static constexpr int kMessageWait = 23, kMessageFollow = 24;

    PlayerMissionPush(mud::Platform* target, game::FollowPlayerMission* follower1,
                      game::FollowPlayerMission* follower2);
    ~PlayerMissionPush() override;

    bent::DispatchResult update() override;
    void onMessage(const mud::Message& m) override;

    int onUpdatePush();
    int onUpdatePushOff();
    int checkforground();

    mud::Node* platformNode() const;
    mud::TransformNode* transformNode() const;
    void setBeingPushed(float v);
    void sendToFollowers(int type);
    bool stickIntoFace() const;
    // The platform's box moved by step meets the world (or not).
    bool blocked(const bent::Vec3f& step) const;
    void movePlatform(const bent::Vec3f& step);
    float probeHeight(const bent::Vec3f& at) const;

    bent::WeakPtr<mud::Thing> platform;
    float pushMaxDist = 0.5f;
    float traveled = 0.0f;
    bent::WeakPtr<game::FollowPlayerMission> followers[2];
    int beingPushedAttr = -1;
    bent::Vec3f pushAxis;
    bent::Vec3f faceNormal;
    bent::Vec3f pushPoint;
    int groundState = NotProbed;
    int cornerMissed[2] = {0, 0};
    mud::EffectHandle launchEffect;
    float fxTimer = 0.0f, nextFx = 0.0f;
    bool toldToWait = false, toldToFollow = false;
    int dropTicks = 0;
};

namespace game {

PlayerMissionPush* makePlayerMissionPush(mud::Platform* platform, FollowPlayerMission* follower1,
                                         FollowPlayerMission* follower2);

}  // namespace game
