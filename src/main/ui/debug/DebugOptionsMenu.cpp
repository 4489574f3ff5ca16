/*
 * Lists the shared debug options that are not hidden, one line each, with the option itself as
 * callback data. Selecting a line steps its option up and the negative select steps it down,
 * through the option's own operators. The text is then rebuilt from the option, so it shows the
 * value that resulted.
 */
#include "main/ui/debug/DebugOptionsMenu.h"

#include "elem/bent/core/DebugOption.h"

namespace game {

DebugOptionsMenu::DebugOptionsMenu() : SubMenu("Debug options...") {}

void DebugOptionsMenu::optionText(mud::MenuItem* item, const bent::DebugOptionShared* o) {
    // Names are indexed from the minimum: with min 2, a value of 3 uses entry 1. A value outside
    // min to max - 1, or one with a null name, is shown as a number.
    const int k = o->value - o->min;
    const char* name = nullptr;
    if (o->valueNames != nullptr && o->value >= o->min && o->value < o->max)
        name = o->valueNames[k];
    if (name != nullptr)
        item->setText("%.60s: %s", o->name, name);
    else
        item->setText("%.60s: %d", o->name, o->value);
}

void DebugOptionsMenu::buildSubMenu() {
    for (int i = 0; i < bent::DebugOption::getSharedCount(); ++i) {
        bent::DebugOptionShared* o = bent::DebugOption::getShared(i);
        if (o == nullptr || o->hidden != 0) continue;
        mud::MenuItem* line = lineItem("%s", "");
        optionText(line, o);
        line->setSelectCallback(selectOption, o);
        line->setNegSelectCallback(selectNegOption, o);
    }
    sortChildren();
}

void DebugOptionsMenu::selectOption(mud::MenuItem* item, void* option) {
    auto* o = static_cast<bent::DebugOptionShared*>(option);
    // The dereference makes this step the option's value rather than move the pointer.
    ++*o;
    optionText(item, o);
}

void DebugOptionsMenu::selectNegOption(mud::MenuItem* item, void* option) {
    auto* o = static_cast<bent::DebugOptionShared*>(option);
    --*o;
    optionText(item, o);
}

}  // namespace game
