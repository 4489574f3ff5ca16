/*
 * Keeps a checklist of components: their names, pictures and got flags. setList fills these from
 * the inventory and a config table, and update hands the got entries to the list item during its
 * startup. Later, updateCheckBox marks a component and asks for a special pop-in, and
 * specialSequenceUpdate redraws the entries with the new tick. Names and flags come from the
 * inventory while pictures and the entry count come from the table, so the two must list
 * components in the same order.
 */
#include "main/ui/hud/HUD_List.h"

#include <cstdio>

#include "elem/mud/script/ConfigTable.h"
#include "main/inventions/Inventory.h"
#include "main/ui/hud/HUD_Character.h"
#include "main/ui/hud/Hud_ListItem.h"
#include "platform/os/OS.h"

namespace game {

void HUD_List::loadMenuItems() { loadListItem(kPath); }

void HUD_List::loadListItem(const char* path) {
    // An existing item is kept even if the path differs; unload first to change it.
    if (m_listItem != nullptr) return;
    m_listItem = new Hud_ListItem(path, hudCell(), true, true);
    m_listItem->load(MENUITEM_IN_PLACE, bent::Vec3f(0.0f, 0.0f, 0.0f));
    setMainItem(m_listItem);
}

void HUD_List::unloadMenuItems() {
    // Detached before the delete so that the base class is not left with a dangling pointer.
    clearMainItem();
    delete m_listItem;
    m_listItem = nullptr;
}

void HUD_List::swapTexture(const char* path) {
    if (m_listItem != nullptr) m_listItem->overrideTexture(path, kTextureNode);
}

void HUD_List::setList(const char* name, mud::ConfigTable* table) {
    m_listName = name != nullptr ? name : "";
    // Every slot is cleared, so a shorter list does not inherit names or ticks from the one
    // before.
    for (int i = 0; i < kEntries; ++i) {
        m_gotFlags[i] = 0;
        m_entryNames[i].clear();
    }
    Inventory* inventory = Inventory::getGlobalInventory();
    const int components =
        inventory != nullptr ? inventory->getNumComponentRequired(m_listName.c_str()) : 0;
    // Both limits matter: an invention may need more components than there are slots.
    for (int i = 0; i < components && i < kEntries; ++i) {
        const char* component = inventory->getComponentName(m_listName.c_str(), unsigned(i));
        m_entryNames[i] = component != nullptr ? component : "";
        // The flag takes the quantity owned, so it can exceed 1; the tests here only ask whether
        // it is zero. An empty name is not looked up.
        if (!m_entryNames[i].empty())
            m_gotFlags[i] = inventory->getComponentQuantity(m_entryNames[i].c_str());
    }
    // Without a table the earlier entry count and picture paths stay in force.
    if (table != nullptr) {
        const float asked = table->getFloat("num_component", 0.0f, 0.0f, 1.0e6f);
        int count = static_cast<int>(asked);
        if (count > kEntries) {
            OSReport("HUD: checklist %s asks for %d entries; it holds %d.\n", m_listName.c_str(),
                     count, kEntries);
            count = kEntries;
        }
        m_entryCount = count;
        for (int i = 0; i < m_entryCount; ++i) {
            char key[24];
            // Table keys count from 1 and slots from 0: slot 0 reads "component1".
            std::snprintf(key, sizeof key, "component%d", i + 1);
            const char* path = table->getString(key, "");
            m_entryPaths[i] = path != nullptr ? path : "";
            if (m_listItem != nullptr) m_listItem->setPathNames(i, m_entryPaths[i]);
        }
    }
    if (m_listItem != nullptr) m_listItem->setInput(6, static_cast<float>(m_entryCount));
}

void HUD_List::updateCheckBox(const char* componentName) {
    if (componentName == nullptr) return;
    for (int i = 0; i < kEntries; ++i) {
        if (m_entryNames[i] != componentName) continue;
        // An entry already got causes no second pop-in. The search stops at the first matching
        // name, so a duplicate further down is not ticked.
        if (m_gotFlags[i] != 0) return;
        m_gotFlags[i] = 1;
        // Stored counting from 1, so slot 2 gives 3.
        m_lastTicked = i + 1;
        // The tick is not drawn here; specialSequenceUpdate does that.
        setPopInSpecial(kTickPopSeconds);
        return;
    }
}

void HUD_List::redraw() {
    if (m_listItem == nullptr) return;
    for (int i = 0; i < m_entryCount; ++i) {
        // setGotIt takes the slot counted from 0 and loadItem the same entry counted from 1. The
        // flag is set before the load.
        m_listItem->setGotIt(i, m_gotFlags[i]);
        m_listItem->loadItem(i + 1, m_entryPaths[i].c_str());
    }
}

void HUD_List::specialSequenceUpdate() {
    redraw();
    // Set after the redraw to record that the special action has been carried out.
    m_specialActionDone = 1;
}

void HUD_List::loadItems() { redraw(); }

void HUD_List::update() {
    if (m_listItem != nullptr && !m_listItem->startupDone()) {
        // One entry a frame while the item starts up.
        if (m_gotFlags[m_nextEntry] != 0) {
            m_listItem->setGotIt(m_nextEntry, m_gotFlags[m_nextEntry]);
            m_listItem->setPathNames(m_nextEntry, m_entryPaths[m_nextEntry]);
        }
        // After the last slot the index returns to 0, which keeps it within the arrays, and the
        // entry count is sent before initdone.
        if (++m_nextEntry >= kEntries) {
            m_nextEntry = 0;
            m_listItem->setInput(6, static_cast<float>(m_entryCount));
            m_listItem->initdone();
        }
    }
    Hud_InOutControl::update();
    if (m_listItem != nullptr) m_listItem->update();
}

}  // namespace game
