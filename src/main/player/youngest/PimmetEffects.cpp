/*
 * Starts effects for the critter through a handle, and keeps recent start times in a static ring
 * shared by all users.
 */
#include "main/player/youngest/PimmetEffects.h"

#include "elem/mud/effects/EffectGraph.h"
#include "elem/resdata/CellSet.h"
#include "main/critters/Critter.h"

namespace game {

float PimmetEffectTimes::times[PimmetEffectTimes::kSize];
int PimmetEffectTimes::index = 0;

void PimmetEffectTimes::clear() {
    for (float& t : times) t = 0.0f;
    index = 0;
}

void PimmetEffectTimes::record(float t) {
    times[index] = t;
    // The index names the next slot to write: after 99 it returns to 0, so the 101st record
    // replaces the first.
    index = index + 1 < kSize ? index + 1 : 0;
}

void startPimmetEffect(mud::EffectHandle& handle, const char* name, Critter* critter, bool driven,
                       const bent::Mat4f* origin) {
    twig::CellSet cells;
    critter->getEffectCells(&cells);
    handle.init(name, cells,
                mud::EFFECT_DETACH_ON_RELEASE | (driven ? mud::EFFECT_STOP_WITHOUT_DRIVER : 0),
                driven ? critter : nullptr, origin, -1);
}

void firePimmetEffect(const char* name, Critter* critter, bool driven, const bent::Mat4f* origin) {
    mud::EffectHandle once;
    startPimmetEffect(once, name, critter, driven, origin);
    // The detach flag given at the start lets the effect outlive this local handle.
    once.uninit();
}

}  // namespace game
