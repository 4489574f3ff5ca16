/*
 * Stateless helpers that turn the level graph, the pad and the cursor into answers for a level.
 * The two cursor functions first divide by half the buffer size, so the aiming ray and the drawn
 * overlay start from the same normalised cursor.
 */
#include "main/levels/MiniGameLevelRules.h"

#include <cmath>
#include <cstring>

#include "elem/bent/gamecube/Controller.h"

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/world/Sim.h"
#include "main/levels/GameLevel.h"
#include "main/ui/TextManager.h"

namespace game {
namespace minigamerules {

void markGameSaveNodes(const char* levelName) {
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr || sim->levelGraph == nullptr || levelName == nullptr) return;
    // Entries of the graph's node array can be null and are passed over.
    for (mud::Node** it = sim->levelGraph->nodesBegin; it != sim->levelGraph->nodesEnd; ++it) {
        mud::GameSaveControlNode* s = *it != nullptr ? (*it)->isGameSaveControlNode() : nullptr;
        if (s == nullptr) continue;
        const bool match = std::strcmp(s->name, levelName) == 0;
        s->setInputAttr(mud::GameSaveControlNode::ACTIVE, match ? 1.0f : 0.0f);
        if (match) s->setInputAttr(mud::GameSaveControlNode::RESTORED, 1.0f);
    }
}

bool wantControllerPaused(bool switchPending) {
    TextManager* text = TextManager::get();
    if (text != nullptr && text->wantControllerPaused()) return true;
    if (switchPending) return true;
    return mud::GameStateVar("ignoreController").get() != 0.0f;
}

bool buttonDown(const bent::ControllerState* pad, uint8_t b) {
    // The index test comes before the array read, and b is unsigned, so one bound is enough.
    return pad != nullptr && b < bent::kControllerButtonCount && pad->buttons[b] > 0.0f;
}

bool buttonFresh(const bent::ControllerState* pad, uint8_t b) {
    return buttonDown(pad, b) && pad->acknowledged[b] == 0;
}

bool rayDirection(const bent::Vec2f& cursor, const bent::Vec2f& buffer, float fov,
                  bent::Vec3f* out) {
    constexpr float kRadians = 0.0174533f;
    // The negated comparison also turns away a NaN size, ahead of the divisions below.
    if (!(buffer.x > 0.0f) || !(buffer.y > 0.0f)) return false;
    const float t = std::tan(GameLevel::clampFieldOfView(fov) * 0.5f * kRadians);
    if (!std::isfinite(t)) return false;
    // A cursor of (160, 120) in a 640 by 480 buffer gives n = (0.5, 0.5). With a 90 degree field t
    // is about 1 and out is about (0.125, 0.25, 0.094), which is not unit length, so a caller that
    // needs a fixed length must rescale it.
    const bent::Vec2f n(cursor.x / (buffer.x * 0.5f), cursor.y / (buffer.y * 0.5f));
    *out = bent::Vec3f(n.x * 0.25f * t, 0.25f, n.y * 0.25f * t * buffer.y / buffer.x);
    return true;
}

bool overlayPlacement(const bent::Vec2f& cursor, const bent::Vec2f& buffer, bent::Mat4f* out) {
    if (!(buffer.x > 0.0f) || !(buffer.y > 0.0f)) return false;
    *out = bent::Mat4f::identity;
    // The same cursor (160, 120) in 640 by 480 lands at x = -1.6, z = 1.2.
    out->setTranslation(bent::Vec3f(-(cursor.x / (buffer.x * 0.5f)) * 3.2f, 0.0f,
                                    (cursor.y / (buffer.y * 0.5f)) * 2.4f));
    return true;
}

}  // namespace minigamerules
}  // namespace game
