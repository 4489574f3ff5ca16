/*
 * Places and draws text on a running HUD effect. getLocatorScreenPos finds a named node in the
 * item's graph and scales its world position to pixels; renderTextAtLocator centres a string
 * there. The graph must be loaded first, since without it the position is (0, 0).
 */
#include "main/menu/MenuItemHUD.h"

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/resdata/FontResource.h"

namespace game {

void MenuItemHUD::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    // Reading changes nothing here, so an input 5 set to 1 stays 1 until something writes it
    // again.
    for (int i = 0; i < kValues; ++i) (*io)[i] = m_inputs[i];
}

void MenuItemHUD::onEffectOutputChanged(const mud::EffectIOArray& io) {
    MenuItem::onEffectOutputChanged(io);
}

bent::Vec2f MenuItemHUD::getLocatorScreenPos(const char* locatorName) const {
    const mud::EffectGraph* graph = m_effect.getNodeGraph();
    if (graph == nullptr || locatorName == nullptr) return bent::Vec2f(0.0f, 0.0f);
    mud::Node* node = graph->getNodeByName(locatorName);
    if (node == nullptr) return bent::Vec2f(0.0f, 0.0f);
    bent::Vec3f t;
    // A transform node has a placement of its own; any other DAG node takes its parent's.
    if (mud::TransformNode* transform = node->isTransformNode())
        t = transform->getWorldTransform().getTranslation();
    else if (mud::DagNode* dag = node->isDagNode())
        t = dag->getParentWorldTransform().getTranslation();
    else
        return bent::Vec2f(0.0f, 0.0f);
    const bent::Vec2f dim = mud::ui::getScreenDim();
    // Authored x runs opposite to screen x, hence the minus. On a 640 by 480 screen, x 1.6 gives
    // -160 and z 1.2 gives 120.
    return bent::Vec2f(t.x / -(kAuthoredWidth * 0.5f) * (dim.x * 0.5f),
                       t.z / (kAuthoredHeight * 0.5f) * (dim.y * 0.5f));
}

void MenuItemHUD::renderTextAtLocator(const char* text, const char* locatorName,
                                      const twig::FontResource* font, bent::Color4f colour) {
    if (text == nullptr || font == nullptr) return;
    bent::Vec2f at = getLocatorScreenPos(locatorName);
    // The text starts at its left edge, so half its width is taken off.
    at.x -= 0.5f * mud::ui::stringExtent(font, text);
    mud::ui::setupFontShader(font, colour);
    mud::ui::drawText(font, at, text, 1.0f);
    rancid::drawing::flush();
}

const twig::FontResource* hudFont() {
    // Looked up on each call, so a font that loads later is picked up.
    const twig::FontResource* font =
        mud::findResource<twig::FontResource>("interface/hud/fonts/centuryschoolbook20b");
    return font != nullptr ? font : mud::ui::getDefaultFont();
}

}  // namespace game
