#pragma once

#include <string>

#include "elem/bent/core/Circular.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"
#include "elem/bent/geometry/BooTree.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {
class Cell;
class CritterOwner;
class Thing;
}  // namespace mud

namespace game {

class Critter;
struct CritterInit;
class Species;

// Keeps far critters as records and makes them when the camera comes near;
// an awake critter that is far and undrawn turns back into a record.
//
// Settled here:
// - A record that names its own control never sleeps: the control would
//   have nobody to own it.
// - A sleeper keeps its mission string, navigation and nav mask, and wakes
//   with them.
// - A species whose farClip is not above 0 never sleeps.
// - A sleeper wakes within farClip of the eye when it is within
//   awakeDistance or in view: its cell reached by the renderer's latest
//   visibility pass (a record without a cell needs no pass) and its box of
//   the species' boundRadius inside the simulation's view frustum.
class SleepHandler {
public:
    static constexpr int kPeriod = 5;

    virtual ~SleepHandler() = default;
    virtual void addSleepingCritter(const CritterInit& record) = 0;
    virtual bool sleepOk(Critter* critter) = 0;
    virtual bool sleepOk(const CritterInit& record) = 0;

    static SleepHandler* make();
    static void destroy(SleepHandler* handler);
};

// One sleeping critter, its bounds the cube of half-width farClip.
struct SleepInfo : bent::BooLeaf, bent::Circular {
    Species* species = nullptr;
    bent::WeakPtr<mud::CritterOwner> owner;
    int ownerIndex = -1;
    bent::WeakPtr<mud::Thing> platform;
    bent::Vec3f position;
    bent::Vec3f localPosition;
    bent::Quat4f orientation;
    mud::Cell* cell = nullptr;
    std::string script;
    bool hasScript = false;
    int navigation = 0;
    unsigned navMask = 0;

    void resetBounds();
};

class SleepHandlerImp : public bent::Task, public SleepHandler {
public:
    SleepHandlerImp();
    ~SleepHandlerImp() override;

    void updateTask() override;
    void addSleepingCritter(const CritterInit& record) override;
    bool sleepOk(Critter* critter) override;
    bool sleepOk(const CritterInit& record) override;

    static int s_nSleeping;

private:
    void updatePosition(SleepInfo* info);
    static bool visible(const SleepInfo* info);
    void wake(SleepInfo* info);

    bent::Circular list;
    bent::BooTreeBase tree;
};

// Makes the critter of a record, or hands it to the level's sleep handler;
// made (when given) says whether the record was used.
Critter* newCritter(const CritterInit& record, int* made);

}  // namespace game
