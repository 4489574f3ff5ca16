/*
 * Draws the player portraits and a level's inventory slots, and slides them on and off together.
 * One vector, m_quads, owns them all: portraits come first and live as long as the HUD, while
 * slots are added from kFirstSlot by startLevel() and removed by endLevel(). Slot pictures follow
 * shared values this object listens to. activate() only begins a slide; update() has to be called
 * once per frame to carry it out.
 */
#include "main/ui/HUD.h"

#include "elem/bent/math/Vec2f.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "main/ui/UIQuad.h"

namespace game {

const char* const HUD::kTextureNames[kPlayers][2] = {
    {"interface/hud/pimmet_off.tif", "interface/hud/pimmet_on.tif"},
    {"interface/hud/tobrek_off.tif", "interface/hud/tobrek_on.tif"},
    {"interface/hud/quessa_off.tif", "interface/hud/quessa_on.tif"},
};

const char* const HUD::kInventorySharedStateNames[kSlots] = {"inventory1", "inventory2",
                                                             "inventory3"};

namespace {
constexpr int kPortraitFlags = mud::ui::kAnchorSafeTop | mud::ui::kAnchorSafeRight;
constexpr int kSlotFlags = mud::ui::kAnchorSafeTop | mud::ui::kAnchorSafeLeft;
// Offsets from the right safe edge, so player 0 stands nearest to it and the others follow
// leftwards at 50 apart.
const float kPortraitX[HUD::kPlayers] = {-45.0f, -95.0f, -145.0f};
const float kSlotX[HUD::kSlots] = {0.0f, 50.0f, 100.0f};
}  // namespace

// An index out of range selects player 0. The quads stay hidden until activate(true) shows them.
HUD::HUD(int activePlayer)
    : m_activePlayer(activePlayer >= 0 && activePlayer < kPlayers ? activePlayer : 0) {
    for (int i = 0; i < kPlayers; ++i) {
        m_quads.push_back(new UIQuad(kPortraitX[i], kTop, kSize, kSize, kTextureNames[i][0],
                                     kPortraitFlags, bent::Vec2f(1.0f, 1.0f)));
    }
    m_quads[m_activePlayer]->setTexture(kTextureNames[m_activePlayer][1]);
    for (int i = 0; i < kPlayers; ++i) m_quads[i]->hide();
}

HUD::~HUD() {
    // The values must drop this listener before it is gone, or a later change would call a
    // destroyed object.
    listen(false);
    for (UIQuad* q : m_quads) delete q;
}

// Removes any earlier registration before adding a new one, so repeated calls with true never
// register twice.
void HUD::listen(bool on) {
    for (int k = 0; k < kSlots; ++k) {
        if (m_values[k] != nullptr) m_values[k]->removeListener(this);
        m_values[k] = nullptr;
        if (!on) continue;
        m_values[k] = mud::SharedValue::findOrCreate(kInventorySharedStateNames[k]);
        m_values[k]->addListener(this);
    }
}

void HUD::sharedDisconnect() {
    // The value going has already dropped this listener; forget every value
    // that is no longer the one of its name.
    for (int k = 0; k < kSlots; ++k)
        if (m_values[k] != nullptr &&
            mud::SharedValue::find(kInventorySharedStateNames[k]) != m_values[k])
            m_values[k] = nullptr;
}

void HUD::startLevel(const char* levelName) {
    // A start without an endLevel() in between drops the previous slots first, so quads and
    // texture names do not pile up.
    if (m_quads.size() > static_cast<size_t>(kFirstSlot)) endLevel();
    const std::string level = levelName != nullptr ? levelName : "";
    for (int k = 1; k <= kSlots; ++k) {
        const std::string base = "interface/inventory/" + level + "/inventory" + std::to_string(k);
        // All names are added before any c_str() is taken below, because a later push_back could
        // move the strings.
        m_slotTextures.push_back(base + "_off.tif");
        m_slotTextures.push_back(base + "_on.tif");
    }
    // Pads with null up to kFirstSlot if needed, so slot k always sits at kFirstSlot + k, as
    // getSlot() expects. This is why loops over m_quads test for null.
    m_quads.resize(kFirstSlot, nullptr);
    for (int k = 0; k < kSlots; ++k) {
        m_quads.push_back(new UIQuad(kSlotX[k], kTop, kSize, kSize, m_slotTextures[2 * k].c_str(),
                                     kSlotFlags, bent::Vec2f(1.0f, 1.0f)));
    }
    listen(true);
    activate(true);
    // Clears inventory state left from an earlier level.
    for (const char* name : kInventorySharedStateNames) mud::GameStateVar::set(name, 0.0f);
}

void HUD::endLevel() {
    listen(false);
    // Quads go before the texture names they were built from.
    for (size_t i = kFirstSlot; i < m_quads.size(); ++i) delete m_quads[i];
    if (m_quads.size() > static_cast<size_t>(kFirstSlot)) m_quads.resize(kFirstSlot);
    m_slotTextures.clear();
}

// Null for a k out of range or while no level's slots exist. A negative k wraps to a huge index,
// but k is tested before the index is used.
UIQuad* HUD::getSlot(int k) const {
    const size_t i = static_cast<size_t>(kFirstSlot + k);
    return k >= 0 && k < kSlots && i < m_quads.size() ? m_quads[i] : nullptr;
}

const char* HUD::getSlotTexture(int k, bool on) const {
    // Names are stored in off/on pairs, so slot 2 switched on is entry 5.
    const size_t i = static_cast<size_t>(2 * k + (on ? 1 : 0));
    return k >= 0 && k < kSlots && i < m_slotTextures.size() ? m_slotTextures[i].c_str() : nullptr;
}

void HUD::sharedValueChanged() {
    for (int k = 0; k < kSlots; ++k) {
        UIQuad* slot = getSlot(k);
        if (slot == nullptr) continue;
        const mud::SharedValue* v = mud::SharedValue::find(kInventorySharedStateNames[k]);
        // Only a value of exactly 1 lights the slot; a missing value shows it as off.
        slot->setTexture(getSlotTexture(k, v != nullptr && v->value == 1.0f));
    }
}

// Swaps the two portraits' textures at once, then brings the HUD in if it is out of view and not
// moving.
void HUD::setActivePlayer(int index) {
    if (index < 0 || index >= kPlayers || index == m_activePlayer) return;
    m_quads[m_activePlayer]->setTexture(kTextureNames[m_activePlayer][0]);
    m_quads[index]->setTexture(kTextureNames[index][1]);
    m_activePlayer = index;
    activate(true);
}

void HUD::activate(bool in) {
    // A request made during a slide is dropped, not queued, and one for the state already reached
    // does nothing.
    if (m_sliding != 0 || (m_shown != 0) == in) return;
    m_slideDirection = in ? -1.0f : 1.0f;
    m_frame = 0;
    m_sliding = 1;
    if (in)
        for (UIQuad* q : m_quads)
            if (q != nullptr) q->show();
}

void HUD::update() {
    if (m_sliding == 0) return;
    // Equal steps, so sFrames updates add up to kSlideDistance. Moves are relative, so a slide
    // must run to its end for the next one to bring the quads back to the same place.
    const float step = kSlideDistance / sFrames;
    for (UIQuad* q : m_quads)
        if (q != nullptr) q->move(q->m_x, q->m_y + m_slideDirection * step);
    if (++m_frame < sFrames) return;
    m_sliding = 0;
    if (m_slideDirection > 0.0f) {
        // Quads are hidden only after the slide out has ended, so they stay visible while leaving.
        for (UIQuad* q : m_quads)
            if (q != nullptr) q->hide();
        m_shown = 0;
    } else {
        m_shown = 1;
    }
}

}  // namespace game
