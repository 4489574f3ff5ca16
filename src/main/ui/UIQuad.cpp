/*
 * Keeps the shown quads on a doubly linked list threaded through the quads themselves, with both
 * ends held in file-level pointers. The constructor links a quad and the destructor unlinks it, so
 * the list does not point at a destroyed one. drawFrame walks from first to last, and each draw
 * finds its texture, sets the origin and shader, and flushes.
 */
#include "main/ui/UIQuad.h"

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/math/Color4f.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/resdata/SurfaceResource.h"

namespace game {

namespace {
UIQuad* s_first = nullptr;
UIQuad* s_last = nullptr;

// Clamped texture coordinates: a quad's edge never wraps to the far side.
constexpr unsigned kShaderFlags = 0xC0000;

bent::DebugOption& luaQuads() {
    static bent::DebugOption& o = *new bent::DebugOption("render/ui lua quads ", 1, 0, 2);
    return o;
}

mud::GameStateVar& disableLuaQuads() {
    static mud::GameStateVar& v = *new mud::GameStateVar("disableLuaQuads");
    return v;
}
}  // namespace

UIQuad::UIQuad(float x, float y, float w, float h, const char* texture, int anchorFlags,
               const bent::Vec2f& scale)
    : m_x(x), m_y(y), m_w(w), m_h(h), m_anchorFlags(anchorFlags), m_scale(scale) {
    setTexture(texture);
    show();
}

UIQuad::~UIQuad() { hide(); }

UIQuad* UIQuad::first() { return s_first; }

void UIQuad::setTexture(const char* name) {
    // A null name is stored as an empty string, and a name longer than 127 characters is cut to
    // leave room for the terminator.
    bent::strlcpy(m_texture, name != nullptr ? name : "", sizeof m_texture);
}

// Where a neighbour is null, the matching end of the list is moved instead, so removing the sole
// quad leaves both ends null. Call this just for a linked quad: an unlinked one has two null
// neighbours and would empty the whole list.
void UIQuad::unlink() {
    (m_prev != nullptr ? m_prev->m_next : s_first) = m_next;
    (m_next != nullptr ? m_next->m_prev : s_last) = m_prev;
    m_prev = m_next = nullptr;
    m_visible = false;
}

void UIQuad::show() {
    if (m_visible) return;
    m_prev = s_last;
    m_next = nullptr;
    (s_last != nullptr ? s_last->m_next : s_first) = this;
    s_last = this;
    m_visible = true;
}

void UIQuad::showUnder() {
    // A quad already on the list must leave it first, or its old neighbours would keep pointing at
    // it.
    hide();
    m_prev = nullptr;
    m_next = s_first;
    (s_first != nullptr ? s_first->m_prev : s_last) = this;
    s_first = this;
    m_visible = true;
}

void UIQuad::hide() {
    if (m_visible) unlink();
}

void UIQuad::draw() const {
    twig::SurfaceResource* surface = mud::findResource<twig::SurfaceResource>(m_texture);
    if (surface == nullptr) return;
    mud::ui::setOrigin(static_cast<unsigned>(m_anchorFlags), m_scale);
    rancid::drawing::setupShader(bent::Color4f::WHITE, surface, 0.0f, kShaderFlags);
    rancid::drawing::drawQuad(m_x - m_hotspotX, m_y - m_hotspotY, m_w, m_h);
    rancid::drawing::flush();
}

void UIQuad::drawFrame() {
    if (luaQuads().get() == 0 || disableLuaQuads().get() != 0.0f) return;
    for (const UIQuad* q = s_first; q != nullptr; q = q->m_next) q->draw();
    rancid::drawing::flush();
}

}  // namespace game
