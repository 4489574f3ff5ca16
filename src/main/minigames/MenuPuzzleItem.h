#pragma once

#include "elem/bent/data/FString.h"
#include "main/menu/MenuItemHUD.h"

namespace twig {
class FontResource;
}

namespace game {

// The puzzle-piece gallery's one item ("menus/puzzle_menu/
// fx_puzzlepeice_menu"): input 6 is the page in view, input 7 the page
// again when it is unlocked (else 0), and it draws the five counts of
// collected pieces at the locators "puzzlePieceWL1" to "puzzlePieceWL5".
// Input 3 (the fly direction) is handed over once.
//
// Pages unlock by the counts of the kinds: 1, 2, 3 at 25, 50, 75 of kind 1;
// 4 at 25 of kind 2; 5, 6, 7 at 25, 50, 75 of kind 3; 8 at 25 of kind 4;
// 9 at 25 of kind 5. A page outside 1 .. 9 is locked.
class MenuPuzzleItem : public MenuItemHUD {
public:
    static constexpr const char* kPath = "menus/puzzle_menu/fx_puzzlepeice_menu";
    static constexpr const char* kFont = "interface/frontend/fournier mt regular32";
    static constexpr const char* kBackTable = "helptext.generic.mnu_back";
    static constexpr int kPages = 9;
    static constexpr int kKinds = 5;

    MenuPuzzleItem(twig::CellID cell, bool selectable, bool unused);

    // Whether the page is unlocked by the counts of kinds 1 to 5.
    static bool pageUnlocked(int page, const int counts[kKinds]);

    void setfocus(int page);
    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void render() override;

    int getFocus() const { return m_focus; }
    const char* getBackLabel() const { return m_backLabel.c_str(); }

private:
    int m_focus = 0;
    const twig::FontResource* m_font;
    bent::FString<80> m_backLabel;
};

}  // namespace game
