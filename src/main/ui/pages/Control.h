#pragma once

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec2f.h"

namespace twig {
class FontResource;
class SurfaceResource;
}  // namespace twig

class Control;
class Page;
class PageMenu;

// Callbacks into the page menu: members of PageMenu, or of a menu derived
// from it converted to the base type (pageAction).
using PageAction = void (PageMenu::*)();
using PageSettingCallback = void (PageMenu::*)(int);
using PageUpdateCallback = int (PageMenu::*)(Page*);
using PageControlCallback = void (PageMenu::*)(Control*, void*);

template <class D>
PageAction pageAction(void (D::*f)()) {
    return static_cast<PageAction>(f);
}
template <class D>
PageSettingCallback pageAction(void (D::*f)(int)) {
    return static_cast<PageSettingCallback>(f);
}
template <class D>
PageUpdateCallback pageAction(int (D::*f)(Page*)) {
    return static_cast<PageUpdateCallback>(f);
}
template <class D>
PageControlCallback pageAction(void (D::*f)(Control*, void*)) {
    return static_cast<PageControlCallback>(f);
}

extern const bent::Color4f DIM_TEXT_COLOR;
extern const bent::Color4f BRIGHT_TEXT_COLOR;
extern const bent::Color4f DIM_BACK_COLOR;
extern const bent::Color4f BRIGHT_BACK_COLOR;

// One element of a page: the page moves its focus among them in order and
// hands them the presses and sideways moves they say they take. Controls
// are owned by their page and deleted through this base.
class Control {
public:
    Control(Page* page, const char* font);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual void render() = 0;
    virtual void update() {}
    // Non-zero: the control changed (the sideways sound plays).
    virtual int left() { return 0; }
    virtual int right() { return 0; }
    virtual void buttonDown() {}
    virtual void reset() {}
    virtual void refresh() {}
    virtual int hasSelect() { return 0; }
    virtual int hasLeft() { return 0; }
    virtual int hasRight() { return 0; }
    // A slider's position without its callback.
    virtual void setSetting(int) {}

    // The own font, else the page's.
    const twig::FontResource* getFont() const;
    Page* getPage() const { return page; }
    PageMenu* getPageMenu() const { return pageMenu; }

    int focused = 0;
    bent::Vec2f position;

protected:
    // The drawing every kind shares: a tinted textured quad (untextured when
    // the art is missing) and a line of text, bright while focused. Nothing
    // is drawn without a font.
    static void drawBack(twig::SurfaceResource* texture, const bent::Color4f& colour, float x,
                         float y, float w, float h);
    void drawLabel(const char* text, float x, float y) const;
    // Bounded copy of a looked-up menu string: at most size - 1 bytes, cut
    // on a character boundary.
    static void copyText(char* out, unsigned size, const char* text);
    static twig::SurfaceResource* findSurface(const char* name);

    Page* page;
    PageMenu* pageMenu;
    const twig::FontResource* font;
};
