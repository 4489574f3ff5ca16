#pragma once

#include "main/ui/debug/MenuItem.h"

namespace mud {

// A preview line whose lines are rebuilt on opening and on every refresh
// of its tree.
//
// Settled here: a refresh while one of its lines edits (holds the menu's
// input) leaves the lines as they are, so the editing line stays.
class AdvancedItem : public MenuItem {
public:
    explicit AdvancedItem(const char* text);
    bool onExpandCollapse(bool expand) override;
    void onUpdate() override;
    virtual void updateInfo(bool) {}
    // A line under this one holds its menu's input.
    bool childEditing();
};

}  // namespace mud
