#pragma once

#include <cstddef>

namespace game {

// The bounded text copies of the game menus. Menu texts are UTF-8, so a cut
// never splits a character: a text longer than the room is cut before the
// first character that does not fit whole.
//
// Copies src (null is empty) into dst, which holds size bytes with its end;
// nothing is written when size is 0.
void copyMenuText(char* dst, size_t size, const char* src);

// The string "text" of the help-text table at the path, else null.
const char* menuEntryText(const char* path);

}  // namespace game
