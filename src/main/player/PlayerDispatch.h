#pragma once

#include "elem/bent/core/Dispatcher.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/GroundType.h"
#include "main/critters/AIDispatch.h"

namespace mud {
class Thing;
}

namespace game {

// The dispatch of a child moved through control modes: the player's child
// and its companions. What stands so far is what the control modes read
// and write: a dispatcher of its own, the ground the child stands on
// (reference frame held weakly, since platforms can die), the controller
// state of this tick and the headings.
//
// Settled here: the ground fields sit on this dispatch rather than on the
// behaviour base, and companions run on one too (their controller state
// stays empty).
class PlayerDispatch : public AIDispatch {
public:
    PlayerDispatch();
    ~PlayerDispatch() override;

    bent::Vec3f getVelocity() const override { return velocity; }
    void setVelocity(const bent::Vec3f& v) override { velocity = v; }
    mud::Thing* getReferenceFrame() const override { return referenceFrame.get(); }
    void setReferenceFrame(mud::Thing* thing) { referenceFrame = thing; }

    // Onto the running thread inside a pass, else a new thread.
    void push(bent::DispatchFrame* frame);
    void spawn(bent::DispatchFrame* frame) { dispatcher.spawn(frame); }
    void update() { dispatcher.updateDispatcher(); }

    // Seconds of one tick of the game scheduler (1 / 29.97 without one).
    float frameLength() const;
    float ticksPerSecond() const;

    bent::Dispatcher dispatcher;
    bent::WeakPtr<mud::Thing> referenceFrame;
    bent::Vec3f localContact;
    bent::Quat4f referenceOrientation{0.0f, 0.0f, 0.0f, 1.0f};
    twig::GroundType groundType;
    bent::Vec3f groundContact{0.0f, 0.0f, -1.0f};
    twig::GroundType fieldGroundType;
    bent::ControllerState controller{};
    float desiredHeading = 0.0f;
    float cameraHeading = 0.0f;
    float lastAnimProgress = 0.0f;
    float animProgress = 0.0f;
};

// Whether the button is held and its press not yet consumed, leaving it
// unconsumed (buttonPressed consumes it).
bool buttonFresh(const bent::ControllerState& c, int button);

}  // namespace game
