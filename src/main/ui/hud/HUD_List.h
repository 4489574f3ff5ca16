#pragma once

#include <string>

#include "main/ui/hud/Hud_InOutControl.h"

namespace mud {
class ConfigTable;
}

namespace game {

class Hud_ListItem;

// The ingredient checklist of an item mission: one entry per component of
// the mission's inventory item, grey until collected. It starts at rest,
// in place, and pops in when an entry is ticked off.
//
// Settled here:
// - the entry count ("num_component") is held within 0..7, with a debug
//   message when the table asks for more;
// - a component name the inventory does not give (null) is an empty entry.
class HUD_List : public Hud_InOutControl {
public:
    static constexpr const char* kPath = "menus/hud/fx_hud_ingredients";
    static constexpr const char* kTextureNode = "Menu_texture_nodeShape";
    static constexpr int kEntries = 7;
    static constexpr float kTickPopSeconds = 2.0f;

    HUD_List() = default;
    ~HUD_List() override { unloadMenuItems(); }

    void specialSequenceUpdate() override;
    void update() override;
    void setFlyIn() override { m_state = STATE_FLY_IN; }
    void setFlyOff() override { m_state = STATE_FLY_OFF; }
    virtual void loadMenuItems();
    virtual void unloadMenuItems();
    virtual void updateFlyOnDone() {}
    virtual void init() { loadMenuItems(); }
    virtual void swapTexture(const char* path);

    void setList(const char* name, mud::ConfigTable* table);
    void updateCheckBox(const char* componentName);
    void loadItems();
    void render() {}
    void setFlyInReady() { m_flyInReady = 1; }

    const std::string& getListName() const { return m_listName; }
    const std::string& getEntryName(int i) const {
        return m_entryNames[i < 0 || i >= kEntries ? 0 : i];
    }
    const std::string& getEntryPath(int i) const {
        return m_entryPaths[i < 0 || i >= kEntries ? 0 : i];
    }
    int getEntryCount() const { return m_entryCount; }
    int getGot(int i) const { return i >= 0 && i < kEntries ? m_gotFlags[i] : 0; }
    int getLastTicked() const { return m_lastTicked; }
    Hud_ListItem* getListItem() const { return m_listItem; }

protected:
    void loadListItem(const char* path);

private:
    void redraw();

    std::string m_listName;
    Hud_ListItem* m_listItem = nullptr;
    std::string m_entryNames[kEntries];
    std::string m_entryPaths[kEntries];
    int m_entryCount = 0;
    int m_gotFlags[kEntries] = {};
    int m_nextEntry = 0;
    int m_flyInReady = 0;
    int m_lastTicked = 0;
};

}  // namespace game
