#include "main/inventions/Invention.h"

#include <cstring>
#include <vector>

#include "elem/bent/memory/Heap.h"

namespace game {

namespace {

struct Registration {
    bent::FString<32> name;
    Invention::Factory make;
};

std::vector<Registration>& registry() {
    static std::vector<Registration> r;
    return r;
}

}  // namespace

Invention* Invention::newInvention(const char* itemName, Critter* owner) {
    if (itemName == nullptr) return nullptr;
    for (const Registration& r : registry())
        if (std::strcmp(r.name.c_str(), itemName) == 0) return r.make(owner);
    return nullptr;
}

void Invention::registerInvention(const char* itemName, Factory make) {
    bent::ScopedCurrentHeap system(-2);
    registry().push_back({bent::FString<32>(itemName), make});
}

void Invention::clearRegistry() { registry().clear(); }

Invention::~Invention() = default;
void Invention::show() {}
bool Invention::isWeapon() { return false; }
bool Invention::canBePutAway() { return true; }
void Invention::setOpacity(float) {}
bool Invention::isBonedInvention() { return false; }

}  // namespace game
