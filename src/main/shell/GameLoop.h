#pragma once

#include <cwchar>

#include "elem/bent/data/FString.h"

class MallocHeap;
namespace twig {
class FontResource;
}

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

// The disc message for a drive status and language; null for status 0.
const wchar_t* discMessage(int status, int language);

}  // namespace game

// True when the disc is usable; sets discCoverOpened otherwise.
bool checkDiscCover();
void displayDiscCoverErrorMessage();
void callDisplayDiscCoverErrorMessage();
void recoverFromDisplayDiscCoverErrorMessage();
// The text centred on a black screen in white, wrapped to lines of 576
// pixels, shown at once.
void fullscreenMessageNoLookup(const wchar_t* text);
// Line feeds become spaces; then the text breaks at the last space that
// keeps a line within 576 pixels (a longer word stays whole).
void wrapText(bent::FWString<512>& text, const twig::FontResource* font);
// The species name of a player name, or null.
const char* getSpeciesFromString(const char* player);

extern int discCoverOpened;
extern int s_soundsPausedFromDiscError;
extern float s_currentMusicVolume;
