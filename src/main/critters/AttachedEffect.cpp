/*
 * Plays an effect that follows a critter's node. The effect calls back into this object for its
 * origin and cells, and updateTask keeps it scheduled while both effect and critter live.
 */
#include "main/critters/AttachedEffect.h"

#include <cstring>

namespace game {

AttachedEffect::AttachedEffect(const char* effectName, unsigned int flags, Critter* c,
                               const char* node, bent::Scheduler* s, bool autoDeleteIt)
    : bent::Task(s, 0), critter(c), autoDelete(autoDeleteIt) {
    std::strncpy(nodeName, node != nullptr ? node : "", kMaxNodeName);
    // strncpy leaves a name of 19 or more characters unterminated.
    nodeName[kMaxNodeName] = '\0';
    twig::CellSet cells;
    getEffectCells(&cells);
    effect.init(effectName, cells, static_cast<int>(flags), this, nullptr, s, 9);
    if (s != nullptr) scheduleSoon();
}

AttachedEffect::~AttachedEffect() {
    // The effect holds this object as its driver, so it is let go before the members are
    // destroyed.
    effect.uninit();
    unschedule();
}

void AttachedEffect::updateTask() {
    if (!effect.empty() && critter.get() != nullptr) {
        scheduleNextFrame();
        return;
    }
    if (autoDelete) delete this;
}

void AttachedEffect::getEffectOrigin(bent::Mat4f* out) const {
    if (Critter* c = critter.get())
        c->getLocalTransform(nodeName, out);
    else
        *out = bent::Mat4f::identity;
}

void AttachedEffect::getEffectCells(twig::CellSet* cells) const {
    cells->clear();
    if (Critter* c = critter.get()) c->getEffectCells(cells);
}

}  // namespace game
