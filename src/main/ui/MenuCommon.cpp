/*
 * Holds the small helpers the game menus share: text copying and look-up, a locator check, the
 * interface cell, menu sounds and the way out of an extras menu. Text look-ups build a config
 * table from a path on each call, so nothing is cached here. The one state written is the page ID
 * that leaveExtrasMenu resets.
 */
#include "main/ui/MenuCommon.h"

#include <cstring>

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/world/Sim.h"
#include "main/shell/Globals.h"
#include "main/shell/ShellUtilities.h"
#include "main/ui/FrontEndPage.h"
#include "platform/os/OS.h"

namespace game {

// With size 4 and the bytes 'a', 'b', C3, A9, n starts at 3, steps back off A9 to 2, and "ab" is
// copied.
void copyMenuText(char* dst, size_t size, const char* src) {
    if (size == 0) return;
    if (src == nullptr) src = "";
    size_t n = std::strlen(src);
    if (n >= size) {
        n = size - 1;
        // Back over continuation bytes to the start of the cut character.
        while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0u) == 0x80u) --n;
    }
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

const char* menuEntryText(const char* path) {
    if (path == nullptr) return nullptr;
    mud::ConfigTable entry(path);
    return entry.getString("text", nullptr);
}

const char* menuEntryTextOrPath(const char* path) {
    const char* text = menuEntryText(path);
    return text != nullptr ? text : (path != nullptr ? path : "");
}

bool menuHasLocator(const mud::EffectGraph* graph, const char* path, const char* locator,
                    bool* reported) {
    if (graph == nullptr || locator == nullptr) return false;
    if (graph->getNodeByName(locator) != nullptr) return true;
    // Without a flag from the caller the miss stays silent, since nothing could stop it repeating.
    if (reported != nullptr && !*reported) {
        *reported = true;
        OSReport("menu: the graph %s has no locator \"%s\"; its text is left out\n",
                 path != nullptr ? path : "", locator);
    }
    return false;
}

twig::CellID menuInterfaceCell() {
    mud::Cell* cell = globals.cells[Globals::MENU_CELL];
    return mud::g_sim != nullptr && cell != nullptr ? mud::g_sim->getCellID(cell)
                                                    : twig::CellID::INVALID;
}

void playMenuSound(const char* name) { playSound(name, bent::Vec3f(0.0f, 0.0f, 0.0f), false); }

MenuTaskResult leaveExtrasMenu(MenuTask* menu) {
    g_fromFEndPageID = FEND_PAGE_NONE;
    playMenuSound("menus/sounds/cancel");
    menu->flyOff(MENUITEM_FLY_MINUS);
    return MENU_CLOSE;
}

}  // namespace game
