#pragma once

namespace game {

class Invention;
class Stilts;

// What a critter holds or wears that the inventions make: its held
// invention and its stilts. The critter owns it: it shows it when taken
// up, fades it with itself, passes on its animations and deletes it. The
// defaults are those of a thing that does none of it (the stilts keep
// the held invention's, a held invention the stilts').
class HeldAttachment {
public:
    virtual ~HeldAttachment() = default;

    // Shown when the critter takes it up.
    virtual void show() = 0;
    // The critter's own opacity, each frame it is drawn.
    virtual void setOpacity(float opacity) = 0;

    // A held invention's name ("" for the stilts).
    virtual const char* getName() const { return ""; }
    virtual bool isWeapon() const { return false; }
    // True when the animations that put held items away remove it.
    virtual bool canBePutAway() const { return false; }
    // Each animation the critter starts, with its flags.
    virtual void followAnim(int, unsigned int) {}
    // Each critter update, after the critter's own animation sound.
    virtual void updateAnimSound() {}

    // The stilts: drawing them in, and whether they are all the way in.
    virtual void retract() {}
    virtual bool areFullyRetracted() const { return true; }

    // The concrete kinds, for the inventions' floor and above.
    virtual Invention* asInvention() { return nullptr; }
    virtual Stilts* asStilts() { return nullptr; }
};

}  // namespace game
