/*
 * Drives a movie from opening to level switch with three flags: m_skip and m_ended record why it
 * is over, and m_finishing records that the fade has begun. start opens the player and its
 * subtitles, updateTask advances them and polls the buttons, and render draws the picture, the
 * subtitles and then the fader's colour. Once either reason is set, updateTask stops the movie and
 * starts the fade, and a later update asks for the next level when the fade is complete. A null
 * player is a normal state that runs through the same path.
 */
#include "main/levels/MovieLevel.h"

#include <cstdio>
#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/Color4f.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/sound/BinkWrapper.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/rancid/shader/PixelShader.h"
#include "main/critters/GameController.h"
#include "main/levels/BinkTextManager.h"
#include "main/levels/LevelSwitch.h"
#include "main/services/CheckResetTask.h"
#include "main/services/DiscCover.h"
#include "main/services/LevelEntry.h"
#include "main/services/Localization.h"
#include "main/services/TitleOptions.h"

namespace game {

namespace {

constexpr char kEnglishMovies[] = "loc/movies/english";
// Longest controller pause a script may ask for at the start of a movie.
constexpr float kMaxControllerPauseSeconds = 60.0f;

}  // namespace

BaseLevel* MovieLevel::factory(const char* name) { return new MovieLevel(name); }

MovieLevel::MovieLevel(const char* name) : BaseLevel(name), m_pool(tandrel::borrowFreePool()) {
    m_path[0] = '\0';
}

// The subtitles and the player go first, because start handed the borrowed pool to BinkWrapper
// before opening the movie. The pool is returned last, when the player is gone.
MovieLevel::~MovieLevel() {
    delete m_subtitles;
    delete m_movie;
    if (m_pool != nullptr) tandrel::returnFreePool(m_pool);
}

void MovieLevel::load(bent::BitUnpacker*) { initGameStates(); }

void MovieLevel::start(const char*, bool) {
    mud::DynamicMusic::stopMusic(0.0f);
    const char* movie = entryString("movie", nullptr);
    // With no movie named or a reset pending nothing is opened; m_movie stays null and isMovieDone
    // is true from the first update.
    if (movie != nullptr && gResetPending == 0) {
        if (!staysInsideDisc(movie))
            bent::die("Level %s: the movie \"%s\" leads out of the disc folder.", m_name, movie);
        // sizeof counts the terminator, so prefix is 18. A movie "loc/movies/english/a.bik" keeps
        // "/a.bik", which is put behind the localization's movie path.
        const size_t prefix = sizeof kEnglishMovies - 1;
        if (std::strstr(movie, kEnglishMovies) != nullptr && std::strlen(movie) >= prefix)
            std::snprintf(m_path, sizeof m_path, "%s%s",
                          Localization::getLocalization().getMoviePath(), movie + prefix);
        else
            std::snprintf(m_path, sizeof m_path, "%.259s", movie);
        // The pool has to be in place before open runs.
        mud::BinkWrapper::setPool(m_pool);
        m_movie = mud::BinkWrapper::open(m_path);
        // The subtitles get the name from the level entry, not the localized path. They are made
        // even when open gave null, but updateTask and render reach them only while there is a
        // player.
        m_subtitles = new BinkTextManager(getScheduler(), movie);
        mud::BinkWrapper::setVolume(g_TitleOptions.soundEffectsVolume);
    }
    float pause = mud::ConfigTable().getFloat("MOVIE_LEVEL_CONTROLLER_PAUSE", 1.0f);
    // Holding the script's value within 0 to 60 keeps the countdown from going negative or growing
    // without bound. A pause of 1 at 60 ticks per second gives a countdown of 60.
    if (pause < 0.0f) pause = 0.0f;
    if (pause > kMaxControllerPauseSeconds) pause = kMaxControllerPauseSeconds;
    bent::Scheduler* s = getScheduler();
    // Without a scheduler, or with one whose rate is not above 0, the global update rate stands
    // in.
    const float rate =
        s != nullptr && s->ticksPerSecond > 0.0f ? s->ticksPerSecond : mud::g_updateTicksPerSecond;
    m_controllerPauseCountdown = static_cast<int>(pause * rate);
}

void MovieLevel::onCoverOpen() {
    if (m_movie != nullptr) m_movie->reset();
}

// The null test must stay first, since the next one asks the player. A pulled controller ends the
// movie only while its message is not squelched.
bool MovieLevel::isMovieDone() {
    if (m_movie == nullptr) return true;
    if (m_movie->atEnd()) return true;
    if (discCoverOpened != 0) return true;
    if (controllerPulled != 0 && gSquelchControllerMessage == 0) return true;
    return m_skip != 0 || gResetPending != 0;
}

void MovieLevel::updateTask() {
    BaseLevel::updateTask();
    if (isMovieDone()) {
        // A skip also makes isMovieDone true, so m_ended is set only when no skip was recorded.
        if (m_skip == 0) m_ended = 1;
    } else {
        m_movie->update();
        if (m_subtitles != nullptr) m_subtitles->update();
        if (m_movie->atEnd()) m_movie->stop();

        // The order matters: the first two entries (i < 2) skip the movie and lead to skipLevel,
        // the other five just end it and lead to nextLevel.
        const int buttons[] = {BUTTON_PAUSE,  BUTTON_MENU, BUTTON_CANCEL_CUT_SCENE,
                               BUTTON_ATTACK, BUTTON_JUMP, BUTTON_SWITCH_PLAYERS,
                               BUTTON_ACTION};
        bool found = false;
        // While no game controller is chosen, every port is polled until one press is found. Only
        // a skip press makes its port the game controller.
        if (getGameControllerIndex() == -1) {
            for (int port = 0; port < bent::kControllerPorts && !found; ++port) {
                bent::ControllerState* c = bent::getPhysicalController(port);
                for (int i = 0; i < 7 && !found; ++i) {
                    if (!buttonPressed(c, buttons[i])) continue;
                    found = true;
                    if (i < 2) {
                        setGameController(port);
                        m_skip = 1;
                    } else {
                        m_ended = 1;
                    }
                }
            }
        }
        bent::ControllerState* c = getGameController();
        // found keeps a press already taken from a port above from being handled a second time
        // here.
        for (int i = 0; i < 7 && !found; ++i) {
            if (!buttonPressed(c, buttons[i])) continue;
            found = true;
            if (i < 2)
                m_skip = 1;
            else
                m_ended = 1;
        }
    }

    // Entered from the update after the fade began. The return keeps the code below from starting
    // the fade again.
    if (m_finishing != 0) {
        if (fadeComplete()) {
            const char* nextLevel = entryString("nextLevel", nullptr);
            // A skip without a "skipLevel" entry falls back to nextLevel.
            signalLevelSwitch(m_skip != 0 ? entryString("skipLevel", nextLevel) : nextLevel,
                              entryString("nextStartspot", nullptr));
            if (entryFloat("saveAfterMovie", 0.0f) >= 1.0f) gSaveInNextLevel = 1;
        }
        return;
    }
    if (m_ended == 0 && m_skip == 0) return;
    mud::BinkWrapper::setVolume(-100.0f);
    // A skipped movie closes now; its last picture stays up for the fade.
    if (m_movie != nullptr) m_movie->stop();
    // Only a movie that ended without a skip, in a level with fadeAtEnd off, uses a fade length of
    // 0; a skip fades with 0.5 whatever that entry says.
    const bool cut = m_skip == 0 && !entryBool("fadeAtEnd", true);
    fadeOut(cut ? 0.0f : 0.5f);
    m_finishing = 1;
}

void MovieLevel::render(float) {
    rancid::beginScene();
    const bent::Vec2f& size = rancid::getUpdateBufferSize();
    rancid::setViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
    rancid::firstClearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
    if (m_movie != nullptr) {
        mud::ui::setupTransform();
        mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        // The origin is the screen's centre, so a 640 by 480 buffer gives the rectangle -320,
        // -240, 640, 480.
        m_movie->render(bent::Vec4f(static_cast<float>(-w / 2), static_cast<float>(-h / 2),
                                    static_cast<float>(w), static_cast<float>(h)));
        if (m_subtitles != nullptr) m_subtitles->render();
    }
    // Drawn after the movie and subtitles so that the fade covers both; with alpha 0 there is
    // nothing to draw.
    if (mud::g_sim != nullptr && mud::g_sim->fader != nullptr) {
        const bent::Color4f& colour = mud::g_sim->fader->getColor();
        if (colour.a != 0.0f) {
            mud::ui::setupTransform();
            mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
            const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
            rancid::drawing::setupShader(colour, nullptr, 0.0f, 0);
            // The quad reaches two units past each edge: at a width of 640 it starts at -322 and
            // is 644 wide.
            rancid::drawing::drawQuad(static_cast<float>(-w / 2 - 2),
                                      static_cast<float>(-h / 2 - 2), static_cast<float>(w + 4),
                                      static_cast<float>(h + 4));
            rancid::drawing::flush();
        }
    }
    rancid::endScene(true);
    rancid::invalidateTextureCache();
}

}  // namespace game
