#pragma once

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec2f.h"
#include "main/menu/MenuItem.h"

namespace twig {
class FontResource;
}

namespace game {

// The heads-up display's kind of menu item: an effect-driven item that is
// updated and rendered each frame and can draw text at a locator of its own
// graph. Inputs 0 to 5 keep their MenuItem meaning; 6 to 9 belong to the
// subclass, and several subclasses clear inputs right after the graph has
// read them, so that a value written once is a one-frame trigger.
//
// Settled here:
// - the graph reads the inputs as they stand: no pulse count-down;
// - text with a null font or null text draws nothing (the default UI font
//   is null until the font resources have loaded).
class MenuItemHUD : public MenuItem {
public:
    // HUD effects are authored in a box this wide (x) and high (z).
    static constexpr float kAuthoredWidth = 6.4f;
    static constexpr float kAuthoredHeight = 4.8f;

    MenuItemHUD(const char* path, twig::CellID cell, bool selectable, bool unused)
        : MenuItem(path, cell, selectable, unused) {}
    ~MenuItemHUD() override = default;

    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void onEffectOutputChanged(const mud::EffectIOArray& io) override;

    virtual void update() {}
    virtual void render() {}
    // The text centred on the locator, at scale 1, in the colour.
    virtual void renderTextAtLocator(const char* text, const char* locatorName,
                                     const twig::FontResource* font, bent::Color4f colour);

    // The locator's place in screen pixels: authored x 3.2 maps to -W/2 and
    // z 2.4 to H/2. (0, 0) without a graph, a node of that name or a
    // placement.
    bent::Vec2f getLocatorScreenPos(const char* locatorName) const;

protected:
    // Clears input i once the graph has read it.
    void clearAfterRead(int i) const { m_inputs[i] = 0.0f; }
};

// The font the HUD's numbers are drawn in: "interface/hud/fonts/
// centuryschoolbook20b", else the default UI font (both may be null).
const twig::FontResource* hudFont();

}  // namespace game
