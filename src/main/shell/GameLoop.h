#pragma once

class MallocHeap;

namespace game {

// Builds the game loop with the simulation and loads what the game loads
// once. The first gameStartPlaying calls it.
void gameInit();
// A null level means the start level of the levels table.
void gameStartPlaying(const char* level, const char* locator);
// One game update of the given number of ticks.
void gameUpdate(int ticks);
// Draws one frame; dt is the game time that passed in this pass.
void gameRenderFrame(float dt);
MallocHeap* getVMHeap();
// Takes the game loop down again (tests; the console never does).
void gameShutdown();

}  // namespace game
