/*
 * Runs a critter's behaviour as missions on cooperative threads. Factories are registered by name
 * in two global maps; initCritter picks a mission string and spawnMissions looks up each segment's
 * factory, trying the species' own variant first. A message suspends the running threads while its
 * handler works, and they resume at once if the handler pushed nothing. Each tick updateTask runs
 * the threads, then moves the critter by its knock-back and schedules the next frame.
 */
#include "main/critters/AIDispatch.h"

#include <cmath>
#include <cstring>

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/critters/missions/WaitMission.h"

namespace game {

Critter* AIMission::getCritter() const {
    return dispatch != nullptr ? dispatch->getCritter() : nullptr;
}

CritterControl* CritterInit::makeDefaultControl() { return new AIDispatch; }

AIDispatch::AIDispatch() = default;

AIDispatch::~AIDispatch() {
    // The threads go first: their missions may still look at the critter.
    currentThread = nullptr;
    // The current thread is cleared first, so it is not spared as the one to keep.
    killOtherThreads();
    unschedule();
}

AIDispatch::FactoryMap& AIDispatch::getFactoryMap() {
    // A function-local static is built on first use, so factories can register during static
    // initialisation, whatever the order of the source files. The heap is switched because the map
    // lives on after whichever caller happened to come first.
    static FactoryMap* map = [] {
        bent::ScopedCurrentHeap system(-2);
        static FactoryMap m;
        return &m;
    }();
    return *map;
}

AIDispatch::MessageFactoryMap& AIDispatch::getMessageFactoryMap() {
    static MessageFactoryMap* map = [] {
        bent::ScopedCurrentHeap system(-2);
        static MessageFactoryMap m;
        return &m;
    }();
    return *map;
}

void AIDispatch::registerMissionFactory(const char* name, MissionFactory factory) {
    if (name == nullptr) return;
    // Inserting allocates a node, so the same heap has to be current here as when the map was
    // built.
    bent::ScopedCurrentHeap system(-2);
    FactoryMap& m = getFactoryMap();
#ifndef NDEBUG
    if (m.find(name) != m.end()) bent::dbg_dprintf("mission factory '%s' registered again\n", name);
#endif
    // A second registration under the same name replaces the first factory.
    m[name] = factory;
}

void AIDispatch::registerMessageMissionFactory(const char* name, MessageMissionFactory factory) {
    if (name == nullptr) return;
    bent::ScopedCurrentHeap system(-2);
    MessageFactoryMap& m = getMessageFactoryMap();
#ifndef NDEBUG
    if (m.find(name) != m.end()) bent::dbg_dprintf("message handler '%s' registered again\n", name);
#endif
    m[name] = factory;
}

MissionFactory AIDispatch::findMissionFactory(const char* name) {
    FactoryMap& m = getFactoryMap();
    auto it = m.find(name);
    return it != m.end() ? it->second : nullptr;
}

MessageMissionFactory AIDispatch::findMessageFactory(const char* name) {
    MessageFactoryMap& m = getMessageFactoryMap();
    auto it = m.find(name);
    return it != m.end() ? it->second : nullptr;
}

std::vector<std::string> AIDispatch::missionNames() {
    std::vector<std::string> names;
    for (const auto& e : getFactoryMap()) names.push_back(e.first);
    return names;
}

// The buffer must hold kSegmentSize bytes. Both parts are cut so that the result and its
// terminator fit: specialAI "Big" with name "idle" gives "Big_idle", while a specialAI of 259 or
// more characters fills the buffer and leaves no room for the name.
bool AIDispatch::specialName(const char* name, char* buf) const {
    Critter* c = getCritter();
    if (c == nullptr || c->species == nullptr || c->species->specialAI == nullptr) return false;
    const char* s = c->species->specialAI;
    size_t n = std::strlen(s);
    if (n > kSegmentSize - 1) n = kSegmentSize - 1;
    std::memcpy(buf, s, n);
    if (n < kSegmentSize - 1) buf[n++] = '_';
    size_t rest = std::strlen(name);
    if (rest > kSegmentSize - 1 - n) rest = kSegmentSize - 1 - n;
    std::memcpy(buf + n, name, rest);
    buf[n + rest] = '\0';
    return true;
}

// For "wait 5;idle" the factory of "wait" gets the arguments "5", then the factory of "idle" gets
// null. Names without a factory are skipped without a message. The arguments point into the local
// segment buffer, so a factory must copy whatever it wants to keep.
void AIDispatch::spawnMissions(const char* missions) {
    if (missions == nullptr) return;
    ScopedSpawn scope(this);
    const char* p = missions;
    for (;;) {
        const char* end = std::strchr(p, ';');
        size_t len = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        char segment[kSegmentSize];
        // A longer segment is cut to 259 characters, but p still advances past the whole of it.
        size_t n = len < kSegmentSize ? len : kSegmentSize - 1;
        std::memcpy(segment, p, n);
        segment[n] = '\0';
        char* args = std::strchr(segment, ' ');
        if (args != nullptr) *args++ = '\0';
        char special[kSegmentSize];
        MissionFactory f = nullptr;
        if (specialName(segment, special)) f = findMissionFactory(special);
        if (f == nullptr) f = findMissionFactory(segment);
        if (f != nullptr) f(this, args);
        if (end == nullptr) break;
        p = end + 1;
    }
}

void AIDispatch::push(AIMission* mission) {
    if (mission == nullptr) return;
    // The dispatch is set before the mission goes onto a thread, so getCritter already works when
    // the mission first runs.
    mission->setDispatch(this);
    bent::Dispatcher::push(mission);
}

bent::DispatchThread* AIDispatch::spawn(AIMission* mission) {
    if (mission == nullptr) return nullptr;
    mission->setDispatch(this);
    return bent::Dispatcher::spawn(mission);
}

void AIDispatch::initCritter(Critter* c, const CritterInit& init) {
    AIBase::initCritter(c, init);
    const char* script = "nonexistent mission";
    if (init.script != nullptr && init.script[0] != '\0')
        script = init.script;
    else if (c != nullptr && c->species != nullptr && c->species->defaultScript != nullptr)
        script = c->species->defaultScript;
    // The script's missions are spawned before the rez-in block, so that its suspension covers
    // them too.
    spawnMissions(script);
    if (init.rezIn) {
        ScopedSpawn scope(this);
        suspendAllThreads();
        rezInMission(this);
    }
    if (getScheduler() != nullptr && !isScheduled()) scheduleSoon();
}

void AIDispatch::onMessage(const mud::Message& message) {
    char special[kSegmentSize];
    MessageMissionFactory f = nullptr;
    if (specialName("message", special)) f = findMessageFactory(special);
    if (f == nullptr) f = findMessageFactory("message");
    // Without a handler the message is dropped before any thread has been suspended.
    if (f == nullptr) return;
    ScopedSpawn scope(this);
    suspendAllThreads();
    bent::DispatchThread* thread = currentThread;
    // The handler may end this thread, so the weak pointer is tested before the raw one is read
    // again.
    bent::WeakPtr<bent::DispatchThread> own(thread);
    bent::DispatchFrame* suspension = thread->topFrame;
    f(this, message);
    // Nothing pushed: resume the others now rather than a tick later.
    if (own.get() != nullptr && thread->topFrame == suspension && suspension != nullptr) {
        // The cast relies on suspendAllThreads having left its suspension frame on top of this
        // thread; the unchanged top frame shows that it is still that one.
        auto* s = static_cast<bent::SuspensionFrame*>(suspension);
        std::vector<bent::WeakPtr<bent::DispatchThread>> threads;
        // The list is taken out first because the frame holding it is deleted before the threads
        // resume.
        threads.swap(s->suspendedThreads);
        delete s;
        for (bent::WeakPtr<bent::DispatchThread>& w : threads)
            if (bent::DispatchThread* t = w.get()) t->handleResume();
    }
}

// Moves the critter once by the knock-back and then damps it. With friction 0.25 a speed of 4
// becomes 3, then 2.25, and it is set to zero once its squared length falls below 0.001, a speed
// of about 0.03.
void AIDispatch::applyKnockback() {
    bent::Vec3f& k = knockbackVelocity;
    if (k.x == 0.0f && k.y == 0.0f && k.z == 0.0f) return;
    if (!std::isfinite(k.x) || !std::isfinite(k.y) || !std::isfinite(k.z)) {
        k = bent::Vec3f();
        return;
    }
    Critter* c = getCritter();
    if (c == nullptr) return;
    tryMoveGravity(c->orientation, k, true, false, false);
    float f = c->species != nullptr ? c->species->nudgeFriction : kDefaultNudgeFriction;
    // Written as a negation so that a friction that is not a number also takes the default.
    if (!(f > 0.0f)) f = kDefaultNudgeFriction;
    if (f > 1.0f) f = 1.0f;
    k = k * (1.0f - f);
    if (k.lengthSquared() < 0.001f) k = bent::Vec3f();
}

void AIDispatch::updateTask() {
    updateDispatcher();
    applyKnockback();
    // Something run above may already have scheduled the task, and then that schedule stands.
    if (getScheduler() != nullptr && !isScheduled()) scheduleNextFrame();
}

}  // namespace game
