// The bodies of the animation benchmarks: a binary tree of bones, each
// bone swinging on two looping clips that keep cross-fading.
#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/body/Body.h"
#include "reswrite/BodyWriter.h"

namespace game {
class Critter;
class Species;
}  // namespace game

namespace benchbodies {

// A resource blob in the arena (self-relative pointers stay inside it).
struct ArenaBlob {
    explicit ArenaBlob(const reswrite::Blob& b);
    ~ArenaBlob();
    ArenaBlob(const ArenaBlob&) = delete;
    ArenaBlob& operator=(const ArenaBlob&) = delete;
    template <class T>
    T* as() const {
        return reinterpret_cast<T*>(mem);
    }
    uint8_t* mem;
};

// Bone i's parent is (i - 1) / 2; bones are "bone<i>", bone 1 "head" when
// asked (the critter's head turn looks for it).
reswrite::BodyDesc skeleton(int bones, bool head);
// Two seconds of a swing about an axis on every bone, sampled every 4
// frames, with a small bob of each bone's offset.
reswrite::AnimDesc swing(int bones, bool head, int axis, float amount);
// Both clips on the body at half weight each, with a fade that never ends;
// the clock moves on between them, so each body has its own phase.
void blend(mud::Body& b, const ArenaBlob& walk, const ArenaBlob& wave, bent::Scheduler& s);
// The species "walker" on the body with walk in its idle slot, and n
// critters of it in rows of ten 3 apart, each blending both clips; the
// caller deletes both.
game::Species* walkers(int n, const ArenaBlob& body, const ArenaBlob& walk, const ArenaBlob& wave,
                       bent::Scheduler& s, std::vector<game::Critter*>* out);

}  // namespace benchbodies
