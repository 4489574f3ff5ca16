#pragma once

#include "main/ui/debug/MenuItem.h"

namespace mud {

// "Dynamic NodeGraph debug...": one graph line per live effect graph.
class DynGraphMenu : public MenuItem {
public:
    DynGraphMenu();
    bool onExpandCollapse(bool expand) override;
};

}  // namespace mud
