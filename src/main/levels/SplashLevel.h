#pragma once

#include "elem/mud/world/LevelSwitchRequest.h"
#include "main/levels/BaseLevel.h"
#include "main/levels/SplashTimer.h"

namespace game {

class UIQuad;

// A full-screen picture between other levels: it waits for its minimum
// time and leaves on a confirm (Jump), a skip (Pause) or a time-out, after a
// fade to black. With buttonReset, buttons only keep it up.
class SplashLevel : public BaseLevel {
public:
    static BaseLevel* factory(const char* name);
    explicit SplashLevel(const char* name);
    ~SplashLevel() override;

    void updateTask() override;
    bool hasNodegraph() override { return false; }
    void render(float dt) override;
    bool shouldCheckControllerState() override { return false; }

    bool isLeaving() const { return m_timer.leaving != 0; }
    bool isSkipping() const { return m_timer.skipping != 0; }
    const char* getResourceFile() const { return m_resFile; }
    UIQuad* getPicture() const { return m_picture; }

private:
    SplashTimer m_timer;
    char m_resFile[LevelSwitchRequest::kNameSize];
    UIQuad* m_picture;
};

}  // namespace game
