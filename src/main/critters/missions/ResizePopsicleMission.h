#pragma once

#include "main/critters/AIMission.h"
#include "main/critters/CritterLink.h"
#include "main/critters/Popsicle.h"

namespace game {

// Gives the critter another collision shape: at its first update, or,
// with apply-on-delete, when the mission goes (at once, or when it is
// deleted before it ever ran). Settled here: the shape becomes the
// critter's own (Critter::setOwnPopsicle), so a crawl reshapes that
// critter only, and a crawl cut short by death leaves no species shrunk.
class ResizePopsicleMission : public AIMission {
public:
    ResizePopsicleMission(Critter* c, const Popsicle& shape, bool onDelete)
        : critterLink(c), popsicle(shape), applyOnDelete(onDelete) {}
    ~ResizePopsicleMission() override;
    bent::DispatchResult update() override;

    CritterLink critterLink;
    Popsicle popsicle;
    bool applyOnDelete;
    bool applied = false;

private:
    void apply();
};

void resizePopsicleMission(AIDispatch* d, const Popsicle& shape, bool applyOnDelete);
// The crawling shape of a standing one: sizes and stick halved, the box
// lowered by a quarter of its height and half the stick.
Popsicle crawlPopsicle(const Popsicle& standing);

}  // namespace game
