#pragma once

#include "main/levels/GameLevel.h"

namespace game {

// A game level that the player may leave with the free-camera button: the
// screen fades to black over half a second, then the level moves on to its
// nextLevel at nextStartspot.
class DemoLevel : public GameLevel {
public:
    static BaseLevel* factory(const char* name);
    explicit DemoLevel(const char* name) : GameLevel(name) {}

    void updateTask() override;

    bool isDone() const { return m_done != 0; }

private:
    int m_done = 0;
    bool m_posted = false;
};

}  // namespace game
