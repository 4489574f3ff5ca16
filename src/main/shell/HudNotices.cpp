/*
 * Holds the current display pointer, null until a display registers itself.
 */
#include "main/shell/HudNotices.h"

namespace game {

HudNotices* HudNotices::s_current = nullptr;

}  // namespace game
