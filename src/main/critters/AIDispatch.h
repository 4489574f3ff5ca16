#pragma once

#include <map>
#include <string>

#include "elem/bent/core/Dispatcher.h"
#include "main/critters/AIBase.h"
#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;

using MissionFactory = void (*)(AIDispatch* dispatch, const char* args);
using MessageMissionFactory = void (*)(AIDispatch* dispatch, const mud::Message& message);

// The behaviour dispatcher of a critter: missions stacked on cooperative
// threads, made by name from mission strings, and message handlers found
// by name. Mission strings: segments separated by ';', each a name, then
// optionally one blank and the argument text up to the segment's end; a
// bare name gets null arguments, and no blank is trimmed (" idle" has an
// empty name). The last segment's mission is pushed last and runs first.
// A species' `specialAI` S makes "S_name" win over "name".
//
// Settled here:
// - A message whose handler pushed nothing leaves no suspension behind:
//   the other threads resume at once, so a stream of messages cannot
//   starve the critter's behaviour.
// - Knock-back that is not finite is dropped; a species friction of 0 or
//   less damps at the default 0.25, one of 1 or more stops it at once.
class AIDispatch : public AIBase, public bent::Dispatcher {
public:
    static constexpr int kSegmentSize = 260;
    static constexpr float kDefaultNudgeFriction = 0.25f;

    AIDispatch();
    ~AIDispatch() override;

    static void registerMissionFactory(const char* name, MissionFactory factory);
    static void registerMessageMissionFactory(const char* name, MessageMissionFactory factory);
    static MissionFactory findMissionFactory(const char* name);
    static MessageMissionFactory findMessageFactory(const char* name);
    // Every registered mission name, in name order.
    static std::vector<std::string> missionNames();

    void initCritter(Critter* critter, const CritterInit& init) override;
    void onMessage(const mud::Message& message) override;
    void updateTask() override;
    AIDispatch* isAIDispatch() override { return this; }

    void spawnMissions(const char* missions);
    // Onto the current thread; null is ignored.
    void push(AIMission* mission);
    // On a new thread at the ring's tail; null gives null.
    bent::DispatchThread* spawn(AIMission* mission);

private:
    using FactoryMap = std::map<std::string, MissionFactory, std::less<>>;
    using MessageFactoryMap = std::map<std::string, MessageMissionFactory, std::less<>>;
    static FactoryMap& getFactoryMap();
    static MessageFactoryMap& getMessageFactoryMap();
    // "S_name" for the species' specialAI S, into buf; false without one.
    bool specialName(const char* name, char* buf) const;
    void applyKnockback();
};

}  // namespace game
