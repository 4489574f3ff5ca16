#pragma once

namespace game {

// Where a level was started from, for the front end and the HUD: 0 a level
// played on, 1 a level revisited from the world map, 2 a bonus item from
// the bonus menu, 3 the front end must reopen its extras page.
enum FrontEndPage : int {
    FEND_PAGE_NONE = 0,
    FEND_PAGE_WORLD_MAP = 1,
    FEND_PAGE_BONUS = 2,
    FEND_PAGE_EXTRAS = 3,
};

extern int g_fromFEndPageID;

}  // namespace game
