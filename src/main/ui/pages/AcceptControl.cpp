/*
 * Passes a press on to the page menu when both callback and menu exist.
 */
#include "main/ui/pages/AcceptControl.h"

#include "main/ui/PageMenu.h"

AcceptControl::AcceptControl(Page* p, PageAction cb) : Control(p, nullptr), callback(cb) {}

void AcceptControl::buttonDown() {
    if (callback != nullptr && pageMenu != nullptr) (pageMenu->*callback)();
}
