#pragma once

#include "elem/bent/math/Vec2f.h"

namespace game {

// A textured rectangle in screen space. Every shown quad sits on one list,
// which the levels draw once per frame in their last 2D pass, front to
// end, so later quads cover earlier ones.
//
// Settled here:
// - the texture is kept by name and looked up at each draw, so a quad that
//   lives across levels (the letter box's bars) never holds a surface of an
//   unloaded file;
// - a quad whose texture is not loaded draws nothing: a missing picture
//   must not cover the screen (the disc carries every texture it names);
// - quads cannot be copied: each is one node of the list.
class UIQuad {
public:
    static constexpr unsigned kTextureSize = 128;

    // x, y: the lower-left corner in pixels from the anchor (mud::ui anchor
    // flags); scale: pixels per unit. A new quad is shown.
    UIQuad(float x, float y, float w, float h, const char* texture, int anchorFlags,
           const bent::Vec2f& scale);
    ~UIQuad();
    UIQuad(const UIQuad&) = delete;
    UIQuad& operator=(const UIQuad&) = delete;

    // A hidden quad goes to the end of the list (on top); a shown one stays.
    void show();
    // To the front of the list, beneath every other quad.
    void showUnder();
    void hide();
    bool visible() const { return m_visible; }
    bool isVisible() const { return m_visible; }
    void setTexture(const char* name);
    const char* getTexture() const { return m_texture; }
    void move(float x, float y) {
        m_x = x;
        m_y = y;
    }
    void resize(float w, float h) {
        m_w = w;
        m_h = h;
    }
    // Subtracted from the position when drawing.
    void setHotspot(float x, float y) {
        m_hotspotX = x;
        m_hotspotY = y;
    }
    void draw() const;
    // Draws every shown quad, in 2D (the caller has set up screen space);
    // nothing while the option "render/ui lua quads " is 0 or the game
    // state "disableLuaQuads" is not 0.
    static void drawFrame();
    // The first shown quad and the one after a quad (null at the end).
    static UIQuad* first();
    UIQuad* next() const { return m_next; }

    float m_x, m_y, m_w, m_h;

private:
    void unlink();

    char m_texture[kTextureSize];
    float m_hotspotX = 0.0f;
    float m_hotspotY = 0.0f;
    int m_anchorFlags;
    bent::Vec2f m_scale;
    bool m_visible = false;
    UIQuad* m_prev = nullptr;
    UIQuad* m_next = nullptr;
};

}  // namespace game
