#pragma once

#include "elem/bent/math/Vec2f.h"

namespace game {

// A screen-space textured rectangle on the visible list, drawn with the
// level's overlays. The least the levels rely on: its place and size,
// showing and hiding, and drawing every shown quad in the order made.
class UIQuad {
public:
    // x, y: the lower-left corner in pixels from the anchor (mud::ui anchor
    // flags); scale: pixels per unit.
    UIQuad(float x, float y, float w, float h, const char* texture, int anchorFlags,
           const bent::Vec2f& scale);
    ~UIQuad();
    UIQuad(const UIQuad&) = delete;
    UIQuad& operator=(const UIQuad&) = delete;

    void show() { m_visible = true; }
    void hide() { m_visible = false; }
    bool isVisible() const { return m_visible; }
    // Draws every shown quad, in 2D (the caller has set up screen space).
    static void drawFrame();

    float m_x, m_y, m_w, m_h;

private:
    void draw() const;

    char m_texture[128];
    int m_anchorFlags;
    bent::Vec2f m_scale;
    bool m_visible = true;
    UIQuad* m_next;
};

}  // namespace game
