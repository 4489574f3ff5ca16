#pragma once

#include "main/menu/MenuItemHUD.h"

namespace game {

// The bonus menu's effect item: nine movies in a grid of three by three;
// input 6 is the highlighted entry. It draws the entry's title, or the
// locked text, at "textlocator".
//
// Settled here:
// - an entry is unlocked when its present ("component_present1" to "9") is
//   at least 1 and the levels table has an entry for its movie; a movie the
//   disc lacks is locked, with a debug message naming it;
// - the title is cut on a character boundary (at most 79 bytes).
class MenuBonusItem : public MenuItemHUD {
public:
    static constexpr int kEntries = 9;
    static constexpr unsigned kTitleSize = 80;
    static constexpr const char* kPath = "menus/bonus/fx_bonus";
    static constexpr const char* kFont = "interface/frontend/fournier mt regular32";

    MenuBonusItem(const char* path, twig::CellID cell);
    ~MenuBonusItem() override = default;

    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void render() override;

    // Focus = i (clamped to the entries), input 6 = i, with the entry's
    // title and lock.
    void setfocus(int i);
    int getFocus() const { return m_focus; }
    const char* getTitle() const { return m_title; }
    bool isUnlocked() const { return m_unlocked != 0; }
    const twig::FontResource* getFont() const { return m_font; }

    // The movie (a level name) of entry i, null outside 0..8.
    static const char* movie(int i);
    // The entry may be played: its present found and its movie on the disc.
    static bool entryUnlocked(int i);

private:
    // The text at the locator, left out (reported once) when the graph
    // lacks it.
    void drawText(const char* text, const char* locator);

    int m_focus = 0;
    const twig::FontResource* m_font = nullptr;
    char m_title[kTitleSize];
    int m_unlocked = 0;
    bool m_reportedLocator = false;
};

}  // namespace game
