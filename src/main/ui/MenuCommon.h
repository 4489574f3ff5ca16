#pragma once

#include <cstddef>

#include "elem/resdata/CellSet.h"
#include "main/menu/MenuItem.h"
#include "main/menu/MenuTask.h"

namespace mud {
class EffectGraph;
}

namespace game {

// What the game menus share: their texts' look-ups and bounded copies, the
// cell they play in and their sounds.
//
// Menu texts are UTF-8; in the bounded copies Menu texts are UTF-8, so a cut
// never splits a character: a text longer than the room is cut before the
// first character that does not fit whole.
//
// Copies src (null is empty) into dst, which holds size bytes with its end;
// nothing is written when size is 0.
void copyMenuText(char* dst, size_t size, const char* src);

// The string "text" of the help-text table at the path, else null.
const char* menuEntryText(const char* path);
// The same, or the path itself when there is none (a missing text shows
// where it was looked for).
const char* menuEntryTextOrPath(const char* path);

// Whether the graph has the named locator. A graph that lacks it is named
// in a debug message, once while *reported is false (it is then set), so a
// text meant for it is left out rather than drawn at the screen's centre.
// No graph (not started yet) has none, silently.
// The path names the graph in the message.
bool menuHasLocator(const mud::EffectGraph* graph, const char* path, const char* locator,
                    bool* reported);

// The interface cell (the level's special menu cell), invalid without one.
twig::CellID menuInterfaceCell();
// A menu sound, not as a 3D sound.
void playMenuSound(const char* name);

// The one item of an extras menu (bonus, world map) on its graph in the
// interface cell, focused on its first entry, flying in and selected.
template <class Item>
Item* makeExtrasItem(const char* path) {
    Item* item = new Item(path, menuInterfaceCell());
    item->setfocus(0);
    item->load(MENUITEM_FLY_PLUS, bent::Vec3f(0.0f, 0.0f, 0.0f));
    item->select(0, true, false);
    return item;
}
// Cancel in an extras menu: nothing was started from the extras, the
// cancel sound plays and the menu flies off; the menu's answer (24).
MenuTaskResult leaveExtrasMenu(MenuTask* menu);

}  // namespace game
