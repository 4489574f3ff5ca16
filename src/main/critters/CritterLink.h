#pragma once

#include "elem/bent/core/Weakable.h"

namespace mud {
class Thing;
}

namespace game {

class Critter;

// A weak link to a critter: null once the critter is deleted. A critter is
// weakly referable both as a thing and as an effect driver, so a plain
// bent::WeakPtr<Critter> cannot name which; this link goes through the
// thing.
class CritterLink {
public:
    CritterLink() = default;
    CritterLink(Critter* c) { set(c); }  // NOLINT: converts like a pointer
    CritterLink(const CritterLink& other) { set(other.get()); }
    CritterLink& operator=(const CritterLink& other) {
        if (this != &other) set(other.get());
        return *this;
    }
    CritterLink& operator=(Critter* c) {
        set(c);
        return *this;
    }

    void set(Critter* c);
    void reset() { thing_.reset(); }
    Critter* get() const;
    Critter* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    bent::WeakPtr<mud::Thing> thing_;
};

}  // namespace game
