/*
 * Resolves a page key to display text in three steps: the help text when there is one, else the
 * built-in English line, else the key itself. The answer is never null, and a key without any text
 * stays recognisable because it comes back unchanged.
 */
#include "main/ui/PageText.h"

#include <cstring>

#include "main/ui/HelpText.h"

namespace game {

namespace {

// One built-in line; both pointers are to string literals, so a text found here lives for the
// whole run.
struct Text {
    // Matched whole and with case, so "format" does not find "format_card", nor "no_save" find
    // "no_save_verify".
    const char* key;
    // May hold a printf field: the "no_space" line has %d for the number of free blocks, and
    // pageText returns it unfilled, so formatting is left to the caller.
    const char* text;
};

// What a disc without help texts for the card pages shows.
const Text kTexts[] = {
    {"save_query", "Save your progress?"},
    {"saving_wait", "Saving. Do not touch the Memory Card in Slot A or the POWER Button."},
    {"save_finished", "Your game has been saved."},
    {"new_game_query_probably_bad", "The save file cannot be used. Save anyway?"},
    {"new_game_query", "Make a new save file on the Memory Card in Slot A?"},
    {"failed_making_savefile", "The save file could not be written."},
    {"no_space",
     "There is not enough room on the Memory Card in Slot A. Saving needs %d free blocks."},
    {"no_cards", "There is no Memory Card in Slot A."},
    {"format_card", "The Memory Card in Slot A is damaged or not formatted."},
    {"will_delete_query", "Formatting erases everything on the Memory Card in Slot A. Format it?"},
    {"bad_savegame", "The save file on the Memory Card in Slot A is damaged."},
    {"strange_device", "The device in Slot A is not a Memory Card."},
    {"wrong_language", "The Memory Card in Slot A is formatted for another region."},
    {"broken_card", "The Memory Card in Slot A could not be read or written."},
    {"failed_formatting_card", "The Memory Card in Slot A could not be formatted."},
    {"formatting_wait", "Formatting. Do not touch the Memory Card in Slot A or the POWER Button."},
    {"format_finished", "The Memory Card in Slot A has been formatted."},
    {"card_changed",
     "The Memory Card in Slot A holds another save of this game. Save over it anyway?"},
    {"no_save_verify", "Go on without saving?"},
    {"deleting_wait", "Deleting the save file."},
    {"deleting_finished", "The save file has been deleted."},
    {"delete_failed", "The save file could not be deleted."},
    {"checking_card", "Checking the Memory Card in Slot A."},
    {"mc_changed", "The Memory Card in Slot A was changed."},
    {"overwrite_query", "Save over the game in this slot?"},
    {"overwriting", "Saving. Do not touch the Memory Card in Slot A or the POWER Button."},
    {"overwrite_finished", "Your game has been saved."},
    {"will_delete_file_query", "Delete the damaged save file?"},
    {"overwrite_failed", "The game could not be saved."},
    {"yes", "Yes"},
    {"no", "No"},
    {"no_save", "Continue without saving"},
    {"retry", "Retry"},
    {"format", "Format"},
    {"delete", "Delete"},
    {"ok", "OK"},
    {"back", "Back"},
    {"title_menu", "Quovel Tandrel"},
    {"load_game", "Load game"},
    {"new_game", "New game"},
    {"loading_wait", "Loading. Do not touch the Memory Card in Slot A or the POWER Button."},
    {"choose_load_slot", "Choose a game to load."},
    {"choose_new_slot", "Choose a slot for the new game."},
    {"empty_slot", "Empty"},
    {"saved_game", "Saved game"},
    {"no_savegame", "There is no saved game on the Memory Card in Slot A."},
    {"new_game_overwrite", "Start a new game in this slot? The game saved in it will be lost."},
    {"failed_loading", "The saved game could not be loaded."},
    {"no_load", "Back"},
};

}  // namespace

const char* pageText(const char* key) {
    // Null is answered before the look-ups, because strcmp needs a real string.
    if (key == nullptr) return "";
    // Asked first so that a help text replaces the English line; for "yes", the built-in "Yes" is
    // returned only when this finds nothing.
    if (const char* text = findHelpText(key)) return text;
    // A linear search in which the first match wins, so a key added twice would give only its
    // earlier line.
    for (const Text& t : kTexts)
        if (std::strcmp(t.key, key) == 0) return t.text;
    // Hands back the caller's own pointer, so this result lasts only as long as the key's storage,
    // unlike a built-in line.
    return key;
}

}  // namespace game
