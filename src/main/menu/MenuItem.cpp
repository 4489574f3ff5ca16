/*
 * Turns menu actions into numbers that an effect graph reads. Methods such as select, lock and
 * scroll change the item's flags and m_inputs; the running graph fetches those through
 * getEffectIOArrayInput and hands its results back through onEffectOutputChanged. load starts the
 * graph, unload lets it end, and the destructor cuts the link before stopping it. The inputs live
 * in the item rather than the graph, so they can be set before a load and survive a reload.
 */
#include "main/menu/MenuItem.h"

#include <cstdint>

#include "elem/bent/data/FString.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/world/Sim.h"

namespace game {

namespace {

constexpr int kEffectBucket = 9;

// Input 3 on load and on fly-off; directions below 4 leave it.
bool flyValue(MenuItemDirection d, bool flyingOff, float* value) {
    switch (d) {
        case MENUITEM_FLY_PLUS:
            *value = 1.0f;
            return true;
        case MENUITEM_FLY_MINUS:
            *value = -1.0f;
            return true;
        case MENUITEM_IN_PLACE:
            *value = flyingOff ? 2.0f : 0.0f;
            return true;
        default:
            // *value is left unset here, so callers must test the result before using it.
            return false;
    }
}

bool forward(MenuItemDirection d) { return d == MENUITEM_FORWARD || d == MENUITEM_FORWARD_2; }
bool back(MenuItemDirection d) { return d == MENUITEM_BACK || d == MENUITEM_BACK_2; }

}  // namespace

MenuItem::MenuItem() : m_cell(twig::CellID::INVALID) {
    m_path[0] = '\0';
    // Called from a constructor, this runs MenuItem's own empty version, not a subclass's
    // override. The same holds for activate(0) in the other constructors.
    initializeSoundMgr();
}

MenuItem::MenuItem(const char* path, twig::CellID cell, bool selectable, bool)
    : m_selectable(selectable ? 1 : 0), m_cell(cell) {
    setPath(path);
    activate(0);
}

MenuItem::MenuItem(const char* path, twig::CellID cell, const SelectionTarget& target,
                   bool selectable, bool)
    : m_selectable(selectable ? 1 : 0), m_cell(cell), m_target(target) {
    setPath(path);
    activate(0);
}

MenuItem::~MenuItem() {
    // Detached first: a graph still winding down never reads this item.
    m_effect.detach();
    m_effect.stop(true);
    m_effect.uninit();
    clearWeakPtrList();
}

void MenuItem::setPath(const char* path) {
    bent::strlcpy(m_path, path != nullptr ? path : "", sizeof m_path);
}

bool MenuItem::hasRunningEffect() const {
    const mud::EffectGraph* g = m_effect.getNodeGraph();
    return g != nullptr && !g->isDone();
}

void MenuItem::getEffectCells(twig::CellSet* cells) const {
    cells->clear();
    // An item with the INVALID cell yields an empty set.
    if (m_cell != twig::CellID::INVALID) cells->add(m_cell);
}

void MenuItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    for (int i = 0; i < kValues; ++i) (*io)[i] = m_inputs[i];
    // The copy above is made first, so the read that ends the pulse still delivers 1. From a
    // countdown of 0 the six reads leave 5, 4, 3, 2, 1, 0; the last clears input 5, and the
    // seventh read sees 0.
    if (m_inputs[5] != 1.0f) return;
    m_pulseCountdown = m_pulseCountdown <= 0 ? kPulseReads - 1 : m_pulseCountdown - 1;
    if (m_pulseCountdown == 0) m_inputs[5] = 0.0f;
}

void MenuItem::onEffectOutputChanged(const mud::EffectIOArray& io) {
    for (int i = 0; i < kValues; ++i) m_outputs[i] = io[i];
}

void MenuItem::load(MenuItemDirection direction, bent::Vec3f position) {
    float fly;
    // Set before the path test, so even an item without an effect records its direction.
    if (flyValue(direction, false, &fly)) m_inputs[3] = fly;
    if (m_path[0] == '\0') return;
    // The graph of an earlier load must not play on driven by this item.
    m_effect.stop(true);
    m_effect.uninit();
    bent::Scheduler* menu = mud::g_sim != nullptr ? mud::g_sim->menuScheduler : nullptr;
    // By now the old effect is gone, so without a menu scheduler the item is left with none.
    if (menu == nullptr) return;
    bent::Mat4f origin;
    origin.loadTranslate(position);
    twig::CellSet cells;
    getEffectCells(&cells);
    m_effect.init(m_path, cells, 0, this, &origin, menu, kEffectBucket);
}

