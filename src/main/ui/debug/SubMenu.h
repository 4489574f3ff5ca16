#pragma once

#include "main/ui/debug/MenuItem.h"

namespace game {

// A developer line that builds its list each time it opens and frees it
// when it closes; its select callback is subMenuCallback.
class SubMenu : public mud::MenuItem {
public:
    explicit SubMenu(const char* text);

    bool onExpandCollapse(bool expand) override;
    virtual void buildSubMenu() = 0;
    virtual void clearSubMenu() { clearChildren(); }
};

}  // namespace game
