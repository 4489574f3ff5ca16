/*
 * Keeps a count that starts again from 0 with each new level. No reset call is needed, because
 * get(), set() and add() all run catchUp() first, which compares the stored level number with the
 * current one.
 */
#include "main/enemies/PerLevelCount.h"

#include "main/levels/LevelSwitch.h"

namespace game {

void PerLevelCount::catchUp() {
    const unsigned now = levelStartCount();
    if (now == level) return;
    level = now;
    value = 0;
}

int PerLevelCount::get() {
    catchUp();
    return value;
}

void PerLevelCount::set(int v) {
    catchUp();
    value = v > 0 ? v : 0;
}

int PerLevelCount::add(int n) {
    catchUp();
    // Summed in 64 bits so that the limits see the true result: 2147483647 + 1 stays at
    // 2147483647, and 3 + (-5) gives 0.
    const long long next = static_cast<long long>(value) + n;
    value = next > 0 ? (next > 0x7fffffff ? 0x7fffffff : static_cast<int>(next)) : 0;
    return value;
}

}  // namespace game
