#pragma once

#include "elem/bent/math/Vec3f.h"

namespace mud {
struct CameraTargetInfo;
struct Message;
class Thing;
}  // namespace mud

namespace game {

class AIBase;
class AIDispatch;
class Critter;
struct CritterInit;
struct TandrelDamageMessage;

// What gives a critter its behaviour. A critter owns exactly one and
// deletes it through critterDestroyed.
class CritterControl {
public:
    CritterControl() = default;
    CritterControl(const CritterControl&) = delete;
    CritterControl& operator=(const CritterControl&) = delete;
    virtual ~CritterControl();

    // Once, at the end of the critter's construction.
    virtual void initCritter(Critter* critter, const CritterInit& init);
    // Every message the critter passes on.
    virtual void onMessage(const mud::Message& message);
    // After the body was drawn in the opaque pass.
    virtual void onRender();
    virtual void getCameraTargetInfo(mud::CameraTargetInfo* info) const;
    virtual bool sleepOK();
    virtual int handleDamage(const TandrelDamageMessage& message);
    virtual bent::Vec3f getVelocity() const;
    virtual void setVelocity(const bent::Vec3f& v);
    // The thing the critter stands on, or null.
    virtual mud::Thing* getReferenceFrame() const;
    // Called by the critter's destructor: deletes the control.
    virtual void critterDestroyed();
    // The dispatched controls answer themselves.
    virtual AIBase* isAIBase() { return nullptr; }
    // The behaviour dispatch this control is, or null (a state control, a
    // minigame's control): what takes script commands.
    virtual AIDispatch* isAIDispatch() { return nullptr; }

    bent::Vec3f velocity;
};

}  // namespace game
