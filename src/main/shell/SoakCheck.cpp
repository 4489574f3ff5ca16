/*
 * Watches a random-input run for broken states and stops the program at the first one. After a
 * tick, afterTick lets one persistent referee test positions, then a lasting fall, then a stalled
 * level. The last two rely on counters carried from call to call, so check has to run once per
 * tick for its limits to mean ticks.
 */
#include "main/shell/SoakCheck.h"

#include <cmath>
#include <cstdio>

#include "elem/bent/core/Die.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/levels/BaseLevel.h"
#include "main/player/SquadController.h"
#include "main/player/modes/FallMode.h"
#include "platform/pad/RandomPad.h"

namespace game {

namespace {

bool finite(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const bent::Quat4f& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Gives the messages a printable name even for a critter without a species or with an unnamed one.
const char* nameOf(const Critter* c) {
    return c->species != nullptr && !c->species->name.empty() ? c->species->name.c_str()
                                                              : "(no species)";
}

}  // namespace

const char* SoakCheck::check() {
    const Critter* lowest = nullptr;
    for (const Critter* c : Critter::getCritterList()) {
        // Tested before the height comparison, since a NaN z compares false with everything and
        // would upset the search for the lowest critter.
        if (!finite(c->position)) {
            std::snprintf(m_why, sizeof m_why,
                          "critter %.80s (id %u) at a position that is not finite", nameOf(c),
                          c->uniqueId);
            return m_why;
        }
        if (lowest == nullptr || c->position.z < lowest->position.z) lowest = c;
    }
    mud::Sim* sim = mud::g_sim;
    if (mud::Camera* cam = sim != nullptr && sim->cameraStack != nullptr
                               ? sim->cameraStack->getActiveCamera()
                               : nullptr) {
        if (!finite(cam->getPos()) || !finite(cam->getOrient())) {
            std::snprintf(m_why, sizeof m_why, "the active camera's place is not finite");
            return m_why;
        }
    }

    // The script's fall height is read only once someone is below all ground.
    float ground = 0.0f;
    bool falling = false;
    if (lowest != nullptr && SquadController::lowestGround(&ground) &&
        lowest->position.z < ground) {
        mud::ConfigTable script;
        const float height =
            script.getFloat("FALL_DEATH_HEIGHT", FallMode::kDefaultDeathHeight, 0.0f);
        // With ground at -5 and a height of 20, a critter counts as falling below z -25.
        falling = lowest->position.z < ground - height;
    }
    // One tick without a fall starts the count again. The count follows whichever critter is
    // lowest, not a particular one, so it runs on if another takes that place while still below
    // the limit.
    m_fallingTicks = falling ? m_fallingTicks + 1 : 0;
    if (m_fallingTicks >= kFallTicks) {
        std::snprintf(m_why, sizeof m_why,
                      "critter %.80s (id %u) has fallen below all ground for %u ticks, at z %.1f",
                      nameOf(lowest), lowest->uniqueId, m_fallingTicks,
                      static_cast<double>(lowest->position.z));
        return m_why;
    }

    const BaseLevel* level = BaseLevel::activeLevel;
    const bent::Scheduler* s = level != nullptr ? level->getScheduler() : nullptr;
    const uint32_t frame = s != nullptr ? s->nextFrame : 0;
    // A new level or a changed nextFrame counts as progress. Without a level the pair stays at
    // null and 0, so that state is reported too once it has lasted long enough.
    if (level != m_level || frame != m_levelFrame) {
        m_level = level;
        m_levelFrame = frame;
        m_stalledTicks = 0;
    } else if (++m_stalledTicks >= kStallTicks) {
        std::snprintf(m_why, sizeof m_why, "the level %.120s has not ticked for %u ticks",
                      level != nullptr ? level->getName() : "(none)", m_stalledTicks);
        return m_why;
    }
    return nullptr;
}

void SoakCheck::afterTick(unsigned tick) {
    uint32_t seed = 0;
    if (!host::randomInputSeed(&seed)) return;
    // Static, so the counters survive between calls.
    static SoakCheck referee;
    if (const char* why = referee.check())
        bent::die(
            "random input, seed %u, tick %u: %s (played again by the same "
            "TANDREL_RANDOM_INPUT and TANDREL_RANDOM_FROM)",
            seed, tick, why);
}

}  // namespace game
