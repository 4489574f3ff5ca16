#pragma once

#include <map>
#include <vector>

#include "elem/bent/data/FString.h"

namespace mud {

using MusicName = bent::FString<260>;

// Names order by their text.
struct MusicNameLess {
    bool operator()(const MusicName& a, const MusicName& b) const;
};

// A value that moves linearly to a target over a duration.
struct DynamicVar {
    float value = 1.0f;
    float target = 1.0f;
    float delta = 0.0f;
    float elapsed = 0.0f;
    float duration = 0.0f;

    // A duration of 0 (or one that is not a finite number) sets the value at
    // once; a target that is not a finite number is ignored.
    void setVar(float target, float duration);
    void update(float dt);
    bool done() const { return elapsed >= duration; }
};

// One streamed piece of a theme and the segments that may follow it.
class DynamicSegment {
public:
    DynamicSegment(const char* name, const char* resource);

    MusicName name;
    MusicName resource;
    std::vector<MusicName> transitions;
    std::multimap<MusicName, MusicName, MusicNameLess> themeChangeTransitions;

    void addTransitionTo(const char* to) { transitions.push_back(MusicName(to)); }
    void addThemeChangeTransition(const char* theme, const char* target);
    // One of the targets for a change to that theme, at random; null when
    // none.
    const char* getTransitionSegmentID(const char* theme) const;
    const char* getRandomTransition() const;
    bool hasTransitions() const { return !transitions.empty(); }
};

// A graph of segments with a start and an end.
class DynamicTheme {
public:
    explicit DynamicTheme(const char* name);
    ~DynamicTheme();
    DynamicTheme(const DynamicTheme&) = delete;
    DynamicTheme& operator=(const DynamicTheme&) = delete;

    MusicName name;
    MusicName startSegment;
    MusicName endSegment;
    std::map<MusicName, DynamicSegment*, MusicNameLess> segments;
    std::multimap<MusicName, MusicName, MusicNameLess> themeChangeTransitions;
    bool fadeTransitions = false;
    float fadeOutTime = 0.0f;
    float fadeInTime = 0.0f;
    DynamicSegment* current = nullptr;

    bool createSegment(const char* id, const char* resource);
    bool addTransitionTo(const char* from, const char* to);
    void setStart(const char* name);
    void setEnd(const char* name);
    bool addThemeChangeTransition(const char* segment, const char* theme, const char* target);
    void addThemeChangeTransition(const char* theme, const char* segment, float);
    void setFadeTransitions(float fadeOut, float fadeIn);
    DynamicSegment* findSegment(const char* name) const;
    const char* getSegmentResource(const char* name) const;

    // Queues the start segment and asks the stream to play.
    void start();
    // Queues the end segment; the theme is done.
    void end();
    // Queues a next segment at random: false when that is "[previous_theme]"
    // (nothing queued); true otherwise, also when the theme is done.
    bool doTransition();
    // Takes over from the old theme through the segment the data names for
    // the change, else this theme's start; the old theme is done.
    void doTransition(DynamicTheme* from);
    bool done() const { return current == nullptr; }
};

}  // namespace mud
