/*
 * Keeps a table of distinct display variants and, beside it, the largest frame size, stride and
 * line count met while registering them. The group functions pick display types and pass them
 * through registerType to registerPossibleDisplay, which alone adds entries and raises the maxima.
 * Registering again is harmless to the table, since a known variant is not added twice. The maxima
 * only grow until clearPossibleDisplays sets them back to zero along with the table.
 */
#include "elem/rancid/frame/RegisteredDisplayOption.h"

#include <cstdio>

#include "elem/rancid/frame/GamecubeDisplayOptions.h"

namespace rancid {

namespace {

// Filled from the front without gaps. getPossibleDisplays hands out this array itself but a copy
// of the count, so a caller that registers more must ask again.
RegisteredDisplayOption s_registeredDisplayOption[kMaxRegisteredDisplayOptions];
int s_registeredDisplayOptions = 0;
int s_largestPossibleFrameSize = 0;
int s_largestPossibleFrameWidth = 0;
int s_largestPossibleFrameHeight = 0;

// Letterbox and anamorphic are registered as separate variants, not combined. The results are
// dropped, so a refused type or a full table goes unnoticed here.
void registerType(DisplayOptions::BasicDisplayType type, bool normal, bool letterbox,
                  bool anamorphic) {
    if (normal) registerPossibleDisplay(type, false, false);
    if (letterbox) registerPossibleDisplay(type, true, false);
    if (anamorphic) registerPossibleDisplay(type, false, true);
}

}  // namespace

bool registerPossibleDisplay(DisplayOptions::BasicDisplayType type, bool letterbox,
                             bool anamorphic) {
    DisplayOptions options;
    options.set(DisplayOptions::DISPLAY_DEFAULT);
    // A refused type returns before the table or the maxima are touched.
    if (!options.set(type)) return false;
    options.setLetterbox(letterbox);
    options.setAnamorphic(anamorphic);

    bool found = false;
    for (int i = 0; i < s_registeredDisplayOptions; ++i) {
        const RegisteredDisplayOption& r = s_registeredDisplayOption[i];
        found |= r.type == type && r.letterbox == (letterbox ? 1 : 0) &&
                 r.anamorphic == (anamorphic ? 1 : 0);
    }
    if (!found) {
        // Comes after the search, so a variant already in a full table still succeeds, and before
        // the maxima, so a variant that found no room does not raise them.
        if (s_registeredDisplayOptions == kMaxRegisteredDisplayOptions) return false;
        RegisteredDisplayOption& r = s_registeredDisplayOption[s_registeredDisplayOptions++];
        r.type = type;
        r.letterbox = letterbox ? 1 : 0;
        r.anamorphic = anamorphic ? 1 : 0;
        // With both flags set the name says letterbox, though the entry records both. snprintf
        // cuts a long name to 23 characters and the terminator.
        const char* variant = letterbox ? " letterbox" : anamorphic ? " anamorphic" : " full";
        std::snprintf(r.name, sizeof r.name, "%s%s", DisplayOptions::getDisplayName(type), variant);
    }
    rancid_internals::GamecubeDisplayOptions gc;
    rancid_internals::setGamecubeDisplay(options, &gc);
    // Each maximum is taken on its own and they may come from different modes: strides 640 and 608
    // with 480 and 574 lines would give 640 and 574.
    if (gc.frameBufferBytes > s_largestPossibleFrameSize)
        s_largestPossibleFrameSize = gc.frameBufferBytes;
    if (gc.frameBufferStride > s_largestPossibleFrameWidth)
        s_largestPossibleFrameWidth = gc.frameBufferStride;
    if (gc.renderMode.xfbHeight > s_largestPossibleFrameHeight)
        s_largestPossibleFrameHeight = gc.renderMode.xfbHeight;
    return true;
}

void registerPossibleDisplays(DisplayOptions::BasicDisplayType type, bool normal, bool letterbox,
                              bool anamorphic) {
    registerType(type, normal, letterbox, anamorphic);
}

void registerPossibleDisplaysMinimum(bool normal, bool letterbox, bool anamorphic) {
    // PAL and EURGB60 bring each other in, so either default registers both. A default type
    // outside the four tested here registers nothing.
    DisplayOptions::BasicDisplayType t = DisplayOptions::determineDefaultDisplayType();
    if (t == DisplayOptions::DISPLAY_PAL || t == DisplayOptions::DISPLAY_EURGB60) {
        registerType(DisplayOptions::DISPLAY_PAL, normal, letterbox, anamorphic);
        registerType(DisplayOptions::DISPLAY_EURGB60, normal, letterbox, anamorphic);
    } else if (t == DisplayOptions::DISPLAY_NTSC || t == DisplayOptions::DISPLAY_MPAL) {
        registerType(t, normal, letterbox, anamorphic);
    }
}

void registerPossibleDisplays480p(bool normal, bool letterbox, bool anamorphic) {
    registerPossibleDisplaysMinimum(normal, letterbox, anamorphic);
    // Added whatever the default type is, even when the minimum set turned out empty.
    registerType(DisplayOptions::DISPLAY_DTV480P, normal, letterbox, anamorphic);
}

void registerPossibleDisplays720p(bool normal, bool letterbox, bool anamorphic) {
    registerPossibleDisplays480p(normal, letterbox, anamorphic);
}
void registerPossibleDisplays1080i(bool normal, bool letterbox, bool anamorphic) {
    registerPossibleDisplays480p(normal, letterbox, anamorphic);
}
void registerPossibleDisplays(bool normal, bool letterbox, bool anamorphic) {
    registerPossibleDisplays480p(normal, letterbox, anamorphic);
}

void getPossibleDisplays(const RegisteredDisplayOption** list, int* count) {
    *list = s_registeredDisplayOption;
    *count = s_registeredDisplayOptions;
}

int getLargestPossibleFrameSize() { return s_largestPossibleFrameSize; }
int getLargestPossibleFrameWidth() { return s_largestPossibleFrameWidth; }
int getLargestPossibleFrameHeight() { return s_largestPossibleFrameHeight; }

}  // namespace rancid

namespace rancid_internals {

void clearPossibleDisplays() {
    // Blanks the entries in place, so a list pointer handed out earlier now shows empty entries.
    for (rancid::RegisteredDisplayOption& r : rancid::s_registeredDisplayOption) r = {};
    rancid::s_registeredDisplayOptions = 0;
    rancid::s_largestPossibleFrameSize = 0;
    rancid::s_largestPossibleFrameWidth = 0;
    rancid::s_largestPossibleFrameHeight = 0;
}

}  // namespace rancid_internals
