/*
 * Ties five table rows to game state values and draws the result for the highlighted one. setfocus
 * clamps the index, feeds the effect input and caches the title and lock state. render uses those
 * caches but reads the piece and present counts anew on each draw, so the counts can change under
 * a standing focus while the lock state waits for the next setfocus.
 */
#include "main/ui/MenuWorldMapItem.h"

#include <cstdio>

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/resdata/FontResource.h"
#include "main/services/LevelEntry.h"
#include "main/ui/MenuCommon.h"
#include "platform/os/OS.h"

namespace game {

// Row order matters: row i reads PuzzlePiece(i+1) and the title mnu_wm(i+1). The present ranges
// follow on without overlap, 1 to 3, 4, 5 to 7, 8 and 9, so a changed count shifts the numbers of
// the later rows.
const MenuWorldMapItem::Entry MenuWorldMapItem::s_entries[kEntries] = {
    {"grusklevel_complete", "levels/act1/dining_room", "plBackToGrusks", 75, 1, 3},
    {"pellam_complete", "levels/act1/main_library", "plBackToLibrary", 25, 4, 1},
    {"ulbrin_complete", "levels/act2/front_room", "plBackToUlbrins", 75, 5, 3},
    {"castiver_complete", "levels/act3/castiver_town", "plBackToTown", 25, 8, 1},
    {"cave_complete", "levels/act3/cave_sections", "plBackToCaves", 25, 9, 1},
};

namespace {

const bent::Color4f kTextColour(1.0f, 1.0f, 1.0f, 0.8f);

float value(const char* name) {
    mud::GameStateVar v(name);
    return v.get();
}

}  // namespace

bool MenuWorldMapItem::entryUnlocked(int i) {
    if (i < 0 || i >= kEntries) return false;
    if (value(s_entries[i].unlockedBy) != 1.0f) return false;
    if (!hasLevelEntry(s_entries[i].level)) {
        OSReport("world map: no level \"%s\" on the disc; the entry stays locked\n",
                 s_entries[i].level);
        return false;
    }
    return true;
}

int MenuWorldMapItem::piecesFound(int i) {
    if (i < 0 || i >= kEntries) return 0;
    char name[32];
    std::snprintf(name, sizeof name, "PuzzlePiece%d", i + 1);
    const float v = value(name);
    // A saved value that is not a number, or huge, never reaches the int.
    if (!(v > 0.0f)) return 0;
    // Compared as floats before the cast, since converting a float beyond the int range is
    // undefined.
    if (v >= static_cast<float>(kMaxPieces)) return kMaxPieces;
    return static_cast<int>(v);
}

int MenuWorldMapItem::presentsFound(int i) {
    if (i < 0 || i >= kEntries) return 0;
    int n = 0;
    // Row 2 starts at 5 with three presents, so it counts component_present5 to
    // component_present7.
    for (int k = 0; k < s_entries[i].presents; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "component_present%d", s_entries[i].firstPresent + k);
        if (value(name) > 0.0f) ++n;
    }
    return n;
}

MenuWorldMapItem::MenuWorldMapItem(const char* path, twig::CellID cell)
    : MenuItemHUD(path, cell, true, true) {
    // Leaves getTitle a valid empty string until the first setfocus.
    m_title[0] = '\0';
    m_font = mud::findResource<twig::FontResource>(kFont);
    if (m_font == nullptr) m_font = mud::ui::getDefaultFont();
}

void MenuWorldMapItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItemHUD::getEffectIOArrayInput(io);
    clearAfterRead(3);
}

void MenuWorldMapItem::setfocus(int i) {
    // An index of 7 becomes 4 and -2 becomes 0, which keeps render's direct table look-up in
    // range.
    m_focus = i < 0 ? 0 : (i >= kEntries ? kEntries - 1 : i);
    m_inputs[6] = static_cast<float>(m_focus);
    char path[64];
    std::snprintf(path, sizeof path, "helptext.generic.mnu_wm%d", m_focus + 1);
    copyMenuText(m_title, sizeof m_title, menuEntryTextOrPath(path));
    setTexture(m_focus);
    m_unlocked = entryUnlocked(m_focus) ? 1 : 0;
}

void MenuWorldMapItem::drawText(const char* text, const char* locator) {
    if (menuHasLocator(m_effect.getNodeGraph(), m_path, locator, &m_reportedLocator))
        renderTextAtLocator(text, locator, m_font, kTextColour);
}

void MenuWorldMapItem::render() {
    char line[32];
    std::snprintf(line, sizeof line, "%d /%d", piecesFound(m_focus),
                  s_entries[m_focus].piecesTotal);
    drawText(line, "puzzlepieceloc");
    std::snprintf(line, sizeof line, "%d /%d", presentsFound(m_focus), s_entries[m_focus].presents);
    drawText(line, "presentloc");
    const char* text =
        m_unlocked != 0 ? m_title : menuEntryTextOrPath("helptext.generic.mnu_levellock");
    drawText(text, "textloc");
}

}  // namespace game
