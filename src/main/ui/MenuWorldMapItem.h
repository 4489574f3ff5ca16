#pragma once

#include "main/menu/MenuItemHUD.h"

namespace game {

// The world map's effect item: five story locations; input 6 is the
// highlighted one and input 2 its picture. It draws the puzzle pieces and
// presents found at the highlighted location and its title, or the locked
// text.
//
// Settled here:
// - a location is unlocked when its completion value is exactly 1 and the
//   levels table has its level; a level the disc lacks is locked, with a
//   debug message naming it;
// - the pieces found ("PuzzlePiece1" to "5") are shown as whole numbers
//   clamped to 0..9999; a value that is not a number counts as 0;
// - the title is cut on a character boundary (at most 79 bytes).
class MenuWorldMapItem : public MenuItemHUD {
public:
    static constexpr int kEntries = 5;
    static constexpr unsigned kTitleSize = 80;
    static constexpr int kMaxPieces = 9999;
    static constexpr const char* kPath = "menus/world_map/fx_world_map_02";
    static constexpr const char* kFont = "interface/frontend/fournier mt regular32";

    struct Entry {
        const char* unlockedBy;
        const char* level;
        const char* locator;
        int piecesTotal;
        int firstPresent;  // "component_present<n>" from n
        int presents;
    };
    static const Entry s_entries[kEntries];

    MenuWorldMapItem(const char* path, twig::CellID cell);
    ~MenuWorldMapItem() override = default;

    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void render() override;

    void setfocus(int i);
    int getFocus() const { return m_focus; }
    const char* getTitle() const { return m_title; }
    bool isUnlocked() const { return m_unlocked != 0; }

    static bool entryUnlocked(int i);
    static int piecesFound(int i);
    static int presentsFound(int i);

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
