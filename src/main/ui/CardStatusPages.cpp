/*
 * Finds the page a menu shows for a card status by searching a table with one row per status and
 * one column per menu; the fallback pages use the same column order.
 */
#include "main/ui/CardStatusPages.h"

#include "main/ui/FrontEnd.h"
#include "main/ui/SaveGameMenu.h"

namespace game {

namespace {

// Plain unsigned, because a row mixes page numbers of two menus, SaveGameMenu and FrontEnd. A
// number means something only to the menu it was asked for.
struct CardStatusPages {
    CardStatus status;
    unsigned pages[3];  // by CardPagesMenu
};

// The save menu's write failures name fewer causes: a card it could check
// but not write is a failed save.
constexpr CardStatusPages kCardStatusPages[] = {
    {CARD_STATUS_NO_ROOM,
     {SaveGameMenu::PAGE_NO_SPACE, SaveGameMenu::PAGE_NO_SPACE, FrontEnd::PAGE_NO_SPACE}},
    {CARD_STATUS_NO_CARD,
     {SaveGameMenu::PAGE_NO_CARDS, SaveGameMenu::PAGE_NO_CARDS, FrontEnd::PAGE_NO_CARDS}},
    {CARD_STATUS_BROKEN,
     {SaveGameMenu::PAGE_FORMAT_CARD, SaveGameMenu::PAGE_SAVE_FAILED, FrontEnd::PAGE_FORMAT_CARD}},
    {CARD_STATUS_OTHER_DEVICE,
     {SaveGameMenu::PAGE_STRANGE_DEVICE, SaveGameMenu::PAGE_SAVE_FAILED,
      FrontEnd::PAGE_STRANGE_DEVICE}},
    {CARD_STATUS_WRONG_REGION,
     {SaveGameMenu::PAGE_WRONG_LANGUAGE, SaveGameMenu::PAGE_SAVE_FAILED,
      FrontEnd::PAGE_WRONG_REGION}},
    {CARD_STATUS_READ_FAILED,
     {SaveGameMenu::PAGE_BAD_SAVEGAME, SaveGameMenu::PAGE_BAD_SAVEGAME,
      FrontEnd::PAGE_BAD_SAVEGAME}},
    {CARD_STATUS_DAMAGED,
     {SaveGameMenu::PAGE_BAD_SAVEGAME, SaveGameMenu::PAGE_BAD_SAVEGAME, FrontEnd::PAGE_CORRUPT}},
    {CARD_STATUS_IO_ERROR,
     {SaveGameMenu::PAGE_BROKEN_CARD, SaveGameMenu::PAGE_BROKEN_CARD, FrontEnd::PAGE_BROKEN_CARD}},
    {CARD_STATUS_CHANGED,
     {SaveGameMenu::PAGE_SAVE_FAILED, SaveGameMenu::PAGE_CARD_CHANGED, FrontEnd::PAGE_FAILED}},
};

constexpr unsigned kFailurePages[3] = {SaveGameMenu::PAGE_SAVE_FAILED,
                                       SaveGameMenu::PAGE_SAVE_FAILED, FrontEnd::PAGE_FAILED};

}  // namespace

// CARD_STATUS_BROKEN with CARD_PAGES_SAVE_WRITE stops at the third row and takes column 1,
// PAGE_SAVE_FAILED. menu indexes the arrays directly, so it must be one of the three enumerators.
unsigned cardStatusPage(CardStatus status, CardPagesMenu menu) {
    for (const CardStatusPages& row : kCardStatusPages)
        if (row.status == status) return row.pages[menu];
    return kFailurePages[menu];
}

}  // namespace game
