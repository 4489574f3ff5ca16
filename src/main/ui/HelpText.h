#pragma once

// What the levels use of the main text manager (the simulation's help-text
// manager) beyond showing and hiding a text: a shown text that names a
// dismiss button and has a help-text entry holds the game paused until that
// button is pressed on the game controller. Help-text entries are the
// strings of the script table helptext, by key.
namespace game {

class TextManager;

// The simulation's help-text manager, or null.
TextManager* getMainTextManager();
// The entry's text, or null when the key has none.
const char* findHelpText(const char* key);
bool helpTextWantsGamePaused();
bool helpTextWantsControllerPaused();
// Takes down each text whose dismiss button was pressed in this frame.
void updateHelpTexts();
void disableAllHelpTexts();

}  // namespace game
