#pragma once

#include <cstdint>

#include "elem/bent/core/Scheduler.h"

namespace bent {
class RandomStream;
}

// The frames drawn while the game thread waits inside a blocking card
// operation (a probe, the directory read of a card check, a delete): the
// card worker answers frame by frame, and without these the screen would
// stand still for the whole wait. A task on the system scheduler, which the
// waits keep running; between begin and end it draws every other frame, as
// the main loop does, through the owner's draw function.
//
// Settled here: the frames are drawn with a random stream of their own, so
// the game's stream, and with it what the game does next, is the same
// whether or not a wait drew frames.
class CardWaitFrames : public bent::Task {
public:
    using DrawFn = void (*)(void* context);

    CardWaitFrames(DrawFn draw, void* context);
    ~CardWaitFrames() override;

    // Brackets a blocking card call; nested brackets count.
    void begin();
    void end();
    bool waiting() const { return m_depth > 0; }
    // Frames drawn inside waits so far.
    unsigned framesDrawn() const { return m_drawn; }

    void updateTask() override;

    // Begins on construction, ends on destruction.
    class Scope {
    public:
        explicit Scope(CardWaitFrames& frames) : m_frames(frames) { m_frames.begin(); }
        ~Scope() { m_frames.end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CardWaitFrames& m_frames;
    };

private:
    DrawFn m_draw;
    void* m_context;
    int m_depth = 0;
    unsigned m_drawn = 0;
    uint64_t m_begun = 0;
    bent::RandomStream* m_random = nullptr;
};
