#pragma once

#include "elem/bent/math/Vec2f.h"

namespace rancid {

struct RegisteredDisplayOption;

// One way of driving the television: video standard, frame size, letterbox
// or anamorphic widescreen, pixel aspect and the frame surfaces to keep.
// A plain value, filled from one of the built-in mode records.
struct DisplayOptions {
    // The display-type numbers of the mode records; 0 is the console's own
    // television format. 9 and 10 do not exist; any other number not listed
    // takes the NTSC record. DISPLAY_PSP has a record (for its name) but is
    // refused by set(): no render mode of this console can show it.
    enum BasicDisplayType : int {
        DISPLAY_DEFAULT = 0,
        DISPLAY_NTSC = 1,
        DISPLAY_NTSC_J = 2,
        DISPLAY_PAL = 3,
        DISPLAY_PAL60 = 4,
        DISPLAY_MPAL = 5,
        DISPLAY_EURGB60 = 6,
        DISPLAY_DTV480I = 7,
        DISPLAY_DTV480P = 8,
        DISPLAY_PSP = 11,
    };

    enum FlipOptions : int { FLIP_NORMAL = 1 };

    // A mode record, every field 32 bits, in the records' order.
    struct ModeRecord {
        const char* name;
        int videoStandard;
        int maxWidth;
        int maxHeight;
        int letterboxHeight;
        float normalAspectNum, normalAspectDen;
        float anamorphicAspectNum, anamorphicAspectDen;
        int interlaced;
        int anamorphicDefault;
        int letterboxDefault;
        int flip;
    };

    // Frame sizes below this are refused: the glow chain halves the frame
    // five times and every level must keep at least one pixel.
    static constexpr int kMinBufferSize = 32;

    const ModeRecord* mode = nullptr;
    int width = 0;
    int height = 0;
    int letterboxHeight = 0;
    int videoStandard = 0;
    int bufferWidth = 0;
    int bufferHeight = 0;
    bent::Vec2f pixelAspect{1.0f, 1.0f};  // numerator, denominator
    int interlaced = 0;
    int anamorphic = 0;
    int letterbox = 0;
    int flip = FLIP_NORMAL;
    int wantVideoSurface = 0;
    int wantOpaqueSurface = 0;
    int wantGlow = 0;

    // False, leaving the options unchanged, for types 9 and 10, the PSP
    // type, and DTV 480p without a digital cable. Surface flags stay.
    bool set(BasicDisplayType type);
    bool set(const RegisteredDisplayOption& option);
    bool setLetterbox(bool on);
    bool setAnamorphic(bool on);
    // False, changing nothing, when a side exceeds the record's maximum or
    // lies below kMinBufferSize, or before a mode is set.
    bool setBufferSize(int w, int h);
    bool setBufferWidth(int w);
    bool setBufferHeight(int h);
    bool setFlip(FlipOptions option);

    static BasicDisplayType determineDefaultDisplayType();
    static const char* getDisplayName(BasicDisplayType type);
    // The record of a type (NTSC's for types without one of their own),
    // or null for 9 and 10.
    static const ModeRecord* getModeRecord(BasicDisplayType type);

    // No command-line switch belongs to the display on this console.
    static int handleArguments(int argc, const char* const* argv, int* consumed);
    static void printHandledArguments() {}
};

}  // namespace rancid
