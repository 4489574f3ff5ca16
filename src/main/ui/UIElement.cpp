/*
 * Keeps a map from kind name to factory function, filled by registrar objects as they are
 * constructed and read when an element is asked for. Both lookups use find rather than indexing,
 * which would insert an entry for an unknown kind.
 */
#include "main/ui/UIElement.h"

#include <string>
#include <unordered_map>

#include "elem/bent/memory/Heap.h"

namespace game {

namespace {
// Made on first use: factories register from other files' static
// initialisers, in no known order.
std::unordered_map<std::string, UIElement::Factory>& uiFactories() {
    bent::ScopedCurrentHeap system(-2);
    // Not deleted anywhere, so static destructors cannot find the map already gone.
    static auto* s_uiFactories = new std::unordered_map<std::string, UIElement::Factory>();
    return *s_uiFactories;
}
}  // namespace

UIElement::~UIElement() = default;

UIElement* UIElement::newUIElement(const char* kind) {
    if (kind == nullptr) return nullptr;
    const auto& factories = uiFactories();
    const auto it = factories.find(kind);
    if (it == factories.end() || it->second == nullptr) return nullptr;
    return it->second();
}

bool UIElement::isRegistered(const char* kind) {
    if (kind == nullptr) return false;
    const auto& factories = uiFactories();
    const auto it = factories.find(kind);
    return it != factories.end() && it->second != nullptr;
}

AutoRegisterUIFactory::AutoRegisterUIFactory(const char* kind, UIElement::Factory factory) {
    if (kind == nullptr) return;
    // The scope inside uiFactories ends when that function returns, so the insertion, which
    // allocates too, needs its own.
    bent::ScopedCurrentHeap system(-2);
    uiFactories()[kind] = factory;
}

}  // namespace game
