#include "main/levels/SplashLevel.h"

#include <cstdio>
#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/shader/PixelShader.h"
#include "main/levels/LevelEntry.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/GameController.h"
#include "main/shell/Localization.h"
#include "main/ui/UIQuad.h"

namespace game {

BaseLevel* SplashLevel::factory(const char* name) { return new SplashLevel(name); }

SplashLevel::SplashLevel(const char* name) : BaseLevel(name), m_picture(nullptr) {
    gSquelchControllerMessage = entryFloat("squelchControllerMessage", 0.0f) != 0.0f ? 1 : 0;

    m_resFile[0] = '\0';
    const char* file = entryString("splashLevelFile", "");
    if (file[0] != '\0') {
        if (!staysInsideDisc(file))
            bent::die("Level %s: the file \"%s\" leads out of the disc folder.", m_name, file);
        std::snprintf(m_resFile, sizeof m_resFile, "%s/%s.res", file,
                      Localization::getLocalization().getLanguageString());
        tandrel::loadResFile(m_resFile, 1, 0);
    }

    const bent::Vec2f& size = rancid::getUpdateBufferSize();
    m_picture = new UIQuad(-size.x / 2, -size.y / 2, size.x, size.y, entryString("splash", ""), 0,
                           bent::Vec2f(1.0f, 1.0f));

    m_timeOut = m_timeOutRemaining = entryFloat("timeOut", -1.0f);
    m_minTime = m_minTimeRemaining = entryFloat("minTime", 0.0f);
    m_buttonReset = entryBool("buttonReset", false) ? 1 : 0;
    bent::FString<260> preload;
    preload = entryString("preloadLevel", entryString("nextLevel", ""));
    if (preload.c_str()[0] != '\0') gameStartLevelPreload(preload);
    initGameStates();
}

SplashLevel::~SplashLevel() {
    if (m_resFile[0] != '\0') {
        rancid::invalidateTextureCache();
        tandrel::unloadResFile(m_resFile);
    }
    delete m_picture;
}

const char* SplashLevel::timeOutLevel() const {
    char key[32];
    std::snprintf(key, sizeof key, "timeOutLevel%d", bent::irand(1, 4));
    return entryString(key, entryString("nextLevel", nullptr));
}

void SplashLevel::updateTask() {
    BaseLevel::updateTask();

    bool confirm = false, skip = false;
    if (getGameControllerIndex() != -1) {
        bent::ControllerState* c = getGameController();
        confirm = buttonPressed(c, BUTTON_JUMP);
        skip = buttonPressed(c, BUTTON_PAUSE);
    } else {
        for (int port = 0; port < bent::kControllerPorts && !confirm && !skip; ++port) {
            bent::ControllerState* c = bent::getPhysicalController(port);
            confirm = buttonPressed(c, BUTTON_JUMP);
            if (!confirm) skip = buttonPressed(c, BUTTON_PAUSE);
        }
    }

    if (m_buttonReset != 0 && !skip) {
        const int buttons[] = {BUTTON_CANCEL_CUT_SCENE, BUTTON_ATTACK, BUTTON_MENU,
                               BUTTON_SWITCH_PLAYERS,   BUTTON_ACTION, BUTTON_JUMP};
        bool any = false;
        for (int port = 0; port < bent::kControllerPorts; ++port) {
            bent::ControllerState* c = bent::getPhysicalController(port);
            for (int b : buttons) {
                if (buttonPressed(c, b)) {
                    any = true;
                    break;
                }
            }
        }
        // A press the confirm test took counts here too.
        if (any || confirm) {
            m_timeOutRemaining = m_timeOut;
            confirm = false;
        }
    }

    const float dt = getScheduler() != nullptr ? getScheduler()->frameSeconds : 0.0f;
    m_timeOutRemaining -= dt;
    m_minTimeRemaining -= dt;
    const bool timedOut = m_timeOut != -1.0f && m_timeOutRemaining < 0.0f;
    const bool minimumPassed = m_minTimeRemaining < 0.0f;

    const char* startspot = entryString("nextStartspot", nullptr);
    if (m_leaving != 0) {
        if (fadeComplete())
            signalLevelSwitch(
                m_leftByConfirm != 0 ? entryString("nextLevel", nullptr) : timeOutLevel(),
                startspot);
        return;
    }
    if (m_skipping != 0) {
        if (fadeComplete())
            signalLevelSwitch(entryString("skipLevel", entryString("nextLevel", nullptr)),
                              startspot);
        return;
    }
    if ((minimumPassed && confirm) || timedOut) {
        fadeOut(0.5f);
        m_leftByConfirm = confirm && minimumPassed ? 1 : 0;
        m_leaving = 1;
    } else if (minimumPassed && skip) {
        fadeOut(0.5f);
        m_skipping = 1;
    } else if (m_picture != nullptr) {
        const bent::Vec2f& size = rancid::getUpdateBufferSize();
        m_picture->m_x = -size.x / 2;
        m_picture->m_y = -size.y / 2;
        m_picture->m_w = size.x;
        m_picture->m_h = size.y;
    }
}

void SplashLevel::render(float) {
    rancid::beginScene();
    if (!rancid::appShouldQuit()) {
        setupViewport();
        onFirstRender();
        onFinalRender();
    }
    rancid::endScene(true);
}

}  // namespace game
