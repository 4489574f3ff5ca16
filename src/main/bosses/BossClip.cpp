/*
 * Starts a named clip for a boss and tells when it has ended, from the clip's own end or, for a
 * loop, from its progress falling back.
 */
#include "main/bosses/BossClip.h"

#include "elem/mud/body/Body.h"
#include "main/bosses/GorbmanBossMissions.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"

namespace game {

void BossClip::play(AIDispatch* dispatch, const char* name, bool loop, float rate) {
    missing = !playClip(dispatch, name, loop);
    dispatch->setAnimRate(rate > 0.0f ? rate : 1.0f);
    looped = loop;
    wrapped = false;
    lastProgress = 0.0f;
}

bool BossClip::finished(const AIDispatch* dispatch) {
    if (missing) return true;
    const Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (!looped || c == nullptr || c->body == nullptr) return clipFinished(dispatch);
    const float p = c->body->getAnimProgress();
    // A loop read at 0.9 and then at 0.1 has begun again; wrapped then stays true until the next
    // play.
    if (p < lastProgress) wrapped = true;
    lastProgress = p;
    return wrapped;
}

}  // namespace game
