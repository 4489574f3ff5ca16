#pragma once

namespace game {

// The text of a page's title or button key: its help-text entry when the
// scripts define one, else the toolkit's own English text for the key, else
// the key itself. A formatted text holds one "%d".
const char* pageText(const char* key);

}  // namespace game
