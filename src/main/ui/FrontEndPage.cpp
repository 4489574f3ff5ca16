/*
 * Defines the shared record of where a level was started from.
 */
#include "main/ui/FrontEndPage.h"

namespace game {

int g_fromFEndPageID = FEND_PAGE_NONE;

}  // namespace game
