#pragma once

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace mud {
class Cell;
}

namespace game {

class AIDispatch;

// Ticks per second of the game scheduler; the engine's tick rate when the
// scheduler's is not finite (a zero frame length).
float missionTicksPerSecond();

// Waits a whole number of ticks. Settled here: it ends once the count is
// at or below 0, so a fractional or negative count cannot wait for ever.
class WaitMission : public AIMission {
public:
    explicit WaitMission(float frames) : framesLeft(frames) {}
    bent::DispatchResult update() override;

    float framesLeft;
};

class WaitTimeMission : public AIMission {
public:
    explicit WaitTimeMission(float seconds) : secondsLeft(seconds) {}
    bent::DispatchResult update() override;

    float secondsLeft;
};

// Ends when the critter's hit points fall below what they were when it was
// made, or when the time is up.
class WaitForDamageMission : public AIMission {
public:
    WaitForDamageMission(float seconds, int points) : secondsLeft(seconds), hitPoints(points) {}
    bent::DispatchResult update() override;

    float secondsLeft;
    int hitPoints;
};

// Ends once the player critter is within range; in between it waits
// 0.5 s plus 0.1 s per unit beyond the range, at most 5 s, and the full
// 5 s while there is no player critter.
class WaitForPlayerInRangeMission : public AIMission {
public:
    static constexpr float kMaxWait = 5.0f;
    explicit WaitForPlayerInRangeMission(float r) : range(r) {}
    bent::DispatchResult update() override;

    float range;
};

class RecalcNavCellMission : public AIMission {
public:
    bent::DispatchResult update() override;
};

class WarpToPointMission : public AIMission {
public:
    WarpToPointMission(const bent::Vec3f& p, const bent::Quat4f& q, mud::Cell* c)
        : position(p), orientation(q), cell(c) {}
    bent::DispatchResult update() override;

    bent::Vec3f position;
    bent::Quat4f orientation;
    mud::Cell* cell;
};

// Fades the critter in linearly over 3 seconds.
class RezInMission : public AIMission {
public:
    RezInMission();
    bent::DispatchResult update() override;

    int count = 0;
    float step;
};

// A frame count built with ceil, so a fractional length still waits.
void waitMission(AIDispatch* d, float frames);
void waitTimeMission(AIDispatch* d, float seconds);
AIMission* waitTimeThread(float seconds);
void waitForDamageMission(AIDispatch* d, float seconds);
void waitForPlayerInRangeMission(AIDispatch* d, float range);
void recalcNavCellMission(AIDispatch* d, const char* args);
void warpToPointMission(AIDispatch* d, const bent::Vec3f& p, mud::Cell* cell,
                        const bent::Quat4f& q);
void rezInMission(AIDispatch* d);

}  // namespace game
