/*
 * Timers form a tree under a hidden root, and s_running marks where get looks up or adds children.
 * Nesting therefore follows the calls: start makes a timer the running one, stop hands that role
 * back to its parent. newFrame moves each frame total into a ring of past frames, from which the
 * averages are taken.
 */
#include "elem/bent/core/ProfileTimer.h"

#include <cstring>

namespace bent {

const float ProfileTimer::TICKS_TO_MS = 1000.0f / static_cast<float>(OS_BUS_CLOCK / 4);

namespace {

ProfileTimer* s_root = nullptr;
// Null stands for the root, which is never started itself.
ProfileTimer* s_running = nullptr;
int s_frame = 0;

template <class F>
void forEach(ProfileTimer* t, F&& f) {
    for (ProfileTimer* c = t->firstChild; c != nullptr; c = c->nextSibling) {
        f(c);
        forEach(c, f);
    }
}

void reportTree(ProfileTimer* t, int depth) {
    for (ProfileTimer* c = t->firstChild; c != nullptr; c = c->nextSibling) {
        OSReport("%*s%s %.3f ms\n", depth * 2, "", c->name, static_cast<double>(c->tally()));
        reportTree(c, depth + 1);
    }
}

void deleteChildren(ProfileTimer* t) {
    ProfileTimer* c = t->firstChild;
    t->firstChild = nullptr;
    while (c != nullptr) {
        ProfileTimer* next = c->nextSibling;
        deleteChildren(c);
        delete c;
        c = next;
    }
}

}  // namespace

ProfileTimer::ProfileTimer(const char* name, ProfileTimer* parent)
    : name(name),
      parent(parent),
      firstChild(nullptr),
      nextSibling(nullptr),
      startTime(0),
      frameTicks(0),
      history() {}

ProfileTimer* ProfileTimer::get(const char* name) {
    // The root is made on first use, so the other static functions must cope with its absence.
    if (s_root == nullptr) s_root = new ProfileTimer("root", nullptr);
    ProfileTimer* parent = s_running != nullptr ? s_running : s_root;
    ProfileTimer** link = &parent->firstChild;
    for (; *link != nullptr; link = &(*link)->nextSibling)
        if (std::strcmp((*link)->name, name) == 0) return *link;
    *link = new ProfileTimer(name, parent);
    return *link;
}

void ProfileTimer::start() {
    startTime = OSGetTime();
    s_running = this;
}

void ProfileTimer::stop() {
    // Several start and stop pairs in a frame add up. A span that crosses newFrame counts wholly
    // in the frame where it stops.
    frameTicks += OSGetTime() - startTime;
    s_running = parent != s_root ? parent : nullptr;
}

void ProfileTimer::newFrame() {
    if (s_root == nullptr) return;
    s_frame = (s_frame + 1) % kHistoryFrames;
    forEach(s_root, [](ProfileTimer* t) {
        // s_frame wraps, so this overwrites the oldest entry.
        t->history[s_frame] = t->frameTicks;
        t->frameTicks = 0;
    });
}

float ProfileTimer::tally() const {
    OSTime sum = 0;
    for (OSTime h : history) sum += h;
    // The divisor is fixed: three frames of 5 ms after a reset give 15 / 10 = 1.5 ms until the
    // history fills.
    return static_cast<float>(sum) / kHistoryFrames * TICKS_TO_MS;
}

void ProfileTimer::report() {
    if (s_root != nullptr) reportTree(s_root, 0);
}

void ProfileTimer::reset() {
    if (s_root == nullptr) return;
    forEach(s_root, [](ProfileTimer* t) {
        t->frameTicks = 0;
        for (OSTime& h : t->history) h = 0;
    });
}

// Pointers obtained from get are dead after this; the next get starts a new tree.
void ProfileTimer::cleanUp() {
    if (s_root != nullptr) {
        deleteChildren(s_root);
        delete s_root;
    }
    s_root = nullptr;
    s_running = nullptr;
}

}  // namespace bent
