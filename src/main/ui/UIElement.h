#pragma once

namespace game {

// A user-interface element made by kind name. The registry hands out what
// its factories make and never looks inside.
//
// Settled here: asking for a kind nobody registered adds nothing to the
// registry, and a kind registered with a null factory makes nothing.
class UIElement {
public:
    using Factory = UIElement* (*)();

    virtual ~UIElement();

    // A new element of the kind, or null when no factory makes that kind.
    static UIElement* newUIElement(const char* kind);
    // Whether a factory is registered under the kind.
    static bool isRegistered(const char* kind);
};

// Registers a factory for a kind as it is constructed (a later one replaces
// an earlier one); meant as a file-level object beside the element's class.
class AutoRegisterUIFactory {
public:
    AutoRegisterUIFactory(const char* kind, UIElement::Factory factory);
};

}  // namespace game
