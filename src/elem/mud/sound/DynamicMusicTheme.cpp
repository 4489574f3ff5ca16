/*
 * Decides which segment of a theme is heard next, within the theme and when coming from another
 * one. The player calls start, doTransition or end when the stream queue needs feeding; these move
 * current and queue the resource of the chosen segment. Transitions are kept as names and looked
 * up when used, so a name without a segment matters only then. DynamicVar is the linear fade
 * behind the music level.
 */
#include "elem/mud/sound/DynamicMusicTheme.h"

#include <cmath>
#include <cstring>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/sound/Streaming.h"

namespace mud {

namespace {
const char kPreviousTheme[] = "[previous_theme]";

// Picks among the entries stored under the key, each with the same chance, or returns null if
// there are none. The text belongs to the map, so it is valid only while that entry exists.
template <class Multimap>
const char* pickTarget(const Multimap& m, const char* key) {
    auto range = m.equal_range(MusicName(key));
    unsigned n = 0;
    for (auto it = range.first; it != range.second; ++it) ++n;
    if (n == 0) return nullptr;
    auto it = range.first;
    for (unsigned k = bent::irand(n); k > 0; --k) ++it;
    return it->second.c_str();
}
}  // namespace

bool MusicNameLess::operator()(const MusicName& a, const MusicName& b) const {
    return std::strcmp(a.c_str(), b.c_str()) < 0;
}

// Starts from the present value, so a new fade in the middle of another one does not jump. A
// target that is not finite leaves the running fade as it is.
void DynamicVar::setVar(float t, float d) {
    if (!std::isfinite(t)) return;
    if (!std::isfinite(d) || d < 0.0f) d = 0.0f;
    target = t;
    delta = t - value;
    duration = d;
    elapsed = 0.0f;
    if (d == 0.0f) value = t;
}

void DynamicVar::update(float dt) {
    if (!std::isfinite(dt)) dt = 0.0f;
    elapsed += dt;
    // Going from 1 to 0 over 2 seconds, a step of 0.5 adds 0.5 / 2 * -1 = -0.25. Once the time is
    // up the target itself is taken, so rounding errors do not remain.
    if (elapsed >= duration)
        value = target;
    else
        value += dt / duration * delta;
}

DynamicSegment::DynamicSegment(const char* n, const char* r) : name(n), resource(r) {}

void DynamicSegment::addThemeChangeTransition(const char* theme, const char* target) {
    themeChangeTransitions.emplace(MusicName(theme), MusicName(target));
}

const char* DynamicSegment::getTransitionSegmentID(const char* theme) const {
    return pickTarget(themeChangeTransitions, theme);
}

const char* DynamicSegment::getRandomTransition() const {
    if (transitions.empty()) return nullptr;
    return transitions[bent::irand(static_cast<unsigned>(transitions.size()))].c_str();
}

DynamicTheme::DynamicTheme(const char* n) : name(n) {}

// The theme owns its segments.
DynamicTheme::~DynamicTheme() {
    for (auto& s : segments) delete s.second;
}

// The first segment with an id stays; a second one is refused, which readTheme takes as the end of
// the list.
bool DynamicTheme::createSegment(const char* id, const char* resource) {
    if (segments.count(MusicName(id)) != 0) return false;
    segments.emplace(MusicName(id), new DynamicSegment(id, resource));
    return true;
}

DynamicSegment* DynamicTheme::findSegment(const char* n) const {
    if (n == nullptr) return nullptr;
    auto it = segments.find(MusicName(n));
    return it == segments.end() ? nullptr : it->second;
}

bool DynamicTheme::addTransitionTo(const char* from, const char* to) {
    DynamicSegment* s = findSegment(from);
    if (s == nullptr) return false;
    s->addTransitionTo(to);
    return true;
}

// An unknown name leaves the earlier start in place, so the segment must be created first.
void DynamicTheme::setStart(const char* n) {
    if (findSegment(n) != nullptr) startSegment = n;
}

void DynamicTheme::setEnd(const char* n) {
    if (findSegment(n) != nullptr) endSegment = n;
}

bool DynamicTheme::addThemeChangeTransition(const char* segment, const char* theme,
                                            const char* target) {
    DynamicSegment* s = findSegment(segment);
    if (s == nullptr) return false;
    s->addThemeChangeTransition(theme, target);
    return true;
}

// The unnamed float is ignored; it only tells this overload from the one for a single segment.
void DynamicTheme::addThemeChangeTransition(const char* theme, const char* segment, float) {
    themeChangeTransitions.emplace(MusicName(theme), MusicName(segment));
}

void DynamicTheme::setFadeTransitions(float fadeOut, float fadeIn) {
    fadeTransitions = true;
    fadeOutTime = std::isfinite(fadeOut) ? fadeOut : 0.0f;
    fadeInTime = std::isfinite(fadeIn) ? fadeIn : 0.0f;
}

const char* DynamicTheme::getSegmentResource(const char* n) const {
    DynamicSegment* s = findSegment(n);
    return s != nullptr ? s->resource.c_str() : nullptr;
}

void DynamicTheme::start() {
    current = findSegment(startSegment.c_str());
    if (current != nullptr) streaming::queue(current->resource.c_str());
    streaming::play(0.0f);
}

// With current cleared, a later doTransition queues nothing and the stream can run out.
void DynamicTheme::end() {
    if (DynamicSegment* e = findSegment(endSegment.c_str())) streaming::queue(e->resource.c_str());
    current = nullptr;
}

// False means only that the music should return to the previous theme, which the player has to do.
// True covers the rest, including a segment without transitions, after which nothing more is
// queued.
bool DynamicTheme::doTransition() {
    if (current == nullptr || current->transitions.empty()) {
        current = nullptr;
        return true;
    }
    const char* next = current->getRandomTransition();
    if (std::strcmp(next, kPreviousTheme) == 0) return false;
    if (DynamicSegment* s = findSegment(next)) {
        current = s;
        streaming::queue(s->resource.c_str());
    }
    return true;
}

// Enters this theme from another. The bridge of the segment being left comes first, then that
// theme's general one, then this theme's start. The names come from the old theme but are looked
// up among the segments of this one.
void DynamicTheme::doTransition(DynamicTheme* from) {
    const char* target = nullptr;
    if (from != nullptr && from->current != nullptr)
        target = from->current->getTransitionSegmentID(name.c_str());
    if (target == nullptr && from != nullptr)
        target = pickTarget(from->themeChangeTransitions, name.c_str());
    if (target == nullptr) target = startSegment.c_str();
    if (DynamicSegment* s = findSegment(target)) {
        current = s;
        streaming::queue(s->resource.c_str());
        if (from != nullptr) from->current = nullptr;
    }
}

}  // namespace mud
