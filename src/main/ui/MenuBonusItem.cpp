/*
 * Shows the highlighted bonus movie's title, or a locked text in its place. setfocus does the
 * work: it clamps the index, feeds it to the effect, copies the title and caches the lock. render
 * and isUnlocked read that cache, so a change in the game state shows only after the next
 * setfocus.
 */
#include "main/ui/MenuBonusItem.h"

#include <cstdio>

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/resdata/FontResource.h"
#include "main/services/LevelEntry.h"
#include "main/ui/MenuCommon.h"
#include "platform/os/OS.h"

namespace game {

namespace {

// The order matters: index i goes with present i + 1 and help text i + 1, so index 0 pairs
// bonus001 with component_present1.
const char* const kMovies[MenuBonusItem::kEntries] = {
    "loc/movies/english/bonus001", "loc/movies/english/bonus002", "loc/movies/english/bonus003",
    "loc/movies/english/bonus004", "loc/movies/english/bonus005", "loc/movies/english/bonus006",
    "loc/movies/english/bonus007", "loc/movies/english/bonus008", "loc/movies/english/bonus009",
};

const bent::Color4f kTextColour(1.0f, 1.0f, 1.0f, 0.8f);

}  // namespace

const char* MenuBonusItem::movie(int i) { return i >= 0 && i < kEntries ? kMovies[i] : nullptr; }

bool MenuBonusItem::entryUnlocked(int i) {
    if (i < 0 || i >= kEntries) return false;
    char name[32];
    std::snprintf(name, sizeof name, "component_present%d", i + 1);
    mud::GameStateVar present(name);
    // Written as a negated comparison so that a NaN also counts as not found.
    if (!(present.get() >= 1.0f)) return false;
    // Asked only once the present is found, so the message below is not printed for entries that
    // are locked anyway.
    if (!hasLevelEntry(kMovies[i])) {
        OSReport("bonus menu: no movie \"%s\" on the disc; the entry stays locked\n", kMovies[i]);
        return false;
    }
    return true;
}

MenuBonusItem::MenuBonusItem(const char* path, twig::CellID cell)
    : MenuItemHUD(path, cell, true, true) {
    // The title has no initial value of its own; this makes it an empty string until the first
    // setfocus.
    m_title[0] = '\0';
    m_font = mud::findResource<twig::FontResource>(kFont);
    if (m_font == nullptr) m_font = mud::ui::getDefaultFont();
}

void MenuBonusItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    // The base class reads the inputs first; clearing input 3 before that would lose its value.
    MenuItemHUD::getEffectIOArrayInput(io);
    clearAfterRead(3);
}

void MenuBonusItem::setfocus(int i) {
    m_focus = i < 0 ? 0 : (i >= kEntries ? kEntries - 1 : i);
    // The effect input counts from 0 and the text path from 1: focus 8 sends 8.0 and looks up
    // mnu_bonus9.
    m_inputs[6] = static_cast<float>(m_focus);
    char path[64];
    std::snprintf(path, sizeof path, "helptext.generic.mnu_bonus%d", m_focus + 1);
    copyMenuText(m_title, sizeof m_title, menuEntryTextOrPath(path));
    m_unlocked = entryUnlocked(m_focus) ? 1 : 0;
}

void MenuBonusItem::drawText(const char* text, const char* locator) {
    if (menuHasLocator(m_effect.getNodeGraph(), m_path, locator, &m_reportedLocator))
        renderTextAtLocator(text, locator, m_font, kTextColour);
}

void MenuBonusItem::render() {
    const char* text =
        m_unlocked != 0 ? m_title : menuEntryTextOrPath("helptext.generic.mnu_bonuslock");
    drawText(text, "textlocator");
}

}  // namespace game
