/*
 * Turns critters toward a heading or a point, a limited step per tick. The calcTurn functions do
 * the arithmetic without touching a critter, and report through done whether the target was
 * reached. The missions call them with a rate from resolveTurnRate(), apply the result with sit(),
 * and pop when done is set. Headings are in radians while rates are in degrees per second.
 */
#include "main/critters/missions/TurnToMission.h"

#include <cmath>

#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegToRad = 0.017453292f;

// The target is fixed from the heading at the time of the call, not when the mission runs. Two
// quarter turns requested before either has run therefore aim at the same heading.
void turnBy(AIDispatch* d, float delta) {
    Critter* c = d != nullptr ? d->getCritter() : nullptr;
    if (c == nullptr) return;
    turnToHeadingMission(d, mud::coords::heading(c->orientation) + delta);
}

}  // namespace

// The signed turn from heading toward desired, at most maxTurn either way
// (all of it when maxTurn is not above 0 or not finite).
static float turnStep(float heading, float desired, float maxTurn, bool& done) {
    // Wrapping picks the shorter way round: from 3.0 to -3.0 the raw difference of -6.0 becomes
    // about 0.28, a small positive turn across pi.
    const float diff = Critter::wrapToAbsPi(desired - heading);
    done = !(maxTurn > 0.0f) || !std::isfinite(maxTurn) || std::fabs(diff) <= maxTurn;
    if (done) return diff;
    return diff > 0.0f ? maxTurn : -maxTurn;
}

float calcTurnToHeading(float heading, float desired, float maxTurn) {
    bool done = false;
    return Critter::clampToAbsPi(heading + turnStep(heading, desired, maxTurn, done));
}

bent::Quat4f calcTurnToHeading(bent::Quat4f q, float heading, float rate, bool& done) {
    const float current = mud::coords::heading(q);
    // With ticks of 1/30 s, a rate of 90 gives 3 degrees, about 0.052 radians.
    const float step = rate * mud::g_secondsPerUpdateTick * kDegToRad;
    return mud::coords::orient(current + turnStep(current, heading, step, done), 0.0f, 0.0f);
}

bent::Quat4f calcTurnToDirection(bent::Quat4f q, const bent::Vec3f& dir, float rate, bool& done) {
    return calcTurnToHeading(q, mud::coords::heading(dir), rate, done);
}

bent::Quat4f calcTurnToDirection3D(bent::Quat4f q, const bent::Vec3f& dir, float rate, bool& done) {
    const float step = rate * mud::g_secondsPerUpdateTick * kDegToRad;
    const bool atOnce = !(step > 0.0f) || !std::isfinite(step);
    float angles[2] = {mud::coords::heading(q), mud::coords::pitch(q)};
    const float targets[2] = {mud::coords::heading(dir), mud::coords::pitch(dir)};
    done = true;
    for (int i = 0; i < 2; ++i) {
        float diff = Critter::wrapToAbsPi(targets[i] - angles[i]);
        if (!atOnce && std::fabs(diff) > step) {
            diff = diff > 0.0f ? step : -step;
            done = false;
        }
        angles[i] += diff;
    }
    return mud::coords::orient(angles[0], angles[1], 0.0f);
}

// A result of 0 is a valid answer: the step functions take it as turning all the way in one tick.
float resolveTurnRate(const Critter* c, float rate) {
    if (rate > 0.0f && std::isfinite(rate)) return rate;
    float s = c != nullptr && c->species != nullptr ? c->species->turnSpeed : 0.0f;
    return std::isfinite(s) && s > 0.0f ? s : 0.0f;
}

bent::DispatchResult TurnToMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    bent::Vec3f d = target - c->position;
    d.z = 0.0f;
    bool done = true;
    bent::Quat4f q = c->orientation;
    // Within 0.1 units of the target, measured flat, the direction is too short to rely on; done
    // stays true and the mission ends with the heading unchanged.
    if (d.lengthSquared() > 0.01f)
        q = calcTurnToDirection(q, d, resolveTurnRate(c, turnRate), done);
    dispatch->sit(q);
    return done ? bent::DISPATCH_POP : bent::DISPATCH_YIELD;
}

bent::DispatchResult TurnToHeadingMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    bool done = false;
    bent::Quat4f q = calcTurnToHeading(c->orientation, heading, resolveTurnRate(c, -1.0f), done);
    dispatch->sit(q);
    return done ? bent::DISPATCH_POP : bent::DISPATCH_YIELD;
}

void turnToMission(AIDispatch* d, bent::Vec3f point, float rate) {
    if (d == nullptr) return;
    d->push(new TurnToMission(point, rate));
}

void turnToHeadingMission(AIDispatch* d, float heading) {
    // A NaN heading could fail the reached test on every tick and keep the mission turning, so it
    // is refused here.
    if (d == nullptr || !std::isfinite(heading)) return;
    d->push(new TurnToHeadingMission(heading));
}

void turn90Mission(AIDispatch* d, const char*) { turnBy(d, kPi / 2.0f); }
void turnMinus90Mission(AIDispatch* d, const char*) { turnBy(d, -kPi / 2.0f); }
// Half turns of either sign aim at the same heading; turnStep() picks the direction from the
// wrapped difference.
void turn180Mission(AIDispatch* d, const char*) { turnBy(d, kPi); }
void turnMinus180Mission(AIDispatch* d, const char*) { turnBy(d, -kPi); }

}  // namespace game
