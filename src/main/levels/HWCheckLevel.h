#pragma once

#include "main/levels/BaseLevel.h"

namespace game {

// A screen in the start-up chain that runs the console checks and moves on
// to its entry's nextLevel. Both card checks succeed at once, so it passes
// straight through: it asks for the switch on every tick from its fourth.
class HWCheckLevel : public BaseLevel {
public:
    static BaseLevel* factory(const char* name);
    explicit HWCheckLevel(const char* name);
    ~HWCheckLevel() override;

    void updateTask() override;
    void render(float dt) override;
    bool shouldCheckControllerState() override { return false; }

    int getCheckState() const { return m_checkState; }

private:
    static bool checkMemoryCardPresent() { return true; }
    static bool checkMemoryCardHasSpace() { return true; }
    void proceed();

    int m_checkState = 0;
};

}  // namespace game
