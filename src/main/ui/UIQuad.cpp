#include "main/ui/UIQuad.h"

#include <cstdio>

#include "elem/bent/math/Color4f.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/resdata/SurfaceResource.h"

namespace game {

namespace {
UIQuad* s_first = nullptr;
}  // namespace

UIQuad::UIQuad(float x, float y, float w, float h, const char* texture, int anchorFlags,
               const bent::Vec2f& scale)
    : m_x(x), m_y(y), m_w(w), m_h(h), m_anchorFlags(anchorFlags), m_scale(scale), m_next(nullptr) {
    std::snprintf(m_texture, sizeof m_texture, "%s", texture != nullptr ? texture : "");
    // Appended: quads draw in the order they were made.
    UIQuad** at = &s_first;
    while (*at != nullptr) at = &(*at)->m_next;
    *at = this;
}

UIQuad::~UIQuad() {
    for (UIQuad** at = &s_first; *at != nullptr; at = &(*at)->m_next) {
        if (*at == this) {
            *at = m_next;
            break;
        }
    }
}

void UIQuad::draw() const {
    // A texture that is not loaded draws nothing rather than a white box.
    twig::SurfaceResource* surface = mud::findResource<twig::SurfaceResource>(m_texture);
    if (surface == nullptr) return;
    mud::ui::setOrigin(static_cast<unsigned>(m_anchorFlags), m_scale);
    rancid::drawing::setupShader(bent::Color4f::WHITE, surface, 0.0f, 0);
    rancid::drawing::drawQuad(m_x, m_y, m_w, m_h, 0.0f, 1.0f, 1.0f, 0.0f);
    rancid::drawing::flush();
}

void UIQuad::drawFrame() {
    for (const UIQuad* q = s_first; q != nullptr; q = q->m_next)
        if (q->m_visible) q->draw();
}

}  // namespace game
