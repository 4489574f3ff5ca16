#pragma once

#include "main/services/SaveGame.h"

namespace game {

// The menus that tell the player why a card stops them, each with its own
// pages.
enum CardPagesMenu {
    CARD_PAGES_SAVE_CHECK,  // the save menu, checking the card before a save
    CARD_PAGES_SAVE_WRITE,  // the save menu, when the save itself fails
    CARD_PAGES_FRONT_END,   // the front end, checking the card for a new game
};

// The page that menu shows for a card status that stops it: one table for
// the menus; a status it does not list gets the menu's failure page.
unsigned cardStatusPage(CardStatus status, CardPagesMenu menu);

}  // namespace game
