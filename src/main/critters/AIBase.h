#pragma once

#include <cstdint>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/body/AnimFlags.h"
#include "elem/resdata/GroundType.h"
#include "main/critters/CritterControl.h"
#include "main/critters/CritterLink.h"

namespace game {

// The common base of every control that moves a critter through the world:
// a control and a task (bucket 7), weak links to the critter and to what it
// stands on, one collide-and-slide move per call and animation choice.
//
// Settled here:
// - A critter without a body is driven like any other; only the body's
//   rendering flag is skipped, and its animations count as finished.
// - calcAnimRate is 1 when the reference speed times the scale is not
//   above 0, or the rate would not be finite.
// - The touch message's ground type points into this control: receivers
//   read it during the call and never keep it.
class AIBase : public CritterControl, public bent::Task {
public:
    static constexpr int kBucket = 7;
    static constexpr float kGravity = 20.0f;
    static constexpr unsigned kLoopAnim = mud::ANIM_LOOP;
    static constexpr unsigned kOnceAnim = mud::ANIM_RESTART;

    AIBase();
    ~AIBase() override;

    void initCritter(Critter* critter, const CritterInit& init) override;
    mud::Thing* getReferenceFrame() const override;
    AIBase* isAIBase() override { return this; }
    virtual void setAnim(int id, unsigned int flags);
    virtual void setAnim(const char* name, unsigned int flags);
    virtual void setReferenceFrame(mud::Thing* frame);
    virtual void setReferenceOrientation(const bent::Quat4f& q);
    virtual bent::Quat4f updateOrientForPlatform(const bent::Quat4f& q, const mud::Thing* floor);

    Critter* getCritter() const { return critter.get(); }

    // True when the critter ended on a floor.
    bool tryMove(float dt, const bent::Quat4f& q, const bent::Vec3f& v, bool useTime,
                 bool extraCollision, bool carried);
    bool tryMoveGravity(const bent::Quat4f& q, const bent::Vec3f& v, bool useTime,
                        bool extraCollision, bool carried);
    void sit(const bent::Quat4f& q);
    void followPlatform(const bent::Quat4f& q);
    void followPlatform();

    void setAnimRate(float rate);
    bool animFinished() const;
    bool isValidAnim(int id) const;
    static bool isGroupedAnim(int id, unsigned int mask);
    int pickAnim(unsigned int groupFlags, int start, bool random, bool keepCurrent) const;
    float calcAnimRate(int id, float speed) const;
    // Seconds since initCritter.
    float age() const;
    // Nothing in the game calls these two. Puts the critter on what lies
    // from 2 above to 8 below it when that is flatter than about 53 degrees,
    // and takes it as the reference frame (the hit point in its frame)
    // whatever its slope.
    void snapToGround();
    // The touch message of a move, sent to thing (null: nothing).
    void emitTouchMessage(mud::Thing* thing, const bent::Vec3f& point,
                          const twig::GroundType& ground);

    CritterLink critter;
    bent::WeakPtr<mud::Thing> referenceFrame;
    bent::Vec3f localPosition;
    bent::Quat4f referenceOrientation;
    twig::GroundType groundType;
    bent::Vec3f groundNormal{0.0f, 0.0f, 1.0f};
    bent::Vec3f knockbackVelocity;
    float knockbackFriction = 0.25f;
    uint32_t birthFrame = 0;
};

}  // namespace game
