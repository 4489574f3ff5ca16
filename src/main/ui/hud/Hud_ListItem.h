#pragma once

#include <string>

#include "main/menu/MenuItemHUD.h"

namespace game {

// A checklist's item: its graph has one "IngredientSpawn%d" locator per
// entry, at which the item starts each entry's own effect: the entry's path
// once its component is collected, else the path followed by "_gray".
// Input 6 is the entry count; inputs 3 and 7 are one-frame triggers.
// Output 1 of the graph commands the entries: 1 shows entries 1 to 5, -1
// removes them all, and any value but 0 ends the start-up.
//
// Settled here: loadItem takes only numbers 1 to 7; setPathNames and
// setGotIt only entries 0 to 6.
class Hud_ListItem : public MenuItemHUD {
public:
    static constexpr int kEntries = 7;

    Hud_ListItem(const char* path, twig::CellID cell, bool selectable, bool unused);
    ~Hud_ListItem() override;

    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void onEffectOutputChanged(const mud::EffectIOArray& io) override;

    // Numbers from 1; a null path keeps the stored one.
    void loadItem(int number, const char* path = nullptr);
    void unloadItem();
    void setPathNames(int entry, const std::string& path);
    void setGotIt(int entry, int value);
    void checkbox(int number) { loadItem(number); }
    void initdone() { m_startupDone = 1; }
    bool startupDone() const { return m_startupDone != 0; }
    bool entryRunning(int entry) const;

private:
    const twig::FontResource* m_font;
    int m_startupDone = 0;
    mud::EffectHandle m_entries[kEntries];
    int m_gotFlags[kEntries] = {};
    std::string m_paths[kEntries];
};

}  // namespace game
