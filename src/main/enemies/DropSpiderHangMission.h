#pragma once

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "main/critters/AIMission.h"
#include "main/critters/CritterAnimIds.h"

namespace game {

class AIDispatch;
class Critter;
class HenchmenControl;

// The spider's thread: a quad of height 1 (kThreadEffect) stood on the line
// from the spider up to top and turned broadside to the camera; it goes
// once the spider hangs less than kShortestThread below top.
constexpr const char* kThreadEffect = "characters/spider/fx_spider_thread";
constexpr float kShortestThread = 0.05f;
void drawSpiderThread(mud::EffectHandle& thread, const Critter* spider, const bent::Vec3f& top);
// Where a spider's thread hangs from: the ceiling within kCeilingSearch
// above it, else kCeilingSearch above it.
constexpr float kCeilingSearch = 10.0f;
bent::Vec3f threadAnchorAbove(const Critter* spider);

// The idle of a dropping spider's control until it spots the child: it
// hangs still where it was made, on its thread, playing its idle.
class DropSpiderHangMission : public AIMission {
public:
    static constexpr int kIdleAnim = anims::IDLE;
    explicit DropSpiderHangMission(const Critter* spider);
    ~DropSpiderHangMission() override;
    bent::DispatchResult update() override;

    bent::Vec3f top;
    bool started = false;
    mud::EffectHandle thread;
};

void dropSpiderHangMission(AIDispatch* dispatch, HenchmenControl* control);

}  // namespace game
