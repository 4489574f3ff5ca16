/*
 * Publishes the level's own controller through g_ratctrl from construction on.
 */
#include "main/levels/RatLevel.h"

namespace game {

BaseLevel* RatLevel::factory(const char* name) { return new RatLevel(name); }

RatLevel::RatLevel(const char* name) : GameLevel(name) { g_ratctrl = &m_controller; }

RatLevel::~RatLevel() {
    // If another level's controller has replaced this one, that pointer is kept.
    if (g_ratctrl == &m_controller) g_ratctrl = nullptr;
    m_controller.clean();
}

void RatLevel::start(const char* locator, bool restart) {
    GameLevel::start(locator, restart);
    m_controller.collect();
}

}  // namespace game
