#pragma once

#include "elem/rancid/frame/DisplayOptions.h"

namespace rancid {

// One selectable display variant. The registry of them sizes the external
// frame buffer and the frame surfaces: it must be complete before
// initializeRancid.
struct RegisteredDisplayOption {
    int type;
    int letterbox;
    int anamorphic;
    char name[24];
};

constexpr int kMaxRegisteredDisplayOptions = 64;

// False when the type is refused by DisplayOptions::set or the registry is
// full (a full registry keeps its maxima, so nothing larger than what the
// buffers hold is ever admitted).
bool registerPossibleDisplay(DisplayOptions::BasicDisplayType type, bool letterbox,
                             bool anamorphic);
void registerPossibleDisplays480p(bool normal, bool letterbox, bool anamorphic);
void registerPossibleDisplays720p(bool normal, bool letterbox, bool anamorphic);
void registerPossibleDisplays1080i(bool normal, bool letterbox, bool anamorphic);
void registerPossibleDisplays(bool normal, bool letterbox, bool anamorphic);
void registerPossibleDisplaysMinimum(bool normal, bool letterbox, bool anamorphic);
void registerPossibleDisplays(DisplayOptions::BasicDisplayType type, bool normal, bool letterbox,
                              bool anamorphic);
void getPossibleDisplays(const RegisteredDisplayOption** list, int* count);

// The maxima over every registered mode: frame bytes, stride (pixels) and
// external-frame-buffer lines.
int getLargestPossibleFrameSize();
int getLargestPossibleFrameWidth();
int getLargestPossibleFrameHeight();

}  // namespace rancid

namespace rancid_internals {
// Empties the registry and its maxima (tests).
void clearPossibleDisplays();
}  // namespace rancid_internals
