/*
 * Runs the music as a state machine: playTheme, endTheme and stopMusic only record what is wanted,
 * and updateTask carries it out once a frame, mostly when the stream queue runs low or empty.
 * Themes are read from config tables into a map that owns them, and the current theme chooses
 * which segment to queue next. currentTheme and previousTheme point at themes of that map, so both
 * are cleared before either theme is deleted. The static calls that forward to the one player do
 * nothing while there is none.
 */
#include "elem/mud/sound/DynamicMusic.h"

#include <cmath>
#include <cstring>

#include "elem/bent/memory/Heap.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/sound/Streaming.h"
#include "platform/os/OS.h"

namespace mud {

DynamicMusicImpl* g_dynamicMusic = nullptr;

namespace {

// A reserved name that asks for a return instead of naming a theme. DynamicMusicTheme.cpp holds
// its own copy for segment transitions, so change both together.
const char kPreviousTheme[] = "[previous_theme]";

bool isPrevious(const char* name) { return std::strcmp(name, kPreviousTheme) == 0; }

// Negative times and non-numbers become 0, which makes the change immediate.
float finiteTime(float t) { return std::isfinite(t) && t > 0.0f ? t : 0.0f; }

// Reads "transition_to1", "transition_to2", ... of a table.
template <class Fn>
void forEachTransition(const ConfigTable& t, Fn fn) {
    // The numbering must have no gaps: with transition_to1 and transition_to3 present, only the
    // first is read.
    for (int k = 1;; ++k) {
        bent::FString<32> key;
        key.printf("transition_to%d", k);
        const char* to = t.getString(key.c_str(), nullptr);
        if (to == nullptr) break;
        fn(to);
    }
}

// The change tables "<table>.on_change_theme1", ... until one is missing or
// lacks "to_theme".
template <class Fn>
void forEachChangeTable(const char* table, Fn fn) {
    for (int j = 1;; ++j) {
        bent::FString<300> path;
        path.printf("%s.on_change_theme%d", table, j);
        ConfigTable change;
        if (!change.findTable(path.c_str())) break;
        const char* toTheme = change.getString("to_theme", nullptr);
        if (toTheme == nullptr) break;
        MusicName theme(toTheme);
        forEachTransition(change, [&](const char* to) { fn(theme.c_str(), to); });
    }
}

// Builds a theme from its table; the caller owns the result. Segments are created before
// theme_start and theme_end are applied, because setStart and setEnd ignore names that have no
// segment yet. Transitions are stored as plain names, so they may point at segments further down
// the table.
DynamicTheme* readTheme(const char* themeTable, const ConfigTable& t) {
    DynamicTheme* theme = new DynamicTheme(t.getString("id", ""));
    if (t.getFloat("fade_transition", 0.0f) != 0.0f)
        theme->setFadeTransitions(t.getFloat("fade_out", 0.0f), t.getFloat("fade_in", 0.0f));
    // Bridges for the theme as a whole, used when the playing segment has none of its own. The
    // trailing 0.0f selects the overload that takes the theme first and the segment second.
    forEachChangeTable(themeTable, [&](const char* toTheme, const char* segment) {
        theme->addThemeChangeTransition(toTheme, segment, 0.0f);
    });
    for (int k = 1;; ++k) {
        bent::FString<300> path;
        path.printf("%s.segment%d", themeTable, k);
        ConfigTable seg;
        if (!seg.findTable(path.c_str())) break;
        const char* id = seg.getString("id", nullptr);
        if (id == nullptr) break;
        MusicName segId(id);
        const char* resource = seg.getString("resource", nullptr);
        // A segment without a resource, or with an id already used, ends the list: it and the
        // segments after it are not read.
        if (resource == nullptr || !theme->createSegment(segId.c_str(), resource)) break;
        forEachTransition(seg, [&](const char* to) { theme->addTransitionTo(segId.c_str(), to); });
        // The first segment is the default start; theme_start replaces it if it names a segment
        // that exists.
        if (k == 1) theme->setStart(segId.c_str());
        forEachChangeTable(path.c_str(), [&](const char* toTheme, const char* target) {
            theme->addThemeChangeTransition(segId.c_str(), toTheme, target);
        });
    }
    const char* start = t.getString("theme_start", nullptr);
    if (start != nullptr) theme->setStart(MusicName(start).c_str());
    const char* end = t.getString("theme_end", nullptr);
    if (end != nullptr) theme->setEnd(MusicName(end).c_str());
    return theme;
}

}  // namespace

DynamicMusicImpl::DynamicMusicImpl() : bent::Task(bent::getSystemScheduler(), 5) {
    volumeAdjust_ = new GameStateVar("* audio/music volume adjust");
}

DynamicMusicImpl::~DynamicMusicImpl() {
    unloadAllThemes();
    delete volumeAdjust_;
}

// True means only that the root table exists, even if it lists no themes. The list ends at the
// first missing number or missing id.
bool DynamicMusicImpl::loadThemes(const char* table) {
    ConfigTable root;
    if (table == nullptr || !root.findTable(table)) return false;
    // Themes outlive the level heap that may be current while a level's
    // script loads them.
    bent::ScopedCurrentHeap system(-2);
    for (int i = 1;; ++i) {
        bent::FString<300> path;
        path.printf("%s.theme%d", table, i);
        ConfigTable t;
        if (!t.findTable(path.c_str())) break;
        if (t.getString("id", nullptr) == nullptr) break;
        DynamicTheme* theme = readTheme(path.c_str(), t);
        // When the name is already loaded the theme in the map stays, as it may be playing, and
        // the new copy is deleted.
        if (!themes.emplace(theme->name, theme).second) delete theme;
    }
    return true;
}

// Puts the player back to idle. The level jumps back to the set volume, so a fade cut off halfway
// does not leave the next theme too quiet.
void DynamicMusicImpl::forgetPlayingThemes() {
    streaming::stop(0.0f);
    currentTheme = nullptr;
    previousTheme = nullptr;
    state = IDLE;
    stopping = false;
    askedWhileStopping = false;
    level.setVar(volume, 0.0f);
}

// The caller takes the theme out of the map first, so no lookup can find it once it is deleted.
void DynamicMusicImpl::deleteTheme(DynamicTheme* theme) {
    if (theme == currentTheme || theme == previousTheme) forgetPlayingThemes();
    bent::ScopedCurrentHeap system(-2);
    delete theme;
}

void DynamicMusicImpl::unloadTheme(const char* name) {
    if (name == nullptr) return;
    for (auto it = themes.begin(); it != themes.end(); ++it) {
        if (std::strcmp(it->second->name.c_str(), name) == 0) {
            DynamicTheme* theme = it->second;
            themes.erase(it);
            deleteTheme(theme);
            return;
        }
    }
}

// Reads the table again to learn the names, with the same numbering as loadThemes, so the table
// must still be available.
void DynamicMusicImpl::unloadThemes(const char* table) {
    if (table == nullptr) return;
    for (int i = 1;; ++i) {
        bent::FString<300> path;
        path.printf("%s.theme%d", table, i);
        ConfigTable t;
        if (!t.findTable(path.c_str())) break;
        const char* id = t.getString("id", nullptr);
        if (id == nullptr) break;
        unloadTheme(MusicName(id).c_str());
    }
}

void DynamicMusicImpl::unloadAllThemes() {
    if (currentTheme != nullptr || previousTheme != nullptr) forgetPlayingThemes();
    bent::ScopedCurrentHeap system(-2);
    for (auto& t : themes) delete t.second;
    themes.clear();
}

void DynamicMusicImpl::playTheme(const char* name) {
    if (name == nullptr || *name == '\0') return;
    // While a stop fades the music out, even the theme that is fading is
    // asked for anew: a level switch stops the music and the next level
    // names its own, often the same, before the fade is over.
    if (!stopping && currentTheme != nullptr && std::strcmp(currentTheme->name.c_str(), name) == 0)
        return;
    // An unknown name is turned away before any state changes. The reserved name passes, since
    // getNextTheme resolves it later.
    if (!isPrevious(name) && themes.find(MusicName(name)) == themes.end()) {
        OSReport("dynamic music: no theme \"%s\" is loaded; the music goes on unchanged\n", name);
        return;
    }
    // Only the latest request is kept: a second call before the change replaces the first.
    nextThemeName = name;
    // The request waits in CHANGE_REQUESTED, which updateTask does not act on until the stop is
    // over.
    if (stopping) {
        askedWhileStopping = true;
        state = CHANGE_REQUESTED;
        return;
    }
    // Whether to fade out is up to the theme being left, and only matters while something is still
    // queued. Otherwise the change goes ahead without a fade.
    const bool playing = streaming::queueLength() > 0;
    state = currentTheme != nullptr && currentTheme->fadeTransitions && playing ? FADE_OUT_REQUESTED
                                                                                : CHANGE_REQUESTED;
}

void DynamicMusicImpl::endTheme() {
    if (streaming::queueLength() == 0) return;
    nextThemeName = "";
    state = END_REQUESTED;
}

// Only the level fades; volume keeps its value, so updateTask can restore the level afterwards. A
// theme asked for during an earlier stop is dropped.
void DynamicMusicImpl::stopMusic(float fadeTime) {
    level.setVar(0.0f, finiteTime(fadeTime));
    stopping = true;
    askedWhileStopping = false;
}

void DynamicMusicImpl::setVolume(float dB, float fadeTime) {
    if (!std::isfinite(dB)) return;
    // Turns dB into a linear gain: -20 dB gives 0.1. Fades run on this gain, and updateTask turns
    // it back into dB.
    volume = std::pow(10.0f, dB / 20.0f);
    level.setVar(volume, finiteTime(fadeTime));
}

// Makes the requested theme current, or returns false and changes nothing. A return swaps the two
// themes: after A then B, it makes A current and B previous, so a second return leads back to B.
bool DynamicMusicImpl::getNextTheme() {
    if (isPrevious(nextThemeName.c_str())) {
        // Without a previous theme there is nothing to return to.
        if (previousTheme == nullptr) return false;
        DynamicTheme* t = currentTheme;
        currentTheme = previousTheme;
        previousTheme = t;
        return true;
    }
    // The theme may have been unloaded since it was asked for.
    auto it = themes.find(nextThemeName);
    if (it == themes.end()) return false;
    // After a stop or an ending currentTheme is null, so the theme that starts next has no
    // previous one.
    previousTheme = currentTheme;
    currentTheme = it->second;
    return true;
}

// Called when a segment's chosen transition is the reserved name. It files the return as a
// request, with the same choice between fade and direct change as playTheme.
void DynamicMusicImpl::afterPreviousThemeTransition() {
    if (currentTheme != nullptr && !isPrevious(currentTheme->name.c_str())) {
        nextThemeName = kPreviousTheme;
        state = currentTheme->fadeTransitions && streaming::queueLength() > 0 ? FADE_OUT_REQUESTED
                                                                              : CHANGE_REQUESTED;
    }
}

void DynamicMusicImpl::updateTask() {
    // Each run asks for the next one; without this the music would no longer be updated.
    scheduleNextFrame();
    level.update(getScheduler() != nullptr ? getScheduler()->frameSeconds : 0.0f);
    const float adjust = volumeAdjust_->get();
    // A level of 0.1 gives -20 dB. Silence is set to -100 because the logarithm of 0 is not
    // finite.
    const float db = (level.value > 0.0f ? 20.0f * std::log10(level.value) : -100.0f) +
                     (std::isfinite(adjust) ? adjust : 0.0f);
    streaming::setVolume(db, db);

    // An empty queue also ends the stop, as nothing is left to fade. This comes before the switch
    // below, so a theme that waited for the stop can start in the same update.
    if (stopping && (level.done() || streaming::queueLength() == 0)) {
        if (level.value <= 0.0f) {
            streaming::stop(0.0f);
            // A theme asked for during the stop starts now.
            if (!askedWhileStopping) state = IDLE;
        }
        currentTheme = nullptr;
        stopping = false;
        askedWhileStopping = false;
        level.setVar(volume, 0.0f);
    }

    // The next segment is chosen only when less than 0.75 seconds are queued, which leaves time
    // for a request to change what follows: with 0.8 seconds left nothing is decided yet.
    const bool lowQueue = streaming::queueLengthSeconds() < kLowWater;
    switch (state) {
        case CHANGE_REQUESTED:
            if (stopping) break;
            // With nothing playing there is nothing to bridge from, so the new theme begins at its
            // start segment.
            if (currentTheme == nullptr || streaming::queueLength() == 0) {
                if (!getNextTheme()) break;
                currentTheme->start();
                if (!currentTheme->fadeTransitions) {
                    // The level may still be 0 from a fade-out, so a theme without fades puts it
                    // back at once.
                    level.setVar(volume, 0.0f);
                } else {
                    // A fade starts from the present value, so the level is set to 0 first to make
                    // the fade-in begin in silence.
                    level.setVar(0.0f, 0.0f);
                    level.setVar(volume, currentTheme->fadeInTime);
                }
                state = PLAYING;
            } else if (lowQueue) {
                // Kept because getNextTheme replaces currentTheme, while the bridge is looked up
                // in the theme being left.
                DynamicTheme* old = currentTheme;
                if (!getNextTheme()) break;
                currentTheme->doTransition(old);
                nextThemeName = "";
                state = PLAYING;
            }
            break;
        case FADE_OUT_REQUESTED:
            // Checked again, since the queue may have run out after the request was made.
            if (currentTheme != nullptr && streaming::queueLength() > 0) {
                state = FADING_OUT;
                level.setVar(0.0f, currentTheme->fadeOutTime);
            } else {
                state = CHANGE_REQUESTED;
            }
            break;
        case FADING_OUT:
            // The theme goes on feeding the queue during the fade, so the music does not run dry
            // before it is silent.
            if (currentTheme != nullptr && streaming::queueLength() > 0 && lowQueue &&
                !currentTheme->doTransition()) {
                afterPreviousThemeTransition();
                if (state != FADING_OUT) break;
            }
            if (level.value <= 0.0f) {
                streaming::stop(0.0f);
                // The next update makes the change, and sets the level for the new theme there.
                state = CHANGE_REQUESTED;
            }
            break;
        case PLAYING:
            if (lowQueue && currentTheme != nullptr && !currentTheme->doTransition())
                afterPreviousThemeTransition();
            break;
        case END_REQUESTED:
            // The end segment is queued only once the earlier ones have nearly played out.
            if (lowQueue && currentTheme != nullptr) {
                currentTheme->end();
                state = ENDING;
            }
            break;
        case ENDING:
            // The theme stays current until its last segment has been heard.
            if (streaming::queueLength() == 0) {
                state = IDLE;
                currentTheme = nullptr;
            }
            break;
        default:
            break;
    }
}

// May be called again: an existing player is kept, and is scheduled only if it is not already.
void DynamicMusic::init() {
    if (g_dynamicMusic == nullptr) {
        bent::ScopedCurrentHeap system(-2);
        g_dynamicMusic = new DynamicMusicImpl;
    }
    if (!g_dynamicMusic->isScheduled()) g_dynamicMusic->scheduleNextFrame();
}

void DynamicMusic::shutdown() {
    if (g_dynamicMusic == nullptr) return;
    // Taken off the scheduler first, so that it holds no deleted task. The destructor then stops a
    // playing theme and deletes them all.
    g_dynamicMusic->unschedule();
    bent::ScopedCurrentHeap system(-2);
    delete g_dynamicMusic;
    g_dynamicMusic = nullptr;
}

DynamicMusicImpl* DynamicMusic::get() { return g_dynamicMusic; }

bool DynamicMusic::loadThemes(const char* table) {
    return g_dynamicMusic != nullptr && g_dynamicMusic->loadThemes(table);
}

void DynamicMusic::unloadTheme(const char* name) {
    if (g_dynamicMusic != nullptr) g_dynamicMusic->unloadTheme(name);
}

void DynamicMusic::unloadThemes(const char* table) {
    if (g_dynamicMusic != nullptr) g_dynamicMusic->unloadThemes(table);
}

void DynamicMusic::unloadAllThemes() {
    if (g_dynamicMusic != nullptr) g_dynamicMusic->unloadAllThemes();
}

void DynamicMusic::playTheme(const char* name) {
    if (g_dynamicMusic != nullptr) g_dynamicMusic->playTheme(name);
}

void DynamicMusic::endTheme() {
    if (g_dynamicMusic != nullptr) g_dynamicMusic->endTheme();
}

void DynamicMusic::stopMusic(float fadeTime) {
    if (g_dynamicMusic != nullptr) g_dynamicMusic->stopMusic(fadeTime);
}

void DynamicMusic::setVolume(float dB, float fadeTime) {
    if (g_dynamicMusic != nullptr) g_dynamicMusic->setVolume(dB, fadeTime);
}

bool DynamicMusic::isPlaying() { return streaming::queueLength() > 0; }

DynamicTheme* DynamicMusic::currentTheme() {
    return g_dynamicMusic != nullptr ? g_dynamicMusic->currentTheme : nullptr;
}

}  // namespace mud
