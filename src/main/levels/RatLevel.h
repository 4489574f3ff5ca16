#pragma once

#include "main/enemies/RatMissionController.h"
#include "main/levels/GameLevel.h"

namespace game {

// The rat minigame's level: an in-game level that, each time it starts,
// collects its rat holes ("hole_1" ...) and rat paths ("ratpath_1" ...)
// for the path-running rats, which reach them through g_ratctrl while the
// level lives.
class RatLevel : public GameLevel {
public:
    static BaseLevel* factory(const char* name);
    explicit RatLevel(const char* name);
    ~RatLevel() override;

    void start(const char* locator, bool restart) override;
    BaseLevel* isRatLevel() override { return this; }

    RatMissionController& getController() { return m_controller; }

private:
    RatMissionController m_controller;
};

}  // namespace game
