#pragma once

#include <cstdint>

#include "elem/bent/data/FString.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Message.h"
#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;
class Critter;

// A noise heard (the message's sender is where it came from).
constexpr mud::MessageType kNoiseMessageType = 25;

// How enemies take hits and die: the message handlers and the missions
// they push (a short push with "ouch", the defeat that fades the critter
// out and may drop an item, the squash defeat, a defeat with an effect,
// and the staged knock-back flight). Tuning from the species' table when
// a mission is made. To become invulnerable clears the critter's
// targetable flag and sets invulnerable; to become vulnerable again does
// the reverse.
//
// Settled here:
// - Damage to a critter whose dead flag is set is ignored by every
//   handler, and the owner's count and the item drop happen at most once
//   per critter, so a squash during a defeat's fade changes nothing.
// - Damage amounts of 0 or less are ignored (no healing through damage).
// - A knock-back whose source lies on the critter pushes it backward.
// - A fade time x frame rate not above 0 destroys the critter at once.
// - A noise is ignored without an active child.
// - The defeat turns against the player critter only when there is one.
// - A death effect "on-ground" with no ground within 2 units plays at the
//   critter's world matrix.
// - The defeat's stars are started once: a disc without them leaves none.
// - A push whose "frictionDecc" is not above 0 would never stop: it ends
//   after its first tick (the defeat then goes straight to its fade).

class HenchmenDamageMission : public AIMission {
public:
    explicit HenchmenDamageMission(Critter* critter);
    bent::DispatchResult update() override;
    // One tick of push: full speed for the flight time, then friction.
    void pushTick();

    int32_t counter = 0;
    float elapsed = 0.0f;
    float flightTime = 0.0f;
    float speed = 0.0f;
    float friction = 0.0f;
    int32_t waitForAnim = 0;
    int32_t moveFlag = 0;
    bent::Vec3f pushDirection;
};

class HenchmenHurtMission : public HenchmenDamageMission {
public:
    explicit HenchmenHurtMission(Critter* critter);
    bent::DispatchResult update() override;
};

// The drop an enemy leaves on defeat: "dropPercentChance" (0 .. 100),
// "dropOffset" (height), "dropItem" ("health").
struct DefeatDrop {
    explicit DefeatDrop(const Critter* critter);
    void drop(Critter* critter) const;

    float percentChance;
    float offset;
    bent::FString<60> item;
};

class HenchmenDefeatMission : public HenchmenDamageMission {
public:
    static constexpr const char* kStarsEffect = "characters/rat/fx_ratstars";
    explicit HenchmenDefeatMission(Critter* critter);
    ~HenchmenDefeatMission() override;
    bent::DispatchResult update() override;

    float fadeTime;
    mud::EffectHandle effect;
    DefeatDrop drop;
    bool starsTried = false;
};

class DefeatMission : public AIMission {
public:
    explicit DefeatMission(Critter* critter);
    ~DefeatMission() override;
    bent::DispatchResult update() override;

    int32_t counter = 0;
    float fadeTime;
    mud::EffectHandle effect;
    DefeatDrop drop;
    bool effectTried = false;
};

class DefeatSquashMission : public DefeatMission {
public:
    explicit DefeatSquashMission(Critter* critter) : DefeatMission(critter) {}
    bent::DispatchResult update() override;
};

class DeathEffectMission : public AIMission {
public:
    DeathEffectMission(Critter* critter, const char* effect, bool onGround, bool playAnim);
    ~DeathEffectMission() override;
    bent::DispatchResult update() override;

    int32_t started = 0;
    mud::EffectHandle effect;
    DefeatDrop drop;
    bent::FString<60> effectName;
    bool onGround;
    bool playAnim;
};

class KnockbackMission : public AIMission {
public:
    static constexpr float kFlightDistance = 8.0f;
    KnockbackMission(const bent::Vec3f& from, int amount) : source(from), damage(amount) {}
    bent::DispatchResult update() override;

    int32_t stage = 0;
    bent::Vec3f source;
    int32_t damage;
    float travelled = 0.0f;
    // "ouchVelocity" (0 here), read at stage 0.
    float flightSpeed = 0.0f;
};

void henchmenMessageHandler(AIDispatch* dispatch, const mud::Message& message);
void knockbackHandler(AIDispatch* dispatch, const mud::Message& message);
void squashableMessageHandler(AIDispatch* dispatch, const mud::Message& message);

void henchmenHurtMission(AIDispatch* dispatch);
void henchmenDefeatMission(AIDispatch* dispatch);
void defeatMission(AIDispatch* dispatch);
void defeatEffectMission(AIDispatch* dispatch, const char* effect, bool onGround, bool playAnim);
void knockbackMission(AIDispatch* dispatch, bent::Vec3f source, int damage);

void becomeInvulnerable(Critter* critter);
void becomeVulnerable(Critter* critter);

}  // namespace game
