#pragma once

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {

// Whatever spawns and keeps critters, asked about them by an index of its
// own (the critter generator uses the spawn point's).
class CritterOwner : public bent::Weakable {
public:
    CritterOwner() = default;
    CritterOwner(const CritterOwner&) = delete;
    CritterOwner& operator=(const CritterOwner&) = delete;
    virtual ~CritterOwner();

    virtual bent::Vec3f getOrigin(int index) = 0;
    virtual bent::Quat4f getOrientation() = 0;
    virtual void countDeadCritter(int index) = 0;
    virtual void uncountCritter(int index);
    // By default the origin, with an identity frame.
    virtual void getScriptedPosition(int index, bent::Vec3f* position, bent::Mat4f* frame);
    virtual bool gluedToOwner(int index);
    virtual const char* getOwnerName() const;
};

}  // namespace mud
