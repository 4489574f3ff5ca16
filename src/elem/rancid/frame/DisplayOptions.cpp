/*
 * Turns a display-type number into a full set of options by copying a constant mode record, then
 * lets callers adjust the result. set has to succeed first: the size setters refuse to work
 * without a record, and the widescreen setters take their pixel aspects from it. Letterbox and
 * anamorphic exclude each other, so turning one on turns the other off. height keeps the full
 * picture height, while bufferHeight is the one in effect, either height or letterboxHeight.
 */
#include "elem/rancid/frame/DisplayOptions.h"

#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "platform/vi/VI.h"

namespace rancid {

namespace {

using Record = DisplayOptions::ModeRecord;

// clang-format off
const Record s_displayInitNTSC    = {"NTSC",     0, 640, 480, 360, 585, 640, 780, 640, 1, 0, 0, 1};
const Record s_displayInitNTSCJ   = {"NTSC-J",   1, 640, 480, 360, 585, 640, 780, 640, 1, 0, 0, 1};
// The normal pixel aspect is 7085/6400, about 1.107, against 585/640, about 0.914, for NTSC.
const Record s_displayInitPAL     = {"PAL",      2, 640, 528, 432, 7085, 6400, 9425, 6400, 1, 0, 0, 1};
const Record s_displayInitPAL60   = {"PAL-60",   3, 640, 480, 360, 585, 640, 780, 640, 1, 0, 0, 1};
const Record s_displayInitMPAL    = {"M/PAL",    4, 640, 480, 360, 585, 640, 780, 640, 1, 0, 0, 1};
const Record s_displayInitEURGB60 = {"EU RGB60", 5, 640, 480, 360, 585, 640, 780, 640, 1, 0, 0, 1};
const Record s_displayInitDTV480i = {"DTV 480i", 6, 640, 480, 360, 585, 640, 780, 640, 1, 0, 0, 1};
// The one record that starts out anamorphic, so its first pixel aspect is 864/640 = 1.35, not
// 648/640 = 1.0125. It shares video standard 6 with DTV 480i; interlaced tells the two apart.
const Record s_displayInitDTV480p = {"DTV 480p", 6, 640, 480, 360, 648, 640, 864, 640, 0, 1, 0, 1};
const Record s_displayInitPSP     = {"PSP",      7, 480, 272, 272, 1, 1, 1, 1, 0, 0, 0, 1};
// clang-format on

}  // namespace

const DisplayOptions::ModeRecord* DisplayOptions::getModeRecord(BasicDisplayType type) {
    switch (type) {
        case DISPLAY_NTSC:
            return &s_displayInitNTSC;
        case DISPLAY_NTSC_J:
            return &s_displayInitNTSCJ;
        case DISPLAY_PAL:
            return &s_displayInitPAL;
        case DISPLAY_PAL60:
            return &s_displayInitPAL60;
        case DISPLAY_MPAL:
            return &s_displayInitMPAL;
        case DISPLAY_EURGB60:
            return &s_displayInitEURGB60;
        case DISPLAY_DTV480I:
            return &s_displayInitDTV480i;
        case DISPLAY_DTV480P:
            return &s_displayInitDTV480p;
        case DISPLAY_PSP:
            return &s_displayInitPSP;
        default:
            break;
    }
    // DISPLAY_DEFAULT also gets this far and receives the NTSC record; set avoids that by
    // resolving it before the lookup.
    if (type == 9 || type == 10) return nullptr;
    return &s_displayInitNTSC;
}

DisplayOptions::BasicDisplayType DisplayOptions::determineDefaultDisplayType() {
    switch (VIGetTvFormat()) {
        case VI_NTSC:
            return DISPLAY_NTSC;
        case VI_PAL:
            return DISPLAY_PAL;
        case VI_MPAL:
            return DISPLAY_MPAL;
        case VI_EURGB60:
            return DISPLAY_EURGB60;
        default:
            // A format not listed falls back to PAL, whereas getModeRecord falls back to NTSC.
            return DISPLAY_PAL;
    }
}

const char* DisplayOptions::getDisplayName(BasicDisplayType type) {
    const ModeRecord* r = getModeRecord(type);
    // DISPLAY_DEFAULT is not resolved here, so its name is NTSC on a PAL console too.
    return r != nullptr ? r->name : s_displayInitNTSC.name;
}

// consumed is left unwritten.
int DisplayOptions::handleArguments(int, const char* const*, int*) { return 0; }

bool DisplayOptions::set(BasicDisplayType type) {
    // Resolved first, so that the checks and the lookup below see a concrete type.
    if (type == DISPLAY_DEFAULT) type = determineDefaultDisplayType();
    if (type == 9 || type == 10) return false;
    // Standard 7 has no render mode here; refusing it keeps a display whose
    // mode and refresh would be undefined out of the pipeline.
    if (type == DISPLAY_PSP) return false;
    if (type == DISPLAY_DTV480P && VIGetDTVStatus() == 0) return false;
    // The types without a record have been refused, so r is not null. The refusals all come before
    // the first assignment, which is what leaves the options unchanged on failure.
    const ModeRecord* r = getModeRecord(type);
    mode = r;
    width = r->maxWidth;
    height = r->maxHeight;
    letterboxHeight = r->letterboxHeight;
    videoStandard = r->videoStandard;
    bufferWidth = r->maxWidth;
    // letterboxDefault is 0 in all the records, so NTSC starts with 480 lines rather than 360.
    bufferHeight = r->letterboxDefault ? r->letterboxHeight : r->maxHeight;
    if (r->anamorphicDefault)
        pixelAspect.set(r->anamorphicAspectNum, r->anamorphicAspectDen);
    else
        pixelAspect.set(r->normalAspectNum, r->normalAspectDen);
    interlaced = r->interlaced;
    anamorphic = r->anamorphicDefault;
    letterbox = r->letterboxDefault;
    flip = r->flip;
    return true;
}

bool DisplayOptions::set(const RegisteredDisplayOption& option) {
    if (!set(static_cast<BasicDisplayType>(option.type))) return false;
    // The order settles a request for both: setAnamorphic runs last and clears letterbox again.
    // With both off, DTV 480p loses its anamorphic default.
    setLetterbox(option.letterbox != 0);
    setAnamorphic(option.anamorphic != 0);
    return true;
}

bool DisplayOptions::setLetterbox(bool on) {
    if (on) {
        letterbox = 1;
        anamorphic = 0;
        bufferHeight = letterboxHeight;
        if (mode != nullptr) pixelAspect.set(mode->normalAspectNum, mode->normalAspectDen);
    } else {
        // Turning letterbox off leaves anamorphic and the pixel aspect as they are.
        letterbox = 0;
        bufferHeight = height;
    }
    return true;
}

bool DisplayOptions::setAnamorphic(bool on) {
    if (on) {
        letterbox = 0;
        bufferHeight = height;
        if (mode != nullptr) pixelAspect.set(mode->anamorphicAspectNum, mode->anamorphicAspectDen);
        anamorphic = 1;
    } else {
        // letterbox and bufferHeight stay untouched, so a registered option with letterbox on and
        // anamorphic off keeps its letterbox.
        if (mode != nullptr) pixelAspect.set(mode->normalAspectNum, mode->normalAspectDen);
        anamorphic = 0;
    }
    return true;
}

bool DisplayOptions::setBufferSize(int w, int h) {
    if (mode == nullptr) return false;
    if (w > mode->maxWidth || h > mode->maxHeight) return false;
    if (w < kMinBufferSize || h < kMinBufferSize) return false;
    width = bufferWidth = w;
    height = h;
    // Replaces the record's letterbox height with three quarters of h, rounded down: 480 gives
    // 360, 450 gives 337.
    letterboxHeight = 3 * h / 4;
    bufferHeight = letterbox ? letterboxHeight : height;
    return true;
}

// Passes the full height, not bufferHeight; otherwise a letterboxed 480-line picture would shrink
// from 360 to 270 lines.
bool DisplayOptions::setBufferWidth(int w) { return setBufferSize(w, height); }
bool DisplayOptions::setBufferHeight(int h) { return setBufferSize(width, h); }

bool DisplayOptions::setFlip(FlipOptions option) {
    if (option != FLIP_NORMAL) return false;
    flip = option;
    return true;
}

}  // namespace rancid
