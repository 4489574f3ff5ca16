/*
 * Turns the saved piece counts into what the gallery shows. The lock state is worked out when
 * setfocus is called, while render reads the counts afresh at each draw, so a count that changes
 * in between shows at once but unlocks its page at the next setfocus.
 */
#include "main/minigames/MenuPuzzleItem.h"

#include <cstdio>

#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/resdata/FontResource.h"
#include "main/shell/Globals.h"

namespace game {

namespace {

// Per page: the kind (0-based) and the count it needs.
constexpr struct {
    int kind;
    int count;
} kUnlock[MenuPuzzleItem::kPages] = {{0, 25}, {0, 50}, {0, 75}, {1, 25}, {2, 25},
                                     {2, 50}, {2, 75}, {3, 25}, {4, 25}};

}  // namespace

MenuPuzzleItem::MenuPuzzleItem(twig::CellID cell, bool selectable, bool unused)
    : MenuItemHUD(kPath, cell, selectable, unused) {
    m_font = mud::findResource<twig::FontResource>(kFont);
    if (m_font == nullptr) m_font = mud::ui::getDefaultFont();
    // The table's own name is the fallback text, so a missing entry shows up as a readable key.
    const mud::ConfigTable back(kBackTable);
    m_backLabel = back.getString("text", kBackTable);
}

bool MenuPuzzleItem::pageUnlocked(int page, const int counts[kKinds]) {
    if (page < 1 || page > kPages) return false;
    // Page 6 reads entry 5, {2, 50}: counts[2] of 49 keeps it locked and 50 unlocks it.
    return counts[kUnlock[page - 1].kind] >= kUnlock[page - 1].count;
}

void MenuPuzzleItem::setfocus(int page) {
    m_focus = page;
    setInput(6, static_cast<float>(page));
    setInput(7, pageUnlocked(page, globals.savedValues) ? static_cast<float>(page) : 0.0f);
}

void MenuPuzzleItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItemHUD::getEffectIOArrayInput(io);
    clearAfterRead(3);
}

void MenuPuzzleItem::render() {
    for (int kind = 1; kind <= kKinds; ++kind) {
        char count[16], locator[24];
        // Kinds run from 1 in the locator names but from 0 in savedValues.
        std::snprintf(count, sizeof count, "%d", globals.savedValues[kind - 1]);
        std::snprintf(locator, sizeof locator, "puzzlePieceWL%d", kind);
        renderTextAtLocator(count, locator, m_font, bent::Color4f(1.0f, 1.0f, 1.0f, 0.8f));
    }
}

}  // namespace game
