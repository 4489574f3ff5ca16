#pragma once

namespace game {

// Base of every level the game loop runs. What the game loop needs of it so
// far: running a tick, drawing a frame and restarting its music.
class BaseLevel {
public:
    // The running level; null before the first start and during a switch.
    static BaseLevel* activeLevel;

    virtual ~BaseLevel();
    // One tick of the level's schedulers, unless the game is paused.
    virtual void runScheduler(int ticks) = 0;
    virtual void render(float dt) = 0;
    virtual void playDefaultMusic();
    // Replaces the live controller input by the injected input.
    virtual void handleControllerPause();
};

// Makes a level object by its name.
using LevelFactory = BaseLevel* (*)(const char* name);

}  // namespace game
