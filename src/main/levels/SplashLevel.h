#pragma once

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

    bool isLeaving() const { return m_leaving != 0; }
    bool isSkipping() const { return m_skipping != 0; }
    const char* getResourceFile() const { return m_resFile; }
    UIQuad* getPicture() const { return m_picture; }

private:
    int m_leaving = 0;
    int m_skipping = 0;
    SplashTimer m_timer;
    int m_leftByConfirm = 0;
    char m_resFile[260];
    UIQuad* m_picture;
};

}  // namespace game
