/*
 * Runs a list effect and, inside it, one child effect per entry, placed at the list graph's spawn
 * nodes. The owner sets paths and got flags; the children are made by loadItem, called directly or
 * when the list effect's output asks for it.
 */
#include "main/ui/hud/Hud_ListItem.h"

#include <cstdio>

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/world/Sim.h"

namespace game {

namespace {
constexpr int kEntryBucket = 9;
}

Hud_ListItem::Hud_ListItem(const char* path, twig::CellID cell, bool selectable, bool unused)
    : MenuItemHUD(path, cell, selectable, unused), m_font(hudFont()) {}

// The entry effects were given this object in init, so they must be shut down before it goes.
Hud_ListItem::~Hud_ListItem() { unloadItem(); }

void Hud_ListItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItemHUD::getEffectIOArrayInput(io);
    clearAfterRead(7);
    clearAfterRead(3);
}

void Hud_ListItem::onEffectOutputChanged(const mud::EffectIOArray& io) {
    MenuItemHUD::onEffectOutputChanged(io);
    // Output 1 is a command: 1 loads entries 1 to 5, -1 unloads them all, and any value but 0 also
    // marks the startup as done.
    const float command = io[1];
    if (command == -1.0f) unloadItem();
    if (command == 1.0f)
        for (int n = 1; n <= 5; ++n) loadItem(n);
    if (command != 0.0f) m_startupDone = 1;
}

bool Hud_ListItem::entryRunning(int entry) const {
    if (entry < 0 || entry >= kEntries) return false;
    const mud::EffectGraph* g = m_entries[entry].getNodeGraph();
    return g != nullptr && !g->isDone();
}

// Numbers start at 1 and slots at 0, so number 3 fills slot 2 from IngredientSpawn3. The old
// effect is stopped first, so an early return leaves the slot empty. The path is stored before the
// graph is tested, so a later call without a path can still use it.
void Hud_ListItem::loadItem(int number, const char* path) {
    if (number < 1 || number > kEntries) return;
    const int e = number - 1;
    m_entries[e].stop(true);
    m_entries[e].uninit();
    if (path != nullptr) m_paths[e] = path;
    const mud::EffectGraph* graph = m_effect.getNodeGraph();
    if (graph == nullptr || m_paths[e].empty()) return;
    char locator[32];
    std::snprintf(locator, sizeof locator, "IngredientSpawn%d", number);
    mud::Node* node = graph->getNodeByName(locator);
    mud::TransformNode* at = node != nullptr ? node->isTransformNode() : nullptr;
    bent::Scheduler* menu = mud::g_sim != nullptr ? mud::g_sim->menuScheduler : nullptr;
    if (at == nullptr || menu == nullptr) return;
    // An uncollected entry with path "x" loads "x_gray". The flag is read only here, so a change
    // made by setGotIt shows after the next loadItem.
    const std::string name = m_gotFlags[e] != 0 ? m_paths[e] : m_paths[e] + "_gray";
    twig::CellSet cells;
    getEffectCells(&cells);
    const bent::Mat4f origin = at->getWorldTransform();
    m_entries[e].init(name.c_str(), cells, 0, this, &origin, menu, kEntryBucket);
}

// Paths and got flags are kept, so loadItem can bring the entries back.
void Hud_ListItem::unloadItem() {
    for (mud::EffectHandle& h : m_entries) {
        h.detach();
        h.stop(true);
        h.uninit();
    }
}

void Hud_ListItem::setPathNames(int entry, const std::string& path) {
    if (entry >= 0 && entry < kEntries) m_paths[entry] = path;
}

void Hud_ListItem::setGotIt(int entry, int value) {
    if (entry >= 0 && entry < kEntries) m_gotFlags[entry] = value;
}

}  // namespace game
