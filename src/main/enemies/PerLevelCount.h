#pragma once

namespace game {

// A count shared by the critters of one enemy kind (attacking crabs or
// bees, active spiders, the next spawn offset): it starts again at 0 when
// a new level starts, as the critters it counted are gone with the old
// one, and it never goes below 0.
class PerLevelCount {
public:
    int get();
    void set(int value);
    // Adds n (negative lowers it, to 0 at the least); the new value.
    int add(int n);

private:
    void catchUp();
    int value = 0;
    unsigned level = 0;
};

}  // namespace game
