#pragma once

#include "elem/mud/world/LevelSwitchRequest.h"
#include "main/levels/BaseLevel.h"

namespace game {

// A screen that shows one help-text page through the main text manager,
// which holds the game paused until the page is dismissed; then it fades
// out and moves on to its entry's nextLevel.
class TextLevel : public BaseLevel {
public:
    static BaseLevel* factory(const char* name);
    explicit TextLevel(const char* name);
    ~TextLevel() override;

    void updateTask() override;
    bool hasNodegraph() override { return false; }
    void render(float dt) override;
    bool shouldCheckControllerState() override { return false; }

    bool isLeaving() const { return m_leaving != 0; }

private:
    int m_leaving = 0;
    int m_firstFrame = 1;
    // A copy: the script may replace its tables while the page is up.
    char m_helpTextKey[LevelSwitchRequest::kNameSize];
};

}  // namespace game
