/*
 * Shows one picture centred on the screen and leaves when its SplashTimer says so. The constructor
 * loads the optional resource file, builds the picture, reads the timer and starts preloading the
 * following level. Each update gathers a confirm and a skip, passes them to the timer with the
 * frame's time and the fade's state, and acts on the one answer it returns.
 */
#include "main/levels/SplashLevel.h"

#include <cstdio>
#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/bent/data/Path.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/shader/PixelShader.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/services/LevelEntry.h"
#include "main/services/Localization.h"
#include "main/ui/UIQuad.h"

namespace game {

BaseLevel* SplashLevel::factory(const char* name) { return new SplashLevel(name); }

SplashLevel::SplashLevel(const char* name) : BaseLevel(name), m_picture(nullptr) {
    gSquelchControllerMessage = entryFloat("squelchControllerMessage", 0.0f) != 0.0f ? 1 : 0;

    // An empty name means that no resource file was loaded; the destructor relies on this to
    // decide whether to unload.
    m_resFile[0] = '\0';
    const char* file = entryString("splashLevelFile", "");
    if (file[0] != '\0') {
        if (!staysInsideDisc(file))
            bent::die("Level %s: the file \"%s\" leads out of the disc folder.", m_name, file);
        // A file "a/b" becomes "a/b/", then the language string, then ".res".
        std::snprintf(m_resFile, sizeof m_resFile, "%s/%s.res", file,
                      Localization::getLocalization().getLanguageString());
        tandrel::loadResFile(m_resFile, 1, 0);
    }

    const bent::Vec2f& size = rancid::getUpdateBufferSize();
    m_picture = new UIQuad(-size.x / 2, -size.y / 2, size.x, size.y, entryString("splash", ""), 0,
                           bent::Vec2f(1.0f, 1.0f));

    m_timer.read(m_name);
    bent::PathString preload;
    // preloadLevel falls back to nextLevel, and with neither set nothing is preloaded.
    preload = entryString("preloadLevel", entryString("nextLevel", ""));
    if (preload.c_str()[0] != '\0') gameStartLevelPreload(preload);
    initGameStates();
}

SplashLevel::~SplashLevel() {
    if (m_resFile[0] != '\0') {
        // The cache is dropped before the unload, so that it does not go on referring to textures
        // from that file.
        rancid::invalidateTextureCache();
        tandrel::unloadResFile(m_resFile);
    }
    delete m_picture;
}

void SplashLevel::updateTask() {
    BaseLevel::updateTask();

    bool confirm = false, skip = false;
    // A chosen controller is the only one listened to. Otherwise the ports are polled in order up
    // to the first press, and on one pad a confirm hides a skip.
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

    const char* to = nullptr;
    // Without a scheduler the timer is given 0 seconds, so its time does not advance. The level
    // name it picks comes back through to.
    switch (m_timer.frame(m_name, confirm, skip,
                          getScheduler() != nullptr ? getScheduler()->frameSeconds : 0.0f,
                          fadeComplete(), &to)) {
        case SplashTimer::SWITCH:
            signalLevelSwitch(to, entryString("nextStartspot", nullptr));
            return;
        case SplashTimer::FADING:
            return;
        case SplashTimer::BEGIN_LEAVE:
        case SplashTimer::BEGIN_SKIP:
            fadeOut(0.5f);
            return;
        case SplashTimer::STAY:
            break;
    }
    // Reached only on STAY: the picture follows a change of buffer size while it waits, but keeps
    // its last rectangle once the level is leaving.
    if (m_picture != nullptr) {
        const bent::Vec2f& size = rancid::getUpdateBufferSize();
        m_picture->m_x = -size.x / 2;
        m_picture->m_y = -size.y / 2;
        m_picture->m_w = size.x;
        m_picture->m_h = size.y;
    }
}

void SplashLevel::render(float) {
    rancid::beginScene();
    // When the application is quitting nothing is drawn, but the scene is still begun and ended as
    // a pair.
    if (!rancid::appShouldQuit()) {
        setupViewport();
        onFirstRender();
        onFinalRender();
    }
    rancid::endScene(true);
}

}  // namespace game