void MenuItem::unload() {
    if (m_path[0] != '\0') m_effect.stop(false);
}

void MenuItem::select(int controller, bool, bool) {
    // A locked item ignores select and deselect, so an item selected before lock is still selected
    // when unlock puts input 0 back to 0.5.
    if (m_selectable == 0 || m_selected != 0 || m_locked != 0) return;
    m_selected = 1;
    m_inputs[0] = 0.5f;
    m_inputs[8] = static_cast<float>(controller);
}

void MenuItem::deselect(int controller) {
    if (m_selected == 0 || m_locked != 0) return;
    m_selected = 0;
    m_inputs[0] = 0.0f;
    m_inputs[8] = static_cast<float>(controller);
}

void MenuItem::lock(int controller, bool, bool) {
    // Only an active item can be locked or unlocked. Deactivating a locked item keeps the lock,
    // and unlock has no effect until activate is called again.
    if (m_active == 0) return;
    m_locked = 1;
    m_inputs[0] = 1.0f;
    m_inputs[8] = static_cast<float>(controller);
}

void MenuItem::unlock(int controller, bool, bool) {
    if (m_locked == 0 || m_active == 0) return;
    m_locked = 0;
    m_inputs[0] = 0.5f;
    m_inputs[8] = static_cast<float>(controller);
}

void MenuItem::activate(int controller) {
    m_active = 1;
    m_inputs[1] = 1.0f;
    m_inputs[8] = static_cast<float>(controller);
}

void MenuItem::deactivate(int controller) {
    if (m_active == 0) return;
    m_active = 0;
    m_inputs[1] = 0.0f;
    m_inputs[8] = static_cast<float>(controller);
}

int MenuItem::getTexture() const {
    // Truncation; a value no int holds (NaN, huge) reads as 0.
    const float v = m_inputs[2];
    // Written as a negated range test because every comparison with NaN is false, which sends NaN
    // to the 0 branch as well.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    return static_cast<int>(v);
}

// Wrapping jumps to the far end and drops the overshoot: in the range 0 to 4, going forward by 3
// from 3 gives 6 and lands on 0, not 1. Without wrap the same move returns false and input 2 stays
// 3.
bool MenuItem::scroll(int min, int max, MenuItemDirection direction, bool wrap, int step) {
    int64_t v = getTexture();
    if (forward(direction)) {
        v += step;
        if (wrap && v > max) v = min;
    } else if (back(direction)) {
        v -= step;
        if (wrap && v < min) v = max;
    } else {
        // Other directions move nothing and only report whether the current value is in range.
        return v >= min && v <= max;
    }
    // Comes before the range test, so a refused move still shows its direction in input 7.
    setScrollDirection(direction);
    if (v < min || v > max) return false;
    m_inputs[2] = static_cast<float>(v);
    return true;
}

void MenuItem::setScrollDirection(MenuItemDirection direction) {
    if (forward(direction))
        m_inputs[7] = 1.0f;
    else if (back(direction))
        m_inputs[7] = -1.0f;
}

void MenuItem::flyOff(MenuItemDirection direction) {
    float fly;
    if (flyValue(direction, true, &fly)) m_inputs[3] = fly;
    // load does not set this back to 0.
    m_inputs[4] = 1.0f;
}

void MenuItem::setAlpha(float alpha) {
    if (!hasRunningEffect()) return;
    m_effect.getNodeGraph()->origin.setCombinedLODAlpha(alpha);
}

void MenuItem::overrideTexture(const char* texture, const char* node) {
    // hasRunningEffect also guards against a null graph, which the next line dereferences.
    if (!hasRunningEffect() || texture == nullptr || node == nullptr) return;
    mud::Node* n = m_effect.getNodeGraph()->getNodeByName(node);
    mud::PlatformNode* platform = n != nullptr ? n->isPlatformNode() : nullptr;
    if (platform == nullptr) return;
    twig::SurfaceResource* surface = mud::findResource<twig::SurfaceResource>(texture);
    // A texture that is not found leaves the current one in place.
    if (surface != nullptr) platform->overrideTexture(0, surface);
}

}  // namespace game
