#pragma once

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/effects/EffectGraph.h"
#include "main/critters/CritterLink.h"

namespace game {

// An effect kept at one effect input (body node or marker) of a critter
// while it animates.
//
// Settled here: with auto-delete the object deletes itself at the end of
// its own update, and nothing touches it after that (its task is not
// scheduled again).
class AttachedEffect : public mud::EffectDriver, public bent::Task {
public:
    static constexpr int kMaxNodeName = 19;

    AttachedEffect(const char* effectName, unsigned int flags, Critter* c, const char* node,
                   bent::Scheduler* s, bool autoDelete);
    ~AttachedEffect() override;

    void getEffectOrigin(bent::Mat4f* out) const override;
    void getEffectCells(twig::CellSet* cells) const override;
    void updateTask() override;

    bool running() const { return !effect.empty(); }

    CritterLink critter;
    mud::EffectHandle effect;
    char nodeName[kMaxNodeName + 1];
    bool autoDelete;
};

}  // namespace game
