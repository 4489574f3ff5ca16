/*
 * Shows one help text and moves to the next level once it is dismissed. The constructor copies the
 * text's key, requests a save if asked and starts the preload; the first update enables the text,
 * and later updates watch the game's pause state. When the pause ends, the fade starts, and the
 * level switch is signalled after it completes.
 */
#include "main/levels/TextLevel.h"

#include <cstdio>

#include "elem/bent/data/Path.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/ui/HelpText.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/TextManager.h"

namespace game {

BaseLevel* TextLevel::factory(const char* name) { return new TextLevel(name); }

TextLevel::TextLevel(const char* name) : BaseLevel(name) {
    std::snprintf(m_helpTextKey, sizeof m_helpTextKey, "%s", entryString("helpText", ""));
    if (entryFloat("saveAfterMovie", 0.0f) >= 1.0f) gSaveInNextLevel = 1;
    bent::PathString preload;
    // An entry without preloadLevel preloads its nextLevel; if neither is given, no preload
    // starts.
    preload = entryString("preloadLevel", entryString("nextLevel", ""));
    if (preload.c_str()[0] != '\0') gameStartLevelPreload(preload);
    InGame_HUD::make_Hud();
    initGameStates();
}

TextLevel::~TextLevel() {
    if (m_helpTextKey[0] != '\0')
        if (TextManager* m = getMainTextManager()) m->disable(m_helpTextKey);
    InGame_HUD::delete_Hud();
}

void TextLevel::updateTask() {
    BaseLevel::updateTask();
    // Enabling the text comes before the pause test below: that test would otherwise find the game
    // unpaused on the first update and start leaving at once.
    if (m_firstFrame != 0) {
        m_firstFrame = 0;
        if (m_helpTextKey[0] != '\0') {
            if (TextManager* m = getMainTextManager())
                m->enable(m_helpTextKey, BUTTON_CANCEL_CUT_SCENE);
        }
    }
    if (m_leaving != 0) {
        if (fadeComplete())
            signalLevelSwitch(entryString("nextLevel", nullptr),
                              entryString("nextStartspot", nullptr));
        return;
    }
    if (!wantGamePaused()) {
        // The dismissed text fades out with the screen.
        fadeOut(0.5f);
        m_leaving = 1;
    }
}

void TextLevel::render(float) {
    rancid::beginScene();
    if (!rancid::appShouldQuit()) {
        setupViewport();
        // Each frame from black, so the fade-out darkens the text once.
        rancid::firstClearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
        onFirstRender();
        onFinalRender();
    }
    // Outside the quit test, so each beginScene gets its endScene.
    rancid::endScene(true);
}

}  // namespace game
